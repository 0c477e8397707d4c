// The window core's queue, through a driver of the test's own: what a system reports
// between two reads, and what the reads then return.

#include "screen/device.h"
#include "backends/voice_driver.h"
#include "backends/window_core.h"
#include "backends/window_driver.h"
#include "demo/demo_state.h"
#include "demo/media.h"
#include "demo/program.h"
#include "demo/update.h"
#include "keys/pc_keys.h"
#include "screen/display_scaler.h"
#include "screen/lesson_view.h"
#include "screen/output_compose.h"
#include "screen/palette.h"
#include "screen/panel.h"
#include "demo/language.h"
#include "demo/voice.h"
#include "demo/words_device.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1280, kHeight = 960;  // the 4:3 picture fills it: two window columns a picture column
int Width = kWidth, Height = kHeight;        // the window's buffer, as a test sets it

// What the system reports at the next DriverTakeEvents, once.
std::function<void()> Reports;
std::vector<uint32_t> Frame(static_cast<size_t>(kWidth) * kHeight);
int Presents = 0;  // DriverPresent calls with something to send
int Waits = 0;     // DriverWait calls: the window had nothing more to do
uint64_t Now = 0;  // the driver's clock, as a test moves it
std::vector<int> WaitedFor;  // each DriverWait's time out
bool ClockRuns = false;      // a wait moves the clock on by its time out, as a sleep would

// What the voice driver was told, one line each: "open", "say U TEXT" (U: q for
// kVoiceQueue, r for kVoiceReplace, a for kVoiceAtOnce), "close".
std::vector<std::string> Voiced;
bool VoiceOpens = true;  // whether the voice driver opens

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
uint64_t DriverNowMs() { return Now; }
void DriverTakeEvents() {
    std::function<void()> now;
    now.swap(Reports);
    if (now) now();
}
bool DriverWait(int timeoutMs) {
    ++Waits;
    WaitedFor.push_back(timeoutMs);
    if (ClockRuns && timeoutMs > 0) Now += static_cast<uint64_t>(timeoutMs);
    return true;
}
void DriverShowWindow() {}
bool DriverFrame(uint32_t** pixels, int* pitchPixels, int* width, int* height) {
    Frame.resize(static_cast<size_t>(Width) * Height);
    *pixels = Frame.data();
    *pitchPixels = Width;
    *width = Width;
    *height = Height;
    return true;
}
void DriverPresent(const ScreenRect*, int count) { Presents += count > 0; }
bool DriverSetFullScreen(bool) { return true; }
void DriverShowCursor(bool) {}
void DriverWriteBreak() {}

bool VoiceDriverOpen() {
    Voiced.push_back(VoiceOpens ? "open" : "open failed");
    return VoiceOpens;
}
void VoiceDriverSay(const char* utf8, const char* language, VoiceUrgency urgency) {
    Voiced.push_back(std::string("say ") + "qra"[urgency] + " " + language + " " + utf8);
}
void VoiceDriverClose() { Voiced.push_back("close"); }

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

// Two taps on the panel's lists read in one go (a busy machine, or taps 0 ms apart):
// the second is carried out with the medium the first chose, as if read one by one,
// not with the one the panel showed when both were reported.
TEST(WindowCore, PanelTapsReadTogetherAreTakenAsTheyAreCarriedOut) {
    struct Row {
        const char* name;
        int upper, lower;  // the media tapped in each list; -1 for none
        bool lowerFirst;   // the lower list tapped first
        bool restartFirst;
        double index;
        int named[2];
    } rows[] = {
        {"vetro above, then acqua below", kVetro, kAcqua, false, false, 1.33 / 1.50, {kVetro, kAcqua}},
        {"acqua below, then vetro above", kVetro, kAcqua, true, false, 1.33 / 1.50, {kVetro, kAcqua}},
        {"Ricomincia, then diamante below", -1, kDiamante, false, true, 2.42, {kAria, kDiamante}},
    };
    for (const Row& r : rows) {
        StartUp();
        ChooseMedia(kAcqua, kVetro);  // named before the taps: what a stale panel would pair with
        static const Row* row;
        row = &r;
        // The first read presents (the panel laid out as shown); the taps come at the next.
        Reports = [] {
            Reports = [] {
                PanelLayout p;
                LayOutPanel(kWidth, kHeight, &p);
                const auto tap = [&p](int argument) {
                    for (const PanelItem& it : p.items) {
                        if (it.role == (argument == -2 ? kRoleRestart : kRoleMedium) &&
                            (argument == -2 || it.argument == argument)) {
                            const double x = it.r.x + it.r.w / 2.0, y = it.r.y + it.r.h / 2.0;
                            WindowPointer(kInputPress, x, y, true, false);
                            WindowPointer(kInputRelease, x, y, false, false);
                            return;
                        }
                    }
                    ADD_FAILURE() << "no panel item for " << argument;
                };
                if (row->restartFirst) tap(-2);
                const int upper = row->upper, lower = row->lower >= 0 ? kPanelMediaBase + row->lower : -1;
                for (const int a : row->lowerFirst ? std::vector<int>{lower, upper} : std::vector<int>{upper, lower})
                    if (a >= 0) tap(a);
                PcKey esc;
                esc.kind = kCharacterKey;
                esc.value = kKeyEscape;
                WindowKeyPress(PcKeyPress(esc), 1);
            };
        };
        CommandLoop();
        EXPECT_EQ(Demo.Index, r.index) << r.name;
        EXPECT_EQ(Demo.Upper, r.named[0]) << r.name;
        EXPECT_EQ(Demo.Lower, r.named[1]) << r.name;
        ShutDown();
        ResetDemoState();
    }
}

namespace {

// The help's walk through the window: what each presentation showed.
struct HelpWalk {
    int phase = 0, presentsSeen = 0, takes = 0;
    std::vector<uint32_t> start, shown, after;
    double incidence = 0;
};
HelpWalk Walk;

void Tap(double x, double y) {
    WindowPointer(kInputPress, x, y, true, false);
    WindowPointer(kInputRelease, x, y, false, false);
}

void Escape() {
    PcKey esc;
    esc.kind = kCharacterKey;
    esc.value = kKeyEscape;
    WindowKeyPress(PcKeyPress(esc), 1);
}

// At each look for events: once a new picture is shown, the next step. Aiuto is
// tapped, then the help (over the disc, where a tap would otherwise turn the ray).
void HelpSteps() {
    Reports = HelpSteps;
    if (++Walk.takes > 1000) {
        ADD_FAILURE() << "the walk stopped in phase " << Walk.phase;
        Escape();
        Walk.phase = 9;
        return;
    }
    if (Presents == Walk.presentsSeen || Walk.phase >= 3) return;
    Walk.presentsSeen = Presents;
    PanelLayout p;
    LayOutPanel(Width, Height, &p);
    if (Walk.phase == 0) {
        Walk.start = Frame;
        for (const PanelItem& it : p.items)
            if (it.role == kRoleHelp) Tap(it.r.x + it.r.w / 2.0, it.r.y + it.r.h / 2.0);
        Walk.phase = 1;
    } else if (Walk.phase == 1 && HelpShown()) {
        Walk.shown = Frame;
        DisplayLayout d;
        LayOutOutput(Width, Height, &p, &d);
        Tap(d.x + d.w * 0.3, d.y + d.h * 0.3);
        Walk.phase = 2;
    } else if (Walk.phase == 2 && !HelpShown()) {
        Walk.after = Frame;
        Walk.incidence = Demo.Incidence;
        Escape();
        Walk.phase = 3;
    }
}

}  // namespace

// Aiuto in the window: the help drawn over the picture; a tap on it closes it, turns no
// ray, and leaves the window as it was.
TEST(WindowCore, HelpShownByAiutoAndClosedByATap) {
    Walk = HelpWalk{};
    Presents = 0;
    Reports = HelpSteps;
    StartUp();
    CommandLoop();
    ASSERT_EQ(Walk.phase, 3);
    EXPECT_EQ(Walk.incidence, 0) << "the tap on the help turned the ray";
    EXPECT_FALSE(Walk.shown == Walk.start) << "the help did not show";
    EXPECT_TRUE(Walk.after == Walk.start) << "once closed, the window is not as it was";
    // Over the picture: the media's blue is gone from its middle.
    PanelLayout p;
    DisplayLayout d;
    LayOutOutput(Width, Height, &p, &d);
    const size_t middle = static_cast<size_t>(d.y + d.h / 4) * Width + d.x + d.w / 2 + 40;
    EXPECT_NE(Walk.shown[middle], Walk.start[middle]) << "the help left the upper medium showing";
    ShutDown();
    ResetDemoState();
}

// The window composed as it goes, a few changed rectangles at each key, ends with the
// picture composed whole for the state it reached: in the lesson view (whose pieces move
// with the rays, its texts, its palette) as in the classic one, the panel beside both.
struct Step {
    enum Kind { kArrow, kLetter, kTap } kind;
    int value;     // kArrow: a PcCursorKey; kLetter: the character; kTap: a PanelRole
    int argument;  // kTap: the item's argument
};

std::vector<Step> Arrows(PcCursorKey key, int times) { return std::vector<Step>(static_cast<size_t>(times), {Step::kArrow, key, 0}); }

std::vector<Step> Steps(std::vector<std::vector<Step>> parts) {
    std::vector<Step> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

std::vector<Step> Fed;
size_t NextStep = 0;
int WaitsFed = -1;

// One step each time the window has done all it had to and waits, so that it presents
// between them; Esc after the last.
void Feed() {
    Reports = Feed;
    if (NextStep > Fed.size() || Waits == WaitsFed) return;
    WaitsFed = Waits;
    PcKey key;
    if (NextStep == Fed.size()) {
        key.kind = kCharacterKey;
        key.value = kKeyEscape;
        WindowKeyPress(PcKeyPress(key), 1);
        ++NextStep;
        return;
    }
    const Step step = Fed[NextStep++];
    if (step.kind == Step::kArrow) {
        key.kind = kCursorKey;
        key.value = step.value;
        WindowKeyPress(PcKeyPress(key), 1);
    } else if (step.kind == Step::kLetter) {
        WindowKeyPress(PcKeyPress(key), 1);
        WindowText(step.value, 1);
    } else {
        // A tap on the panel's item as the window lays it out now.
        PanelLayout p;
        LayOutPanel(Width, Height, &p);
        bool found = false;
        for (const PanelItem& it : p.items) {
            if (it.role != step.value || it.argument != step.argument) continue;
            const double x = it.r.x + it.r.w / 2.0, y = it.r.y + it.r.h / 2.0;
            WindowPointer(kInputPress, x, y, true, false);
            WindowPointer(kInputRelease, x, y, false, false);
            found = true;
            break;
        }
        EXPECT_TRUE(found) << "no panel item of role " << step.value << " and argument " << step.argument;
    }
}

TEST(WindowCore, APictureComposedKeyByKeyIsThePictureComposedWhole) {
    struct Row {
        const char* name;
        int width, height;
        bool lesson;
        std::vector<Step> steps;
    };
    const Step normal{Step::kLetter, 'N', 0}, projections{Step::kLetter, 'P', 0};
    const auto tap = [](PanelRole role, int argument) { return Step{Step::kTap, role, argument}; };
    const Row rows[] = {
        {"lesson, water into air, to the critical angle and past it", 1920, 1080, true,
         Steps({{tap(kRoleMedium, kAcqua), tap(kRoleMedium, kPanelMediaBase + kAria)}, Arrows(kPcLeft, 52), {normal},
                Arrows(kPcRight, 70)})},
        {"lesson, the index stepped through 1, the palettes and a language", 1366, 768, true,
         Steps({Arrows(kPcLeft, 30), Arrows(kPcUp, 12), {tap(kRolePalette, kPaperPalette), projections}, Arrows(kPcDown, 14),
                {tap(kRoleLanguage, 1), tap(kRolePalette, kProjectorPalette)}, Arrows(kPcRight, 9)})},
        {"the view switched on and off while the ray moves", 1920, 1200, false,
         Steps({Arrows(kPcLeft, 10), {tap(kRoleLesson, 0)}, Arrows(kPcLeft, 10), {tap(kRoleLesson, 0)}, Arrows(kPcLeft, 5),
                {tap(kRoleLesson, 0)}, Arrows(kPcRight, 3)})},
        {"classic, the same keys", 1920, 1080, false,
         Steps({{tap(kRoleMedium, kVetro)}, Arrows(kPcLeft, 45), {normal, projections}, Arrows(kPcRight, 90)})},
    };
    for (const Row& r : rows) {
        Width = r.width;
        Height = r.height;
        SetLessonShown(r.lesson);
        StartUp();
        Fed = r.steps;
        NextStep = 0;
        Presents = 0;
        WaitsFed = -1;
        Reports = Feed;
        CommandLoop();
        Reports = nullptr;
        EXPECT_GT(Presents, static_cast<int>(r.steps.size()) / 2) << r.name << ": the window presented as it went, " << Presents << " presents, " << NextStep << " steps of " << r.steps.size();
        // The buffer as the window last presented it, against the output composed whole.
        std::vector<uint32_t> whole(static_cast<size_t>(Width) * Height, 0);
        OutputLayout output;
        LayOutOutputWhole(Width, Height, &output);
        ScreenRect drawn[4];
        ComposeOutput(&output, true, whole.data(), Width, drawn, 4);
        size_t differ = 0, first = 0;
        for (size_t i = 0; i < whole.size(); ++i)
            if (whole[i] != Frame[i] && differ++ == 0) first = i;
        EXPECT_EQ(differ, 0u) << r.name << ": " << differ << " pixels differ, first at (" << first % Width << ", "
                              << first / Width << ")";
        ShutDown();
        ResetDemoState();
        SetLessonShown(false);
        SelectPalette(kClassicPalette);
        SelectLanguage(kDefaultLanguage);
    }
    Width = kWidth;
    Height = kHeight;
}

namespace {

// What the reads return, one word each: K and the code for a key, C and the control,
// argument and + or - (down or up) for the panel, P and R for the pointer.
std::string ReadEvents() {
    std::string got;
    InputEvent e;
    while (ReadInput(&e, 0)) {
        if (e.kind == kInputKey) got += "K" + std::to_string(e.code);
        if (e.kind == kInputPanel)
            got += "C" + std::to_string(e.control) + ":" + std::to_string(e.argument) + (e.down ? "+" : "-");
        if (e.kind == kInputPress) got += "P";
        if (e.kind == kInputRelease) got += "R";
        got += ' ';
    }
    return got;
}

void PressKey(PcKeyKind kind, int value, bool shift) {
    PcKey key;
    key.kind = kind;
    key.value = value;
    key.shift = shift;
    WindowKeyPress(PcKeyPress(key), 1);
}

void Tab(int times, bool shift = false) {
    for (int i = 0; i < times; ++i) PressKey(kCharacterKey, kKeyTab, shift);
}

void Enter() { PressKey(kCharacterKey, kKeyEnter, false); }

void Space() {
    PressKey(kOrdinaryKey, 0, false);
    WindowText(' ', 1);
}

// The Tabs from no ring to a control of the window's layout.
int TabsTo(PanelRole role, int argument) {
    PanelLayout p;
    LayOutPanel(kWidth, kHeight, &p);
    int n = 0;
    for (const PanelItem& it : p.items) {
        if (it.role == kRoleTitle || it.role == kRoleCriticalText || it.role == kRoleHelpCard) continue;
        ++n;
        if (it.role == role && it.argument == argument) return n;
    }
    ADD_FAILURE() << "no control of role " << role << " and argument " << argument;
    return 0;
}

}  // namespace

// The panel's keys in the window: Tab and Shift+Tab move the ring and queue nothing; Enter
// or Space on it queue what a tap on its control queues, a board key pressed and let go;
// without the ring, or after a press of the pointer hid it, they are keys as ever.
TEST(WindowCore, TheRingsKeysQueueWhatATapQueues) {
    StartUp();  // the window open, the panel's view as the program sets it
    PublishPanel();
    struct Row {
        const char* name;
        std::function<void()> reports;
        std::string expected;
    };
    const int n = TabsTo(kRoleBoardKey, kBoardNormal), voice = TabsTo(kRoleVoice, 0);
    const std::string normal = std::to_string(kPanelBoardKey) + ":" + std::to_string(kBoardNormal);
    const Row rows[] = {
        {"Enter without the ring", [] { Enter(); }, "K13 "},
        {"Space without the ring", [] { Space(); }, "K32 "},
        {"Tab and Enter: the upper list's first medium", [] { Tab(1); Enter(); },
         "C" + std::to_string(kPanelUpperMedium) + ":0+ "},
        {"Tabs to N, then Space: pressed and let go", [n] { Tab(n); Space(); }, "C" + normal + "+ C" + normal + "- "},
        {"Tabs to Voce, Enter twice", [voice] { Tab(voice); Enter(); Enter(); },
         "C" + std::to_string(kPanelVoice) + ":" + std::to_string(kVoiceToggle) + "+ C" + std::to_string(kPanelVoice) + ":" +
             std::to_string(kVoiceToggle) + "+ "},
        {"a press on the picture hides the ring", [] {
             Tab(2);
             WindowPointer(kInputPress, kWidth / 2.0, kHeight / 2.0, true, false);
             WindowPointer(kInputRelease, kWidth / 2.0, kHeight / 2.0, false, false);
             Enter();
         },
         "P R K13 "},
        {"Tab, Shift+Tab: the ring moves, nothing is queued", [] { Tab(3); Tab(1, true); }, ""},
    };
    ReadEvents();  // shown and laid out
    for (const Row& row : rows) {
        HidePanelRing();
        Reports = row.reports;
        EXPECT_EQ(ReadEvents(), row.expected) << row.name;
    }
    // Shift+Tab from none is Nascondi, the last control: Enter folds the panel (the
    // window's own doing, nothing queued), and Enter again on the handle opens it.
    HidePanelRing();
    Reports = [] { Tab(1, true); Enter(); };
    EXPECT_EQ(ReadEvents(), "");
    EXPECT_TRUE(PanelHidden()) << "Enter on Nascondi";
    Reports = [] { Enter(); };
    EXPECT_EQ(ReadEvents(), "");
    EXPECT_FALSE(PanelHidden()) << "Enter on the handle";
    ShutDown();
    ResetDemoState();
}

// The voice in the window: the state said once no newer state has come for
// kWordsSettleMs, the window waking for it without looking more often; words said at
// once said at once, the state after them waiting for them; nothing while the voice is
// off, and the state as it stands once it is turned on again; a voice that cannot be
// opened tried once and the window waits as without one.
TEST(WindowCore, TheStateIsSaidOnceTheKeysStopAndTotalReflectionAtOnce) {
    Voiced.clear();
    WaitedFor.clear();
    Now = 10000;
    ClockRuns = true;
    VoiceOpens = true;
    WordsDeviceVoice(false);
    ASSERT_TRUE(DeviceOpen());
    InputEvent e;
    ReadInput(&e, 0);
    struct Step {
        const char* name;
        std::function<void()> given;  // what the words device is given, the clock moved
        int readMs;                   // then one read of this time out
        std::vector<std::string> said;
        std::vector<int> waits;       // the read's waits
    };
    const Step steps[] = {
        {"a state while the voice is off: nothing said, no wake", [] { WordsDeviceState("z"); }, 1000, {}, {1000}},
        {"the voice on: the state as it stands, at once", [] { WordsDeviceVoice(true); }, 100, {"open", "say r it z"},
         {100}},
        {"a state: said kWordsSettleMs later", [] { WordsDeviceState("a"); }, 600, {"say r it a"},
         {kWordsSettleMs, 600 - kWordsSettleMs}},
        {"two states 200 ms apart: the second alone, 500 ms after it",
         [] {
             WordsDeviceState("b");
             Now += 200;
             WordsDeviceState("c");
         },
         800, {"say r it c"}, {kWordsSettleMs, 800 - kWordsSettleMs}},
        {"total reflection at once, the state after it", [] {
             WordsDeviceAtOnce("riflessione totale");
             WordsDeviceState("d");
         },
         600, {"say a it riflessione totale", "say q it d"}, {kWordsSettleMs, 600 - kWordsSettleMs}},
        {"the voice off: nothing said, no wake", [] {
             WordsDeviceVoice(false);
             WordsDeviceState("e");
         },
         1000, {"close"}, {1000}},
        {"on again: the state as it stands at once", [] { WordsDeviceVoice(true); }, 100, {"open", "say r it e"}, {100}},
        {"a voice that cannot be opened: tried once", [] {
             WordsDeviceVoice(false);
             VoiceOpens = false;
             WordsDeviceVoice(true);
             WordsDeviceState("f");
             WordsDeviceAtOnce("riflessione totale");
         },
         1000, {"close", "open failed"}, {1000}},
    };
    for (const Step& step : steps) {
        Voiced.clear();
        step.given();
        WaitedFor.clear();
        EXPECT_FALSE(ReadInput(&e, step.readMs)) << step.name << ": an input came";
        EXPECT_EQ(Voiced, step.said) << step.name;
        EXPECT_EQ(WaitedFor, step.waits) << step.name << ": the waits";
    }
    WordsDeviceVoice(false);
    VoiceOpens = true;
    DeviceClose();
    ClockRuns = false;
    Now = 0;
}

