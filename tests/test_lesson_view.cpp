// The lesson view: Fresnel's shares against an independent computation, the critical ray
// at the exact critical angle, where its texts stand and how they read, its colours
// against what lies under them, its pictures (goldens per palette at two sizes), and a
// switch of view that keeps the state and gives the picture of starting in that view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "demo/demo_state.h"
#include "demo/labels.h"
#include "demo/language.h"
#include "demo/media.h"
#include "demo/update.h"
#include "optics/optics_math.h"
#include "screen/display_scaler.h"
#include "screen/graphics.h"
#include "screen/lesson.h"
#include "screen/lesson_view.h"
#include "screen/output_compose.h"
#include "screen/output_text.h"
#include "screen/palette.h"
#include "tests/test_support.h"
#include "tools/display_image.h"
#include "tools/png_file.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

class LessonViewTest : public ::testing::Test {
protected:
    void SetUp() override { SetLessonShown(true); }
    void TearDown() override {
        SetLessonShown(false);
        SelectPalette(kClassicPalette);
        SelectLanguage(kDefaultLanguage);
        RunScript("");
    }
};

// R by the angle forms of Fresnel's equations, Rs = sin^2(i - t) / sin^2(i + t) and
// Rp = tan^2(i - t) / tan^2(i + t), not the cosine forms the program uses.
double IndependentReflectance(double degrees, double n) {
    const double i = std::fabs(degrees) * kPi / 180;
    if (std::sin(i) >= n) return 1;
    if (i == 0) return ((n - 1) / (n + 1)) * ((n - 1) / (n + 1));
    const double t = std::asin(std::sin(i) / n);
    if (std::fabs(i - t) < 1e-15) return 0;
    const double rs = std::sin(i - t) / std::sin(i + t);
    const double tp = std::tan(i + t);
    const double rp = std::isinf(tp) ? 0 : std::tan(i - t) / tp;
    return (rs * rs + rp * rp) / 2;
}

TEST_F(LessonViewTest, ReflectanceAgreesWithTheAngleFormsOfFresnel) {
    const double indices[] = {1.5, 1 / 1.5, 1.33, 1 / 1.33, 2.42, 1 / 2.42, 0.6, 1.0, 3.05};
    for (const double n : indices) {
        std::vector<double> incidences = {0, 1, 10, 30, 45, 60, 80, 89, -30};
        if (n < 1) {
            const double c = std::asin(n) * 180 / kPi;
            for (const double d : {-1.0, -1e-6, 0.0, 1e-6, 1.0}) incidences.push_back(c + d);
        }
        for (const double a : incidences) {
            const double got = Reflectance(a, n), want = IndependentReflectance(a, n);
            EXPECT_NEAR(got, want, 1e-9) << "incidence " << a << ", index " << n;
            EXPECT_GE(got, 0) << a << " " << n;
            EXPECT_LE(got, 1) << a << " " << n;
        }
    }
    // The classroom's figures: glass at normal incidence reflects 4 %, the same whichever
    // way the light goes; nothing at all between two of the same medium.
    EXPECT_NEAR(Reflectance(0, 1.5), 0.04, 1e-12);
    EXPECT_NEAR(Reflectance(0, 1 / 1.5), 0.04, 1e-12);
    EXPECT_EQ(Reflectance(37, 1.0), 0);
    EXPECT_EQ(Reflectance(40, 0.6), 1) << "past the critical angle all of it";
}

// The texts and the items of the view as it stands on an output of that size.
LessonLayout LaidOut(int w, int h) {
    OutputLayout output;
    LayOutOutputWhole(w, h, &output);
    LessonLayout l;
    LayOutLesson(output.display, &l);
    return l;
}

std::vector<std::string> Texts(const LessonLayout& l, LessonRole role) {
    std::vector<std::string> texts;
    for (const LessonItem& it : l.items)
        if (it.role == role) texts.push_back(it.text);
    return texts;
}

std::string Joined(const std::vector<std::string>& texts) {
    std::string s;
    for (const std::string& t : texts) s += (s.empty() ? "" : " | ") + t;
    return s;
}

TEST_F(LessonViewTest, SharesInWholePerCentThatAddUp) {
    struct Row {
        const char* tokens;
        const char* reflected;
        const char* transmitted;  // "" under total reflection: no refracted ray either
    } rows[] = {
        {"medium:aria:vetro", "R 4 %", "T 96 %"},
        {"medium:vetro:aria", "R 4 %", "T 96 %"},
        {"", "R 6 %", "T 94 %"},                 // index 0.6: ((0.6 - 1) / 1.6)^2 = 6.25 %
        {"medium:acqua:aria critical", "R 39 %", "T 61 %"},
        {"medium:vetro:aria left*45", "R 100 %", ""},
        {"medium:diamante:diamante left*40", "R 0 %", "T 100 %"},
    };
    for (const Row& r : rows) {
        RunScript(r.tokens);
        const LessonLayout l = LaidOut(1920, 1080);
        const std::string shares = Joined(Texts(l, kLessonShareText));
        const std::string want = std::string(r.reflected) + (*r.transmitted ? std::string(" | ") + r.transmitted : "");
        EXPECT_EQ(shares, want) << r.tokens;
        int rays = 0;
        for (const LessonItem& it : l.items) rays += it.role == kLessonArrow;
        EXPECT_EQ(rays, *r.transmitted ? 3 : 2) << r.tokens << ": the incident, reflected and refracted rays' arrows";
    }
}

// The heading of a stroke item's first stroke on the 4:3 picture, degrees clockwise from up.
double Heading(const LessonItem& it) {
    const OutputStroke& s = it.strokes.front();
    return std::atan2(s.x1 - s.x0, -(s.y1 - s.y0)) * 180 / kPi;
}

TEST_F(LessonViewTest, TheCriticalRayStandsAtArcsinOfLowerOverUpper) {
    struct Row {
        const char* tokens;
        double upper, lower;  // the indices whose ratio is the relative index
        int side;             // the incident ray's: the critical ray stands with it
    } rows[] = {
        {"medium:acqua:aria", 1.33, 1.00, 1},
        {"medium:vetro:aria left*12", 1.50, 1.00, 1},
        {"medium:diamante:aria right*5", 2.42, 1.00, -1},
        {"medium:vetro:acqua", 1.50, 1.33, 1},
        {"", 1.0, 0.6, 1},
    };
    for (const Row& r : rows) {
        RunScript(r.tokens);
        for (const auto& size : {std::pair<int, int>{1920, 1080}, {1366, 768}}) {
            const LessonLayout l = LaidOut(size.first, size.second);
            const LessonItem* ray = nullptr;
            const LessonItem* grazing = nullptr;
            for (const LessonItem& it : l.items) {
                if (it.role == kLessonCriticalRay) ray = &it;
                if (it.role == kLessonGrazingRay) grazing = &it;
            }
            ASSERT_NE(ray, nullptr) << r.tokens;
            ASSERT_NE(grazing, nullptr) << r.tokens;
            const double want = -r.side * std::asin(r.lower / r.upper) * 180 / kPi;
            EXPECT_NEAR(Heading(*ray), want, 1e-6) << r.tokens << " at " << size.first << "x" << size.second;
            EXPECT_NEAR(Heading(*grazing), 90.0 * r.side, 1e-9) << r.tokens << ": along the boundary, away from the incident ray";
            const std::vector<std::string> text = Texts(l, kLessonCriticalText);
            std::string joined;
            for (const std::string& t : text) joined += (joined.empty() ? "" : " ") + t;
            std::string panel = Demo.CriticalText;  // less the soft hyphens where the panel may break it
            for (size_t at; (at = panel.find("\xC2\xAD")) != std::string::npos;) panel.erase(at, 2);
            EXPECT_EQ(joined, panel) << r.tokens << ": the panel's own text";
        }
    }
    for (const char* none : {"medium:aria:vetro", "up*8", "medium:acqua:acqua"}) {
        RunScript(none);
        for (const LessonItem& it : LaidOut(1920, 1080).items)
            EXPECT_TRUE(it.role != kLessonCriticalRay && it.role != kLessonCriticalText) << none << ": no total reflection, no critical ray";
    }
}

// Every state worth a look, for the tests over many of them.
const char* const kStates[] = {
    "",
    "medium:acqua:aria critical",
    "medium:vetro:aria left*50 N P",
    "medium:aria:vetro left*60",
    "medium:diamante:aria right*30 N",
    "left*89",
    "right*89 up*30",
    "medium:ghiaccio:alcol left*10",
    "medium:aria:diamante right*75 P",
    "medium:alcol:aria left*47",
};

// The picture's captions and legend, as boxes of the output: what the view's texts keep clear of.
std::vector<ScreenRect> CaptionBoxes(const DisplayLayout& d) {
    std::vector<ScreenRect> boxes;
    for (int id = 0; id < kCaptionCount; ++id) {
        const Caption& c = CaptionOf(static_cast<CaptionId>(id));
        const ScreenRect r = TextBoxIn(kFontSmall, c.size, c.x, c.y, c.text);
        const double sx = d.w / 640.0, sy = d.h / 350.0;
        boxes.push_back({static_cast<int>(d.x + r.x * sx), static_cast<int>(d.y + r.y * sy), static_cast<int>(r.w * sx) + 1,
                         static_cast<int>(r.h * sy) + 1});
    }
    return boxes;
}

TEST_F(LessonViewTest, TextsAsTallAsTheCaptionsInsideTheDiscAndClearOfEachOther) {
    for (int language = 0; language < LanguageCount(); ++language) {
        SelectLanguage(LanguageCode(language));
        for (const char* state : kStates) {
            RunScript(state);
            for (const auto& size : {std::pair<int, int>{1920, 1080}, {1366, 768}, {3840, 2160}, {1920, 1200}, {1280, 1024}}) {
                OutputLayout output;
                LayOutOutputWhole(size.first, size.second, &output);
                LessonLayout l;
                LayOutLesson(output.display, &l);
                const DisplayLayout& d = output.display;
                const std::string where = std::string(LanguageCode(language)) + " \"" + state + "\" at " +
                                          std::to_string(size.first) + "x" + std::to_string(size.second);
                const double cx = d.x + 320.5 * d.w / 640, cy = d.y + 175.5 * d.h / 350, radius = 196.0 * d.w / 640;
                const std::vector<ScreenRect> captions = CaptionBoxes(d);
                std::vector<ScreenRect> texts;
                for (const LessonItem& it : l.items) {
                    if (!LessonTextRole(it.role)) continue;
                    // A capital 21 face units tall: at least the captions' 12 rows.
                    EXPECT_GE(21 * it.down, 12.0 * d.h / 350) << where << ": \"" << it.text << "\" too small";
                    // The ink's box: the item's, less the strokes' reach it is padded with.
                    const int pad = static_cast<int>(std::ceil(kOutputStrokeUnits * it.across)) + 2;
                    const ScreenRect& padded = it.bounds;
                    const ScreenRect box{padded.x + pad, padded.y + pad, padded.w - 2 * pad, padded.h - 2 * pad};
                    texts.push_back(box);
                    for (const double x : {box.x + 0.0, box.x + box.w + 0.0})
                        for (const double y : {box.y + 0.0, box.y + box.h + 0.0})
                            EXPECT_LE(std::hypot(x - cx, y - cy), radius) << where << ": \"" << it.text << "\" leaves the disc";
                    for (const ScreenRect& c : captions)
                        EXPECT_FALSE(IntersectRects(c, box).w > 0) << where << ": \"" << it.text << "\" over a caption";
                }
                for (size_t i = 0; i < texts.size(); ++i)
                    for (size_t j = i + 1; j < texts.size(); ++j)
                        EXPECT_FALSE(IntersectRects(texts[i], texts[j]).w > 0)
                            << where << ": two texts over each other, " << i << " and " << j;
            }
        }
    }
}

// ---- Legibility, by the project's own rule for its faces: every character a piece of
// ink of its own, however its neighbours stand; at the smallest output the view is for.

int ExpectedPieces(const std::string& text) {
    int n = 0;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const size_t len = (c & 0xE0) == 0xC0 ? 2 : 1;
        const std::string ch = text.substr(i, len);
        i += len;
        if (ch == " ") continue;
        if (ch == "i" || ch == "j" || ch == ":" || ch == ";" || ch == "!" || ch == "?") n += 2;
        else if (ch == "\xc3\xa9" || ch == "\xc3\xa8" || ch == "\xc3\xa0" || ch == "\xc3\xad" || ch == "\xc3\xb3" ||
                 ch == "\xc3\xba" || ch == "\xc3\xa1" || ch == "\xc3\xb1" || ch == "\xc3\xb2" || ch == "\xc3\xac" ||
                 ch == "\xc3\xb9")
            n += 2;
        else if (ch == "\xc3\xa4" || ch == "\xc3\xb6" || ch == "\xc3\xbc") n += 3;
        else if (ch == "=") n += 2;
        else n += 1;
    }
    return n;
}

TEST_F(LessonViewTest, EveryTextReadsAsOnePieceACharacter) {
    for (int language = 0; language < LanguageCount(); ++language) {
        SelectLanguage(LanguageCode(language));
        for (const char* state : kStates) {
            RunScript(state);
            const LessonLayout l = LaidOut(1366, 768);
            for (const LessonItem& it : l.items) {
                if (!LessonTextRole(it.role)) continue;
                const int w = OutputTextWidthAs(it.text.c_str(), it.across, it.down) + 40, h = static_cast<int>(50 * it.down) + 20;
                std::vector<uint32_t> pixels(static_cast<size_t>(w) * h, 0);
                const int baseline = static_cast<int>(30 * it.down) + 10;
                // The per cent sign's rings meet its bar or not by the size: it stands apart
                // from its number by a space, and is left out of the count.
                std::string text = it.text;
                for (size_t at; (at = text.find('%')) != std::string::npos;) text.erase(at, 1);
                DrawOutputTextAs(pixels.data(), w, {0, 0, w, h}, 20, baseline, text.c_str(), it.across, it.down, 0xFFFFFF);
                std::vector<std::pair<int, int>> ink;
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        if ((pixels[static_cast<size_t>(y) * w + x] & 0xFF) >= 0x80) ink.push_back({x, y});
                EXPECT_EQ(EightConnectedPieces(ink), ExpectedPieces(text))
                    << LanguageCode(language) << " \"" << state << "\": \"" << it.text << "\" has letters that touch or break";
            }
        }
    }
}

// ---- Colours: each line and text at least 3 : 1 from what lies under it.

TEST_F(LessonViewTest, EveryLineAndTextStandsOutFromWhatLiesUnderIt) {
    for (int p = 0; p < kPaletteCount; ++p) {
        SelectPalette(static_cast<PaletteId>(p));
        const uint32_t* shades = ShownPalette();
        for (const char* state : kStates) {
            RunScript(state);
            const LessonLayout l = LaidOut(1920, 1080);
            const double cy = l.picture.y + 175.5 * l.picture.h / 350;
            for (const LessonItem& it : l.items) {
                // What lies under it: the medium of the half it stands in (a ray's fill, which
                // shows the share of light it carries, stands on its edge, its own colour).
                const double top = it.bounds.y, bottom = it.bounds.y + it.bounds.h;
                const bool core = it.role == kLessonRay && it.strokes.size() == 1 &&
                                  &it != &l.items.front() && (&it - 1)->role == kLessonRay && (&it - 1)->halfWidth > it.halfWidth;
                if (core) continue;
                const double middle = (top + bottom) / 2;
                const int medium = middle < cy ? Demo.MediumColor1 : Demo.MediumColor2;
                // A stroke along the boundary lies on the medium it stands in; the normal's
                // halves each on theirs.
                EXPECT_GE(Contrast(it.color, shades[medium]), 3.0)
                    << PaletteNames[p] << " \"" << state << "\": item of role " << it.role << " colour " << std::hex
                    << it.color << " on " << shades[medium];
            }
        }
    }
}

// On paper printed in grey: the two media told apart, and the rays from each other and
// from the dashed lines by lightness (the dashed lines by their pattern as well).
TEST_F(LessonViewTest, PaperReadsInGrey) {
    const uint32_t* paper = Palettes[kPaperPalette];
    const LessonShades& own = LessonPalettes[kPaperPalette];
    EXPECT_GE(Contrast(paper[kYellow], paper[kWhite]), 3.0) << "the incident and the outgoing rays";
    EXPECT_GE(Contrast(paper[kYellow], own.critical), 1.3) << "the incident ray and the critical one";
}

// ---- The view's pictures, and a switch of view.

std::vector<uint32_t> Picture(int w, int h) {
    std::vector<uint32_t> image;
    RenderDisplayImage(w, h, &image);
    return image;
}

TEST_F(LessonViewTest, ASwitchKeepsTheStateAndGivesThePictureOfStartingInThatView) {
    for (const char* state : {"medium:acqua:aria critical N", "left*50 P", "medium:vetro:aria right*20"}) {
        SetLessonShown(true);
        RunScript(state);
        const DemoState inLesson = Demo;
        const std::vector<uint32_t> lesson = Picture(1366, 768);
        SetLessonShown(false);
        RunScript(std::string(state) + " view:lesson");
        EXPECT_TRUE(LessonShown()) << state;
        EXPECT_EQ(Demo.Incidence, inLesson.Incidence) << state;
        EXPECT_EQ(Demo.Index, inLesson.Index) << state;
        EXPECT_EQ(Demo.ShowNormal, inLesson.ShowNormal) << state;
        EXPECT_EQ(Picture(1366, 768), lesson) << state << ": switched to the lesson view";
        RunScript(std::string(state) + " view:lesson lesson");
        EXPECT_FALSE(LessonShown()) << state << ": the panel's button switches back";
        SetLessonShown(false);
        RunScript(state);
        const std::vector<uint32_t> classic = Picture(1366, 768);
        SetLessonShown(true);
        RunScript(std::string(state) + " view:classic");
        EXPECT_EQ(Picture(1366, 768), classic) << state << ": switched to the classic view";
    }
    // Ricomincia keeps the view, as it keeps the palette and the language.
    SetLessonShown(false);
    RunScript("view:lesson left*10 restart");
    EXPECT_TRUE(LessonShown());
    EXPECT_EQ(Demo.Incidence, 0);
}

// Goldens of the view: every palette at the two classroom sizes, each in a state that
// shows most of it. RIFRA_UPDATE_GOLDEN=1 writes them on purpose.
TEST_F(LessonViewTest, GoldenPictures) {
    struct Golden {
        const char* file;
        PaletteId palette;
        const char* lang;
        int w, h;
        const char* tokens;
    } goldens[] = {
        {"lesson-classic-1920x1080.png", kClassicPalette, "it", 1920, 1080, "medium:acqua:aria critical N P"},
        {"lesson-projector-1920x1080.png", kProjectorPalette, "en", 1920, 1080, "medium:vetro:aria left*50 N P"},
        {"lesson-paper-1920x1080.png", kPaperPalette, "it", 1920, 1080, "medium:aria:vetro right*30 N"},
        {"lesson-classic-1366x768.png", kClassicPalette, "de", 1366, 768, "medium:vetro:aria left*50 N P"},
        {"lesson-projector-1366x768.png", kProjectorPalette, "it", 1366, 768, "medium:acqua:aria critical"},
        {"lesson-paper-1366x768.png", kPaperPalette, "fr", 1366, 768, "medium:acqua:aria critical N"},
    };
    const bool update = std::getenv("RIFRA_UPDATE_GOLDEN") != nullptr;
    for (const Golden& g : goldens) {
        SelectPalette(g.palette);
        SelectLanguage(g.lang);
        RunScript(g.tokens);
        const std::vector<uint32_t> now = Picture(g.w, g.h);
        const std::string path = SourcePath(std::string("tests/golden/lesson/") + g.file);
        std::string error;
        if (update) {
            ASSERT_TRUE(WriteRgbPng(path, now.data(), g.w, g.h, &error)) << error;
            continue;
        }
        std::vector<uint32_t> golden;
        int w = 0, h = 0;
        ASSERT_TRUE(ReadRgbPng(path, &golden, &w, &h, &error)) << g.file << ": " << error;
        ASSERT_EQ(w, g.w) << g.file;
        ASSERT_EQ(h, g.h) << g.file;
        size_t differ = 0, first = 0;
        for (size_t i = 0; i < now.size(); ++i)
            if (now[i] != golden[i] && differ++ == 0) first = i;
        EXPECT_EQ(differ, 0u) << g.file << ": " << differ << " pixels differ, first at " << first % g.w << ","
                              << first / g.w << " (golden " << std::hex << golden[first] << ", now " << now[first] << ")";
    }
}

}  // namespace
