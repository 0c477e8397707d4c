// Start-up, the command loop's end test, and keys that do nothing.
#include <gtest/gtest.h>

#include "demo/demo_state.h"
#include "demo/program.h"
#include "screen/graphics.h"
#include "backends/headless_script.h"
#include "tests/test_support.h"

namespace {

TEST(StartUp, GivesTheStartState) {
    const RunResult r = RunScript("");
    EXPECT_FALSE(r.ended);
    EXPECT_EQ(Demo.Incidence, 0);
    EXPECT_EQ(Demo.Outgoing, 0);
    EXPECT_EQ(Demo.PrevIncidence, 0);
    EXPECT_EQ(Demo.PrevOutgoing, 0);
    EXPECT_EQ(Demo.Index, 0.6);
    EXPECT_NEAR(Demo.Critical, 36.870, 5e-4);
    EXPECT_EQ(Demo.RayLength, 196);
    EXPECT_FALSE(Demo.TotalReflection);
    EXPECT_FALSE(Demo.ShowNormal);
    EXPECT_FALSE(Demo.ShowProjections);
    // The colour roles, as numbers of the standard palette: the other tests ask the
    // roles, so these are the picture's colours.
    EXPECT_EQ(Demo.MediumColor1, 1) << "blue";
    EXPECT_EQ(Demo.MediumColor2, 2) << "green";
    EXPECT_EQ(Demo.IncidentColor, 14) << "yellow";
    EXPECT_EQ(Demo.OutgoingColor, 15) << "white";
    EXPECT_EQ(Demo.AxisColor, 8) << "dark grey";
    EXPECT_EQ(Demo.IndexColor, 11) << "light cyan";
    EXPECT_EQ(Demo.BackColor, 0) << "black";
}

TEST(CommandLoop, EndTestLooksAtTheFirstCodeOnly) {
    struct Case {
        const char* keys;
        bool ends;
        long codesRead;  // codes consumed before the loop ended or the script ran out
    } cases[] = {
        {"esc", true, 1},
        {"U", true, 1},
        {"u", true, 1},
        {"esc left", true, 1},          // nothing after the end key is read
        {"left esc", true, 3},
        {"ext:117", false, 2},          // 0 then "u": Ctrl+End does not end
        {"ext:85", false, 2},           // 0 then "U"
        {"ext:27", false, 2},           // 0 then Esc's code as a scan code
        {"code:117", true, 1},          // the character "u" itself
        {"code:85", true, 1},
        {"x q code:13 code:255", false, 4},
    };
    for (const Case& c : cases) {
        const RunResult r = RunScript(c.keys);
        EXPECT_EQ(r.ended, c.ends) << c.keys;
        EXPECT_EQ(KeysRead(), c.codesRead) << c.keys;
    }
}

TEST(CommandLoop, UpperCasesBothCodes) {
    RunScript("n");
    EXPECT_TRUE(Demo.ShowNormal);
    EXPECT_EQ(Demo.Key, 'N');
    RunScript("ext:107");  // scan code "k" acts as the left arrow
    EXPECT_EQ(Demo.Key, 0);
    EXPECT_EQ(Demo.ExtKey, 'K');
    EXPECT_EQ(Demo.Incidence, 1);
    EXPECT_EQ(UpperCase('a'), 'A');
    EXPECT_EQ(UpperCase('z'), 'Z');
    EXPECT_EQ(UpperCase('{'), '{');
    EXPECT_EQ(UpperCase('`'), '`');
    EXPECT_EQ(UpperCase(0xE0), 0xE0);
}

TEST(CommandLoop, OtherKeysChangeAndDrawNothing) {
    RunScript("");
    const std::vector<uint8_t> start = ScreenCopy();
    const DemoState before = Demo;
    for (const char* keys : {"x", "code:13 code:8 code:9", "ext:71 ext:73 ext:59 ext:0", "code:0 code:0",
                             "1 2 ? *", "ext:117 ext:85"}) {
        RunScript(std::string(keys));
        EXPECT_EQ(ScreenCopy(), start) << keys;
        EXPECT_EQ(Demo.Incidence, before.Incidence) << keys;
        EXPECT_EQ(Demo.Index, before.Index) << keys;
        EXPECT_EQ(Demo.ShowNormal, before.ShowNormal) << keys;
        EXPECT_EQ(Demo.ShowProjections, before.ShowProjections) << keys;
    }
}

TEST(CommandLoop, CtrlBreakStopsAtTheKeyRead) {
    const RunResult r = RunScript("left ctrl-break left");
    EXPECT_EQ(r.exitCode, 255);
    EXPECT_FALSE(r.ended);
    EXPECT_EQ(Demo.Incidence, 1);
}

}  // namespace
