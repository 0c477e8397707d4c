// The teacher's panel on the output: its layout at the screens of classrooms, its
// controls' sizes and hit test, its text (accents included), what it redraws, and the
// picture it leaves untouched.
#include <cstdio>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "demo/demo_state.h"
#include "demo/language.h"
#include "demo/media.h"
#include "demo/update.h"
#include "demo/voice.h"
#include "keys/input.h"
#include "keys/pc_keys.h"
#include "screen/accented.h"
#include "screen/display_scaler.h"
#include "screen/graphics.h"
#include "screen/lesson_view.h"
#include "screen/palette.h"
#include "screen/output_text.h"
#include "screen/panel.h"
#include "tests/test_support.h"
#include "tools/display_image.h"

namespace {

// The screens of classrooms: 16:9, where the picture keeps its size and place and the
// panel's texts are as large as the back row needs; 16:10, where it keeps them unless a
// word needs a little of its room; 5:4, where it gives the columns room.
enum Shape { k16by9, k16by10, k5by4 };
struct Size {
    int w, h;
    Shape shape;
};
const Size kSizes[] = {{1920, 1080, k16by9}, {1366, 768, k16by9}, {1280, 1024, k5by4}, {1920, 1200, k16by10},
                       {3840, 2160, k16by9}};

std::string Name(const Size& s) { return std::to_string(s.w) + "x" + std::to_string(s.h); }

bool Overlap(const ScreenRect& a, const ScreenRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

std::string Show(const ScreenRect& r) {
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ") " + std::to_string(r.w) + "x" + std::to_string(r.h);
}

bool IsButton(PanelRole role) { return role != kRoleTitle && role != kRoleCriticalText && role != kRoleHelpCard; }

// A panel as the program shows it at the start: run the program headless.
void StartPanel() {
    SetPanelEnabled(true);
    SetPanelHidden(false);
    RunScript("");
}

struct PanelFixture : testing::Test {
    void SetUp() override { StartPanel(); }
    void TearDown() override {
        SetPanelEnabled(true);
        SetPanelHidden(false);
        SelectPalette(kClassicPalette);
        SelectLanguage(kDefaultLanguage);
        RunScript("");
    }
};

using Panel = PanelFixture;

const std::string kSoftHyphen = "\xC2\xAD";  // where the panel may break a word

// The ink of a text drawn as the panel draws it, at least a quarter covered: its
// pixels, in output coordinates.
struct LineInk {
    std::set<std::pair<int, int>> pixels;
    ScreenRect box{0, 0, 0, 0};
};

LineInk InkOf(const std::string& text, double x, int baseline, double scale) {
    const int margin = static_cast<int>(60 * scale) + 8;
    const int left0 = static_cast<int>(std::floor(x)) - margin, top0 = baseline - margin;
    const int w = OutputTextWidth(text.c_str(), scale) + 2 * margin, h = 2 * margin;
    std::vector<uint32_t> out(static_cast<size_t>(w) * h, 0);
    DrawOutputText(out.data(), w, {0, 0, w, h}, x - left0, baseline - top0, text.c_str(), scale, 0xFFFFFF);
    LineInk ink;
    int left = 1 << 30, top = 1 << 30, right = -(1 << 30), bottom = -(1 << 30);
    for (int y = 0; y < h; ++y)
        for (int i = 0; i < w; ++i) {
            if ((out[static_cast<size_t>(y) * w + i] & 0xFF) < 0x40) continue;
            ink.pixels.insert({left0 + i, top0 + y});
            left = std::min(left, left0 + i);
            right = std::max(right, left0 + i);
            top = std::min(top, top0 + y);
            bottom = std::max(bottom, top0 + y);
        }
    if (right >= left) ink.box = {left, top, right - left + 1, bottom - top + 1};
    return ink;
}

// The capitals' height in pixels at a scale: the ink of an H from top to bottom.
int CapHeight(double scale) { return InkOf("H", 0, 0, scale).box.h; }

// Whether any ink of b lies within d pixels of a's, across or down (at 1 they touch).
bool Within(const LineInk& a, const LineInk& b, int d) {
    if (!Overlap({a.box.x - d, a.box.y - d, a.box.w + 2 * d, a.box.h + 2 * d}, b.box)) return false;
    for (const auto& p : a.pixels)
        for (int dy = -d; dy <= d; ++dy)
            for (int dx = -d; dx <= d; ++dx)
                if (b.pixels.count({p.first + dx, p.second + dy})) return true;
    return false;
}

// Every text an item shows, in each state of the program that changes it: the critical
// angle's text with an angle (its capitals as large as the back row reads a number) and
// without total reflection.
struct Shown {
    std::string state;  // the tokens that show it
    bool angle;         // the critical angle's text with its number
};

std::vector<Shown> States(const PanelItem& it) {
    if (it.role == kRoleCriticalText) return {{"", true}, {"medium:aria:vetro", false}};
    return {{"", false}};
}

// Checks that lines of text stand inside their room, and every two with their ink apart:
// dots and marks clear of the line above, as the captions' letters are of theirs, two
// clear pixels at 1080 lines and one at least.
void LinesInTheirRoom(const PanelLines& t, double unit, const std::string& what) {
    const int clear = std::max(1, static_cast<int>(std::lround(2 * unit)));
    std::vector<LineInk> inks;
    for (size_t i = 0; i < t.lines.size(); ++i) {
        inks.push_back(InkOf(t.lines[i], t.x[i], t.baselines[i], t.scale));
        const ScreenRect& b = inks.back().box;
        const ScreenRect& r = t.room;
        EXPECT_TRUE(b.x >= r.x && b.y >= r.y && b.x + b.w <= r.x + r.w && b.y + b.h <= r.y + r.h)
            << what << ": \"" << t.lines[i] << "\" " << Show(b) << " outside its room " << Show(r);
        for (size_t j = 0; j < i; ++j)
            EXPECT_FALSE(Within(inks[j], inks[i], clear)) << what << ": \"" << t.lines[j] << "\" and \"" << t.lines[i]
                                                          << "\" less than " << clear << " px apart";
    }
}

// Checks an item's lines where the panel draws them: inside its borders, each at least
// the capitals' height the size asks for, every two lines' ink apart. Failures name
// `what`.
void CheckLines(const PanelLayout& p, const PanelItem& it, const Size& s, bool angle, const std::string& what) {
    const PanelLines t = PanelItemLines(p, it);
    if (it.role == kRoleBoardKey && it.argument <= kBoardDown) return;  // an arrow, drawn
    ASSERT_FALSE(t.lines.empty()) << what << ": no text";
    const double unit = s.h / 1080.0;
    const int cap = CapHeight(t.scale);
    if (s.shape == k16by9) {
        // 1.8 % of the height for every text, 2.6 % for the critical angle's.
        const double least = (angle ? 0.026 : 0.018) * s.h;
        EXPECT_GE(cap, std::ceil(least)) << what << ": capitals " << cap << " px, under " << least;
    } else {
        // Never smaller than the panel's text was before it was read from the back row.
        EXPECT_GE(cap, CapHeight(0.75 * unit)) << what << ": capitals " << cap << " px";
    }
    LinesInTheirRoom(t, unit, what);
}

// The panel of every language at the screens of classrooms: beside the picture, never
// over it, every control as large as a finger needs, every word inside its control and
// as large as the size asks, and room for two more buttons in its right column.
TEST_F(Panel, LayoutAtClassroomScreensInEveryLanguage) {
    // The longest label of any language, which the next buttons will not outgrow.
    std::string longest;
    for (int language = 0; language < LanguageCount(); ++language)
        for (int i = 0; i < kLabelCount; ++i)
            if (OutputTextAdvance(PanelText(language, static_cast<PanelLabel>(i)), 1) > OutputTextAdvance(longest.c_str(), 1))
                longest = PanelText(language, static_cast<PanelLabel>(i));
    for (int language = 0; language < LanguageCount(); ++language) {
        ASSERT_TRUE(SelectLanguage(LanguageCode(language)));
        for (const Size& s : kSizes) {
            RunScript("");
            PanelLayout p;
            DisplayLayout d;
            LayOutOutput(s.w, s.h, &p, &d);
            const std::string size = std::string(LanguageCode(language)) + " " + Name(s);
            ASSERT_TRUE(p.shown) << size;
            const ScreenRect picture{d.x, d.y, d.w, d.h};
            int x, y, w, h;
            DisplayRect(s.w, s.h, &x, &y, &w, &h);
            if (s.shape == k16by9) {
                EXPECT_EQ(Show(picture), Show({x, y, w, h})) << size << ": the picture moved";
            } else if (s.shape == k16by10) {
                EXPECT_GE(d.w * 100, w * 95) << size << ": the picture gave more room than a word needs";
                EXPECT_EQ(d.x * 2 + d.w, s.w) << size << ": the picture off the middle";
            } else {
                EXPECT_LT(d.w, w) << size << ": the picture gives the columns room";
                EXPECT_GE(d.w * 2, w) << size;
            }
            int counts[kRoleHelpCard + 1] = {};
            const double unit = s.h / 1080.0;
            for (size_t i = 0; i < p.items.size(); ++i) {
                const PanelItem& it = p.items[i];
                ++counts[it.role];
                const std::string what = size + " item " + std::to_string(i) + " " + Show(it.r);
                EXPECT_TRUE(it.r.x >= 0 && it.r.y >= 0 && it.r.x + it.r.w <= s.w && it.r.y + it.r.h <= s.h)
                    << what << ": off the output";
                EXPECT_FALSE(Overlap(it.r, picture)) << what << ": covers the picture " << Show(picture);
                for (size_t j = i + 1; j < p.items.size(); ++j)
                    EXPECT_FALSE(Overlap(it.r, p.items[j].r)) << what << " and item " << j << " " << Show(p.items[j].r);
                if (IsButton(it.role)) {
                    EXPECT_GE(std::min(it.r.w, it.r.h), 48 * unit) << what << ": smaller than 48 px at 1080 lines";
                }
                for (const Shown& shown : States(it)) {
                    RunScript(shown.state);
                    CheckLines(p, it, s, shown.angle, what + (shown.state.empty() ? "" : " after " + shown.state));
                }
                RunScript("");
            }
            EXPECT_EQ(counts[kRoleMedium], 14) << size;
            EXPECT_EQ(counts[kRoleBoardKey], kBoardKeyCount) << size;
            EXPECT_EQ(counts[kRolePalette], kPaletteCount) << size;
            EXPECT_EQ(counts[kRoleLanguage], LanguageCount()) << size;
            EXPECT_EQ(counts[kRoleCritical] + counts[kRoleRestart] + counts[kRoleHide] + counts[kRoleHelp] + counts[kRoleLesson] +
                          counts[kRoleVoice],
                      6) << size;
            EXPECT_EQ(counts[kRoleHelpCard], 0) << size;
            EXPECT_GE(PanelExtraButtons(p, longest.c_str()), 2) << size << ": no room for two more buttons \"" << longest << "\"";
        }
    }
}

// A lesson at the board, water above, air below, "Al limite", then the left arrow: the
// four in one column, each list level with its half of the disc, the keys and the
// critical control between them, at the boundary.
TEST_F(Panel, EachMediumBesideItsHalf) {
    for (const Size& s : kSizes) {
        PanelLayout p;
        DisplayLayout d;
        LayOutOutput(s.w, s.h, &p, &d);
        const int boundary = d.y + d.h / 2;
        int upperBottom = 0, lowerTop = 1 << 30, column = -1;
        for (const PanelItem& it : p.items) {
            const bool lesson = it.role == kRoleMedium || it.role == kRoleCritical || it.role == kRoleBoardKey;
            if (!lesson) continue;
            const int side = it.r.x < d.x ? 0 : 1;
            if (column < 0) column = side;
            EXPECT_EQ(side, column) << Name(s) << " " << Show(it.r) << ": not in the lesson's column";
            if (it.role == kRoleMedium && it.argument < kPanelMediaBase) upperBottom = std::max(upperBottom, it.r.y + it.r.h);
            if (it.role == kRoleMedium && it.argument >= kPanelMediaBase) lowerTop = std::min(lowerTop, it.r.y);
            if (it.role != kRoleMedium) {
                EXPECT_GT(it.r.y, upperBottom) << Name(s) << ": the keys and the critical control below the upper list";
            }
        }
        EXPECT_LE(upperBottom, boundary) << Name(s) << ": the upper list reaches below the boundary";
        EXPECT_GE(lowerTop, boundary) << Name(s) << ": the lower list reaches above the boundary";
    }
}

// Drawn, every line of text stays inside its control: a word wider than a line, unless
// broken at its soft hyphens, would run to the control's right edge, and the panel's
// clip would cut it there. So the column inside each control's right border (its right
// edge, for a title or the critical angle's text) shows the control's own face only.
TEST_F(Panel, EveryLineStandsInsideItsControl) {
    for (int language = 0; language < LanguageCount(); ++language) {
        ASSERT_TRUE(SelectLanguage(LanguageCode(language)));
        for (const char* keys : {"", "medium:aria:vetro"}) {
            RunScript(keys);
            for (const Size& s : kSizes) {
                PanelLayout p;
                DisplayLayout d;
                LayOutOutput(s.w, s.h, &p, &d);
                std::vector<uint32_t> out(static_cast<size_t>(s.w) * s.h);
                DrawPanel(&p, true, out.data(), s.w, nullptr, 0);
                const int border = std::max(1, static_cast<int>(std::lround(2 * s.h / 1080.0)));
                for (size_t i = 0; i < p.items.size(); ++i) {
                    const PanelItem& it = p.items[i];
                    if (PanelItemLines(p, it).lines.empty()) continue;  // an arrow, the handle
                    const int b = IsButton(it.role) ? border : 0;
                    const int x = it.r.x + it.r.w - 1 - b;
                    const uint32_t face = out[static_cast<size_t>(it.r.y + b) * s.w + x];
                    for (int y = it.r.y + b; y < it.r.y + it.r.h - b; ++y)
                        ASSERT_EQ(out[static_cast<size_t>(y) * s.w + x], face)
                            << LanguageCode(language) << " " << Name(s) << " \"" << keys << "\" item " << i << " "
                            << Show(it.r) << ": text at its right edge, row " << y;
                }
            }
        }
    }
    SelectLanguage(kDefaultLanguage);
}

// The ink of a text drawn at a layout's scale, as rows and columns of the output.
struct Ink {
    int top = 1 << 30, bottom = -(1 << 30), left = 1 << 30, right = -(1 << 30);
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
};

Ink Draw(const char* text, double scale) {
    Ink ink;
    ink.w = 60 + OutputTextWidth(text, scale) * 2;
    ink.h = static_cast<int>(80 * scale) + 20;
    ink.pixels.assign(static_cast<size_t>(ink.w) * ink.h, 0);
    const int baseline = static_cast<int>(40 * scale) + 10;
    DrawOutputText(ink.pixels.data(), ink.w, {0, 0, ink.w, ink.h}, 20, baseline, text, scale, 0xFFFFFF);
    for (int y = 0; y < ink.h; ++y)
        for (int x = 0; x < ink.w; ++x)
            if (ink.pixels[static_cast<size_t>(y) * ink.w + x] >= 0x808080) {
                ink.top = std::min(ink.top, y - baseline);
                ink.bottom = std::max(ink.bottom, y - baseline);
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
            }
    return ink;
}

TEST_F(Panel, TextTallAndGrowingWithTheScreen) {
    int last = 0;
    for (const Size& s : {Size{1366, 768, k16by9}, Size{1920, 1080, k16by9}, Size{3840, 2160, k16by9}}) {
        PanelLayout p;
        LayOutPanel(s.w, s.h, &p);
        const Ink ink = Draw("Alg", PanelTextScale(p));
        const int tall = ink.bottom - ink.top + 1;
        EXPECT_GE(tall, 20.0 * s.h / 1080) << Name(s) << ": capital line to descender, got " << tall << " px";
        EXPECT_GT(tall, last) << Name(s);
        last = tall;
    }
}

// The accents are the face's own strokes over the letters (the cedilla under): ink
// above the letter where the plain one has none, no higher than the capitals' line
// stands above a lowercase letter's, grave and acute mirror images, the i without its
// dot. Rows from the baseline: x-height 14 units above it, capitals 21, descenders 7
// below, the strokes 2.4 units wide.
TEST_F(Panel, AccentsOverTheirLetters) {
    const double scale = 2;  // large, so that rows are plain
    const int baseline = static_cast<int>(40 * scale) + 10;  // as Draw puts it
    for (const char* letters : {"ÀÈÉÌÒÙÁÍÓÚÑÇÄÖÜ", "àèéìòùáíóúñçäöü"}) {
        for (const char* c = letters; *c; c += 2) {
            const std::string accented(c, 2);
            char latin1[4];
            Utf8ToLatin1(accented.c_str(), latin1, sizeof latin1);
            const AccentedLetter mark = Accented(static_cast<unsigned char>(latin1[0]));
            ASSERT_TRUE(mark.base) << accented << " " << int(static_cast<unsigned char>(latin1[0]));
            const std::string plain(1, mark.base);
            const bool capital = mark.base >= 'A' && mark.base <= 'Z';
            const Ink a = Draw(accented.c_str(), scale), b = Draw(plain.c_str(), scale);
            const std::string name = accented + " over " + plain;
            // The rows the letter alone fills, and those the mark may add to.
            int from = 0, to = a.h;
            if (mark.mark == kCedilla) {
                EXPECT_GT(a.bottom, b.bottom + 2 * scale) << name << ": no tail below the letter";
                EXPECT_LE(a.bottom, 8 * scale) << name << ": the tail reaches below the descenders";
                to = baseline - static_cast<int>(scale);
            } else {
                if (mark.base != 'i') {
                    EXPECT_LT(a.top, b.top - 2 * scale) << name << ": no ink above the letter (" << a.top << ", " << b.top << ")";
                }
                EXPECT_GE(a.top, (capital ? -32 : -25) * scale) << name << ": the mark stands too high";
                EXPECT_EQ(a.bottom, b.bottom) << name;
                from = baseline - static_cast<int>((capital ? 19 : 12) * scale);
            }
            for (int y = from; y < to; ++y)
                for (int x = 0; x < a.w; ++x)
                    ASSERT_EQ(a.pixels[static_cast<size_t>(y) * a.w + x], b.pixels[static_cast<size_t>(y) * b.w + x])
                        << name << ": the letter differs at (" << x << ", " << y << ")";
        }
    }
    const Ink grave = Draw("\xc3\xa8", scale), acute = Draw("\xc3\xa9", scale);
    EXPECT_NE(grave.pixels, acute.pixels) << "è and é alike";
    const Ink i = Draw("i", scale), igrave = Draw("\xc3\xac", scale);
    EXPECT_NE(i.pixels, igrave.pixels);
    const Ink degree = Draw("\xc2\xb0", scale);
    EXPECT_LE(degree.bottom, -12 * scale) << "° sits high, clear of the x-height";
    EXPECT_GE(degree.top, -22.5 * scale) << "° no higher than the capitals";
}

// ---- Legibility of the panel's face, as the captions have it: every letter one piece
// (with its dot or mark apart), and no two characters of the panel's texts alike.

using InkSet = std::set<std::pair<int, int>>;

// The ink of one character at the least size of the panel's text at 1080 lines, as
// pixels at least half covered.
InkSet CharInk(const std::string& utf8) {
    const Ink ink = Draw(utf8.c_str(), 0.75);
    InkSet set;
    for (int y = 0; y < ink.h; ++y)
        for (int x = 0; x < ink.w; ++x)
            if (ink.pixels[static_cast<size_t>(y) * ink.w + x] >= 0x808080) set.insert({x, y});
    return set;
}


// The characters of a UTF-8 text, one string each.
std::vector<std::string> Characters(const std::string& text) {
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const size_t n = (c & 0xF0) == 0xE0 ? 3 : (c & 0xE0) == 0xC0 ? 2 : 1;
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

// A letter, digit or sign is one piece; i, j and the colon have a dot besides; an
// accented letter is its base letter (i without its dot) and its mark, the diaeresis
// two dots, the cedilla joined to its letter; the double quotation marks and the
// guillemets two, side by side.
int ExpectedPiecesOf(const std::string& c) {
    for (const char* doubled : {"\u201c", "\u201d", "\u201e", "\u00ab", "\u00bb", "\""})
        if (c == doubled) return 2;
    char latin1[4];
    Utf8ToLatin1(c.c_str(), latin1, sizeof latin1);
    const AccentedLetter a = Accented(static_cast<unsigned char>(latin1[0]));
    if (a.base) return 1 + (a.mark == kDiaeresis ? 2 : a.mark == kCedilla ? 0 : 1);
    return c == "i" || c == "j" || c == ":" || c == ";" || c == "!" || c == "?" ? 2 : 1;
}

// One sign drawn alike on purpose: the typewriter's apostrophe and the typographic one.
bool Twins(const std::string& a, const std::string& b) {
    return (a == "'" && b == "\u2019") || (a == "\u2019" && b == "'");
}

TEST_F(Panel, EveryCharacterOfItsTextsIsLegible) {
    // Every text the panel shows in every language, its help's among them (the keys
    // without their marks), and the letters every language may bring, ß among them.
    std::set<std::string> used;
    for (const std::string& c : Characters("ÀÈÉÌÒÙÁÍÓÚÑÇÄÖÜàèéìòùáíóúñçäöüß0123456789.°-")) used.insert(c);
    for (int language = 0; language < LanguageCount(); ++language) {
        ASSERT_TRUE(SelectLanguage(LanguageCode(language)));
        for (const char* keys : {"", "medium:aria:vetro"}) {
            RunScript(keys);
            const PanelView& v = ShownPanelView();
            std::vector<std::string> texts = {v.critical};
            for (int i = 0; i < v.mediaCount; ++i) texts.push_back(v.media[i]);
            for (int i = 0; i < kLabelCount; ++i) texts.push_back(v.labels[i] ? v.labels[i] : "");
            for (int i = 0; i < v.languageCount; ++i) texts.push_back(v.languages[i]);
            for (const char* t : v.criticalForms) texts.push_back(t);
            for (const char* t : v.helpTexts) {
                std::string plain = t;
                for (const char* tag : {"<kbd>", "</kbd>"})
                    for (size_t at; (at = plain.find(tag)) != std::string::npos;) plain.erase(at, std::strlen(tag));
                texts.push_back(plain);
            }
            for (const std::string& t : texts)
                for (const std::string& c : Characters(t))
                    if (c != " " && c != kSoftHyphen) used.insert(c);
        }
    }
    SelectLanguage(kDefaultLanguage);
    RunScript("");
    std::vector<std::pair<std::string, InkSet>> glyphs;
    for (const std::string& c : used) {
        glyphs.push_back({c, CharInk(c)});
        EXPECT_EQ(EightConnectedPieces({glyphs.back().second.begin(), glyphs.back().second.end()}), ExpectedPiecesOf(c)) << "'" << c << "' in the panel's face";
    }
    // Apart by at least this many pixels however the two stand side by side.
    constexpr int kLeastDifference = 4;
    for (size_t i = 0; i < glyphs.size(); ++i)
        for (size_t j = i + 1; j < glyphs.size(); ++j) {
            int least = 1 << 30;
            for (int dx = -2; dx <= 2; ++dx) {
                int differ = 0;
                for (const auto& p : glyphs[i].second) differ += glyphs[j].second.count({p.first - dx, p.second}) == 0;
                for (const auto& p : glyphs[j].second) differ += glyphs[i].second.count({p.first + dx, p.second}) == 0;
                least = std::min(least, differ);
            }
            if (!Twins(glyphs[i].first, glyphs[j].first)) {
                EXPECT_GE(least, kLeastDifference) << "'" << glyphs[i].first << "' and '" << glyphs[j].first << "' alike";
            }
        }
}

// A text breaks at its spaces, and at a soft hyphen (a word's joint) where the word
// is wider than a line, with a hyphen shown there; where it does not break the soft
// hyphen shows nothing.
TEST_F(Panel, TextBreaksAtSpacesAndSoftHyphens) {
    EXPECT_EQ(OutputTextWidth("Total\xc2\xadreflexion", 1), OutputTextWidth("Totalreflexion", 1));
    const std::string name = "keine Total\xc2\xadreflexion";
    PanelView view = ShownPanelView();
    view.media[0] = name.c_str();
    struct Row {
        int w, h;
        std::vector<std::string> lines;
    } rows[] = {
        {3840, 2160, {"keine", "Totalreflexion"}},  // the word fits a line: no hyphen
        {640, 480, {"keine", "Total-", "reflexion"}},
    };
    for (const Row& r : rows) {
        SetPanelView(view);
        PanelLayout p;
        LayOutPanel(r.w, r.h, &p);
        ASSERT_TRUE(p.shown) << r.w << "x" << r.h;
        for (const PanelItem& it : p.items) {
            if (it.role != kRoleMedium || it.argument != 0) continue;
            const PanelLines t = PanelItemLines(p, it);
            std::string got, want;
            for (const std::string& line : t.lines) got += "[" + line + "]";
            for (const std::string& line : r.lines) want += "[" + line + "]";
            EXPECT_EQ(got, want) << r.w << "x" << r.h << ", controls " << it.r.w << " px wide";
        }
    }
}

TEST_F(Panel, HitTestGivesEachControl) {
    PanelLayout p;
    LayOutPanel(1920, 1080, &p);
    RunScript("medium:acqua:vetro");  // upper acqua (1), lower vetro (5)
    for (const PanelItem& it : p.items) {
        PanelHit hit{};
        const double x = it.r.x + it.r.w / 2.0, y = it.r.y + it.r.h / 2.0;
        const bool on = HitPanel(p, x, y, &hit);
        const std::string what = "item at " + Show(it.r);
        if (!IsButton(it.role)) {
            EXPECT_FALSE(on) << what << ": a text is no control";
            continue;
        }
        ASSERT_TRUE(on) << what;
        EXPECT_EQ(p.items[static_cast<size_t>(hit.item)].r.x, it.r.x) << what;
        switch (it.role) {
            case kRoleMedium: {
                // A list's medium alone: the other is the state's when it is carried out.
                const bool upper = it.argument < kPanelMediaBase;
                EXPECT_EQ(hit.control, upper ? kPanelUpperMedium : kPanelLowerMedium) << what;
                EXPECT_EQ(hit.argument, it.argument % kPanelMediaBase) << what;
                break;
            }
            case kRoleBoardKey: EXPECT_EQ(hit.control, kPanelBoardKey) << what; EXPECT_EQ(hit.argument, it.argument); break;
            case kRoleCritical: EXPECT_EQ(hit.control, kPanelCritical) << what; break;
            case kRolePalette: EXPECT_EQ(hit.control, kPanelPalette) << what; EXPECT_EQ(hit.argument, it.argument); break;
            case kRoleRestart: EXPECT_EQ(hit.control, kPanelRestart) << what; break;
            case kRoleHide: EXPECT_EQ(hit.action, kActionHide) << what; break;
            case kRoleLanguage: EXPECT_EQ(hit.control, kPanelLanguage) << what; EXPECT_EQ(hit.argument, it.argument); break;
            case kRoleHelp: EXPECT_EQ(hit.control, kPanelHelp) << what; break;
            case kRoleLesson: EXPECT_EQ(hit.control, kPanelView) << what; EXPECT_EQ(hit.argument, kViewToggle); break;
            case kRoleVoice: EXPECT_EQ(hit.control, kPanelVoice) << what; EXPECT_EQ(hit.argument, kVoiceToggle); break;
            default: ADD_FAILURE() << what << ": unexpected role " << it.role;
        }
    }
    PanelHit hit{};
    EXPECT_FALSE(HitPanel(p, 960, 540, &hit)) << "the picture is no control";
}

TEST_F(Panel, HiddenLeavesAHandleAndNoPanelNothing) {
    for (const Size& s : kSizes) {
        int x, y, w, h;
        DisplayRect(s.w, s.h, &x, &y, &w, &h);
        PanelLayout p;
        DisplayLayout d;
        SetPanelHidden(true);
        LayOutOutput(s.w, s.h, &p, &d);
        ASSERT_EQ(p.items.size(), 1u) << Name(s);
        EXPECT_EQ(p.items[0].role, kRoleHandle);
        EXPECT_FALSE(Overlap(p.items[0].r, {d.x, d.y, d.w, d.h})) << Name(s) << ": the handle covers the picture";
        EXPECT_GE(std::min(p.items[0].r.w, p.items[0].r.h), 48.0 * s.h / 1080) << Name(s);
        if (s.shape != k5by4) {
            EXPECT_EQ(Show({d.x, d.y, d.w, d.h}), Show({x, y, w, h})) << Name(s);
        }
        PanelHit hit{};
        ASSERT_TRUE(HitPanel(p, p.items[0].r.x + 1, p.items[0].r.y + 1, &hit)) << Name(s);
        EXPECT_EQ(hit.action, kActionShow);
        SetPanelHidden(false);
        SetPanelEnabled(false);
        LayOutOutput(s.w, s.h, &p, &d);
        EXPECT_TRUE(p.items.empty()) << Name(s);
        EXPECT_EQ(Show({d.x, d.y, d.w, d.h}), Show({x, y, w, h})) << Name(s) << ": --no-panel moves the picture";
        SetPanelEnabled(true);
    }
}

// Without a panel the output is the scaler's alone; with it, the picture's pixels are
// the same ones where it keeps its place.
TEST_F(Panel, PictureUntouched) {
    RunScript("left*30 N P medium:vetro:aria");
    for (const Size& s : kSizes) {
        if (s.shape != k16by9 || s.w > 2000) continue;
        DisplayLayout d;
        LayOutDisplay(s.w, s.h, &d);
        std::vector<uint32_t> plain(static_cast<size_t>(s.w) * s.h), alone, panel;
        DrawDisplay(d, WholeScreen(), plain.data(), s.w, nullptr);
        SetPanelEnabled(false);
        RenderDisplayImage(s.w, s.h, &alone);
        SetPanelEnabled(true);
        RenderDisplayImage(s.w, s.h, &panel);
        EXPECT_TRUE(alone == plain) << Name(s) << ": --no-panel is not the picture alone";
        int differ = 0, outside = 0;
        for (int y = 0; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x) {
                const size_t i = static_cast<size_t>(y) * s.w + x;
                if (panel[i] == plain[i]) continue;
                ++differ;
                outside += x < d.x || x >= d.x + d.w || y < d.y || y >= d.y + d.h;
            }
        EXPECT_GT(differ, 0) << Name(s) << ": no panel drawn";
        EXPECT_EQ(outside, differ) << Name(s) << ": the panel drew on the picture";
    }
}

// A row of the page's table in that language.
std::string PageTextOf(int language, const char* key) {
    for (const TableText& t : TableTexts(language, "PAGE"))
        if (std::strcmp(t.key, key) == 0) return t.text;
    return "";
}

// The demonstration's state, every field a key or a command may change.
std::string StateOf() {
    const DemoState& d = Demo;
    return std::to_string(d.Incidence) + " " + std::to_string(d.Index) + " " + std::to_string(d.ShowNormal) +
           std::to_string(d.ShowProjections) + std::to_string(d.TotalReflection) + " " + std::to_string(d.Upper) + " " +
           std::to_string(d.Lower) + " " + std::to_string(d.PrevIncidence) + " " + std::to_string(d.PrevOutgoing);
}

struct Output {
    std::string state;
    std::vector<uint8_t> screen;
    std::vector<uint32_t> shown;  // the output at 1920 x 1080, panel and all
    bool help;
};

Output OutputAfter(const std::string& tokens) {
    RunScript(tokens);
    Output o{StateOf(), ScreenCopy(), {}, ShownPanelView().help};
    RenderDisplayImage(1920, 1080, &o.shown);
    return o;
}

// Aiuto shows the help over the picture, a look of the output: the state and the
// screen stay as they were, and once a tap (or Aiuto again) dismisses it the output is
// what it was. A key closes it and does what it always does; a palette or a language
// leaves it open in its shades or words.
TEST_F(Panel, HelpOverThePictureUntilATapDismissesIt) {
    const std::string lesson = "medium:acqua:aria left*30 N";
    const Output before = OutputAfter(lesson), shown = OutputAfter(lesson + " help");
    EXPECT_TRUE(shown.help);
    EXPECT_EQ(shown.state, before.state) << "the help changed the state";
    EXPECT_TRUE(shown.screen == before.screen) << "the help drew on the 640 x 350 screen";
    PanelLayout p;
    DisplayLayout d;
    LayOutOutput(1920, 1080, &p, &d);
    const PanelItem* card = nullptr;
    for (const PanelItem& it : p.items)
        if (it.role == kRoleHelpCard) card = &it;
    ASSERT_NE(card, nullptr) << "no help card";
    EXPECT_EQ(Show(card->r), Show({d.x, d.y, d.w, d.h})) << "the help covers the picture, not more";
    PanelHit hit{};
    EXPECT_FALSE(HitPanel(p, d.x + d.w / 2.0, d.y + d.h / 2.0, &hit)) << "a tap on the help is the picture's";
    // Over the whole picture: none of the media's shades left on it; and beyond it only
    // Aiuto, lit.
    int media = 0, outside = 0;
    for (int y = 0; y < 1080; ++y)
        for (int x = 0; x < 1920; ++x) {
            const size_t i = static_cast<size_t>(y) * 1920 + x;
            const bool onPicture = x >= d.x && x < d.x + d.w && y >= d.y && y < d.y + d.h;
            if (onPicture) media += shown.shown[i] == ShownPalette()[kBlue] || shown.shown[i] == ShownPalette()[kGreen];
            if (onPicture || shown.shown[i] == before.shown[i]) continue;
            bool onHelpButton = false;
            for (const PanelItem& it : p.items)
                onHelpButton |= it.role == kRoleHelp && x >= it.r.x && x < it.r.x + it.r.w && y >= it.r.y && y < it.r.y + it.r.h;
            outside += !onHelpButton;
        }
    EXPECT_EQ(media, 0) << "pixels of the media show through the help";
    EXPECT_EQ(outside, 0) << "the help changed the panel beyond its lit Aiuto";
    // Every way it is dismissed, and what each then is.
    struct Row {
        const char *after, *same;  // tokens after the help; the tokens without it that give the same
    } rows[] = {
        {"help", ""},
        {"tap:320,100", ""},            // on the disc: no drag
        {"tap:560,126", ""},            // on N_ormale: no button of the legend
        {"tap:5,345", ""},              // on the picture's corner
        {"drag:320,100:200,120", ""},   // a drag starts nothing
        {"hold:556,166", ""},           // U_scita held ends nothing
        {"left", "left"},               // a key closes it and does what it always does
        {"N", "N"},
        {"wheel:2", "wheel:2"},
        {"medium:vetro:aria", "medium:vetro:aria"},
        {"restart", "restart"},
        {"help help", "help"},          // shown again
    };
    for (const Row& r : rows) {
        const std::string tokens = lesson + " help " + r.after, same = lesson + (*r.same ? " " : "") + r.same;
        const Output got = OutputAfter(tokens), want = OutputAfter(same);
        EXPECT_EQ(got.help, want.help) << tokens << " against " << same;
        EXPECT_EQ(got.state, want.state) << tokens << " against " << same;
        EXPECT_TRUE(got.shown == want.shown) << tokens << ": not the output of " << same;
    }
    for (const char* stays : {"palette:paper", "lang:de", "palette:paper lang:en"}) {
        const Output got = OutputAfter(lesson + " help " + stays);
        EXPECT_TRUE(got.help) << stays << " closed the help";
        EXPECT_EQ(got.state, before.state) << stays;
    }
    SelectPalette(kClassicPalette);
}

// The help's words inside its card at every size and in every language, as large as the
// panel's text, none over the card's close word.
TEST_F(Panel, HelpFitsItsCardInEveryLanguage) {
    for (int language = 0; language < LanguageCount(); ++language) {
        ASSERT_TRUE(SelectLanguage(LanguageCode(language)));
        RunScript("help");
        for (const Size& s : kSizes) {
            PanelLayout p;
            LayOutPanel(s.w, s.h, &p);
            const std::string what = std::string(LanguageCode(language)) + " " + Name(s);
            const PanelItem* card = nullptr;
            for (const PanelItem& it : p.items)
                if (it.role == kRoleHelpCard) card = &it;
            ASSERT_NE(card, nullptr) << what;
            const PanelLines t = PanelItemLines(p, *card);
            ASSERT_GE(t.lines.size(), 4u) << what << ": a title, two paragraphs and the close word";
            EXPECT_GE(t.scale, PanelTextScale(p)) << what << ": smaller than the panel's text";
            LinesInTheirRoom(t, s.h / 1080.0, what);
            EXPECT_EQ(t.lines.back(), PageTextOf(language, "close")) << what << ": the close word last";
        }
    }
}

// What the picture drew over the help (were it to change under it) is covered again at
// the next drawing of the panel.
TEST_F(Panel, TheHelpIsDrawnAgainOverThePicture) {
    RunScript("help");
    PanelLayout p;
    DisplayLayout d;
    LayOutOutput(1920, 1080, &p, &d);
    std::vector<uint32_t> out(1920u * 1080u);
    DrawDisplay(d, WholeScreen(), out.data(), 1920, nullptr);
    DrawPanel(&p, true, out.data(), 1920, nullptr, 0);
    const std::vector<uint32_t> whole = out;
    ScreenRect drawn;
    DrawDisplay(d, {300, 100, 40, 40}, out.data(), 1920, &drawn);
    ASSERT_GT(drawn.w, 0);
    EXPECT_FALSE(out == whole) << "the picture drew nothing over the help";
    // Given after a rectangle that meets no item (off the output), as one of a present's many.
    const ScreenRect both[2] = {{-10, -10, 1, 1}, drawn};
    PanelRepaintOver(&p, both, 2);
    EXPECT_TRUE(PanelStale(p));
    ScreenRect rects[8];
    EXPECT_EQ(DrawPanel(&p, false, out.data(), 1920, rects, 8), 1) << "only the card";
    EXPECT_TRUE(out == whole) << "the help not whole again";
}

TEST_F(Panel, RedrawsOnlyWhatChanged) {
    PanelLayout p;
    LayOutPanel(1920, 1080, &p);
    std::vector<uint32_t> out(1920u * 1080u);
    ScreenRect drawn[64];
    const int all = DrawPanel(&p, true, out.data(), 1920, drawn, 64);
    EXPECT_EQ(all, static_cast<int>(p.items.size()));
    EXPECT_EQ(DrawPanel(&p, false, out.data(), 1920, drawn, 64), 0) << "nothing changed";
    EXPECT_FALSE(PanelStale(p));
    // A choice of media lights two buttons, one in each list: those two are redrawn,
    // and the critical angle's text.
    RunScript("medium:vetro:aria");
    EXPECT_TRUE(PanelStale(p));
    const int n = DrawPanel(&p, false, out.data(), 1920, drawn, 64);
    EXPECT_EQ(n, 3);
    const std::vector<uint32_t> incremental = out;
    std::vector<uint32_t> whole(out.size());
    DrawPanel(&p, true, whole.data(), 1920, nullptr, 0);
    for (const PanelItem& it : p.items)
        for (int y = it.r.y; y < it.r.y + it.r.h; ++y)
            for (int x = it.r.x; x < it.r.x + it.r.w; ++x)
                ASSERT_EQ(incremental[static_cast<size_t>(y) * 1920 + x], whole[static_cast<size_t>(y) * 1920 + x])
                    << "(" << x << ", " << y << "): the redrawn panel is not the panel drawn whole";
    RunScript("medium:vetro:aria palette:paper");
    EXPECT_EQ(DrawPanel(&p, false, out.data(), 1920, drawn, 64), static_cast<int>(p.items.size()) > 64 ? 64 : static_cast<int>(p.items.size()))
        << "a palette is every item's shades";
}

// The program may set its view again with the same buffers holding other texts: the
// panel sees the texts, not the pointers.
TEST_F(Panel, AViewInTheSameBuffersWithOtherTextsIsRedrawn) {
    PanelLayout p;
    LayOutPanel(1920, 1080, &p);
    std::vector<uint32_t> out(1920u * 1080u);
    ScreenRect drawn[64];
    DrawPanel(&p, true, out.data(), 1920, drawn, 64);
    PanelView view = ShownPanelView();
    SetPanelView(view);
    EXPECT_FALSE(PanelStale(p)) << "the same view again";
    EXPECT_EQ(DrawPanel(&p, false, out.data(), 1920, drawn, 64), 0);
    static char name[32];
    std::snprintf(name, sizeof name, "%s", view.media[0]);
    view.media[0] = name;
    SetPanelView(view);
    EXPECT_FALSE(PanelStale(p)) << "the same texts from another buffer";
    std::snprintf(name, sizeof name, "%s", "OTTONE");
    SetPanelView(view);
    EXPECT_FALSE(PanelLayoutCurrent(p)) << "a medium's name changed in the same buffer";
    EXPECT_TRUE(PanelStale(p));
    EXPECT_GE(DrawPanel(&p, false, out.data(), 1920, drawn, 64), 1);
    EXPECT_EQ(DrawPanel(&p, false, out.data(), 1920, drawn, 64), 0);
}

// ---- The panel by keyboard: the ring.

// The panel's controls in the order the ring visits them: every button, in the layout's
// order (the left column from the top, then the right one).
std::vector<size_t> ControlsOf(const PanelLayout& p) {
    std::vector<size_t> controls;
    for (size_t i = 0; i < p.items.size(); ++i)
        if (IsButton(p.items[i].role)) controls.push_back(i);
    return controls;
}

std::string ShowHit(const PanelHit& h) {
    return "action " + std::to_string(h.action) + " control " + std::to_string(h.control) + " argument " +
           std::to_string(h.argument);
}

// Which key presses are the ring's, by the PC's rules: the Tab key (with Shift, back) and
// the Enter key; not the other keys of their codes (Ctrl+I is 9, Ctrl+M 13), not Ctrl+Tab
// or Alt+Tab (a system's own), not Alt+Enter (full screen).
TEST_F(Panel, TheRingsKeysAreTabAndEnterThemselves) {
    struct Row {
        const char* name;
        PcKey key;
        RingKeyKind expected;
    };
    const auto key = [](PcKeyKind kind, int value, bool shift, bool ctrl, bool alt, int letter) {
        PcKey k;
        k.kind = kind;
        k.value = value;
        k.shift = shift;
        k.ctrl = ctrl;
        k.alt = alt;
        k.letter = letter;
        return k;
    };
    const Row rows[] = {
        {"Tab", key(kCharacterKey, kKeyTab, false, false, false, -1), kRingNext},
        {"Shift+Tab", key(kCharacterKey, kKeyTab, true, false, false, -1), kRingBack},
        {"Ctrl+Tab", key(kCharacterKey, kKeyTab, false, true, false, -1), kNotRingKey},
        {"Alt+Tab", key(kCharacterKey, kKeyTab, false, false, true, -1), kNotRingKey},
        {"Enter", key(kCharacterKey, kKeyEnter, false, false, false, -1), kRingPress},
        {"Shift+Enter", key(kCharacterKey, kKeyEnter, true, false, false, -1), kRingPress},
        {"Alt+Enter: full screen", key(kCharacterKey, kKeyEnter, false, false, true, -1), kNotRingKey},
        {"Ctrl+I, code 9 as Tab's", key(kOrdinaryKey, 0, false, true, false, 'i' - 'a'), kNotRingKey},
        {"Ctrl+M, code 13 as Enter's", key(kOrdinaryKey, 0, false, true, false, 'm' - 'a'), kNotRingKey},
        {"Esc", key(kCharacterKey, kKeyEscape, false, false, false, -1), kNotRingKey},
    };
    for (const Row& r : rows) {
        const KeyPress press = PcKeyPress(r.key);
        EXPECT_EQ(press.ring, r.expected) << r.name << ": expected " << r.expected << ", got " << press.ring;
    }
}

// Tab shows the ring on the first control and walks every control in reading order,
// Shift+Tab back, both wrapping round; Enter or the space bar then presses what a tap on
// that control presses.
TEST_F(Panel, TheRingWalksEveryControlAndPressesWhatATapPresses) {
    PanelLayout p;
    LayOutPanel(1920, 1080, &p);
    const std::vector<size_t> controls = ControlsOf(p);
    const size_t n = controls.size();
    ASSERT_GT(n, 30u);
    struct Row {
        const char* name;
        RingKeyKind move;  // kRingNext (Tab) or kRingBack (Shift+Tab)
        size_t steps;      // presses from no ring
        size_t at;         // the control the ring is on, in reading order
    } rows[] = {
        {"one Tab: the first control", kRingNext, 1, 0},
        {"three Tabs: the third", kRingNext, 3, 2},
        {"a Tab for every control: the last", kRingNext, n, n - 1},
        {"one more: round to the first", kRingNext, n + 1, 0},
        {"one Shift+Tab: the last", kRingBack, 1, n - 1},
        {"Shift+Tab round past the first to the last", kRingBack, n + 1, n - 1},
        {"Shift+Tab twice: the one before the last", kRingBack, 2, n - 2},
    };
    for (const Row& r : rows) {
        HidePanelRing();
        PanelHit hit{};
        for (size_t i = 0; i < r.steps; ++i)
            ASSERT_EQ(PanelRingKey(p, r.move, &hit), kRingKeyMoved) << r.name << ", press " << i;
        ASSERT_EQ(PanelRingKey(p, kRingPress, &hit), kRingKeyPressed) << r.name;
        const PanelItem& it = p.items[controls[r.at]];
        PanelHit tap{};
        ASSERT_TRUE(HitPanel(p, it.r.x + it.r.w / 2.0, it.r.y + it.r.h / 2.0, &tap));
        EXPECT_EQ(ShowHit(hit), ShowHit(tap)) << r.name << ": the item at " << Show(it.r);
    }
    // Without the ring a press is the picture's key; so is every other key, and a Tab
    // where the output shows no control.
    HidePanelRing();
    PanelHit hit{};
    EXPECT_EQ(PanelRingKey(p, kRingPress, &hit), kRingKeyPicture) << "Enter without the ring";
    EXPECT_EQ(PanelRingKey(p, kNotRingKey, &hit), kRingKeyPicture) << "another key without the ring";
    ASSERT_EQ(PanelRingKey(p, kRingNext, &hit), kRingKeyMoved);
    EXPECT_EQ(PanelRingKey(p, kNotRingKey, &hit), kRingKeyPicture) << "another key with the ring";
    SetPanelEnabled(false);
    PanelLayout none;
    LayOutPanel(1920, 1080, &none);
    EXPECT_EQ(PanelRingKey(none, kRingPress, &hit), kRingKeyPicture) << "--no-panel: the ring's control is not there";
    EXPECT_EQ(PanelRingKey(none, kRingNext, &hit), kRingKeyPicture) << "--no-panel: Tab is the picture's";
    SetPanelEnabled(true);
    HidePanelRing();
}

// The ring is drawn on its control alone, never on the picture or another control, in
// every palette and at every size, the panel folded too: the pixels it changes 3 : 1 or
// more make a band at least two pixels wide at 1080 lines all round the control, and the
// ring itself stands 3 : 1 or more from the panel beside it.
TEST_F(Panel, TheRingStandsOutOnItsControlAlone) {
    std::vector<Size> sizes(std::begin(kSizes), std::end(kSizes));
    sizes.push_back({1024, 768, k5by4});
    sizes.push_back({800, 600, k5by4});
    struct Target {
        const char* what;
        PanelRole role;
        int argument;
        bool hidden;
    } targets[] = {
        {"the first medium", kRoleMedium, 0, false},
        {"the lit palette", kRolePalette, 0, false},  // each palette lights its own: set below
        {"a board key", kRoleBoardKey, kBoardUp, false},
        {"the handle", kRoleHandle, 0, true},
    };
    for (int palette = 0; palette < kPaletteCount; ++palette) {
        SelectPalette(static_cast<PaletteId>(palette));
        for (const Size& s : sizes) {
            for (Target t : targets) {
                if (t.role == kRolePalette) t.argument = palette;
                SetPanelHidden(t.hidden);
                RunScript("");
                const std::string what = std::string(PaletteNames[palette]) + " " + Name(s) + " " + t.what;
                PanelLayout p;
                LayOutPanel(s.w, s.h, &p);
                const std::vector<size_t> controls = ControlsOf(p);
                size_t at = controls.size();
                for (size_t i = 0; i < controls.size(); ++i)
                    if (p.items[controls[i]].role == t.role && p.items[controls[i]].argument == t.argument) at = i;
                ASSERT_LT(at, controls.size()) << what << ": no such control";
                std::vector<uint32_t> before, after;
                RenderDisplayImage(s.w, s.h, &before);
                PanelHit hit{};
                for (size_t i = 0; i <= at; ++i) PanelRingKey(p, kRingNext, &hit);
                RenderDisplayImage(s.w, s.h, &after);
                HidePanelRing();
                const ScreenRect r = p.items[controls[at]].r;
                long strong = 0, outside = 0;
                for (int y = 0; y < s.h; ++y)
                    for (int x = 0; x < s.w; ++x) {
                        const size_t i = static_cast<size_t>(y) * s.w + x;
                        if (before[i] == after[i]) continue;
                        outside += x < r.x || x >= r.x + r.w || y < r.y || y >= r.y + r.h;
                        strong += Contrast(before[i], after[i]) >= 3;
                    }
                const long band = std::max(1L, std::lround(2 * s.h / 1080.0));
                EXPECT_EQ(outside, 0) << what << ": the ring drew outside its control " << Show(r);
                EXPECT_GE(strong, band * 2 * (r.w + r.h - 2 * band))
                    << what << ": the pixels changed 3 : 1 or more make no band of " << band << " px round " << Show(r);
                const uint32_t ring = after[static_cast<size_t>(r.y + r.h / 2) * s.w + r.x];
                const uint32_t beside = after[static_cast<size_t>(r.y + r.h / 2) * s.w + (r.x > 0 ? r.x - 1 : r.x + r.w)];
                EXPECT_GE(Contrast(ring, beside), 3) << what << ": the ring " << std::hex << ring << " beside " << beside;
            }
        }
    }
    SetPanelHidden(false);
    SelectPalette(kClassicPalette);
}

// The number of Tabs from no ring that brings it to a control, as a token.
std::string TabsTo(PanelRole role, int argument) {
    PanelLayout p;
    LayOutPanel(1920, 1080, &p);  // the headless script's output
    const std::vector<size_t> controls = ControlsOf(p);
    for (size_t i = 0; i < controls.size(); ++i)
        if (p.items[controls[i]].role == role && p.items[controls[i]].argument == argument)
            return "tab*" + std::to_string(i + 1);
    ADD_FAILURE() << "no control of role " << role << " and argument " << argument;
    return "";
}

// The ring through the program's one queue, as the snapshot tool's tab and enter tokens
// give it: each control pressed by keyboard does what the tap on it does, a board key
// pressed and let go; Enter and Space without the ring, or after a tap hid it, are the
// picture's keys and keep their meaning (nothing, and the help closed).
TEST_F(Panel, EachControlByKeyboardDoesWhatItsTapDoes) {
    const int german = FindLanguage("de");
    struct Row {
        std::string name, keyboard, tapped;
    } rows[] = {
        {"the upper list's water", TabsTo(kRoleMedium, kAcqua) + " enter", "medium:acqua:aria"},
        {"the lower list's diamond after glass above", "medium:vetro:aria " + TabsTo(kRoleMedium, kPanelMediaBase + kDiamante) + " space",
         "medium:vetro:diamante"},
        {"the board's left arrow three times", TabsTo(kRoleBoardKey, kBoardLeft) + " enter enter space", "left*3"},
        {"the board's N", TabsTo(kRoleBoardKey, kBoardNormal) + " enter", "N"},
        {"All'angolo limite", "medium:acqua:aria " + TabsTo(kRoleCritical, 0) + " enter", "medium:acqua:aria critical"},
        {"Ricomincia", "left*20 N " + TabsTo(kRoleRestart, 0) + " enter", "left*20 N restart"},
        {"Aiuto", TabsTo(kRoleHelp, 0) + " enter", "help"},
        {"Aiuto twice", TabsTo(kRoleHelp, 0) + " enter enter", ""},
        {"Lezione", TabsTo(kRoleLesson, 0) + " enter", "lesson"},
        {"Voce", TabsTo(kRoleVoice, 0) + " enter", "voice"},
        {"carta", TabsTo(kRolePalette, kPaperPalette) + " enter", "palette:paper"},
        {"DE", TabsTo(kRoleLanguage, german) + " space", "lang:de"},
        {"Enter and Space without the ring", "left enter space left", "left left"},
        {"Enter closes the help as any key does", "help enter", ""},
        {"a tap hides the ring: Enter is the picture's", TabsTo(kRoleCritical, 0) + " tap:5,5 enter", "tap:5,5"},
        {"Tab and Shift+Tab are the panel's: the picture keeps its keys", "tab shift-tab right", "right"},
        {"Tab's and Enter's codes alone (Ctrl+I, Ctrl+M, a typed space) are no ring's keys",
         "code:9 code:13 code:32 left", "left"},
        {"code:9 does not move the ring", TabsTo(kRoleMedium, kAcqua) + " code:9 enter", "medium:acqua:aria"},
    };
    for (const Row& r : rows) {
        const Output keyboard = OutputAfter(r.keyboard);
        const bool lesson = ShownPanelView().lesson, voice = VoiceOn();
        const int palette = SelectedPalette(), language = SelectedLanguageIndex();
        SetLessonShown(false);
        SetVoiceOn(false);
        SelectPalette(kClassicPalette);
        SelectLanguage(kDefaultLanguage);
        const Output tapped = OutputAfter(r.tapped);
        EXPECT_EQ(keyboard.state, tapped.state) << r.name << ": \"" << r.keyboard << "\" against \"" << r.tapped << "\"";
        EXPECT_TRUE(keyboard.screen == tapped.screen) << r.name << ": the picture";
        EXPECT_EQ(keyboard.help, tapped.help) << r.name << ": the help";
        EXPECT_EQ(lesson, ShownPanelView().lesson) << r.name << ": the lesson view";
        EXPECT_EQ(voice, VoiceOn()) << r.name << ": the voice";
        EXPECT_EQ(palette, SelectedPalette()) << r.name << ": the palette";
        EXPECT_EQ(language, SelectedLanguageIndex()) << r.name << ": the language";
        SetLessonShown(false);
        SetVoiceOn(false);
        SelectPalette(kClassicPalette);
        SelectLanguage(kDefaultLanguage);
    }
}

// Nascondi by keyboard folds the panel and the ring goes to the handle, whose Enter
// brings the panel back with the ring on Nascondi again.
TEST_F(Panel, TheRingFollowsThePanelFoldedAndBack) {
    struct Row {
        const char* keys;
        bool hidden;
    } rows[] = {
        {"shift-tab enter", true},
        {"shift-tab enter enter", false},
        {"shift-tab enter enter enter", true},
        {"shift-tab enter tab enter", false},  // folded, the handle is the only control
    };
    for (const Row& r : rows) {
        SetPanelHidden(false);
        RunScript(r.keys);
        EXPECT_EQ(PanelHidden(), r.hidden) << r.keys;
    }
    SetPanelHidden(false);
}

}  // namespace
