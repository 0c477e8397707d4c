// The pointer as the keys it stands for: each gesture's picture and state against the
// picture and state of its keys, the legend's buttons, and the pointed incidence.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "demo/demo_state.h"
#include "demo/gestures.h"
#include "demo/labels.h"
#include "demo/language.h"
#include "demo/program.h"
#include "screen/graphics.h"
#include "backends/headless_script.h"
#include "tests/test_support.h"

namespace {

struct Outcome {
    RunResult run;
    std::vector<uint8_t> screen;
    double incidence, index;
    bool normal, projections;
};

Outcome RunTokens(const std::string& tokens) {
    Outcome o;
    o.run = RunScript(tokens);
    o.screen = ScreenCopy();
    o.incidence = Demo.Incidence;
    o.index = Demo.Index;
    o.normal = Demo.ShowNormal;
    o.projections = Demo.ShowProjections;
    return o;
}

// Points on the legend, inside the text each names (Captions in demo/labels.cpp).
constexpr const char* kOnLeft = "530,18";        // "Sinistra"
constexpr const char* kOnRight = "610,18";       // "Destra"
constexpr const char* kOnUp = "26,206";          // "Su"
constexpr const char* kOnDown = "50,206";        // "Giu"
constexpr const char* kOnNormal = "560,126";     // "N_ormale"
constexpr const char* kOnProjections = "560,146";  // "P_roiezioni"
constexpr const char* kOnEnd = "556,166";        // "U_scita"

std::string At(const char* kind, const char* point) { return std::string(kind) + ":" + point; }

TEST(Gestures, GiveThePictureOfTheirKeys) {
    struct Case {
        std::string gestures, keys;
    } cases[] = {
        // The legend's buttons, tapped.
        {At("tap", kOnLeft), "left"},
        {At("tap", kOnRight), "right"},
        {At("tap", kOnUp), "up"},
        {At("tap", kOnDown), "down"},
        {At("tap", kOnNormal), "N"},
        {At("tap", kOnProjections), "P"},
        {At("tap", kOnNormal) + " " + At("tap", kOnNormal) + " " + At("tap", kOnProjections), "N N P"},
        {"left*5 " + At("tap", kOnRight) + " down", "left*5 right down"},
        // A hold on an arrow repeats: the press, then after 500 ms every 100 ms while held
        // (500, 600, 700, 800, 900 ms; let go at 1000 ms).
        {At("hold", kOnLeft), "left*6"},
        {At("hold", kOnUp), "up*6"},
        // A hold on "U_scita" ends the run; on anything else it is a tap.
        {At("hold", kOnNormal), "N"},
        // Taps off every button and off the disc do nothing.
        {"tap:5,5 tap:630,340 tap:580,100 tap:10,340", ""},
        // Dragging the ray, to points whose angle on the 4:3 picture is known: the
        // pointer (pixel centres) straight above the centre, left of it, below it.
        {"drag:320,175:320,60", ""},
        {"drag:320,175:150,175", "left*89"},    // -90 on the boundary: clamped
        {"drag:320,175:490,175", "right*89"},
        // 100 across and 72.9166 (100 * 35/48) up: 45 degrees on the 4:3 picture.
        {"drag:320,175:220,102", "left*45"},   // (220.5, 102.5): offset (-99.5, -72.5)
        {"drag:320,175:420,102", "right*45"},
        // In the lower medium the refracted ray goes nearest the pointer: at 45 degrees
        // below, index 0.6, incidence 25 refracts at 44.8 and 26 at 46.9.
        {"drag:320,175:420,248", "left*25"},
        {"drag:320,175:220,248", "right*25"},
        // The drag turns the ray from where it stands, wherever the press was on the disc.
        {"left*10 drag:400,200:320,20", "left*10 right*10"},
        {"right*30 drag:300,100:220,102", "right*30 left*75"},
        // A press outside the disc drags nothing.
        {"drag:100,60:220,102", ""},
        // The wheel steps the index.
        {"wheel:3", "up*3"},
        {"wheel:-2", "down*2"},
        {"wheel:2 wheel:-1 N", "up*2 down N"},
        // A repeated gesture is that gesture given again and again, whatever stands
        // between the repeats.
        {At("tap", kOnLeft) + "*3", "left*3"},
        {At("tap", kOnNormal) + "*3 " + At("tap", kOnProjections) + "*2", "N"},
        {At("hold", kOnUp) + "*2", "up*12"},
        {"wheel:2*5", "up*10"},
        {"wheel:-1*3 " + At("tap", kOnRight) + "*2 wheel:1*2 " + At("tap", kOnLeft) + "*4", "down*3 right*2 up*2 left*4"},
        {"left*10 drag:400,200:320,20*3 " + At("tap", kOnLeft) + "*2", "left*10 right*10 left*2"},
        {"drag:320,175:220,102*2 drag:320,175:420,102*2", "left*45 right*90"},
    };
    for (const Case& c : cases) {
        const Outcome g = RunTokens(c.gestures), k = RunTokens(c.keys);
        EXPECT_EQ(g.incidence, k.incidence) << c.gestures;
        EXPECT_EQ(g.index, k.index) << c.gestures;
        EXPECT_EQ(g.normal, k.normal) << c.gestures;
        EXPECT_EQ(g.projections, k.projections) << c.gestures;
        EXPECT_FALSE(g.run.ended) << c.gestures;
        EXPECT_TRUE(g.screen == k.screen) << c.gestures << ": not the picture of \"" << c.keys << "\"";
    }
}

TEST(Gestures, OnlyAHeldEndButtonEnds) {
    struct Case {
        std::string gestures;
        bool ends;
    } cases[] = {
        {At("hold", kOnEnd), true},
        {At("tap", kOnEnd), false},
        {At("tap", kOnEnd) + " " + At("tap", kOnEnd) + " " + At("tap", kOnEnd), false},
        {"left*3 " + At("hold", kOnEnd) + " left", true},  // nothing after it is read
        {At("hold", kOnEnd) + "*2", true},
    };
    for (const Case& c : cases) {
        const Outcome o = RunTokens(c.gestures);
        EXPECT_EQ(o.run.ended, c.ends) << c.gestures;
        EXPECT_EQ(o.run.exitCode, 0) << c.gestures;
        if (c.ends) {
            EXPECT_EQ(Demo.Key, 'U') << c.gestures << ": the loop ends as on U";
        }
    }
}

// The pointer sliding off a held button lets go of it: no repeat, and no end.
TEST(Gestures, SlidingOffAButtonLetsGoOfIt) {
    ClearKeyScript();
    AppendPointer(kInputPress, 530.5, 18.5, 0);
    AppendPointer(kInputMove, 530.5, 60.5, 100);
    AppendPointer(kInputRelease, 530.5, 60.5, 1500);
    AppendPointer(kInputPress, 556.5, 166.5, 0);
    AppendPointer(kInputMove, 556.5, 186.5, 100);
    AppendPointer(kInputRelease, 556.5, 186.5, 1500);
    CloseGraph();
    ResetDemoState();
    bool ended = false;
    try {
        StartUp();
        CommandLoop();
        ended = true;
    } catch (const KeyReadStop&) {
    }
    EXPECT_FALSE(ended);
    EXPECT_EQ(Demo.Incidence, 1) << "one left arrow, at the press";
}

void ButtonsCoverTheirText(const std::string& lang) {
    RunScript("N P");  // every caption drawn, the toggles lit
    struct Entry {
        CaptionId caption;
        std::vector<ButtonId> buttons;
    } entries[] = {
        {kLeftRightKeys, {kButtonLeft, kButtonRight}}, {kUpDownKeys, {kButtonUp, kButtonDown}},
        {kNormalKey, {kButtonNormal}}, {kProjectionsKey, {kButtonProjections}}, {kEndKey, {kButtonEnd}},
    };
    const uint8_t* screen = ScreenPixels();
    for (const Entry& e : entries) {
        const Caption& c = CaptionOf(e.caption);
        SetTextStyle(kFontSmall, kHorizDir, c.size);
        const ScreenRect text = TextBox(c.x, c.y, c.text);
        // Every lit pixel of the text is in one of its buttons.
        int lit = 0;
        for (int y = text.y; y < text.y + text.h; ++y) {
            for (int x = text.x; x < text.x + text.w; ++x) {
                if (screen[y * ScreenWidth + x] == 0) continue;
                ++lit;
                bool covered = false;
                for (ButtonId b : e.buttons) {
                    const ScreenRect r = ButtonArea(b);
                    covered |= x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
                }
                EXPECT_TRUE(covered) << lang << " " << c.text << ": pixel (" << x << ", " << y << ") in no button";
            }
        }
        EXPECT_GT(lit, 20) << lang << " " << c.text;
    }
    for (int a = 0; a < kButtonCount; ++a) {
        const ScreenRect r = ButtonArea(static_cast<ButtonId>(a));
        EXPECT_GE(r.w, 24) << lang << " button " << a;
        EXPECT_GE(r.h, 16) << lang << " button " << a;
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= ScreenWidth && r.y + r.h <= ScreenHeight) << lang << " button " << a;
        for (int b = a + 1; b < kButtonCount; ++b) {
            const ScreenRect s = ButtonArea(static_cast<ButtonId>(b));
            const bool apart = r.x + r.w <= s.x || s.x + s.w <= r.x || r.y + r.h <= s.y || s.y + s.h <= r.y;
            EXPECT_TRUE(apart) << lang << " buttons " << a << " and " << b << " overlap";
        }
    }
    // The halves part in the hyphen: the left half holds "Sinistra", the right "Destra".
    const ScreenRect left = ButtonArea(kButtonLeft), right = ButtonArea(kButtonRight);
    EXPECT_EQ(left.x + left.w, right.x) << lang;
    const std::string entry = CaptionOf(kLeftRightKeys).text, before = entry.substr(0, entry.find('-'));
    ASSERT_NE(entry.find('-'), std::string::npos) << lang << " " << entry;
    SetTextStyle(kFontSmall, kHorizDir, CaptionOf(kLeftRightKeys).size);
    EXPECT_GE(left.x + left.w, CaptionOf(kLeftRightKeys).x + TextBox(0, 0, before.c_str()).w) << lang;
    EXPECT_LE(left.x + left.w, CaptionOf(kLeftRightKeys).x + TextBox(0, 0, (before + "-").c_str()).w) << lang;
}

// In every language: the legend's words change, the buttons follow them.
TEST(Gestures, ButtonsCoverTheirTextAndNothingElse) {
    for (int language = 0; language < LanguageCount(); ++language) {
        ASSERT_TRUE(SelectLanguage(LanguageCode(language)));
        ButtonsCoverTheirText(LanguageCode(language));
    }
    SelectLanguage(kDefaultLanguage);
}

TEST(Gestures, PointedIncidence) {
    RunScript("");
    // Offsets from the centre (320.5, 175.5) on the screen; the picture's 4:3 makes a
    // step down 48/35 of a step across.
    const double k = 35.0 / 48.0;
    struct Case {
        double dx, dy;
        int incidence;
    } cases[] = {
        {0, -50, 0},            // straight up
        {0, 50, 0},             // straight down: pointing away, still the normal
        {-100, 0, 89},          // on the boundary: clamped
        {100, 0, -89},
        {-100, -100 * k, 45},   // 45 degrees on the 4:3 picture, not on the 640 x 350 grid
        {100, -100 * k, -45},
        {100, 100 * k, 25},     // lower medium: the refracted ray nearest the pointer (44.8)
        {-100, 100 * k, -25},
        {-std::tan(30.4 * M_PI / 180) * 100, -100 * k, 30},  // nearest degree
        {-std::tan(30.6 * M_PI / 180) * 100, -100 * k, 31},
        {std::tan(30.6 * M_PI / 180) * 100, -100 * k, -31},  // halves away from zero, both sides
        {-1, -1000, 0},
        {-1000, -1, 89},        // 89.9: rounds to 90, clamped
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PointedIncidence(320.5 + c.dx, 175.5 + c.dy), c.incidence) << "offset (" << c.dx << ", " << c.dy << ")";
    }
    EXPECT_EQ(PointedIncidence(320.5, 175.5), 0) << "the centre itself keeps the incidence";
    RunScript("left*7");
    EXPECT_EQ(PointedIncidence(320.5, 175.5), 7);
}

}  // namespace
