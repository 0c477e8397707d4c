// The teacher's panel as the program takes it: the media, the critical angle, the drag
// below the boundary, Ricomincia, the palette, the board keys, "U_scita" held; through
// the headless program and the snapshot tokens that press the panel's controls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "backends/headless_script.h"
#include "demo/demo_state.h"
#include "demo/gestures.h"
#include "demo/labels.h"
#include "demo/language.h"
#include "demo/media.h"
#include "demo/program.h"
#include "maths/number_text.h"
#include "optics/optics_math.h"
#include "screen/graphics.h"
#include "screen/palette.h"
#include "tests/test_support.h"

namespace {

std::string IndexText() {
    char text[32];
    FormatNumber(Demo.Index, 0, 3, text, sizeof text);
    return text;
}

TEST(Lesson, MediaSetTheIndexOfLowerOverUpper) {
    struct Case {
        const char* tokens;
        double index;
        const char* shown;  // as the index panel writes it
        const char *upper, *lower;
    } cases[] = {
        {"medium:acqua:aria", 1.00 / 1.33, "0.752", "acqua", "aria"},
        {"medium:vetro:aria", 1.00 / 1.50, "0.667", "vetro", "aria"},
        {"medium:aria:diamante", 2.42, "2.420", "aria", "diamante"},
        {"medium:aria:vetro", 1.50, "1.500", "aria", "vetro"},
        {"medium:ghiaccio:alcol", 1.36 / 1.31, "1.038", "ghiaccio", "alcol"},
        {"medium:plexiglas:acqua", 1.33 / 1.49, "0.893", "plexiglas", "acqua"},
        {"medium:diamante:diamante", 1.00, "1.000", "diamante", "diamante"},
        {"medium:aria:vetro medium:acqua:aria", 1.00 / 1.33, "0.752", "acqua", "aria"},
    };
    for (const Case& c : cases) {
        RunScript(c.tokens);
        EXPECT_EQ(Demo.Index, c.index) << c.tokens;
        EXPECT_EQ(IndexText(), c.shown) << c.tokens;
        EXPECT_EQ(Demo.Critical, CriticalAngle(c.index)) << c.tokens;
        ASSERT_NE(Demo.Upper, kNoMedium) << c.tokens;
        ASSERT_NE(Demo.Lower, kNoMedium) << c.tokens;
        EXPECT_STREQ(Media[Demo.Upper].token, c.upper) << c.tokens;
        EXPECT_STREQ(Media[Demo.Lower].token, c.lower) << c.tokens;
    }
    // The shown names, and every medium reachable by its token.
    const char* shown[kMediumCount] = {"aria", "acqua", "ghiaccio", "alcol etilico", "plexiglas", "vetro", "diamante"};
    for (int m = 0; m < kMediumCount; ++m) {
        int id = -1;
        EXPECT_TRUE(FindMedium(Media[m].token, &id) && id == m) << Media[m].token;
        EXPECT_STREQ(MediumName(0, m), shown[m]) << "medium " << m;
    }
}

// A choice of media is an index change like a step: the picture is the state's, however
// reached, and the arrows then step on from the chosen index and name no media.
TEST(Lesson, MediaGoThroughTheIndexUpdate) {
    struct Case {
        const char *tokens, *sameState;
    } cases[] = {
        {"left*30 medium:aria:vetro", "medium:aria:vetro left*30"},
        {"left*50 medium:vetro:aria", "medium:vetro:aria left*50"},   // reflects at the new index
        {"left*50 P medium:vetro:aria medium:aria:vetro", "P medium:aria:vetro left*50"},
        {"left*89 N medium:aria:diamante", "N medium:aria:diamante left*89"},
    };
    for (const Case& c : cases) {
        RunScript(c.tokens);
        const std::vector<uint8_t> a = ScreenCopy();
        const bool reflects = Demo.TotalReflection;
        RunScript(c.sameState);
        EXPECT_EQ(reflects, Demo.TotalReflection) << c.tokens;
        EXPECT_TRUE(a == ScreenCopy()) << c.tokens << ": not the picture of " << c.sameState;
    }
    RunScript("medium:vetro:aria up");
    EXPECT_EQ(Demo.Index, 1.00 / 1.50 + 0.05);
    EXPECT_EQ(Demo.Upper, kNoMedium);
    EXPECT_EQ(Demo.Lower, kNoMedium);
    RunScript("medium:acqua:aria down*20");  // the guard stops the steps as ever: above 0.2, one more
    EXPECT_GT(Demo.Index, 0.15);
    EXPECT_LE(Demo.Index, 0.2);
    RunScript("medium:aria:diamante up*20");
    EXPECT_GE(Demo.Index, 3.0);
    EXPECT_LT(Demo.Index, 3.05);
}

TEST(Lesson, CriticalText) {
    struct Case {
        const char *tokens, *text;
    } cases[] = {
        {"", "angolo limite 36.9\xc2\xb0"},
        {"up", "angolo limite 40.5\xc2\xb0"},
        {"medium:vetro:aria", "angolo limite 41.8\xc2\xb0"},
        {"medium:acqua:aria", "angolo limite 48.8\xc2\xb0"},
        {"down*8", "angolo limite 11.5\xc2\xb0"},
        {"medium:aria:aria", "nessuna riflessione totale"},
        {"medium:aria:vetro", "nessuna riflessione totale"},
        {"up*8", "nessuna riflessione totale"},  // 1.0000000000000002
    };
    for (const Case& c : cases) {
        RunScript(c.tokens);
        EXPECT_STREQ(Demo.CriticalText, c.text) << c.tokens;
    }
}

// At every index below 1 the keys and the media reach, from either side and from
// beyond the critical angle: the last degree that refracts, by single arrow commands.
TEST(Lesson, CriticalJumpAtEveryIndexBelowOne) {
    std::vector<std::string> indices;
    for (int d = 0; d <= 8; ++d) indices.push_back(d ? "down*" + std::to_string(d) : "");
    for (int u = 1; u <= 8; ++u) indices.push_back("up*" + std::to_string(u));
    for (int up = 0; up < kMediumCount; ++up)
        for (int low = 0; low < kMediumCount; ++low)
            if (Media[low].index < Media[up].index)
                indices.push_back(std::string("medium:") + Media[up].token + ":" + Media[low].token);
    int belowOne = 0;
    for (const std::string& index : indices) {
        for (const char* start : {"", "right*30", "left*70", "right*89"}) {
            const std::string before = index + " " + start;
            RunScript(before);
            if (Demo.Index >= 1) {
                const double incidence = Demo.Incidence;
                RunScript(before + " critical");
                EXPECT_EQ(Demo.Incidence, incidence) << before << ": nothing reflects, nothing moves";
                continue;
            }
            ++belowOne;
            const int side = Demo.Incidence < 0 ? -1 : 1;
            // The expected degree from the critical angle itself: below it, the next one not.
            int last = static_cast<int>(std::ceil(Demo.Critical)) - 1;
            if (last > 89) last = 89;
            const int moves = side * last - static_cast<int>(Demo.Incidence);
            const std::string keys = before + " " + (moves > 0 ? "left*" : "right*") + std::to_string(std::abs(moves));
            RunScript(before + " critical");
            EXPECT_EQ(Demo.Incidence, side * last) << before << " (critical angle " << Demo.Critical << ")";
            EXPECT_FALSE(Demo.TotalReflection) << before;
            const std::vector<uint8_t> jumped = ScreenCopy();
            if (moves != 0) {
                RunScript(keys);
                EXPECT_TRUE(jumped == ScreenCopy()) << before << ": not the picture of " << keys;
            }
            if (last < 89) {
                RunScript(before + " critical " + (side > 0 ? "left" : "right"));
                EXPECT_TRUE(Demo.TotalReflection) << before << ": the next degree out still refracts";
            }
        }
    }
    EXPECT_GT(belowOne, 0) << "no index below 1 was tried";
    RunScript("up critical");  // 0.65: 40 refracts (at 81.5), 41 reflects
    EXPECT_EQ(Demo.Incidence, 40);
}

// Below the boundary the finger marks the refracted ray; above it the incident ray
// points at it.
TEST(Lesson, DragBelowTheBoundary) {
    struct Case {
        const char* index;   // tokens that set it
        double angle;        // the finger's, from the downward normal on the 4:3 picture
        int incidence;
    } cases[] = {
        {"medium:aria:vetro", 60, 89},    // 1.5 refracts at most 41.8: no incidence goes that far
        {"medium:aria:vetro", -60, -89},
        {"medium:aria:vetro", 30, 49},    // 48 refracts at 29.70, 49 at 30.21
        {"medium:aria:vetro", -30, -49},
        {"medium:aria:vetro", 0.3, 0},    // 1 refracts at 0.67
        {"medium:aria:vetro", 41.5, 84},  // 83 at 41.43, 84 at 41.53
        {"up", 60, 34},                   // 0.65: 34 at 59.35, 35 at 61.94
        {"up", 80, 40},                   // 39 at 75.50, 40 at 81.46
        {"up", 85, 40},                   // past the last refracted ray: that last one
        {"up", -85, -40},
        {"", 45, 25},                     // 0.6: 25 at 44.77, 26 at 46.95
        {"medium:aria:aria", 37, 37},     // 1: the straight continuation
    };
    const double k = 35.0 / 48.0, r = 150;
    for (const Case& c : cases) {
        RunScript(c.index);
        const double a = c.angle * M_PI / 180;
        const int got = PointedIncidence(320.5 + r * std::sin(a), 175.5 + r * std::cos(a) * k);
        EXPECT_EQ(got, c.incidence) << "index " << Demo.Index << ", finger " << c.angle << " degrees below";
    }
    // Every pair of media with total reflection: a finger past the last refracted ray, just
    // past it, far past it and along the boundary, gives that last degree (from the
    // critical angle: below it, the next one not), never the grazing ray of total reflection.
    int pairs = 0;
    for (int up = 0; up < kMediumCount; ++up)
        for (int low = 0; low < kMediumCount; ++low) {
            if (Media[low].index >= Media[up].index) continue;
            const std::string media = std::string("medium:") + Media[up].token + ":" + Media[low].token;
            RunScript(media);
            ++pairs;
            const int last = std::min(89, static_cast<int>(std::ceil(Demo.Critical)) - 1);
            const double lastRay = RefractionAngle(last, Demo.Index);
            for (const double past : {lastRay + 0.5 * (90 - lastRay), 89.0, 89.9})
                for (const int side : {1, -1}) {
                    const double a = side * past * M_PI / 180;
                    const int got = PointedIncidence(320.5 + r * std::sin(a), 175.5 + r * std::cos(a) * k);
                    EXPECT_EQ(got, side * last) << media << ": finger " << side * past << " degrees below, the last ray at "
                                                << lastRay;
                }
        }
    EXPECT_EQ(pairs, 21) << "media pairs with total reflection: every two of seven indices";
    // As a drag through the snapshot tool's token, water above air: a finger at 82 degrees
    // below, past the last refracted ray (48 at 81.3), sets 48, and the picture refracts.
    RunScript("medium:acqua:aria drag:330,250:469,190");
    EXPECT_EQ(Demo.Incidence, 48);
    EXPECT_FALSE(Demo.TotalReflection);
}

// Runs the headless program on a script already appended; whether it ended by itself.
bool RunAppended() {
    CloseGraph();
    ResetDemoState();
    try {
        StartUp();
        CommandLoop();
        return true;
    } catch (const KeyReadStop&) {
    }
    return false;
}

TEST(Lesson, RestartGivesTheStartAgain) {
    RunScript("");
    const std::vector<uint8_t> start = ScreenCopy();
    for (const char* tokens : {"left*30 N P restart", "medium:acqua:aria left*60 restart", "up*49 right*89 P restart",
                               "restart", "left*5 restart restart"}) {
        RunScript(tokens);
        EXPECT_TRUE(start == ScreenCopy()) << tokens << ": not the start picture";
        EXPECT_EQ(Demo.Incidence, 0) << tokens;
        EXPECT_EQ(Demo.Index, 0.6) << tokens;
        EXPECT_FALSE(Demo.ShowNormal || Demo.ShowProjections || Demo.TotalReflection) << tokens;
        EXPECT_EQ(Demo.Upper, kNoMedium) << tokens;
    }
    RunScript("left*30 restart left*30");
    const std::vector<uint8_t> again = ScreenCopy();
    RunScript("left*30");
    EXPECT_TRUE(again == ScreenCopy()) << "after a restart the keys draw as from the start";
}

TEST(Lesson, PaletteChangesOnlyTheShades) {
    RunScript("left*30 N medium:vetro:aria");
    const std::vector<uint8_t> before = ScreenCopy();
    for (const char* name : {"paper", "projector", "classic"}) {
        const std::string tokens = std::string("left*30 N medium:vetro:aria palette:") + name;
        RunScript(tokens);
        PaletteId id;
        ASSERT_TRUE(FindPalette(name, &id));
        EXPECT_EQ(SelectedPalette(), id) << tokens;
        EXPECT_TRUE(before == ScreenCopy()) << tokens << ": the colour numbers changed";
        EXPECT_EQ(Demo.Incidence, 30) << tokens;
        EXPECT_EQ(Demo.Upper, kVetro) << tokens;
    }
    RunScript("palette:paper restart");
    EXPECT_EQ(SelectedPalette(), kPaperPalette) << "Ricomincia keeps the palette";
    SelectPalette(kClassicPalette);
}

// The panel's board keys are the legend's buttons: a press gives the key, a hold
// repeats as a held key, and letting go stops it.
TEST(Lesson, BoardKeysAreTheKeys) {
    struct Case {
        int key, heldMs;
        const char* keys;
    } cases[] = {
        {kBoardLeft, 100, "left"},   {kBoardRight, 100, "right"}, {kBoardUp, 100, "up"},
        {kBoardDown, 100, "down"},   {kBoardNormal, 100, "N"},    {kBoardProjections, 100, "P"},
        {kBoardLeft, 1000, "left*6"}, {kBoardUp, 750, "up*4"},    {kBoardNormal, 1000, "N"},
    };
    for (const Case& c : cases) {
        RunScript(c.keys);
        const std::vector<uint8_t> expected = ScreenCopy();
        const double incidence = Demo.Incidence, index = Demo.Index;
        ClearKeyScript();
        AppendPanel(kPanelBoardKey, c.key, true, 0);
        AppendPanel(kPanelBoardKey, c.key, false, c.heldMs);
        AppendKeys(0, 0, 1);  // nothing, read after the release: no repeat comes late
        RunAppended();
        EXPECT_EQ(Demo.Incidence, incidence) << c.keys;
        EXPECT_EQ(Demo.Index, index) << c.keys;
        EXPECT_TRUE(expected == ScreenCopy()) << "board key " << c.key << " held " << c.heldMs << " ms: not the picture of " << c.keys;
    }
}

// "U_scita" is lit while held, dark again when let go early, and ends the run held.
TEST(Lesson, EndButtonLitWhileHeld) {
    RunScript("");
    const std::vector<uint8_t> start = ScreenCopy();
    const Caption& end = CaptionOf(kEndKey);
    SetTextStyle(kFontSmall, kHorizDir, end.size);
    const ScreenRect box = TextBox(end.x, end.y, end.text);
    auto inkIn = [&](int color) {
        int n = 0;
        for (int y = box.y; y < box.y + box.h; ++y)
            for (int x = box.x; x < box.x + box.w; ++x) n += GetPixel(x, y) == color;
        return n;
    };
    const int ink = inkIn(kRed);
    ASSERT_GT(ink, 20);

    ClearKeyScript();
    AppendPointer(kInputPress, 556.5, 166.5, 0);  // and held as the script runs out
    EXPECT_FALSE(RunAppended());
    EXPECT_TRUE(Demo.EndHeld);
    EXPECT_EQ(inkIn(kLightRed), ink) << "held: every pixel of the text lit";
    EXPECT_EQ(inkIn(kRed), 0);

    ClearKeyScript();
    AppendPointer(kInputPress, 556.5, 166.5, 0);
    AppendPointer(kInputRelease, 556.5, 166.5, 500);
    EXPECT_FALSE(RunAppended());
    EXPECT_FALSE(Demo.EndHeld);
    EXPECT_TRUE(start == ScreenCopy()) << "let go early: the start picture again";

    ClearKeyScript();
    AppendPointer(kInputPress, 556.5, 166.5, 0);
    AppendPointer(kInputRelease, 556.5, 166.5, 1000);
    EXPECT_TRUE(RunAppended()) << "held long enough, it ends";
    EXPECT_EQ(inkIn(kLightRed), ink) << "lit as it ends";
}

}  // namespace
