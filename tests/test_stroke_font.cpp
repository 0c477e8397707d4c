// The stroked font: its loader on good and broken files, and the layout it gives.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <future>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "demo/demo_state.h"
#include "demo/labels.h"
#include "demo/language.h"
#include "maths/number_text.h"
#include "turtle/draw_helpers.h"
#include "optics/optics_math.h"
#include "screen/accented.h"
#include "screen/graphics.h"
#include "screen/font_places.h"
#include "screen/stroke_font.h"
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

// ---- Layout: every text at every value it can show stays on the screen, clear of
// the other texts and of the ring.

using Pixels = std::vector<std::pair<int, int>>;

// Where TextInk's screen looks for the font: the installed face's directory, or one
// without a font, where the texts are drawn in the built-in bitmap font.
const char* InkFontDir = RIFRA_DRIVER_DIR;
constexpr const char* kNoFontDir = "/nonexistent";

// The ink of one text on an empty screen, in a box round it (texts are at most some
// 250 pixels long and 20 tall).
Pixels TextInk(int x, int y, int size, const std::string& s) {
    CloseGraph();
    EXPECT_EQ(OpenGraph(kDriverEga, kModeEgaHigh, InkFontDir), 0);
    WriteText(x, y, kFontSmall, size, 15, s.c_str());
    Pixels ink;
    for (int py = std::max(0, y - 10); py < std::min(ScreenHeight, y + 40); ++py)
        for (int px = std::max(0, x - 10); px < std::min(ScreenWidth, x + 300); ++px)
            if (GetPixel(px, py) == 15) ink.push_back({px, py});
    return ink;
}

std::string Number(double v, int width, int decimals) {
    char buf[64];
    FormatNumber(v, width, decimals, buf, sizeof buf);
    return buf;
}

// Every text a readout can show.
std::vector<std::string> ValuesOf(ReadoutId id) {
    const Readout& r = Readouts[id];
    std::vector<std::string> values;
    switch (id) {
        case kIncidenceDegrees:
        case kOutgoingDegrees:
            for (int a = 0; a <= 89; ++a) values.push_back(Number(a, r.width, r.decimals));
            break;
        case kIncidenceRadians:
        case kOutgoingRadians:
            // The outgoing angle takes any value up to 89 degrees, so its radians any text
            // up to that of 89 degrees; the incidence's are among them.
            for (int m = 0; m <= 1553; ++m) values.push_back(Number(m / 1000.0, r.width, r.decimals));
            break;
        case kIndexValue:
            for (int k = 0; k <= 57; ++k) values.push_back(Number(0.2 + 0.05 * k, r.width, r.decimals));  // 0.200 .. 3.050
            break;
        case kReadoutCount:
            break;
    }
    return values;
}

struct Placed {
    std::string what;
    Pixels ink;
};

void Add(Placed* p, const Pixels& ink) { p->ink.insert(p->ink.end(), ink.begin(), ink.end()); }

// The checks of the captions' layout and legibility run in every language: each
// language's texts must fit where the Italian stands.
class EveryLanguage : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { ASSERT_TRUE(SelectLanguage(LanguageCode(GetParam()))); }
    void TearDown() override { SelectLanguage(kDefaultLanguage); }
};

std::string LanguageName(const ::testing::TestParamInfo<int>& info) { return LanguageCode(info.param); }

// A Latin-1 text as the terminal shows it.
std::string Shown(const std::string& latin1) {
    char buf[1024];
    Latin1ToUtf8(latin1.data(), static_cast<int>(latin1.size()), buf, sizeof buf);
    return buf;
}

using StrokeFontLayout = EveryLanguage;

// Every place of the picture with the union of the ink of everything it can show: the
// two outgoing titles share theirs, a readout has all its values.
std::vector<Placed> PlacedTexts() {
    std::vector<Placed> texts;
    for (int id = 0; id < kCaptionCount; ++id) {
        const Caption& c = CaptionOf(static_cast<CaptionId>(id));
        if (id == kReflectionTitle) {
            Add(&texts.back(), TextInk(c.x, c.y, c.size, c.text));
            continue;
        }
        texts.push_back({Shown(c.text), TextInk(c.x, c.y, c.size, c.text)});
    }
    for (int id = 0; id < kReadoutCount; ++id) {
        const Readout& r = Readouts[id];
        Placed p{"readout at " + std::to_string(r.x) + "," + std::to_string(r.y), {}};
        for (const std::string& v : ValuesOf(static_cast<ReadoutId>(id))) Add(&p, TextInk(r.x, r.y, r.size, v));
        texts.push_back(p);
    }
    return texts;
}

// How a picture's texts stand: the fewest clear pixels between two of them (across,
// down or slantwise), and the fewest between a text and each edge of the screen.
struct Margins {
    int between = 1 << 30;
    std::string pair;            // the two texts that come nearest
    int edge[4] = {1 << 30, 1 << 30, 1 << 30, 1 << 30};  // left, right, top, bottom
    std::string atEdge[4];
};

Margins MarginsOf(const std::vector<Placed>& texts) {
    constexpr int kLook = 12;  // nearer than this is measured exactly
    Margins m;
    std::vector<int> owner(ScreenWidth * ScreenHeight, -1);
    for (size_t t = 0; t < texts.size(); ++t)
        for (auto [x, y] : texts[t].ink)
            if (x >= 0 && x < ScreenWidth && y >= 0 && y < ScreenHeight) owner[y * ScreenWidth + x] = static_cast<int>(t);
    for (size_t t = 0; t < texts.size(); ++t)
        for (auto [x, y] : texts[t].ink) {
            const int edges[4] = {x, ScreenWidth - 1 - x, y, ScreenHeight - 1 - y};
            for (int e = 0; e < 4; ++e)
                if (edges[e] < m.edge[e]) {
                    m.edge[e] = edges[e];
                    m.atEdge[e] = texts[t].what;
                }
            for (int dy = -kLook; dy <= kLook; ++dy)
                for (int dx = -kLook; dx <= kLook; ++dx) {
                    const int px = x + dx, py = y + dy;
                    if (px < 0 || px >= ScreenWidth || py < 0 || py >= ScreenHeight) continue;
                    const int o = owner[py * ScreenWidth + px];
                    const int clear = std::max(std::abs(dx), std::abs(dy)) - 1;
                    if (o >= 0 && o != static_cast<int>(t) && clear < m.between) {
                        m.between = clear;
                        m.pair = "\"" + texts[t].what + "\" at " + std::to_string(x) + "," + std::to_string(y) +
                                 " and \"" + texts[o].what + "\"";
                    }
                }
        }
    return m;
}

// The Italian texts' margins in the face TextInk draws: the least room the picture's
// design leaves between its texts and at the screen's sides.
Margins ItalianMargins() {
    EXPECT_TRUE(SelectLanguage(kDefaultLanguage));
    return MarginsOf(PlacedTexts());
}

// The texts of the language chosen, in the face TextInk draws, keep the Italian texts'
// margins and stand clear of the ring.
void ExpectTheItaliansMarginsAndClearOfTheRing(int language, const Margins& italian) {
    ASSERT_TRUE(SelectLanguage(LanguageCode(language)));
    const std::vector<Placed> texts = PlacedTexts();
    for (const Placed& t : texts) ASSERT_FALSE(t.ink.empty()) << "nothing drawn of " << t.what;

    // Each text as far from its neighbours and from each edge as the Italian texts
    // stand at their nearest: a text that fits only by coming closer reads into the
    // next one ("REFRACCIÓN21") or runs off the screen's last columns.
    const Margins m = MarginsOf(texts);
    EXPECT_GE(m.between, italian.between) << m.pair << " stand " << m.between << " clear pixels apart; the Italian "
                                          << italian.pair << " " << italian.between;
    // Across, each side's Italian margin; down, the nearer of the Italian's two, as the
    // marks over capitals rise above the Italian captions by design.
    static const char* const kEdges[4] = {"left", "right", "top", "bottom"};
    const int rows = std::min(italian.edge[2], italian.edge[3]);
    const int least[4] = {italian.edge[0], italian.edge[1], rows, rows};
    for (int e = 0; e < 4; ++e)
        EXPECT_GE(m.edge[e], least[e]) << "\"" << m.atEdge[e] << "\" comes " << m.edge[e] << " pixels from the "
                                              << kEdges[e] << " edge; the Italian's least there is " << least[e];

    // The ring of the start picture: no text ink on it, inside it, or next to it.
    RunScript("");
    const double ring = Demo.RayLength + 1;
    for (const Placed& t : texts) {
        for (auto [x, y] : t.ink) {
            const double r = std::hypot((x - TurtleHomeX) / ring, (y - TurtleHomeY) / (ring * TurtleAspect));
            EXPECT_GT(r, 1.0) << t.what << " inside the ring at " << x << "," << y;
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx)
                    ASSERT_NE(GetPixel(x + dx, y + dy), Demo.AxisColor)
                        << t.what << " touches the ring at " << x << "," << y;
        }
    }
}

TEST_P(StrokeFontLayout, TextsKeepTheItaliansMarginsAndClearOfTheRing) {
    ASSERT_TRUE(LoadStrokeFontFile(FontPath()));
    ExpectTheItaliansMarginsAndClearOfTheRing(GetParam(), ItalianMargins());
}

// Without the font file (the Windows program opened from inside its zip, or Linux
// without hershey-fonts-data) the texts are drawn in the bitmap font, and keep the
// stroked face's room between them all the same ("degrees" ran into the radians
// beside it); at the screen's sides, as the Italian texts stand in either face (the
// bitmap glyphs' ink starts at their first column, the stroked letters' a little after).
TEST_P(StrokeFontLayout, WithoutTheFontTextsKeepTheStrokedFacesGaps) {
    ASSERT_TRUE(LoadStrokeFontFile(FontPath()));
    Margins italian = ItalianMargins();
    UnloadStrokeFont();
    InkFontDir = kNoFontDir;
    const Margins bitmap = ItalianMargins();
    for (int e = 0; e < 4; ++e) italian.edge[e] = std::min(italian.edge[e], bitmap.edge[e]);
    ExpectTheItaliansMarginsAndClearOfTheRing(GetParam(), italian);
    InkFontDir = RIFRA_DRIVER_DIR;
    ASSERT_TRUE(LoadStrokeFontFile(FontPath()));
}

// ---- Legibility at the captions' sizes: every letter, digit and mark a piece of its
// own, the dots of i and of the colon apart from the rest, and no two characters of
// the captions alike.


// A letter, digit or mark is one piece; i, j and the colon have a dot besides. An
// accented letter is its base letter (i without its dot) and its mark, the diaeresis
// two dots, the cedilla joined to its letter.
int ExpectedPieces(const std::string& s) {
    int n = 0;
    for (char ch : s) {
        const AccentedLetter a = Accented(static_cast<unsigned char>(ch));
        if (a.base) {
            n += 1 + (a.mark == kDiaeresis ? 2 : a.mark == kCedilla ? 0 : 1);
            continue;
        }
        n += ch == ' ' ? 0 : (ch == 'i' || ch == 'j' || ch == ':') ? 2 : 1;
    }
    return n;
}

struct Text {
    int x, y, size;
    std::string s;
};

// Every text the picture can show, at its place: the captions, and the readouts and
// the index panel at every value they take.
std::vector<Text> EveryText() {
    std::vector<Text> all;
    for (int id = 0; id < kCaptionCount; ++id) {
        const Caption& c = CaptionOf(static_cast<CaptionId>(id));
        all.push_back({c.x, c.y, c.size, c.text});
    }
    for (int id = 0; id < kReadoutCount; ++id) {
        const Readout& r = Readouts[id];
        for (const std::string& v : ValuesOf(static_cast<ReadoutId>(id))) all.push_back({r.x, r.y, r.size, v});
    }
    return all;
}

using StrokeFontLegibility = EveryLanguage;

TEST_P(StrokeFontLegibility, EveryGlyphAndDotIsAPieceOfItsOwn) {
    ASSERT_TRUE(LoadStrokeFontFile(FontPath()));
    for (const Text& t : EveryText()) {
        const Pixels ink = TextInk(t.x, t.y, t.size, t.s);
        ASSERT_EQ(EightConnectedPieces(ink), ExpectedPieces(t.s)) << "\"" << Shown(t.s) << "\" at size " << t.size;
    }
}

// A glyph's pixels drawn alone, from the origin of its text.
Pixels GlyphInk(char c, int size) {
    Pixels ink = TextInk(100, 100, size, std::string(1, c));
    for (auto& p : ink) p = {p.first - 100, p.second - 100};
    return ink;
}

// The fewest pixels in which two glyphs differ, however they are set side by side on
// one baseline: the second shifted up to two pixels either way across.
int LeastDifference(const Pixels& a, const Pixels& b) {
    const std::set<std::pair<int, int>> sa(a.begin(), a.end());
    int least = 1 << 30;
    for (int dx = -2; dx <= 2; ++dx) {
        std::set<std::pair<int, int>> sb;
        for (auto [x, y] : b) sb.insert({x + dx, y});
        int differ = 0;
        for (const auto& p : sa) differ += sb.count(p) == 0;
        for (const auto& p : sb) differ += sa.count(p) == 0;
        least = std::min(least, differ);
    }
    return least;
}

// Two characters read apart when at least this many pixels tell them apart, at every
// placement: C and G differ by the bar of G, c and o by the right side of o, I and l by
// the three rows the ascender of l rises above the capitals.
constexpr int kLeastDifference = 3;

TEST_P(StrokeFontLegibility, NoTwoCharactersOfTheCaptionsLookAlike) {
    ASSERT_TRUE(LoadStrokeFontFile(FontPath()));
    for (int size : {4, 5}) {
        std::set<char> used;
        for (const Text& t : EveryText())
            if (t.size == size)
                for (char ch : t.s)
                    if (ch != ' ') used.insert(ch);
        ASSERT_GT(used.size(), 4u) << "size " << size;
        std::vector<std::pair<char, Pixels>> glyphs;
        for (char ch : used) glyphs.push_back({ch, GlyphInk(ch, size)});
        for (size_t i = 0; i < glyphs.size(); ++i)
            for (size_t j = i + 1; j < glyphs.size(); ++j) {
                const int d = LeastDifference(glyphs[i].second, glyphs[j].second);
                EXPECT_GE(d, kLeastDifference) << "'" << Shown(std::string(1, glyphs[i].first)) << "' and '"
                                               << Shown(std::string(1, glyphs[j].first)) << "' at size " << size;
            }
    }
}

INSTANTIATE_TEST_SUITE_P(, StrokeFontLayout, ::testing::Range(0, LanguageCount()), LanguageName);
INSTANTIATE_TEST_SUITE_P(, StrokeFontLegibility, ::testing::Range(0, LanguageCount()), LanguageName);

// ß, which the face lacks, made of its long s and its flat-topped 3: one piece at the
// captions' sizes, standing as tall as the lowercase ascenders, and unlike every
// character of the face, the B, b and f it resembles most among them.
TEST(StrokeFontLetters, SharpSIsALetterOfItsOwn) {
    ASSERT_TRUE(LoadStrokeFontFile(FontPath()));
    const char sharpS = static_cast<char>(0xDF);
    for (int size : {4, 5}) {
        const Pixels ink = GlyphInk(sharpS, size);
        ASSERT_FALSE(ink.empty()) << "size " << size;
        EXPECT_EQ(EightConnectedPieces(ink), 1) << "size " << size;
        int top = 1 << 30, fTop = 1 << 30;
        for (auto p : ink) top = std::min(top, p.second);
        for (auto p : GlyphInk('f', size)) fTop = std::min(fTop, p.second);
        EXPECT_EQ(top, fTop) << "size " << size << ": not as tall as f";
        for (int c = 33; c <= 126; ++c) {
            const int d = LeastDifference(ink, GlyphInk(static_cast<char>(c), size));
            EXPECT_GE(d, kLeastDifference) << "ß and '" << static_cast<char>(c) << "' at size " << size;
        }
        EXPECT_GT(StrokeTextWidth(&sharpS, 1, size), StrokeTextWidth("s", 1, size)) << "size " << size;
    }
}

// Every letter and digit of the face at the captions' sizes, unlike every other, so that
// a caption in any language reads (q, whose descender the fitted rows cut short, came
// within two pixels of a).
TEST(StrokeFontLetters, EveryLetterAndDigitIsUnlikeEveryOther) {
    ASSERT_TRUE(LoadStrokeFontFile(FontPath()));
    std::string letters;
    for (int c = 33; c <= 126; ++c)
        if (std::isalnum(c)) letters += static_cast<char>(c);
    for (int size : {4, 5}) {
        std::vector<Pixels> ink;
        for (char c : letters) ink.push_back(GlyphInk(c, size));
        for (size_t i = 0; i < letters.size(); ++i)
            for (size_t j = i + 1; j < letters.size(); ++j)
                EXPECT_GE(LeastDifference(ink[i], ink[j]), kLeastDifference)
                    << "'" << letters[i] << "' and '" << letters[j] << "' at size " << size;
    }
}

TEST(StrokeFontLetters, LowercaseLettersStandTall) {
    // The face's own proportions gave the letters without ascenders 3 to 5 rows.
    ASSERT_TRUE(LoadStrokeFontFile(FontPath()));
    struct Row { int size, rows; const char* letters; } rows[] = {{4, 8, "arn"}, {5, 9, "acemnorsuz"}};
    for (const Row& r : rows)
        for (const char* c = r.letters; *c; ++c) {
            const Pixels ink = GlyphInk(*c, r.size);
            ASSERT_FALSE(ink.empty());
            int top = 1 << 30, bottom = -(1 << 30);
            for (auto [x, y] : ink) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
            EXPECT_GE(bottom - top + 1, r.rows) << "'" << *c << "' at size " << r.size;
        }
}

}  // namespace

namespace {

// Every accented letter at the captions' sizes: its base and its mark apart, two clear
// rows between them (the cedilla joined below), and every mark on a letter telling it
// apart from its base and from the other marks on that base.
TEST(StrokeFontLetters, AccentedLettersAreTheirBaseAndAMarkHeldClear) {
    ASSERT_TRUE(LoadStrokeFontFile(FontPath()));
    for (int size : {4, 5}) {
        std::vector<std::pair<unsigned char, Pixels>> letters;
        for (int code = 0xC0; code <= 0xFF; ++code) {
            const AccentedLetter a = Accented(static_cast<unsigned char>(code));
            if (!a.base) continue;
            const std::string s(1, static_cast<char>(code));
            const std::string name = Shown(s) + " at size " + std::to_string(size);
            const Pixels ink = GlyphInk(static_cast<char>(code), size);
            ASSERT_EQ(EightConnectedPieces(ink), ExpectedPieces(s)) << name;
            // The mark is the ink the base letter lacks (for i, whose dot it replaces, the
            // rows are not compared).
            const Pixels base = GlyphInk(a.base, size);
            const std::set<std::pair<int, int>> baseSet(base.begin(), base.end());
            int letterTop = 1 << 30, markBottom = -(1 << 30), markTop = 1 << 30;
            for (auto p : ink) {
                if (baseSet.count(p)) {
                    letterTop = std::min(letterTop, p.second);
                } else {
                    markTop = std::min(markTop, p.second);
                    markBottom = std::max(markBottom, p.second);
                }
            }
            ASSERT_LE(markTop, markBottom) << name << ": no mark";
            if (a.mark != kCedilla && a.base != 'i') {
                EXPECT_GE(letterTop - markBottom - 1, 2) << name << ": the mark is not two rows clear of the letter";
            }
            EXPECT_GE(LeastDifference(ink, base), 3) << name << " and its base";
            for (const auto& other : letters) {
                if (Accented(other.first).base != a.base) continue;
                EXPECT_GE(LeastDifference(ink, other.second), 3)
                    << name << " and " << Shown(std::string(1, static_cast<char>(other.first)));
            }
            letters.push_back({static_cast<unsigned char>(code), ink});
        }
    }
}

}  // namespace
