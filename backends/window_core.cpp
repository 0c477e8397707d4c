// The window every windowed back end shows, whatever the system: see window_core.h.
// The driver (window_driver.h) only talks to its system.

#include "backends/window_core.h"

#include "screen/device.h"
#include "backends/voice_driver.h"
#include "backends/window_driver.h"
#include "demo/language.h"
#include "demo/voice.h"
#include "demo/words_device.h"
#include "keys/pc_keys.h"
#include "screen/display_scaler.h"
#include "screen/output_compose.h"
#include "screen/graphics.h"
#include "screen/present.h"
#include "screen/panel.h"

#include <deque>
#include <string>

namespace {

struct Window {
    bool open = false;
    bool shown = false;          // shown, with its first picture
    bool fullScreen = true;      // what the window is
    bool wantFullScreen = true;  // what the keys asked for (F11, Alt+Enter), applied before drawing
    OutputLayout output;         // the buffer's size, the picture's place in it, the lesson view
                                 // over it and the teacher's panel beside it (screen/output_compose.h)
    bool onPanel = false;        // the pointer went down on the panel: it is the panel's until it comes up
    int heldKey = -1;            // the panel's item whose board key is held down, -1 for none
    bool relayOut = false;       // the panel was folded or brought back: lay the output out again
    bool needWhole = true;       // the window lost its picture (shown, exposed, resized)
    bool keepsPicture = false;   // the driver shows the hidden window's picture itself (WindowKeepsPicture)
    // Everything the system has reported and ReadInput has not returned yet. Events are
    // taken from the system as soon as ReadInput runs, before anything slow: a system's
    // own queue is bounded (SDL's drops events past 65,535).
    std::deque<InputEvent> queue;
    bool textAllowed = true;     // the last key press lets its text through
    bool breakPressed = false;   // Ctrl-Break came: the read ends (never thrown through the system)
    bool cursorShown = true;
    uint64_t cursorHideAt = 0;   // full screen: when the mouse cursor goes; 0 when not due
};

Window W;

// The words device (words_device.h): the state in words said aloud once no newer state
// has come for kWordsSettleMs, total reflection's start and end at once, while the voice
// is on. Kept when the window opens: the voice may be turned on before (--voice).
struct Words {
    bool voice = false;        // the voice is on
    bool open = false;         // the voice driver is open
    bool failed = false;       // it could not be opened since the voice was turned on
    std::string state;         // the state in words as last given
    bool due = false;          // `state` not said yet
    uint64_t sayAt = 0;        // when it is said
    bool afterAtOnce = false;  // the last words said were words said at once
};

Words V;

uint64_t NowMs() { return W.open ? DriverNowMs() : 0; }

bool VoiceReady() {
    if (!V.open && !V.failed) {
        V.open = VoiceDriverOpen();
        V.failed = !V.open;
    }
    return V.open;
}

void CloseVoice() {
    if (V.open) VoiceDriverClose();
    V.open = false;
}

const char* LanguageSpoken() { return LanguageCode(SelectedLanguageIndex()); }

// The state, once its time has come. A state after words said at once waits for them;
// a newer state takes an older one's place.
void SayStateIfDue(uint64_t now) {
    if (!V.voice || !V.due || now < V.sayAt || !VoiceReady()) return;
    VoiceDriverSay(V.state.c_str(), LanguageSpoken(), V.afterAtOnce ? kVoiceQueue : kVoiceReplace);
    V.afterAtOnce = false;
    V.due = false;
}

void Push(InputEvent e) {
    e.timeMs = DriverNowMs();
    W.queue.push_back(e);
}

void PushKey(int code) { Push(InputEvent{kInputKey, code & 255, 0, 0, false, false, 0, 0}); }

InputEvent Escape() { return InputEvent{kInputKey, kKeyEscape, 0, 0, false, false, 0, DriverNowMs()}; }

// The one place a point of the window becomes a point of the picture (input.h).
void WindowToScreen(double windowX, double windowY, double* x, double* y) {
    OutputToScreen(W.output.display, windowX, windowY, x, y);
}

// The panel folded away or brought back: the picture's place changes.
void FoldPanel(bool hidden) {
    SetPanelHidden(hidden);
    W.relayOut = true;
    W.needWhole = true;
}

// A control of the panel pressed (a tap, or Enter on the keyboard's ring): folding the
// panel is the window's own; the rest is queued for the program.
void PressControl(const PanelHit& hit) {
    if (hit.action != kActionEvent) {
        FoldPanel(hit.action == kActionHide);
        return;
    }
    Push(InputEvent{kInputPanel, 0, 0, 0, true, false, 0, 0, hit.control, hit.argument});
}

// A press, move or release at a window point that is the panel's: true when it was
// (and nothing goes to the picture). A board key is held until the pointer comes up
// or leaves it.
bool PanelPointer(InputKind kind, double windowX, double windowY) {
    PanelHit hit{};
    const bool on = HitPanel(W.output.panel, windowX, windowY, &hit);
    if (kind == kInputPress) {
        if (!on) return false;
        W.onPanel = true;
        if (hit.action == kActionEvent && hit.control == kPanelBoardKey) W.heldKey = hit.item;
        PressControl(hit);
        return true;
    }
    if (!W.onPanel) return false;
    const bool off = !on || hit.item != W.heldKey;
    if (W.heldKey >= 0 && (kind == kInputRelease || off)) {
        const PanelItem& key = W.output.panel.items[static_cast<size_t>(W.heldKey)];
        Push(InputEvent{kInputPanel, 0, 0, 0, false, false, 0, 0, kPanelBoardKey, key.argument});
        W.heldKey = -1;
    }
    if (kind == kInputRelease) W.onPanel = false;
    return true;
}

// One of the panel's ring's keys (Tab, Shift+Tab, Enter, the space bar; panel.h): true
// when the panel took it. A board key pressed so is let go at once, as a tap.
bool RingTakes(RingKeyKind ring) {
    PanelHit hit{};
    const RingKey key = PanelRingKey(W.output.panel, ring, &hit);
    if (key == kRingKeyPressed) {
        PressControl(hit);
        if (hit.action == kActionEvent && hit.control == kPanelBoardKey)
            Push(InputEvent{kInputPanel, 0, 0, 0, false, false, 0, 0, hit.control, hit.argument});
    }
    return key != kRingKeyPicture;
}

// Draws what changed into the driver's buffer and has it sent. False when the window
// has nothing to draw on.
bool Present() {
    uint32_t* pixels = nullptr;
    int pitch = 0, w = 0, h = 0;
    if (!DriverFrame(&pixels, &pitch, &w, &h)) return false;
    if (W.relayOut || !OutputLayoutCurrent(W.output, w, h)) {
        LayOutOutputWhole(w, h, &W.output);
        W.relayOut = false;
        W.needWhole = true;
    }
    ScreenRect drawn[kMaxChangedRects];
    const int count = ComposeOutput(&W.output, W.needWhole, pixels, pitch, drawn, kMaxChangedRects);
    DriverPresent(drawn, count);
    MarkPresented();
    W.needWhole = false;
    return true;
}

// Whether the driver has a buffer to compose into; none of it is sent.
bool FrameAvailable() {
    uint32_t* pixels = nullptr;
    int pitch = 0, w = 0, h = 0;
    if (!DriverFrame(&pixels, &pitch, &w, &h)) return false;
    DriverPresent(nullptr, 0);
    return true;
}

// In full screen the mouse cursor shows while the mouse is used and goes once it has
// been still for kCursorStillMs; in a window it stays.
void ShowCursor(bool shown) {
    if (shown == W.cursorShown) return;
    DriverShowCursor(shown);
    W.cursorShown = shown;
}

void ShowCursorFor(bool full) {
    ShowCursor(!full);
    W.cursorHideAt = 0;
}

// Brings the window to what the keys asked for, once all the keys that came are read:
// a burst of F11 presses ends in the state its last press asks, with one change.
void ApplyFullScreen() {
    if (W.wantFullScreen == W.fullScreen) return;
    const bool full = W.wantFullScreen;
    if (!DriverSetFullScreen(full)) {
        W.wantFullScreen = W.fullScreen;
        return;
    }
    W.fullScreen = full;
    W.needWhole = true;
    ShowCursorFor(full);
}

// Ctrl-Break: the run ends at this read (input.h).
[[noreturn]] void Break() {
    W.breakPressed = false;
    DriverWriteBreak();
    throw KeyReadStop{255};
}

}  // namespace

void WindowKeyPress(const KeyPress& press, int repeats) {
    switch (press.command) {
        case kToggleFullScreen:
            if (repeats % 2 == 1) W.wantFullScreen = !W.wantFullScreen;
            break;
        case kBreak: W.breakPressed = true; break;
        case kCloseWindow: PushKey(kKeyEscape); break;
        case kNoCommand:
            for (int r = 0; r < repeats; ++r) {
                if (RingTakes(press.ring)) continue;
                for (int i = 0; i < press.count; ++i) PushKey(press.codes[i]);
            }
            break;
    }
    W.textAllowed = press.leavesText;
}

void WindowText(int code, int repeats) {
    if (!W.textAllowed || code < 0) return;
    for (int r = 0; r < repeats; ++r)
        if (code != ' ' || !RingTakes(kRingPress)) PushKey(code);
}

void WindowPointer(InputKind kind, double windowX, double windowY, bool down, bool finger) {
    if (W.output.display.w <= 0 || W.output.display.h <= 0) return;
    if (kind == kInputPress) HidePanelRing();
    if (PanelPointer(kind, windowX, windowY)) return;
    double x, y;
    WindowToScreen(windowX, windowY, &x, &y);
    // A move that another follows before it is read is seen by no one: the next takes
    // its place, so a flood of moves queues no more than the presses, releases and keys
    // between them, and a drag ends where its last move put it.
    if (kind == kInputMove && !W.queue.empty()) {
        InputEvent& last = W.queue.back();
        if (last.kind == kInputMove && last.down == down && last.finger == finger) {
            last.x = x;
            last.y = y;
            last.timeMs = DriverNowMs();
            return;
        }
    }
    Push(InputEvent{kind, 0, x, y, down, finger, 0, 0});
}

void WindowWheel(int notches) { Push(InputEvent{kInputWheel, 0, 0, 0, false, false, notches, 0}); }

void WindowMouseUsed() {
    if (!W.fullScreen) return;
    ShowCursor(true);
    W.cursorHideAt = DriverNowMs() + kCursorStillMs;
}

void WindowLostPicture() { W.needWhole = true; }

void WindowRedraw() {
    W.needWhole = true;
    Present();
}

void WindowKeepsPicture() { W.keepsPicture = true; }

void WindowClosed() { PushKey(kKeyEscape); }

bool WindowFullScreen() { return W.fullScreen; }

void WindowFrameSize(int* width, int* height) {
    *width = W.output.display.outW;
    *height = W.output.display.outH;
}

void WordsDeviceState(const std::string& utf8) {
    V.state = utf8;
    V.due = true;
    V.sayAt = NowMs() + kWordsSettleMs;
}

void WordsDeviceAtOnce(const char* utf8) {
    if (!V.voice || !VoiceReady()) return;
    VoiceDriverSay(utf8, LanguageSpoken(), kVoiceAtOnce);
    V.afterAtOnce = true;
}

void WordsDeviceVoice(bool on) {
    V.voice = on;
    V.failed = false;
    V.afterAtOnce = false;
    if (!on) {
        CloseVoice();
        return;
    }
    // Turned on: the state as it stands is said at the next wait.
    V.due = !V.state.empty();
    V.sayAt = NowMs();
}

bool DeviceOpen() {
    if (W.open) return true;
    W = Window{};
    // A window without a buffer to draw on (no memory for it) would show only black: it
    // is no screen, as when there is no display. The hidden window's buffer is asked
    // for to find out, but nothing is composed into it: the program draws its picture
    // next, and showing the window composes it whole, once.
    if (!DriverOpen() || !FrameAvailable()) return false;
    W.open = true;
    HidePanelRing();
    return true;
}

void DeviceClose() {
    CloseVoice();
    DriverClose();
    W = Window{};
}

bool ReadInput(InputEvent* event, int timeoutMs) {
    const uint64_t start = DriverNowMs();
    for (;;) {
        // Without a window nothing can ever come; Esc lets the program leave.
        if (!W.open) {
            *event = Escape();
            return true;
        }
        DriverTakeEvents();
        if (W.breakPressed) Break();
        if (!W.queue.empty()) {
            *event = W.queue.front();
            W.queue.pop_front();
            return true;
        }
        // Nothing is waiting: now the slow work, then look again.
        ApplyFullScreen();
        if (!W.shown) {
            W.shown = true;
            if (!W.keepsPicture) W.needWhole = true;
            DriverShowWindow();
            ShowCursorFor(W.fullScreen);
        }
        if ((ScreenChanged() || W.needWhole || OutputStale(W.output)) && Present()) continue;
        const uint64_t now = DriverNowMs();
        if (W.cursorHideAt != 0 && now >= W.cursorHideAt) {
            ShowCursor(false);
            W.cursorHideAt = 0;
        }
        SayStateIfDue(now);
        if (timeoutMs >= 0 && now >= start + static_cast<uint64_t>(timeoutMs)) {
            event->timeMs = now;
            return false;
        }
        // Blocks in the system until an event, the caller's time, the cursor's or the
        // state's to be said: no CPU while waiting.
        uint64_t until = timeoutMs >= 0 ? start + static_cast<uint64_t>(timeoutMs) : 0;
        if (W.cursorHideAt != 0 && (until == 0 || W.cursorHideAt < until)) until = W.cursorHideAt;
        if (V.voice && V.due && !V.failed && (until == 0 || V.sayAt < until)) until = V.sayAt;
        if (!DriverWait(until == 0 ? -1 : static_cast<int>(until - now)) && until == 0) {
            *event = Escape();
            return true;
        }
    }
}
