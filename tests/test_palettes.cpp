// The palettes, measured on rendered pictures with the WCAG 2 contrast formula: the
// captions against the background, the lines against the media they cross, the
// legend's lit toggles against the others; and the picture's colour numbers the same
// in every palette.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "demo/demo_state.h"
#include "demo/labels.h"
#include "screen/graphics.h"
#include "screen/present.h"
#include "screen/palette.h"
#include "screen/screen_rgb.h"
#include "tests/test_support.h"

namespace {

// CIE 1976 colour difference (D65), for "plainly two colours": 2.3 is the smallest
// difference seen side by side; 20 and more are told apart at a glance.
double ColourDifference(uint32_t a, uint32_t b) {
    double p[3], q[3];
    CieLab(a, p);
    CieLab(b, q);
    return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]));
}

struct Picture {
    std::vector<uint8_t> numbers;
    std::vector<uint32_t> rgb;
    uint8_t At(int x, int y) const { return numbers[static_cast<size_t>(y * ScreenWidth + x)]; }
    uint32_t Rgb(int x, int y) const { return rgb[static_cast<size_t>(y * ScreenWidth + x)]; }
};

Picture Render(PaletteId palette, const std::string& tokens) {
    SelectPalette(palette);
    RunScript(tokens);
    Picture p;
    p.numbers = ScreenCopy();
    p.rgb.resize(p.numbers.size());
    ScreenToXrgb(p.rgb.data(), ScreenWidth);
    SelectPalette(kClassicPalette);
    return p;
}

// Pictures that show every caption, line and toggle: refraction with the normal and
// the projections, total reflection, and the normal alone lit in the legend.
const char* const kScenes[] = {"left*30 N P", "right*60 N P", "up*20 right*70 N"};

constexpr double kTextContrast = 4.5, kGraphicContrast = 3;

class BrightPalette : public testing::TestWithParam<PaletteId> {};

TEST_P(BrightPalette, CaptionsStandOutFromTheBackground) {
    for (const char* scene : kScenes) {
        const Picture p = Render(GetParam(), scene);
        const uint32_t back = p.Rgb(0, 0);
        int seen = 0;
        double worst = 99;
        // Every lit pixel of every text (captions and readouts lie on the background).
        const auto measure = [&](int x0, int y0, const char* text, int size) {
            SetTextStyle(kFontSmall, kHorizDir, size);
            const ScreenRect box = TextBox(x0, y0, text);
            for (int y = box.y; y < box.y + box.h; ++y)
                for (int x = box.x; x < box.x + box.w; ++x)
                    if (p.At(x, y) != Demo.BackColor) {
                        ++seen;
                        worst = std::min(worst, Contrast(p.Rgb(x, y), back));
                    }
        };
        for (int id = 0; id < kCaptionCount; ++id) {
            const Caption& c = CaptionOf(static_cast<CaptionId>(id));
            measure(c.x, c.y, c.text, c.size);
        }
        for (const Readout& r : Readouts) measure(r.x, r.y, "-8888.888", r.size);
        EXPECT_GT(seen, 500) << scene;
        EXPECT_GE(worst, kTextContrast) << PaletteNames[GetParam()] << ", " << scene;
    }
}

TEST_P(BrightPalette, LinesStandOutFromWhatTheyCross) {
    for (const char* scene : kScenes) {
        const Picture p = Render(GetParam(), scene);
        const int lines[] = {Demo.IncidentColor, Demo.OutgoingColor, Demo.AxisColor};
        const int grounds[] = {Demo.MediumColor1, Demo.MediumColor2, Demo.BackColor};
        double worst = 99;
        int pairs = 0;
        // Each line pixel against each medium (or background) pixel beside it.
        for (int y = 1; y + 1 < ScreenHeight; ++y) {
            for (int x = 1; x + 1 < ScreenWidth; ++x) {
                if (std::find(std::begin(lines), std::end(lines), p.At(x, y)) == std::end(lines)) continue;
                // Only the disc's lines: the captions are texts, measured as such.
                if (y < 30 || y > 322 || x < 100 || x >= 530) continue;
                const int nx[] = {x - 1, x + 1, x, x}, ny[] = {y, y, y - 1, y + 1};
                for (int k = 0; k < 4; ++k) {
                    if (std::find(std::begin(grounds), std::end(grounds), p.At(nx[k], ny[k])) == std::end(grounds))
                        continue;
                    ++pairs;
                    worst = std::min(worst, Contrast(p.Rgb(x, y), p.Rgb(nx[k], ny[k])));
                }
            }
        }
        EXPECT_GT(pairs, 1000) << scene;
        EXPECT_GE(worst, kGraphicContrast) << PaletteNames[GetParam()] << ", " << scene;
    }
}

TEST_P(BrightPalette, ToggleLitStandsApartAndTheMediaAreTwoColours) {
    const Picture p = Render(GetParam(), "N");
    // "N_ormale" lit, "P_roiezioni" not: a pixel of each (the same stroke, the first
    // letter's left edge).
    uint32_t lit = 0, unlit = 0;
    for (int y = CaptionOf(kNormalKey).y; y < CaptionOf(kNormalKey).y + 16 && (!lit || !unlit); ++y) {
        for (int x = 540; x < 546; ++x) {
            if (!lit && p.At(x, y) != Demo.BackColor) lit = p.Rgb(x, y);
            const int yp = y - CaptionOf(kNormalKey).y + CaptionOf(kProjectionsKey).y;
            if (!unlit && p.At(x, yp) != Demo.BackColor) unlit = p.Rgb(x, yp);
        }
    }
    ASSERT_NE(lit, unlit);
    EXPECT_GE(Contrast(lit, unlit), kGraphicContrast) << PaletteNames[GetParam()];
    // Upper and lower medium, off every line.
    const uint32_t upper = p.Rgb(200, 120), lower = p.Rgb(200, 230);
    EXPECT_EQ(p.At(200, 120), Demo.MediumColor1);
    EXPECT_EQ(p.At(200, 230), Demo.MediumColor2);
    EXPECT_GE(ColourDifference(upper, lower), 20) << PaletteNames[GetParam()];
    // The incident and the outgoing ray told apart at a glance.
    const uint32_t* shades = Palettes[GetParam()];
    EXPECT_GE(ColourDifference(shades[Demo.IncidentColor], shades[Demo.OutgoingColor]), 40) << PaletteNames[GetParam()];
}

INSTANTIATE_TEST_SUITE_P(ForABrightRoom, BrightPalette, testing::Values(kProjectorPalette, kPaperPalette),
                         [](const testing::TestParamInfo<PaletteId>& info) { return PaletteNames[info.param]; });

// The paper palette printed in grey (or by a pupil who tells colours apart by lightness
// alone): every two of its shades that must be told apart stand far enough apart in CIE
// L*: the two media 15 units and more, each ray (and its projection, drawn in the ray's
// colour) 10 and more from the ring, the boundary and the normal.
TEST(PaperPalette, ReadsInGrey) {
    constexpr double kMedia = 15, kLines = 10;
    struct Row {
        const char* what;
        int a, b;  // colour numbers, in the picture's roles (demo/scene.cpp)
        double least;
    } rows[] = {
        {"the upper medium and the lower one", kBlue, kGreen, kMedia},
        {"the incident ray and its projection, and the boundary and the normal", kYellow, kDarkGray, kLines},
        {"the outgoing ray and its projection, and the boundary and the normal", kWhite, kDarkGray, kLines},
        {"the incident ray and the outgoing one", kYellow, kWhite, kLines},
    };
    RunScript("");
    ASSERT_EQ(Demo.MediumColor1, kBlue);
    ASSERT_EQ(Demo.MediumColor2, kGreen);
    ASSERT_EQ(Demo.IncidentColor, kYellow);
    ASSERT_EQ(Demo.OutgoingColor, kWhite);
    ASSERT_EQ(Demo.AxisColor, kDarkGray);
    const uint32_t* paper = Palettes[kPaperPalette];
    for (const Row& r : rows) {
        double a[3], b[3];
        CieLab(paper[r.a], a);
        CieLab(paper[r.b], b);
        EXPECT_GE(std::fabs(a[0] - b[0]), r.least)
            << r.what << ": L* " << a[0] << " and " << b[0] << ", expected " << r.least << " apart or more";
    }
}

// Every word and every control of the teacher's panel at least 4.5 : 1 from what lies
// under it, in every palette: the words on a button's face and on the panel, a lit
// button's words on its face, the words of a control that does nothing now, a button's
// border, the keyboard's ring, and the help's title (the lit face's shade on the panel).
TEST(PanelPalette, EveryWordAndControlStandsOut) {
    constexpr double kLeast = 4.5;
    for (int p = 0; p < kPaletteCount; ++p) {
        const uint32_t back = Palettes[p][kBlack];  // the picture's background, under the panel
        const PanelShades& own = PanelPalettes[p];
        struct Row {
            const char* what;
            uint32_t ink, ground;
        } rows[] = {
            {"a word on the panel", own.text, back},
            {"a lit button's word", own.litText, own.litFace},
            {"an idle control's word", own.off, back},
            {"a button's border", own.border, back},
            {"the keyboard's ring", own.text, back},
            {"the ring's inner band on a lit face", back, own.litFace},
            {"the help's title", own.litFace, back},
        };
        for (const Row& r : rows)
            EXPECT_GE(Contrast(r.ink, r.ground), kLeast)
                << PaletteNames[p] << ", " << r.what << ": " << std::hex << r.ink << " on " << r.ground << std::dec
                << ", " << Contrast(r.ink, r.ground) << " : 1";
    }
}

TEST(PaletteChoice, ASwitchRedrawsTheWholePicture) {
    // The devices redraw what ChangedRects names: after a switch, every pixel's shade.
    RunScript("left*30 N P");
    MarkPresented();
    struct Case { PaletteId to; int rects; } cases[] = {
        {kProjectorPalette, 1}, {kPaperPalette, 1}, {kPaperPalette, 0}, {kClassicPalette, 1},
    };
    for (const Case& c : cases) {
        SelectPalette(c.to);
        ScreenRect rects[kMaxChangedRects];
        const int n = ChangedRects(rects, kMaxChangedRects);
        const int area = n == 1 ? rects[0].w * rects[0].h : 0;
        EXPECT_EQ(n, c.rects) << "to " << PaletteNames[c.to];
        EXPECT_EQ(area, c.rects * ScreenWidth * ScreenHeight) << "to " << PaletteNames[c.to];
        EXPECT_EQ(ScreenChanged(), c.rects == 1) << "to " << PaletteNames[c.to];
        MarkPresented();
    }
    SelectPalette(kClassicPalette);
}

TEST(PaletteChoice, ChangesTheShadesOnly) {
    // classic is the standard EGA palette.
    const uint32_t ega[ColorCount] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                                      0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
    for (int c = 0; c < ColorCount; ++c) EXPECT_EQ(Palettes[kClassicPalette][c], ega[c]) << "colour " << c;
    EXPECT_EQ(SelectedPalette(), kClassicPalette);
    for (const char* scene : kScenes) {
        const Picture classic = Render(kClassicPalette, scene);
        for (PaletteId id : {kProjectorPalette, kPaperPalette}) {
            const Picture other = Render(id, scene);
            EXPECT_TRUE(other.numbers == classic.numbers) << PaletteNames[id] << ", " << scene;
            for (size_t i = 0; i < other.rgb.size(); i += 97)
                ASSERT_EQ(other.rgb[i], Palettes[id][other.numbers[i]]) << PaletteNames[id] << ", pixel " << i;
        }
    }
    // Names in English or Italian, in any letter case, and nothing more.
    struct Case {
        const char* name;
        bool found;
        PaletteId id;
    } names[] = {{"classic", true, kClassicPalette},   {"projector", true, kProjectorPalette},
                 {"paper", true, kPaperPalette},       {"Paper", true, kPaperPalette},
                 {"PROJECTOR", true, kProjectorPalette}, {"classici", true, kClassicPalette},
                 {"Proiettore", true, kProjectorPalette}, {"CARTA", true, kPaperPalette},
                 {"cArTa", true, kPaperPalette},       {"", false, kClassicPalette},
                 {"paper ", false, kClassicPalette},   {" carta", false, kClassicPalette},
                 {"pape", false, kClassicPalette},     {"papers", false, kClassicPalette},
                 {"classico", false, kClassicPalette}, {"proiettori", false, kClassicPalette},
                 {"p\xC1per", false, kClassicPalette}, {"paper\npaper", false, kClassicPalette}};
    for (const Case& c : names) {
        PaletteId id = kPaletteCount;
        const bool found = FindPalette(c.name, &id);
        EXPECT_EQ(found, c.found) << '"' << c.name << '"';
        if (c.found && found) {
            EXPECT_EQ(id, c.id) << '"' << c.name << "\": expected " << PaletteNames[c.id] << ", got " << id;
        }
        if (!c.found && !found) {
            EXPECT_EQ(id, kPaletteCount) << '"' << c.name << "\": *id written";
        }
    }
    PaletteId id = kPaletteCount;
    EXPECT_FALSE(FindPalette(nullptr, &id));
    EXPECT_STREQ(PaletteNameList(), "classic, projector, paper");
    EXPECT_STREQ(ItalianPaletteNameList(), "classici, proiettore, carta");
}

}  // namespace
