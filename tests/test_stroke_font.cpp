// The stroked font: its loader on good and broken files, and the layout it gives.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <future>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "demo/labels.h"
#include "optics/draw_helpers.h"
#include "optics/optics_math.h"
#include "platform/graphics.h"
#include "platform/stroke_font.h"
#include "tests/test_support.h"
#include "turtle/turtle.h"

namespace {

std::string FontPath() { return std::string(RIFRA_DRIVER_DIR) + "/" + kStrokeFontFile; }

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool LoadBytes(const std::string& bytes) { return LoadStrokeFontData(bytes.data(), bytes.size()); }

// Byte offset just past the 95th glyph record (characters 32..126), where a prefix of
// the file first holds a whole font.
size_t EndOfLastNeededRecord(const std::string& font) {
    size_t pos = 0;
    for (int i = 0; i < 95; ++i) {
        pos = font.find('\n', pos);
        if (i < 94) ++pos;
    }
    return pos;
}

TEST(StrokeFontLoader, LoadsTheInstalledFace) {
    const std::string font = ReadAll(FontPath());
    ASSERT_FALSE(font.empty()) << "missing " << FontPath();
    EXPECT_TRUE(LoadBytes(font));
    EXPECT_TRUE(LoadStrokeFontFile(FontPath()));
    EXPECT_GT(StrokeTextWidth("M", 1, 4), 0);
}

TEST(StrokeFontLoader, RejectsMissingAndEmptyFiles) {
    EXPECT_FALSE(LoadStrokeFontFile("/nonexistent/rowmans.jhf"));
    EXPECT_FALSE(LoadStrokeFontFile("/"));
    EXPECT_FALSE(LoadBytes(""));
    EXPECT_FALSE(LoadStrokeFontData(nullptr, 10));
    EXPECT_EQ(StrokeTextWidth("M", 1, 4), 0) << "a rejected file leaves no font loaded";
}

TEST(StrokeFontLoader, EveryTruncationShortOfAWholeFontIsRejected) {
    const std::string font = ReadAll(FontPath());
    const size_t whole = EndOfLastNeededRecord(font);
    ASSERT_LT(whole, font.size());
    for (size_t n = 0; n <= font.size(); ++n) {
        // The buffer holds exactly n bytes, so a read past its end is a fault the
        // sanitizer build reports.
        std::vector<char> prefix(font.begin(), font.begin() + static_cast<long>(n));
        const bool loaded = LoadStrokeFontData(prefix.data(), prefix.size());
        ASSERT_EQ(loaded, n >= whole) << "prefix of " << n << " bytes";
    }
}

TEST(StrokeFontLoader, MalformedRecordsAreRejected) {
    const std::string font = ReadAll(FontPath());
    const size_t eol = font.find('\n');
    const std::string rest = font.substr(eol);
    const std::string first = font.substr(0, eol);  // "  699  1JZ": the space glyph
    struct Case { const char* name; std::string text; } cases[] = {
        {"vertex count letters", "  699 xxJZ" + rest},
        {"vertex count zero", "  699  0JZ" + rest},
        {"vertex count huge", "  699999JZ" + rest},
        {"glyph number letters", "abcde  1JZ" + rest},
        {"left bound right of right bound", "  699  1ZJ" + rest},
        {"pen up as bounds", "  699  1 R" + rest},
        {"control character in coordinates", "  699  1J\x01" + rest},
        {"bytes above ASCII", "  699  1J\xff" + rest},
        {"pen up with a bad second half", "  699  2JZ X" + rest},
        {"more coordinates than counted", "  699  1JZRR" + rest},
        {"binary zero", std::string("  699  1J\0", 10) + rest},
    };
    for (const Case& c : cases) EXPECT_FALSE(LoadBytes(c.text)) << c.name;
    EXPECT_TRUE(LoadBytes(first + rest)) << "the unchanged file";
    // A record may continue on the next line, as the original files wrap at 72 columns.
    std::string wrapped = font;
    const size_t second = font.find('\n', eol + 1);  // after "  714  9MWRFRT RRYQZR[SZRY"
    wrapped.insert(eol + 1 + 12, "\n");
    ASSERT_LT(eol + 13, second);
    EXPECT_TRUE(LoadBytes(wrapped));
}

TEST(StrokeFontLoader, GarbledFilesNeverCrash) {
    const std::string font = ReadAll(FontPath());
    std::mt19937 rng(7);
    int loaded = 0;
    for (int n = 0; n < 300; ++n) {
        std::string g = font;
        const int changes = 1 + n % 8;
        for (int k = 0; k < changes; ++k) g[rng() % g.size()] = static_cast<char>(rng() % 256);
        loaded += LoadBytes(g);
        // Whatever was accepted must draw without leaving the screen.
        CloseGraph();
        ASSERT_EQ(OpenGraph(kDriverEga, kModeEgaHigh, "/nonexistent"), 0);
        DrawStrokeText(0, 0, "ANGOLO DI RIFLESSIONE ~!@#", 26, 10);
    }
    EXPECT_GT(loaded, 0) << "some single-byte changes leave a valid font";
    EXPECT_TRUE(LoadBytes(font));
}

// ---- Files in the font's place: only a regular file is read, nothing blocks, and no
// more than the size limit is ever read.

// 95 one-stroke glyphs, a bar 2 * half units wide: at size 4 an "M" is 2 * half / 3
// pixels wide, which tells fonts apart.
std::string BarFont(int half) {
    std::string font;
    char record[32];
    for (int i = 0; i < 95; ++i) {
        std::snprintf(record, sizeof record, "%5d%3d%c%cR%cR%c\n", 2000 + i, 3, 'R' - half, 'R' + half, 'R' - half,
                      'R' + half);
        font += record;
    }
    return font;
}

constexpr int kDriverHalf = 6;   // the font put in the driver directory: "M" 4 pixels wide
constexpr int kCurrentHalf = 12; // the one in the current directory: 8 pixels

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A driver directory and a current directory of the test's own, empty at the start;
// the font unloaded at the end.
class FontPlaces : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/rifra-font-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        base_ = tmpl;
        driver_ = base_ + "/driver";
        current_ = base_ + "/current";
        ASSERT_EQ(mkdir(driver_.c_str(), 0755), 0);
        ASSERT_EQ(mkdir(current_.c_str(), 0755), 0);
        char here[4096];
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        saved_ = here;
        ASSERT_EQ(chdir(current_.c_str()), 0);
        UnloadStrokeFont();
    }
    void TearDown() override {
        UnloadStrokeFont();
        EXPECT_EQ(chdir(saved_.c_str()), 0);
        EXPECT_EQ(std::system(("rm -rf '" + base_ + "'").c_str()), 0);
    }
    std::string base_, driver_, current_, saved_;
};

// Runs call on a thread and waits for it generously. Should it block (in the open of a
// FIFO at fifo, waiting for a writer), a writer comes and goes to release it, and the
// call is reported as blocked.
bool ReturnsWithoutBlocking(bool (*call)(const std::string&), const std::string& arg, const std::string& fifo,
                            bool* result) {
    std::future<bool> done = std::async(std::launch::async, call, arg);
    const bool returned = done.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    if (!returned) {
        const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) close(fd);
    }
    *result = done.get();
    return returned;
}

bool LoadFile(const std::string& path) { return LoadStrokeFontFile(path); }
bool Ready(const std::string& driverDir) { return StrokeFontReady(driverDir.c_str()); }

TEST_F(FontPlaces, OnlyARegularFileIsReadAndNothingBlocks) {
    const std::string good = base_ + "/good.jhf";
    WriteFile(good, BarFont(kDriverHalf));
    // A whole font followed by enough padding to pass the 1 MiB limit: accepted if the
    // limit were not kept, since the parser stops after the 95th glyph.
    const std::string padded = base_ + "/padded.jhf";
    WriteFile(padded, BarFont(kDriverHalf) + std::string((1 << 20) + 1, '\n'));
    struct Row {
        const char* what;
        std::string make;  // shell commands making rowmans.jhf in the directory they run in
        bool isFont;
    } rows[] = {
        {"a FIFO", "mkfifo rowmans.jhf", false},
        {"a directory", "mkdir rowmans.jhf", false},
        {"a symbolic link to /dev/zero", "ln -s /dev/zero rowmans.jhf", false},
        {"a character device (a link to /dev/null)", "ln -s /dev/null rowmans.jhf", false},
        {"a file larger than 1 MiB", "cp " + padded + " rowmans.jhf", false},
        {"an empty file", ": >rowmans.jhf", false},
        {"a dangling symbolic link", "ln -s nowhere.jhf rowmans.jhf", false},
        {"a symbolic link to a font", "ln -s " + good + " rowmans.jhf", true},
    };
    const int driverWidth = 2 * kDriverHalf / 3, currentWidth = 2 * kCurrentHalf / 3;
    for (const Row& r : rows) {
        for (const std::string& place : {driver_, current_}) {
            const bool inDriver = place == driver_;
            const std::string where = std::string(r.what) + (inDriver ? " in the driver directory" : " in the current directory");
            ASSERT_EQ(std::system(("cd '" + place + "' && rm -rf rowmans.jhf && " + r.make).c_str()), 0) << where;
            const std::string path = place + "/rowmans.jhf";
            // With the current directory's font behind it, a driver directory entry that is
            // no font gives way to it; in the current directory, nothing stands behind.
            if (inDriver) WriteFile(current_ + "/rowmans.jhf", BarFont(kCurrentHalf));
            bool loaded = false;
            UnloadStrokeFont();
            EXPECT_TRUE(ReturnsWithoutBlocking(LoadFile, path, path, &loaded)) << where << ": LoadStrokeFontFile blocked";
            EXPECT_EQ(loaded, r.isFont) << where << ": LoadStrokeFontFile";
            UnloadStrokeFont();
            EXPECT_TRUE(ReturnsWithoutBlocking(Ready, driver_, path, &loaded)) << where << ": StrokeFontReady blocked";
            const int expected = r.isFont ? driverWidth : inDriver ? currentWidth : 0;
            EXPECT_EQ(loaded, expected != 0) << where << ": StrokeFontReady";
            EXPECT_EQ(StrokeTextWidth("M", 1, 4), expected)
                << where << ": expected the font " << (expected == driverWidth ? "of the driver directory"
                                                       : expected ? "of the current directory" : "unloaded");
            ASSERT_EQ(std::system(("rm -rf '" + path + "' '" + current_ + "/rowmans.jhf'").c_str()), 0);
        }
    }
}

// Every text looks at the files while no font is loaded, and a found font's files are
// looked at again by the first text drawn 0.1 s after the last look: a font that
// appears, changes or goes between two texts is what the later one draws with.
TEST_F(FontPlaces, AFileThatChangesBetweenTwoTextsIsSeenByTheLater) {
    WriteFile(base_ + "/f4.jhf", BarFont(6));   // "M" 4 pixels wide
    WriteFile(base_ + "/f6.jhf", BarFont(9));   // 6 pixels, the same number of bytes as f8
    WriteFile(base_ + "/f8.jhf", BarFont(12));  // 8 pixels
    const std::string f4 = BarFont(6);
    WriteFile(base_ + "/broken.jhf", f4.substr(0, f4.size() / 2));
    struct Step {
        const char* what;
        const char* change;  // shell commands run in the directory above driver/ and current/
        bool waitOut;        // the look interval passes first (a font was loaded)
        int width;           // of "M" at size 4 afterwards, 0: no font
    } steps[] = {
        {"no font anywhere", ":", false, 0},
        {"a font appears in the driver directory", "cp f4.jhf driver/rowmans.jhf", false, 4},
        {"another renamed over it", "cp f8.jhf new.jhf && mv new.jhf driver/rowmans.jhf", true, 8},
        {"another of the same size written in place", "cat f6.jhf >driver/rowmans.jhf", true, 6},
        {"it is broken in place", "cat broken.jhf >driver/rowmans.jhf", true, 0},
        {"a font appears in the current directory", "cp f8.jhf current/rowmans.jhf", false, 8},
        {"the driver directory's is mended", "cat f4.jhf >driver/rowmans.jhf", true, 4},
        {"the driver directory's goes", "rm driver/rowmans.jhf", true, 8},
        {"the current directory's goes", "rm current/rowmans.jhf", true, 0},
        {"a FIFO comes in its place", "mkfifo driver/rowmans.jhf", false, 0},
        {"a link to a font replaces the FIFO", "rm driver/rowmans.jhf && ln -s ../f6.jhf driver/rowmans.jhf", false, 6},
    };
    for (const Step& step : steps) {
        ASSERT_EQ(std::system(("cd '" + base_ + "' && " + step.change).c_str()), 0) << step.what;
        if (step.waitOut) std::this_thread::sleep_for(std::chrono::milliseconds(150));
        bool loaded = false;
        ASSERT_TRUE(ReturnsWithoutBlocking(Ready, driver_, driver_ + "/rowmans.jhf", &loaded)) << step.what;
        EXPECT_EQ(loaded, step.width != 0) << step.what;
        EXPECT_EQ(StrokeTextWidth("M", 1, 4), step.width) << step.what << ": the width of M tells the font";
    }
}

// ---- Layout: every text at its longest value stays on the screen, clear of the
// other texts and of the ring.

struct Placed {
    std::string what;
    std::vector<std::pair<int, int>> ink;
};

Placed Ink(const std::string& what, int x, int y, int size, const std::string& s) {
    CloseGraph();
    EXPECT_EQ(OpenGraph(kDriverEga, kModeEgaHigh, RIFRA_DRIVER_DIR), 0);
    WriteText(x, y, kFontSmall, size, 15, s.c_str());
    Placed p{what, {}};
    for (int py = 0; py < ScreenHeight; ++py)
        for (int px = 0; px < ScreenWidth; ++px)
            if (GetPixel(px, py) == 15) p.ink.push_back({px, py});
    return p;
}

std::string Number(double v, int width, int decimals) {
    char buf[64];
    FormatNumber(v, width, decimals, buf, sizeof buf);
    return buf;
}

TEST(StrokeFontLayout, TextsKeepClearOfEachOtherAndOfTheRing) {
    ASSERT_TRUE(LoadStrokeFontFile(FontPath()));
    std::vector<Placed> texts;
    const char* units = "gradi           radianti";
    for (int y : {10, 330}) {
        const std::string line = y == 10 ? "top" : "bottom";
        Placed deg{line + " degrees", {}}, rad{line + " radians", {}};
        // Every value an angle can show, merged: the union of their ink.
        for (int a = 0; a <= 89; ++a) {
            Placed d = Ink("", 260, y, 5, Number(a, 4, 0));
            Placed r = Ink("", 340, y, 5, Number(DegToRad(a), 6, 3));
            deg.ink.insert(deg.ink.end(), d.ink.begin(), d.ink.end());
            rad.ink.insert(rad.ink.end(), r.ink.begin(), r.ink.end());
        }
        texts.push_back(deg);
        texts.push_back(rad);
        texts.push_back(Ink(line + " units", 300, y + 2, 4, units));
    }
    texts.push_back(Ink("incidence caption", 100, 10, 5, "ANGOLO DI INCIDENZA"));
    Placed caption = Ink("outgoing captions", 100, 330, 5, "ANGOLO DI RIFLESSIONE");
    Placed other = Ink("", 100, 330, 5, "ANGOLO DI RIFRAZIONE");
    caption.ink.insert(caption.ink.end(), other.ink.begin(), other.ink.end());
    texts.push_back(caption);
    texts.push_back(Ink("INDICE DI", 16, 150, 5, "INDICE DI "));
    texts.push_back(Ink("RIFRAZIONE", 10, 165, 5, "RIFRAZIONE "));
    Placed index{"index value", {}};
    for (double n : {0.2, 0.25, 0.6, 1.0, 2.95, 3.0, 3.05, 3.0499999999999998}) {
        Placed v = Ink("", 10, 180, 5, Number(n, 7, 3));
        index.ink.insert(index.ink.end(), v.ink.begin(), v.ink.end());
    }
    texts.push_back(index);
    texts.push_back(Ink("Sinistra-Destra", 520, 12, 5, "Sinistra-Destra"));
    texts.push_back(Ink("Su-Giu", 20, 200, 5, "Su-Giu"));
    texts.push_back(Ink("TASTI:", 540, 90, 5, "TASTI:"));
    texts.push_back(Ink("N_ormale", 540, 120, 5, "N_ormale"));
    texts.push_back(Ink("P_roiezioni", 540, 140, 5, "P_roiezioni"));
    texts.push_back(Ink("U_scita", 540, 160, 5, "U_scita"));

    // Owner of each pixel, grown by one pixel all round: two texts touch when their
    // grown ink meets.
    std::vector<int> owner(ScreenWidth * ScreenHeight, -1);
    for (size_t t = 0; t < texts.size(); ++t) {
        ASSERT_FALSE(texts[t].ink.empty()) << texts[t].what;
        for (auto [x, y] : texts[t].ink) {
            ASSERT_TRUE(x >= 1 && x < ScreenWidth - 1 && y >= 1 && y < ScreenHeight - 1)
                << texts[t].what << " leaves the screen at " << x << "," << y;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    int& o = owner[(y + dy) * ScreenWidth + x + dx];
                    if (o >= 0 && o != static_cast<int>(t))
                        FAIL() << texts[t].what << " touches " << texts[o].what << " at " << x << "," << y;
                    o = static_cast<int>(t);
                }
        }
    }

    // The ring, drawn as the picture draws it: no text ink on it, inside it, or next to it.
    CloseGraph();
    TurtleInit();
    SetPenColor(8);
    TickCircle(197);
    for (const Placed& t : texts) {
        for (auto [x, y] : t.ink) {
            const double r = std::hypot((x - 320) / 197.0, (y - 175) / (197.0 * 35 / 48));
            EXPECT_GT(r, 1.0) << t.what << " inside the ring at " << x << "," << y;
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx)
                    ASSERT_NE(GetPixel(x + dx, y + dy), 8) << t.what << " touches the ring at " << x << "," << y;
        }
    }
}

}  // namespace
