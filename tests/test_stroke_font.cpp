// The stroked font: its loader on good and broken files, and the layout it gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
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

namespace {

// ---- Legibility at the captions' sizes: every letter, digit and mark a piece of its
// own, the dots of i and of the colon apart from the rest, and no two characters of
// the captions alike.

using Pixels = std::vector<std::pair<int, int>>;

// The ink of one text on an empty screen, in a box round it (texts are at most some
// 250 pixels long and 20 tall).
Pixels TextInk(int x, int y, int size, const std::string& s) {
    CloseGraph();
    EXPECT_EQ(OpenGraph(kDriverEga, kModeEgaHigh, RIFRA_DRIVER_DIR), 0);
    WriteText(x, y, kFontSmall, size, 15, s.c_str());
    Pixels ink;
    for (int py = std::max(0, y - 10); py < std::min(ScreenHeight, y + 40); ++py)
        for (int px = std::max(0, x - 10); px < std::min(ScreenWidth, x + 300); ++px)
            if (GetPixel(px, py) == 15) ink.push_back({px, py});
    return ink;
}

// 8-connected pieces: pixels touching by a side or a corner belong to one piece.
int Pieces(const Pixels& ink) {
    std::set<std::pair<int, int>> left(ink.begin(), ink.end());
    int pieces = 0;
    while (!left.empty()) {
        ++pieces;
        std::vector<std::pair<int, int>> stack = {*left.begin()};
        left.erase(left.begin());
        while (!stack.empty()) {
            const auto [x, y] = stack.back();
            stack.pop_back();
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    auto it = left.find({x + dx, y + dy});
                    if (it == left.end()) continue;
                    stack.push_back(*it);
                    left.erase(it);
                }
        }
    }
    return pieces;
}

// A letter, digit or mark is one piece; i, j and the colon have a dot besides.
int ExpectedPieces(const std::string& s) {
    int n = 0;
    for (char c : s) n += c == ' ' ? 0 : (c == 'i' || c == 'j' || c == ':') ? 2 : 1;
    return n;
}

struct Caption {
    int x, y, size;
    std::string s;
};

// Every text the picture can show, at its place: the fixed captions, and the readouts
// and the index panel at every value they take.
std::vector<Caption> EveryCaption() {
    std::vector<Caption> all = {
        {100, 10, 5, "ANGOLO DI INCIDENZA"}, {300, 12, 4, "gradi           radianti"},
        {100, 330, 5, "ANGOLO DI RIFRAZIONE"}, {100, 330, 5, "ANGOLO DI RIFLESSIONE"},
        {300, 332, 4, "gradi           radianti"}, {16, 150, 5, "INDICE DI "}, {10, 165, 5, "RIFRAZIONE "},
        {520, 12, 5, "Sinistra-Destra"}, {20, 200, 5, "Su-Giu"}, {540, 90, 5, "TASTI:"},
        {540, 120, 5, "N_ormale"}, {540, 140, 5, "P_roiezioni"}, {540, 160, 5, "U_scita"},
    };
    for (int y : {10, 330}) {
        for (int a = 0; a <= 89; ++a) all.push_back({260, y, 5, Number(a, 4, 0)});
        // The outgoing angle takes any value, so its radians any text up to that of 89 degrees.
        for (int r = 0; r <= 1553; ++r) all.push_back({340, y, 5, Number(r / 1000.0, 6, 3)});
    }
    for (int k = 0; k <= 57; ++k) all.push_back({10, 180, 5, Number(0.2 + 0.05 * k, 7, 3)});  // 0.200 .. 3.050
    return all;
}

TEST(StrokeFontLegibility, EveryGlyphAndDotIsAPieceOfItsOwn) {
    ASSERT_TRUE(LoadStrokeFontFile(FontPath()));
    for (const Caption& c : EveryCaption()) {
        const Pixels ink = TextInk(c.x, c.y, c.size, c.s);
        ASSERT_EQ(Pieces(ink), ExpectedPieces(c.s)) << "\"" << c.s << "\" at size " << c.size;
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

TEST(StrokeFontLegibility, NoTwoCharactersOfTheCaptionsLookAlike) {
    // Two characters read apart when at least this many pixels tell them apart, at
    // every placement: C and G differ by the bar of G, c and o by the right side of o,
    // I and l by the three rows the ascender of l rises above the capitals.
    constexpr int kLeastDifference = 3;
    ASSERT_TRUE(LoadStrokeFontFile(FontPath()));
    for (int size : {4, 5}) {
        std::set<char> used;
        for (const Caption& c : EveryCaption())
            if (c.size == size)
                for (char ch : c.s)
                    if (ch != ' ') used.insert(ch);
        ASSERT_GT(used.size(), 4u) << "size " << size;
        std::vector<std::pair<char, Pixels>> glyphs;
        for (char ch : used) glyphs.push_back({ch, GlyphInk(ch, size)});
        for (size_t i = 0; i < glyphs.size(); ++i)
            for (size_t j = i + 1; j < glyphs.size(); ++j) {
                const int d = LeastDifference(glyphs[i].second, glyphs[j].second);
                EXPECT_GE(d, kLeastDifference) << "'" << glyphs[i].first << "' and '" << glyphs[j].first
                                               << "' at size " << size;
            }
    }
}

TEST(StrokeFontLegibility, LowercaseLettersStandTall) {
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
