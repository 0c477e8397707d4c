// The demonstration driven by key scripts: state, captions, rays, overdraws, goldens.
#include <gtest/gtest.h>


#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "demo/demo_state.h"
#include "demo/labels.h"
#include "demo/language.h"
#include "demo/scene.h"
#include "turtle/draw_helpers.h"
#include "screen/graphics.h"
#include "tests/test_support.h"
#include "tools/display_image.h"
#include "tools/png_file.h"
#include "turtle/turtle.h"
#include "screen/palette.h"
#include "screen/panel_view.h"

namespace {

// A text call seen through the trace.
struct TextCall {
    int x, y, font, size, color;
    std::string s;
};

std::vector<TextCall> TracedRun(const std::string& keys) {
    SetGraphTrace(true);
    testing::internal::CaptureStdout();
    RunScript(keys);
    const std::string out = testing::internal::GetCapturedStdout();
    SetGraphTrace(false);
    std::vector<TextCall> calls;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        TextCall t;
        char quoted[300] = {};
        if (std::sscanf(line.c_str(), "text %d %d %d %d %d \"%299[^\"]\"", &t.x, &t.y, &t.font, &t.size, &t.color,
                        quoted) == 6) {
            t.s = quoted;
            calls.push_back(t);
        }
    }
    return calls;
}

// What a place on the screen shows: the text last written there in a visible colour,
// unless a later write in the background colour erased it.
std::string Shown(const std::vector<TextCall>& calls, int x, int y) {
    std::string shown;
    for (const TextCall& t : calls)
        if (t.x == x && t.y == y) shown = t.color == kBlack ? (shown == t.s ? "" : shown) : t.s;
    return shown;
}

struct Expected {
    const char* keys;
    double incidence, outgoing;  // outgoing to 3 decimals
    bool total;
    double critical;             // to 3 decimals
    const char* topDeg;
    const char* topRad;
    const char* bottomDeg;
    const char* bottomRad;
    const char* index;
};

TEST(Demo, StateAndReadoutsAfterKeyScripts) {
    const Expected cases[] = {
        {"", 0, 0, false, 36.870, "   0", " 0.000", "   0", " 0.000", "  0.600"},
        {"left*30", 30, 56.443, false, 36.870, "  30", " 0.524", "  56", " 0.985", "  0.600"},
        {"left*36", 36, 78.419, false, 36.870, "  36", " 0.628", "  78", " 1.369", "  0.600"},
        {"left*37", 37, 37, true, 36.870, "  37", " 0.646", "  37", " 0.646", "  0.600"},
        {"right*37", -37, -37, true, 36.870, "  37", " 0.646", "  37", " 0.646", "  0.600"},
        {"up left*38", 38, 71.293, false, 40.542, "  38", " 0.663", "  71", " 1.244", "  0.650"},
        {"up left*38 down", 38, 38, true, 36.870, "  38", " 0.663", "  38", " 0.663", "  0.600"},
        {"left*37 up", 37, 67.800, false, 40.542, "  37", " 0.646", "  68", " 1.183", "  0.650"},
        {"left*89", 89, 89, true, 36.870, "  89", " 1.553", "  89", " 1.553", "  0.600"},
        {"left*120", 89, 89, true, 36.870, "  89", " 1.553", "  89", " 1.553", "  0.600"},
        {"right*120", -89, -89, true, 36.870, "  89", " 1.553", "  89", " 1.553", "  0.600"},
        {"down*8", 0, 0, false, 11.537, "   0", " 0.000", "   0", " 0.000", "  0.200"},
        {"down*9", 0, 0, false, 11.537, "   0", " 0.000", "   0", " 0.000", "  0.200"},
        {"up*49", 0, 0, false, 90, "   0", " 0.000", "   0", " 0.000", "  3.050"},
        {"up*60 left*89", 89, 19.136, false, 90, "  89", " 1.553", "  19", " 0.334", "  3.050"},
        {"up*60 down*80", 0, 0, false, 11.537, "   0", " 0.000", "   0", " 0.000", "  0.200"},
        {"up*8 right*89", -89, -89, false, 90, "  89", " 1.553", "  89", " 1.553", "  1.000"},  // index 1 + 2e-16
        {"left*12 down*7", 12, 56.268, false, 14.478, "  12", " 0.209", "  56", " 0.982", "  0.250"},
        {"left*12 down*8", 12, 12, true, 11.537, "  12", " 0.209", "  12", " 0.209", "  0.200"},
        {"ext:107*5 ext:109*2 ext:104 ext:112*2", 3, 5.460, false, 33.367, "   3", " 0.052", "   5", " 0.095", "  0.550"},
    };
    for (const Expected& c : cases) {
        const std::vector<TextCall> calls = TracedRun(c.keys);
        EXPECT_EQ(Demo.Incidence, c.incidence) << c.keys;
        EXPECT_NEAR(Demo.Outgoing, c.outgoing, 5e-4) << c.keys;
        EXPECT_EQ(Demo.TotalReflection, c.total) << c.keys;
        EXPECT_EQ(Demo.PrevIncidence, Demo.Incidence) << c.keys;
        EXPECT_EQ(Demo.PrevOutgoing, Demo.Outgoing) << c.keys;
        const auto at = [&calls](const Readout& r) { return Shown(calls, r.x, r.y); };
        EXPECT_EQ(at(Readouts[kIncidenceDegrees]), c.topDeg) << c.keys;
        EXPECT_EQ(at(Readouts[kIncidenceRadians]), c.topRad) << c.keys;
        EXPECT_EQ(at(Readouts[kOutgoingDegrees]), c.bottomDeg) << c.keys;
        EXPECT_EQ(at(Readouts[kOutgoingRadians]), c.bottomRad) << c.keys;
        EXPECT_EQ(at(Readouts[kIndexValue]), c.index) << c.keys;
        const Caption& title = CaptionOf(kRefractionTitle);
        EXPECT_EQ(Shown(calls, title.x, title.y), c.total ? "ANGOLO DI RIFLESSIONE" : "ANGOLO DI RIFRAZIONE")
            << c.keys;
        EXPECT_NEAR(Demo.Critical, c.critical, 5e-4) << c.keys;
        EXPECT_NEAR(TurtleX(), 320, 1e-6) << c.keys;
        EXPECT_NEAR(TurtleY(), 175, 1e-6) << c.keys;
        EXPECT_EQ(std::fmod(TurtleHeading(), 360.0), 0) << c.keys;
    }
}

TEST(Demo, IndexLimitsAndCriticalAngle) {
    RunScript("up*48");
    EXPECT_LT(Demo.Index, 3.0) << "48 sums of 0.05 stay just below 3.0";
    RunScript("up*49");
    EXPECT_NEAR(Demo.Index, 3.05, 1e-9);
    EXPECT_EQ(Demo.Critical, 90);
    RunScript("up*50");
    EXPECT_NEAR(Demo.Index, 3.05, 1e-9);
    RunScript("down*8");
    EXPECT_NEAR(Demo.Index, 0.2, 1e-9);
    EXPECT_NEAR(Demo.Critical, 11.537, 5e-4);
    RunScript("left*12 down*7");
    EXPECT_NEAR(Demo.Critical, 14.478, 5e-4);
    // Any index of 1 or more never reflects totally.
    for (const char* keys : {"up*8 left*89", "up*8 right*89", "up*30 left*89", "up*49 right*89"}) {
        RunScript(keys);
        EXPECT_FALSE(Demo.TotalReflection) << keys;
    }
}

TEST(Demo, StartPicture) {
    RunScript("");
    // The ring's ticks reach x 123 and 517 at the sides and rows 31 and 319 at the ends.
    int left = ScreenWidth, right = -1, top = ScreenHeight, bottom = -1;
    for (int y = 0; y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x)
            if (GetPixel(x, y) == Demo.AxisColor) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    EXPECT_EQ(left, 123);
    EXPECT_EQ(right, 517);
    EXPECT_EQ(top, 31);
    EXPECT_EQ(bottom, 319);
    for (int x = 124; x <= 516; ++x)
        if (x != 320) {
            EXPECT_EQ(GetPixel(x, 175), Demo.AxisColor) << "boundary at " << x;
        }
    EXPECT_EQ(GetPixel(123, 175), Demo.AxisColor);
    // Both rays on the hidden normal: yellow up to row 32, white down to row 318.
    for (int y = 32; y < 175; ++y) ASSERT_EQ(GetPixel(320, y), Demo.IncidentColor) << y;
    for (int y = 176; y <= 318; ++y) ASSERT_EQ(GetPixel(320, y), Demo.OutgoingColor) << y;
    EXPECT_EQ(GetPixel(320, 31), Demo.AxisColor);
    EXPECT_EQ(GetPixel(320, 319), Demo.AxisColor);
    // The media: every pixel strictly inside the ring is blue above, green below, except
    // on the boundary and the rays.
    for (int y = 40; y < 310; ++y)
        for (int x = 130; x < 510; ++x) {
            const double r = std::hypot((x - 320) / 197.0, (y - 175) / (197.0 * 35 / 48));
            if (r > 0.97 || y == 175 || x == 320) continue;
            ASSERT_EQ(GetPixel(x, y), y < 175 ? Demo.MediumColor1 : Demo.MediumColor2) << x << "," << y;
        }
    EXPECT_GT(CountColor(kRed), 0) << "the legend in red";
    EXPECT_EQ(CountColor(kLightRed), 0) << "no toggle highlighted";
}

TEST(Demo, RayEndPoints) {
    struct Case { const char* keys; int ix, iy, ox, oy; int outColorAtEnd; } cases[] = {
        {"left*30", 222, 51, 483, 254, 15},
        {"left*40", 194, 66, 446, 66, 15},
        {"right*40", 446, 66, 194, 66, 15},
    };
    for (const Case& c : cases) {
        RunScript(c.keys);
        EXPECT_EQ(GetPixel(c.ix, c.iy), Demo.IncidentColor) << c.keys << ": incident end";
        EXPECT_EQ(GetPixel(c.ox, c.oy), c.outColorAtEnd) << c.keys << ": outgoing end";
    }
}

TEST(Demo, ProjectionsFollowTheRays) {
    RunScript("left*30 P");
    // Yellow from x 222 to the centre, white from the centre to x 483, on row 175.
    EXPECT_EQ(GetPixel(221, 175), Demo.AxisColor);
    for (int x = 222; x < 320; ++x) ASSERT_EQ(GetPixel(x, 175), Demo.IncidentColor) << x;
    for (int x = 321; x <= 483; ++x) ASSERT_EQ(GetPixel(x, 175), Demo.OutgoingColor) << x;
    EXPECT_EQ(GetPixel(484, 175), Demo.AxisColor);
    EXPECT_GT(CountColor(kLightRed), 0) << "P_roiezioni highlighted";

    // After an arrow command the segments are those of the new angles at once.
    RunScript("left*29 P left");
    for (int x = 222; x < 320; ++x) ASSERT_EQ(GetPixel(x, 175), Demo.IncidentColor) << x;
    for (int x = 321; x <= 483; ++x) ASSERT_EQ(GetPixel(x, 175), Demo.OutgoingColor) << x;
    EXPECT_EQ(GetPixel(484, 175), Demo.AxisColor);

    // And going back wipes the longer segments.
    RunScript("left*30 P right*30");
    for (int x = 124; x <= 516; ++x)
        if (x != 320) {
            EXPECT_EQ(GetPixel(x, 175), Demo.AxisColor) << x;
        }

    // P again hides them, under the rays: the refracted ray's first pixel beside the
    // centre lies on the boundary.
    RunScript("left*30 P P");
    for (int x = 124; x <= 516; ++x)
        if (x != 320 && x != 321) {
            EXPECT_EQ(GetPixel(x, 175), Demo.AxisColor) << x;
        }
    EXPECT_EQ(GetPixel(321, 175), Demo.OutgoingColor);
}

TEST(Demo, TogglesAtIncidenceZeroLeaveBothRaysOnTheNormal) {
    // Both rays lie on the normal at 0 degrees: a frame redraw puts them back over it.
    for (const char* keys : {"N", "N N", "P", "P P", "N P"}) {
        RunScript(keys);
        for (int y = 32; y < 175; ++y) ASSERT_EQ(GetPixel(320, y), Demo.IncidentColor) << keys << ": row " << y;
        for (int y = 175; y <= 318; ++y) ASSERT_EQ(GetPixel(320, y), Demo.OutgoingColor) << keys << ": row " << y;
    }
}

TEST(Demo, TheShownNormalStaysWholeWhenTheRaysLeaveIt) {
    // The rays at 0 are erased from the shown normal; the normal is drawn again at once,
    // but for the new rays' first pixels at the centre.
    for (const char* keys : {"N left", "N left left", "N right"}) {
        RunScript(keys);
        for (int y = 40; y < 140; ++y) ASSERT_EQ(GetPixel(320, y), Demo.AxisColor) << keys << ": row " << y;
        for (int y = 210; y < 310; ++y) ASSERT_EQ(GetPixel(320, y), Demo.AxisColor) << keys << ": row " << y;
    }
}

TEST(Demo, ErasingRestoresThePicture) {
    // Out and back again by the same keys gives the start picture, pixel for pixel.
    RunScript("");
    const std::vector<uint8_t> start = ScreenCopy();
    for (const char* keys : {"left right", "left*40 right*40", "right*89 left*89", "up down", "down*8 up*8",
                             "left*20 down*8 up*8 right*20", "N N left right", "P P left right",
                             "left*37 N P N P right*37"}) {
        RunScript(keys);
        const std::vector<uint8_t> now = ScreenCopy();
        int diff = 0;
        for (size_t i = 0; i < now.size(); ++i) diff += now[i] != start[i];
        EXPECT_EQ(diff, 0) << keys;
    }
}

// Texts lie outside the disc: compare everything there.
int TextAreaDifferences(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    int diff = 0;
    for (int y = 0; y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x) {
            const double r = std::hypot((x - 320) / 197.0, (y - 175) / (197.0 * 35 / 48));
            if (r > 1.03) diff += a[y * ScreenWidth + x] != b[y * ScreenWidth + x];
        }
    return diff;
}

TEST(Demo, TextsMatchAFreshRunToTheSameState) {
    struct Case { const char* path; const char* fresh; } cases[] = {
        {"left*40 right*3", "left*37"},
        {"left*37 right", "left*36"},
        {"up*3 left*20 down*3", "left*20"},
        {"left*12 down*8 up*8", "left*12"},
        {"up*49 down*49 left*5", "left*5"},
        {"N P N left*3", "P left*3"},
        {"right*89 left*60", "right*29"},
        {"down*8 left*30 up*8", "left*30"},
    };
    for (const Case& c : cases) {
        RunScript(c.fresh);
        const std::vector<uint8_t> fresh = ScreenCopy();
        const double index = Demo.Index;
        RunScript(c.path);
        ASSERT_NEAR(Demo.Index, index, 1e-9) << c.path;
        EXPECT_EQ(TextAreaDifferences(ScreenCopy(), fresh), 0) << c.path << " against " << c.fresh;
    }
}

// ---- The picture depends on the state alone: however a state is reached, the last
// update leaves the same pixels (no ghost of an erased ray, no ray drawn otherwise).

struct Comparison {
    int differ = 0;
    int x = -1, y = -1;  // first differing pixel
    int got = 0, want = 0;
};

// Pictures of colour numbers, rows `width` apart.
Comparison Compare(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want, int width = ScreenWidth) {
    Comparison c;
    for (size_t i = 0; i < got.size(); ++i)
        if (got[i] != want[i] && c.differ++ == 0) {
            c.x = static_cast<int>(i % width);
            c.y = static_cast<int>(i / width);
            c.got = got[i];
            c.want = want[i];
        }
    return c;
}

// "" when the picture as it stands is its own frame with its rays: drawing the frame
// again, then both rays, changes no pixel. So both rays are whole and over the normal,
// the boundary and the projections, and those are whole wherever no ray lies.
std::string RaysOverWholeLines() {
    const std::vector<uint8_t> before = ScreenCopy();
    DrawFrame(Demo.ShowNormal, Demo.ShowProjections);
    DrawIncidentRay(Demo.Incidence, Demo.IncidentColor);
    DrawOutgoingRay(Demo.Outgoing, Demo.OutgoingColor);
    const Comparison c = Compare(before, ScreenCopy());
    if (c.differ == 0) return "";
    std::ostringstream why;
    why << c.differ << " pixels of the lines and rays were not whole, first at " << c.x << "," << c.y << " (got "
        << c.got << ", redrawn " << c.want << ")";
    return why.str();
}

// Runs both scripts; "" when they leave the same state and picture, and that picture
// has its rays and lines whole; else what differs.
std::string SamePicture(const std::string& path, const std::string& plain) {
    RunScript(plain);
    const std::vector<uint8_t> want = ScreenCopy();
    const DemoState wantState = Demo;
    std::ostringstream why;
    const std::string plainWhole = RaysOverWholeLines();
    if (!plainWhole.empty()) why << "plain script: " << plainWhole << "; ";
    RunScript(path);
    if (Demo.Incidence != wantState.Incidence || Demo.Index != wantState.Index ||
        Demo.ShowNormal != wantState.ShowNormal || Demo.ShowProjections != wantState.ShowProjections)
        why << "not the same state: incidence " << Demo.Incidence << "/" << wantState.Incidence << ", index "
            << Demo.Index << "/" << wantState.Index << "; ";
    const Comparison c = Compare(ScreenCopy(), want);
    if (c.differ > 0)
        why << c.differ << " pixels differ, first at " << c.x << "," << c.y << " (got " << c.got << ", plain "
            << c.want << "); ";
    const std::string pathWhole = RaysOverWholeLines();
    if (!pathWhole.empty()) why << "path: " << pathWhole;
    return why.str();
}

TEST(Demo, NamedPathsToOneStateGiveOnePicture) {
    struct Case { const char* name; const char* path; const char* plain; } cases[] = {
        // Index 0.80, -30 then -31: the refracted ray at -30 ends on a half pixel
        // (196 sin 30 / 0.8 = 122.5); its erase left 55 pixels of it behind.
        {"half-pixel tie at 0.80, erased", "up*4 right*30 right", "right*31 up*4"},
        {"half-pixel tie at 0.80, shown", "left*5 up*4 right*35", "up*4 right*30"},
        {"index as another sum of steps",
         "left*13 left*30 left*27 down*8 right*10 right*10 right*6 up*5 up*9 down*2 right*16 right*5 N down*8 "
         "down*10 down*4 down*2 P right*14 down*12 down*2 right*17 left*30 left",
         "down*8 up*5 up*9 down*2 down*8 down*10 down*4 down*2 down*12 down*2 N P left*22 left"},
        // A frame redraw drew the boundary over the inner ends of both grazing rays.
        {"grazing rays, then N", "left*89 N", "N left*89"},
        {"grazing rays, P shown and hidden", "left*89 P P", "left*89"},
        // The erase of a grazing ray took the boundary under it.
        {"a grazing ray erased", "left*89 right", "left*88"},
        {"a grazing ray erased after a frame redraw", "right*88 P P left*17", "left right right*71"},
        // At 0 both rays lie on the normal, which a frame redraw drew over them.
        {"N at 0", "N", "N left right"},
        {"N shown and hidden at 0", "N N", "left right"},
        {"P at 0", "P", "P left right"},
    };
    for (const Case& c : cases) EXPECT_EQ(SamePicture(c.path, c.plain), "") << c.name << ": " << c.path;
}

// A random script of arrows, index steps, N and P over the whole range (keys that
// their guards refuse among them), ending in any of those keys; and the plain script
// to the same state: the same index steps in the same order, the toggles, then the
// incidence walked straight (for 0, one step away and back).
struct RandomPath {
    std::string path, plain;
};

RandomPath MakePath(std::mt19937& rng) {
    static const char* const kKeys[] = {"left", "right", "up", "down", "N", "P"};
    std::ostringstream path, indexSteps;
    int incidence = 0, normal = 0, projections = 0;
    const int runs = 1 + static_cast<int>(rng() % 30);
    for (int i = 0; i < runs; ++i) {
        const int k = static_cast<int>(rng() % 6);
        // The last key alone, so that a toggle is the last key as often as an arrow; now
        // and then a long run, to the limits and past them.
        const int longest = rng() % 4 == 0 ? 100 : 25;
        const int count = k >= 4 || i == runs - 1 ? 1 : 1 + static_cast<int>(rng() % longest);
        path << (i ? " " : "") << kKeys[k] << "*" << count;
        if (k == 0) incidence = std::min(incidence + count, 89);
        if (k == 1) incidence = std::max(incidence - count, -89);
        if (k == 2 || k == 3) indexSteps << kKeys[k] << "*" << count << " ";
        if (k == 4) ++normal;
        if (k == 5) ++projections;
    }
    std::ostringstream plain;
    plain << indexSteps.str() << (normal % 2 ? "N " : "") << (projections % 2 ? "P " : "");
    if (incidence == 0) plain << "left right";
    else plain << (incidence > 0 ? "left*" : "right*") << std::abs(incidence);
    return {path.str(), plain.str()};
}

TEST(Demo, RandomPathsToOneStateGiveOnePicture) {
    std::mt19937 rng(20261224);
    for (int n = 0; n < 800; ++n) {
        const RandomPath p = MakePath(rng);
        const std::string why = SamePicture(p.path, p.plain);
        ASSERT_EQ(why, "") << "script " << n << ": " << p.path << "\n  plain: " << p.plain;
    }
}

// ---- Golden pictures. RIFRA_UPDATE_GOLDEN=1 rewrites them on purpose.

// A picture as it stands against its golden, pixel for pixel (colour numbers or
// 0x00RRGGBB words); a failure names the first difference.
template <typename Pixel>
void ExpectGolden(const std::string& name, const char* keys, const std::vector<Pixel>& now,
                  const std::vector<Pixel>& golden, int width) {
    ASSERT_EQ(now.size(), golden.size()) << name;
    int diff = 0;
    size_t first = 0;
    for (size_t i = 0; i < now.size(); ++i)
        if (now[i] != golden[i] && diff++ == 0) first = i;
    EXPECT_EQ(diff, 0) << name << " (keys \"" << keys << "\"): " << diff << " pixels differ, first at " << first % width
                       << "," << first / width << " (golden " << static_cast<unsigned>(diff ? golden[first] : 0)
                       << ", got " << static_cast<unsigned>(diff ? now[first] : 0) << ")";
}

// The default language's pictures are tests/golden/NAME.png, every other language's
// tests/golden/CODE/NAME.png: the start, and the states that show each caption; and the
// output of a 16:9 screen with the teacher's panel beside the picture (panel-*.png, RGB,
// as the panel's text is antialiased).
TEST(Demo, GoldenPictures) {
    struct Case { const char* file; const char* keys; bool panel; } cases[] = {
        {"01-start.png", "", false},
        {"02-incidence30-projections.png", "left*30 P", false},
        {"03-total-reflection-normal.png", "left*40 N", false},
        {"04-index3.05-incidence-89.png", "up*49 right*89", false},
        {"panel-01-start.png", "", true},
        {"panel-02-glass-air-at-the-limit.png", "medium:vetro:aria critical", true},
        {"panel-03-no-total-reflection.png", "medium:aria:diamante left*20 N", true},
        // The keyboard's ring: on the lower list's lit medium, and on the handle of the
        // panel folded by Enter on Nascondi.
        {"panel-04-ring-on-a-lit-medium.png", "medium:acqua:aria tab*15", true},
        {"panel-05-ring-on-the-handle.png", "shift-tab enter", true},
    };
    constexpr int kPanelWidth = 1280, kPanelHeight = 720;
    const bool update = std::getenv("RIFRA_UPDATE_GOLDEN") != nullptr;
    for (int language = 0; language < LanguageCount(); ++language) {
        const std::string code = LanguageCode(language);
        ASSERT_TRUE(SelectLanguage(code.c_str()));
        const std::string folder = language == 0 ? "tests/golden/" : "tests/golden/" + code + "/";
        if (update) {
            ASSERT_TRUE(std::filesystem::create_directories(SourcePath(folder)) || std::filesystem::is_directory(SourcePath(folder)));
        }
        for (const Case& c : cases) {
            SetPanelHidden(false);
            RunScript(c.keys);
            const std::string path = SourcePath(folder + c.file);
            const std::string name = folder.substr(6) + c.file;
            std::string error;
            int w = 0, h = 0;
            if (c.panel) {
                std::vector<uint32_t> now, golden;
                RenderDisplayImage(kPanelWidth, kPanelHeight, &now);
                if (update) {
                    ASSERT_TRUE(WriteRgbPng(path, now.data(), kPanelWidth, kPanelHeight, &error)) << error;
                    continue;
                }
                ASSERT_TRUE(ReadRgbPng(path, &golden, &w, &h, &error)) << name << ": " << error;
                ASSERT_EQ(w, kPanelWidth) << name;
                ExpectGolden(name, c.keys, now, golden, w);
                continue;
            }
            if (update) {
                ASSERT_TRUE(WriteIndexedPng(path, ScreenPixels(), ScreenWidth, ScreenHeight, Palettes[kClassicPalette], ColorCount, &error))
                    << error;
                continue;
            }
            std::vector<uint8_t> golden;
            ASSERT_TRUE(ReadIndexedPng(path, &golden, &w, &h, &error)) << name << ": " << error;
            ASSERT_EQ(w, ScreenWidth) << name;
            ExpectGolden(name, c.keys, ScreenCopy(), golden, w);
        }
    }
    SetPanelHidden(false);
    SelectLanguage(kDefaultLanguage);
}

// The captions enlarged, for reading their pixels: every caption at its size and in
// its colour, a strip each, 4 x 4 pixels per screen pixel (docs/caption-specimen.png,
// and docs/caption-specimen-CODE.png for each language but the default; rewritten
// with the goldens).
void CheckSpecimen(int language) {
    const std::string code = LanguageCode(language);
    ASSERT_TRUE(SelectLanguage(code.c_str()));
    struct Line { int size, color; std::string s; } lines[] = {
        {CaptionOf(kIncidenceTitle).size, kYellow, CaptionOf(kIncidenceTitle).text},
        {5, kYellow, "  89"}, {5, kYellow, " 1.553"},
        {CaptionOf(kIncidenceUnits).size, kYellow, CaptionOf(kIncidenceUnits).text},
        {CaptionOf(kRefractionTitle).size, kWhite, CaptionOf(kRefractionTitle).text},
        {CaptionOf(kReflectionTitle).size, kWhite, CaptionOf(kReflectionTitle).text},
        {5, kWhite, "0123456789."},
        {CaptionOf(kIndexTitle).size, kLightCyan, CaptionOf(kIndexTitle).text},
        {CaptionOf(kIndexSubtitle).size, kLightCyan, CaptionOf(kIndexSubtitle).text},
        {5, kLightCyan, "  3.050"},
        {CaptionOf(kLeftRightKeys).size, kRed, CaptionOf(kLeftRightKeys).text},
        {CaptionOf(kUpDownKeys).size, kRed, CaptionOf(kUpDownKeys).text},
        {CaptionOf(kKeysTitle).size, kRed, CaptionOf(kKeysTitle).text},
        {CaptionOf(kNormalKey).size, kLightRed, CaptionOf(kNormalKey).text},
        {CaptionOf(kProjectionsKey).size, kLightRed, CaptionOf(kProjectionsKey).text},
        {CaptionOf(kEndKey).size, kRed, CaptionOf(kEndKey).text},
    };
    SelectLanguage(kDefaultLanguage);
    constexpr int kStripWidth = 200, kStripHeight = 22, kScale = 4;
    const int count = static_cast<int>(sizeof lines / sizeof lines[0]);
    const int width = kStripWidth * kScale, height = count * kStripHeight * kScale;
    std::vector<uint8_t> specimen(static_cast<size_t>(width) * height, 0);
    for (int i = 0; i < count; ++i) {
        CloseGraph();
        ASSERT_EQ(OpenGraph(kDriverEga, kModeEgaHigh, DriverDirectory()), 0);
        WriteText(4, 2, kFontSmall, lines[i].size, lines[i].color, lines[i].s.c_str());
        for (int y = 0; y < kStripHeight * kScale; ++y)
            for (int x = 0; x < width; ++x)
                specimen[static_cast<size_t>(i * kStripHeight * kScale + y) * width + x] =
                    static_cast<uint8_t>(GetPixel(x / kScale, y / kScale));
    }
    const std::string name = language == 0 ? "docs/caption-specimen.png" : "docs/caption-specimen-" + code + ".png";
    const std::string path = SourcePath(name);
    std::string error;
    if (std::getenv("RIFRA_UPDATE_GOLDEN") != nullptr) {
        ASSERT_TRUE(WriteIndexedPng(path, specimen.data(), width, height, Palettes[kClassicPalette], ColorCount, &error)) << error;
        return;
    }
    std::vector<uint8_t> stored;
    int w = 0, h = 0;
    ASSERT_TRUE(ReadIndexedPng(path, &stored, &w, &h, &error)) << name << ": " << error;
    ASSERT_EQ(w, width) << name;
    ASSERT_EQ(h, height) << name;
    const Comparison c = Compare(specimen, stored, width);
    EXPECT_EQ(c.differ, 0) << name << ": first difference at " << c.x << "," << c.y;
}

TEST(Demo, CaptionSpecimen) {
    for (int language = 0; language < LanguageCount(); ++language) CheckSpecimen(language);
}

}  // namespace
