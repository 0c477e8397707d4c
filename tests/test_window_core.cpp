// The window core's queue, through a driver of the test's own: what a system reports
// between two reads, and what the reads then return.

#include "screen/device.h"
#include "backends/window_core.h"
#include "backends/window_driver.h"
#include "screen/panel.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1280, kHeight = 960;  // the 4:3 picture fills it: two window columns a picture column

// What the system reports at the next DriverTakeEvents, once.
std::function<void()> Reports;
std::vector<uint32_t> Frame(static_cast<size_t>(kWidth) * kHeight);

// One letter per event read: P press, M move, R release, K key, W wheel, C a panel
// control; a move with
// the x of its point.
std::string ReadAll() {
    std::string got;
    InputEvent e;
    while (ReadInput(&e, 0)) {
        switch (e.kind) {
            case kInputPress: got += "P"; break;
            case kInputMove: got += "M" + std::to_string(static_cast<int>(e.x)); break;
            case kInputRelease: got += "R"; break;
            case kInputKey: got += "K"; break;
            case kInputWheel: got += "W"; break;
            case kInputPanel: got += "C"; break;
        }
        got += ' ';
    }
    return got;
}

void Key() {
    PcKey key;
    key.kind = kCursorKey;
    key.value = kPcLeft;
    WindowKeyPress(PcKeyPress(key), 1);
}

void Press() { WindowPointer(kInputPress, 100.5, 100.5, true, false); }
void Move(int x) { WindowPointer(kInputMove, 2 * x + 1, 100.5, true, false); }
void Release() { WindowPointer(kInputRelease, 100.5, 100.5, false, false); }

}  // namespace

bool DriverOpen() { return true; }
void DriverClose() {}
uint64_t DriverNowMs() { return 0; }
void DriverTakeEvents() {
    std::function<void()> now;
    now.swap(Reports);
    if (now) now();
}
bool DriverWait(int) { return true; }
void DriverShowWindow() {}
bool DriverFrame(uint32_t** pixels, int* pitchPixels, int* width, int* height) {
    *pixels = Frame.data();
    *pitchPixels = kWidth;
    *width = kWidth;
    *height = kHeight;
    return true;
}
void DriverPresent(const ScreenRect*, int) {}
bool DriverSetFullScreen(bool) { return true; }
void DriverShowCursor(bool) {}
void DriverWriteBreak() {}

TEST(WindowCore, MovesNoOneReadMergeIntoTheLastBeforeAPressReleaseKeyOrWheel) {
    struct Row {
        const char* name;
        std::function<void()> reports;
        std::string expected;
    };
    const Row rows[] = {
        {"a drag's moves: only the last", [] { Press(); Move(110); Move(120); Move(130); Release(); }, "P M130 R "},
        {"a key parts the moves", [] { Press(); Move(110); Key(); Move(120); Move(121); }, "P M110 K K M121 "},
        {"a wheel parts the moves", [] { Press(); Move(110); WindowWheel(1); Move(120); }, "P M110 W M120 "},
        {"a release and a press part them",
         [] { Press(); Move(110); Release(); Press(); Move(120); Move(125); Release(); }, "P M110 R P M125 R "},
        {"a finger's move is not the mouse's",
         [] { Move(110); WindowPointer(kInputMove, 241, 100.5, true, true); }, "M110 M120 "},
        {"a flood of moves", [] { Press(); for (int i = 0; i < 200000; ++i) Move(i % 600); Release(); }, "P M199 R "},
    };
    SetPanelEnabled(false);  // the whole window is the picture: every point is the picture's
    ASSERT_TRUE(DeviceOpen());
    ReadAll();  // the window is shown and laid out: the pointer has a picture to point at
    for (const Row& row : rows) {
        Reports = row.reports;
        EXPECT_EQ(ReadAll(), row.expected) << row.name;
    }
    DeviceClose();
    SetPanelEnabled(true);
}

TEST(WindowCore, AMoveAlreadyReadIsNotTakenBack) {
    SetPanelEnabled(false);
    ASSERT_TRUE(DeviceOpen());
    ReadAll();
    Reports = [] { Press(); Move(110); };
    InputEvent e;
    ASSERT_TRUE(ReadInput(&e, 0));
    ASSERT_TRUE(ReadInput(&e, 0));
    EXPECT_EQ(e.kind, kInputMove);
    Reports = [] { Move(120); Release(); };
    EXPECT_EQ(ReadAll(), "M120 R ");
    DeviceClose();
    SetPanelEnabled(true);
}
