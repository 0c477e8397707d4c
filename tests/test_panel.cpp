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
#include "keys/input.h"
#include "screen/accented.h"
#include "screen/display_scaler.h"
#include "screen/graphics.h"
#include "screen/palette.h"
#include "screen/output_text.h"
#include "screen/panel.h"
#include "tests/test_support.h"
#include "tools/display_image.h"

namespace {

struct Size {
    int w, h;
    bool keepsPicture;  // the picture keeps the size and place it has without a panel
};
const Size kSizes[] = {{1920, 1080, true}, {1366, 768, true}, {1280, 1024, false}, {1920, 1200, true}, {3840, 2160, true}};

std::string Name(const Size& s) { return std::to_string(s.w) + "x" + std::to_string(s.h); }

bool Overlap(const ScreenRect& a, const ScreenRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

std::string Show(const ScreenRect& r) {
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ") " + std::to_string(r.w) + "x" + std::to_string(r.h);
}

bool IsButton(PanelRole role) { return role != kRoleTitle && role != kRoleCriticalText; }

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
    }
};

using Panel = PanelFixture;

const std::string kSoftHyphen = "\xC2\xAD";  // where the panel may break a word

// The parts of text between the separators.
std::vector<std::string> Split(const std::string& text, const std::string& separator) {
    std::vector<std::string> parts;
    for (size_t a = 0;;) {
        const size_t b = std::min(text.find(separator, a), text.size());
        parts.push_back(text.substr(a, b - a));
        if (b == text.size()) return parts;
        a = b + separator.size();
    }
}

// Every text an item can show in the language spoken: its label, a medium's name, or
// each of the critical angle's phrases.
std::vector<std::string> ItemTexts(const PanelItem& it) {
    const PanelView& v = ShownPanelView();
    if (it.role == kRoleMedium) return {v.media[it.argument % kPanelMediaBase]};
    if (it.role == kRoleCriticalText) {
        std::vector<std::string> both;
        for (const char* keys : {"", "medium:aria:vetro"}) {
            RunScript(keys);
            both.push_back(ShownPanelView().critical);
        }
        return both;
    }
    if (it.role == kRoleBoardKey && it.argument <= kBoardDown) return {};  // an arrow, drawn
    return {it.text ? it.text : ""};
}

// The panel of every language at the screens of classrooms: beside the picture, never
// over it, every control as large as a finger needs, every word inside its control.
TEST_F(Panel, LayoutAtClassroomScreensInEveryLanguage) {
    for (int language = 0; language < LanguageCount(); ++language) {
        ASSERT_TRUE(SelectLanguage(LanguageCode(language)));
        RunScript("");
        for (const Size& s : kSizes) {
            PanelLayout p;
            DisplayLayout d;
            LayOutOutput(s.w, s.h, &p, &d);
            const std::string size = std::string(LanguageCode(language)) + " " + Name(s);
            ASSERT_TRUE(p.shown) << size;
            const ScreenRect picture{d.x, d.y, d.w, d.h};
            int x, y, w, h;
            DisplayRect(s.w, s.h, &x, &y, &w, &h);
            if (s.keepsPicture) {
                EXPECT_EQ(Show(picture), Show({x, y, w, h})) << size << ": the picture moved";
            } else {
                EXPECT_LT(d.w, w) << size << ": the picture gives the columns room";
                EXPECT_GE(d.w * 2, w) << size;
            }
            int counts[kRoleLesson + 1] = {};  // one for each role, the last the lesson view's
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
                // Every word of its texts within the control's borders, none missing; a
                // word too wide for a line breaks at its soft hyphens, each piece then
                // ending in a hyphen but the last.
                for (const std::string& label : ItemTexts(it)) {
                    EXPECT_FALSE(label.empty()) << what << ": no text";
                    const double room = it.r.w - 2 * std::max(1.0, 2 * unit);
                    for (const std::string& word : Split(label, " ")) {
                        const std::vector<std::string> pieces = Split(word, kSoftHyphen);
                        std::string whole;
                        for (const std::string& piece : pieces) whole += piece;
                        if (OutputTextWidth(whole.c_str(), PanelTextScale(p)) <= room) continue;
                        EXPECT_GT(pieces.size(), 1u) << what << ": \"" << whole << "\" wider than its control";
                        for (size_t k = 0; k < pieces.size() && pieces.size() > 1; ++k) {
                            const std::string piece = pieces[k] + (k + 1 < pieces.size() ? "-" : "");
                            EXPECT_LE(OutputTextWidth(piece.c_str(), PanelTextScale(p)), room)
                                << what << ": \"" << piece << "\" wider than its control";
                        }
                    }
                }
            }
            EXPECT_EQ(counts[kRoleMedium], 14) << size;
            EXPECT_EQ(counts[kRoleBoardKey], kBoardKeyCount) << size;
            EXPECT_EQ(counts[kRolePalette], kPaletteCount) << size;
            EXPECT_EQ(counts[kRoleLanguage], LanguageCount()) << size;
            EXPECT_EQ(counts[kRoleLesson], 1) << size;
            EXPECT_EQ(counts[kRoleCritical] + counts[kRoleRestart] + counts[kRoleHide], 3) << size;
            RunScript("");
        }
    }
    SelectLanguage(kDefaultLanguage);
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
                    if (ItemTexts(it).empty() || it.role == kRoleHandle) continue;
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
    for (const Size& s : {Size{1366, 768, true}, Size{1920, 1080, true}, Size{1920, 1200, true}, Size{3840, 2160, true}}) {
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

// The ink of one character at the 1080-line scale, as pixels at least half covered.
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
        const size_t n = (static_cast<unsigned char>(text[i]) & 0xE0) == 0xC0 ? 2 : 1;
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

// A letter, digit or sign is one piece; i, j and the colon have a dot besides; an
// accented letter is its base letter (i without its dot) and its mark, the diaeresis
// two dots, the cedilla joined to its letter.
int ExpectedPiecesOf(const std::string& c) {
    char latin1[4];
    Utf8ToLatin1(c.c_str(), latin1, sizeof latin1);
    const AccentedLetter a = Accented(static_cast<unsigned char>(latin1[0]));
    if (a.base) return 1 + (a.mark == kDiaeresis ? 2 : a.mark == kCedilla ? 0 : 1);
    return c == "i" || c == "j" || c == ":" || c == ";" || c == "!" || c == "?" ? 2 : 1;
}

TEST_F(Panel, EveryCharacterOfItsTextsIsLegible) {
    // Every text the panel shows in every language, and the letters every language may
    // bring, ß among them.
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
            EXPECT_GE(least, kLeastDifference) << "'" << glyphs[i].first << "' and '" << glyphs[j].first << "' alike";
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
            case kRoleLesson: EXPECT_EQ(hit.control, kPanelView) << what; EXPECT_EQ(hit.argument, kViewToggle); break;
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
        if (s.keepsPicture) {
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
        if (!s.keepsPicture || s.w > 2000) continue;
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

TEST_F(Panel, RedrawsOnlyWhatChanged) {
    PanelLayout p;
    LayOutPanel(1920, 1080, &p);
    std::vector<uint32_t> out(1920u * 1080u);
    ScreenRect drawn[64];
    const int all = DrawPanel(&p, true, out.data(), 1920, drawn, 64);
    EXPECT_EQ(all, static_cast<int>(p.items.size()));
    EXPECT_EQ(DrawPanel(&p, false, out.data(), 1920, drawn, 64), 0) << "nothing changed";
    EXPECT_FALSE(PanelStale(p));
    // A choice of media lights two buttons, one in each column: those two are redrawn,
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

}  // namespace
