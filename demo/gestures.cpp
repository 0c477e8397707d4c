#include "demo/gestures.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <string>

#include "demo/demo_state.h"
#include "demo/labels.h"
#include "demo/update.h"
#include "optics/optics_math.h"
#include "keys/input.h"
#include "keys/pc_keys.h"
#include "turtle/turtle.h"

namespace {

constexpr int kMinButtonWidth = 24;
constexpr int kMinButtonHeight = 16;
constexpr int kIncidenceLimit = 89;

enum class Held { kNothing, kDisc, kButton };

struct Gesture {
    Held held = Held::kNothing;
    bool released = false;   // a drag's pointer came up: the ray still goes where it came up
    ButtonId button = kButtonLeft;
    bool onPanel = false;    // the held button is a board key of the panel, let go by the panel
    uint64_t pressedAt = 0;  // when the button went down
    uint64_t nextRepeat = 0; // when a held arrow button repeats
    bool ended = false;      // a held "U_scita" gave its U
    double x = 0, y = 0;     // the pointer of a drag
    uint64_t now = 0;        // the time of the last input read
};

Gesture G;
std::deque<Command> Pending;  // what gestures stand for, still to give
bool PairOpen = false;        // the device's last key was a 0: its scan code comes next

void PushKey(int code) { Pending.push_back({kCommandKey, code}); }

void PushArrow(int scan) {
    PushKey(0);
    PushKey(scan);
}

void Give(ButtonId button) {
    switch (button) {
        case kButtonLeft: PushArrow(kScanLeft); break;
        case kButtonRight: PushArrow(kScanRight); break;
        case kButtonUp: PushArrow(kScanUp); break;
        case kButtonDown: PushArrow(kScanDown); break;
        case kButtonNormal: PushKey('N'); break;
        case kButtonProjections: PushKey('P'); break;
        case kButtonEnd: PushKey('U'); break;
        case kButtonCount: break;
    }
}

static_assert(int(kButtonLeft) == kBoardLeft && int(kButtonRight) == kBoardRight && int(kButtonUp) == kBoardUp &&
                  int(kButtonDown) == kBoardDown && int(kButtonNormal) == kBoardNormal &&
                  int(kButtonProjections) == kBoardProjections,
              "the panel's board keys are the legend's buttons");

bool Repeats(ButtonId button) { return button <= kButtonDown; }

// "U_scita" lit while held, as a toggle that is on.
void HoldEnd(bool held) {
    if (Demo.EndHeld == held) return;
    Pending.push_back({kCommandEndLit, held ? 1 : 0});
}

// A button goes down: it gives its codes at once (but "U_scita"), and is held.
void HoldButton(ButtonId button, bool onPanel) {
    G.held = Held::kButton;
    G.button = button;
    G.onPanel = onPanel;
    G.pressedAt = G.now;
    G.nextRepeat = G.now + kRepeatDelayMs;
    G.ended = false;
    if (button == kButtonEnd) {
        HoldEnd(true);
    } else {
        Give(button);
    }
}

// Whatever button was held is let go; "U_scita" let go before its U goes dark again.
void LetGo() {
    if (G.held == Held::kButton && G.button == kButtonEnd && !G.ended) HoldEnd(false);
    G.held = Held::kNothing;
}

bool Inside(const ScreenRect& r, double x, double y) { return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h; }

// The screen point's offset from the centre of the picture's centre pixel, (320, 175).
double OffsetX(double x) { return x - (TurtleHomeX + 0.5); }
double OffsetY(double y) { return y - (TurtleHomeY + 0.5); }

// Inside the ring: within RayLength + 1 across, that times the aspect down.
bool OnDisc(double x, double y) {
    const double r = Demo.RayLength + 1, dx = OffsetX(x) / r, dy = OffsetY(y) / (r * TurtleAspect);
    return dx * dx + dy * dy <= 1;
}

ScreenRect Box(CaptionId id, const char* text) {
    const Caption& c = CaptionOf(id);
    return TextBoxIn(kFontSmall, c.size, c.x, c.y, text);
}

// One half of a legend entry "Left-Right": the first half ends, the second begins, in
// the middle of the hyphen.
ScreenRect Half(CaptionId id, bool second) {
    const char* text = CaptionOf(id).text;
    const char* hyphen = std::strchr(text, '-');
    const ScreenRect whole = Box(id, text);
    if (hyphen == nullptr) return whole;
    const std::string before(text, static_cast<size_t>(hyphen - text));
    const int upTo = Box(id, before.c_str()).w, past = Box(id, (before + "-").c_str()).w;
    const int split = whole.x + (upTo + past) / 2;
    return second ? ScreenRect{split, whole.y, whole.x + whole.w - split, whole.h}
                  : ScreenRect{whole.x, whole.y, split - whole.x, whole.h};
}

// At least kMinButtonWidth x kMinButtonHeight: a half grows away from its hyphen, a
// whole entry on both sides.
ScreenRect Grown(ScreenRect r, int side) {  // side: -1 grows left, +1 right, 0 both
    if (r.w < kMinButtonWidth) {
        const int more = kMinButtonWidth - r.w;
        r.x -= side < 0 ? more : side > 0 ? 0 : more / 2;
        r.w = kMinButtonWidth;
    }
    if (r.h < kMinButtonHeight) {
        r.y -= (kMinButtonHeight - r.h) / 2;
        r.h = kMinButtonHeight;
    }
    return r;
}

void Press(double x, double y) {
    LetGo();
    if (OnDisc(x, y)) {
        G.held = Held::kDisc;
        G.released = false;
        G.x = x;
        G.y = y;
        return;
    }
    for (int b = 0; b < kButtonCount; ++b) {
        if (!Inside(ButtonArea(static_cast<ButtonId>(b)), x, y)) continue;
        HoldButton(static_cast<ButtonId>(b), false);
        return;
    }
}

void Move(double x, double y) {
    if (G.held == Held::kDisc && !G.released) {
        G.x = x;
        G.y = y;
    } else if (G.held == Held::kButton && !G.onPanel && !Inside(ButtonArea(G.button), x, y)) {
        LetGo();  // slid off the button: no repeat, no U
    }
}

void Release(double x, double y) {
    if (G.held == Held::kDisc) {
        Move(x, y);
        G.released = true;
    } else if (!(G.held == Held::kButton && G.onPanel)) {
        LetGo();
    }
}

// A control of the panel: the board keys as the legend's buttons, the rest as the
// commands they name. A device may report anything: what names no control does nothing,
// and the command loop checks the arguments.
void PanelPress(const InputEvent& e) {
    if (e.control == kPanelBoardKey) {
        if (e.argument < 0 || e.argument >= kBoardKeyCount) return;
        if (e.down) {
            LetGo();
            HoldButton(static_cast<ButtonId>(e.argument), true);
        } else if (G.held == Held::kButton && G.onPanel && G.button == e.argument) {
            LetGo();
        }
        return;
    }
    if (!e.down) return;
    switch (e.control) {
        case kPanelMedia: Pending.push_back({kCommandMedia, e.argument}); break;
        case kPanelUpperMedium: Pending.push_back({kCommandUpperMedium, e.argument}); break;
        case kPanelLowerMedium: Pending.push_back({kCommandLowerMedium, e.argument}); break;
        case kPanelView: Pending.push_back({kCommandView, e.argument}); break;
        case kPanelVoice: Pending.push_back({kCommandVoice, e.argument}); break;
        case kPanelCritical: {
            // By single arrow commands, as the keys would bring it there.
            const int target = CriticalIncidence();
            for (int a = static_cast<int>(Demo.Incidence); a < target; ++a) PushArrow(kScanLeft);
            for (int a = static_cast<int>(Demo.Incidence); a > target; --a) PushArrow(kScanRight);
            break;
        }
        case kPanelRestart: Pending.push_back({kCommandRestart, 0}); break;
        case kPanelLanguage: Pending.push_back({kCommandLanguage, e.argument}); break;
        case kPanelPalette: Pending.push_back({kCommandPalette, e.argument}); break;
        case kPanelHelp: Pending.push_back({kCommandHelp, kHelpToggle}); break;
        default: break;
    }
}

// Milliseconds until a held button has something to give; -1 when nothing waits.
int Timeout() {
    if (G.held != Held::kButton) return -1;
    uint64_t due;
    if (Repeats(G.button)) {
        due = G.nextRepeat;
    } else if (G.button == kButtonEnd && !G.ended) {
        due = G.pressedAt + kEndHoldMs;
    } else {
        return -1;
    }
    return due > G.now ? static_cast<int>(due - G.now) : 0;
}

void Tick() {
    if (G.held != Held::kButton) return;
    if (Repeats(G.button)) {
        // As a held key repeats: at its pace, never in a burst to catch up.
        if (G.nextRepeat <= G.now) {
            Give(G.button);
            G.nextRepeat = std::max(G.nextRepeat + kRepeatMs, G.now + 1);
        }
    } else if (G.button == kButtonEnd && !G.ended && G.now >= G.pressedAt + kEndHoldMs) {
        // Stays lit: the run ends on this U.
        G.ended = true;
        Give(kButtonEnd);
    }
}

}  // namespace

int PointedIncidence(double x, double y) {
    const double dx = OffsetX(x), dy = OffsetY(y);
    // A device may report anything; a point that is no point leaves the ray alone.
    if ((dx == 0 && dy == 0) || !std::isfinite(dx) || !std::isfinite(dy)) return static_cast<int>(Demo.Incidence);
    if (dy > 0) return RefractedIncidence(RadToDeg(std::atan2(dx, dy / TurtleAspect)));
    // A heading h moves (sin h, -cos h * aspect) on the screen; the incident ray of
    // incidence a points at heading -a: in the upper medium (and on the boundary) the
    // ray points at the pointer.
    const double heading = RadToDeg(std::atan2(dx, -dy / TurtleAspect));
    const double a = std::round(-heading);  // halves away from zero
    return static_cast<int>(std::max<double>(-kIncidenceLimit, std::min<double>(kIncidenceLimit, a)));
}

int RefractedIncidence(double angle) {
    if (!std::isfinite(angle)) return static_cast<int>(Demo.Incidence);
    const int side = angle < 0 ? -1 : 1;
    const double want = std::fabs(angle);
    // The refracted angle grows with the incidence; the search runs over the whole
    // degrees that refract, by the comparison the update decides with. Past the last
    // refracted ray the nearest is that last one: below the boundary a finger never
    // reaches total reflection, whose rays would vanish into the boundary at 89.
    int best = 0;
    double bestGap = HUGE_VAL;
    for (int a = 0; a <= kIncidenceLimit && a < Demo.Critical; ++a) {
        const double gap = std::fabs(std::fabs(RefractionAngle(a, Demo.Index)) - want);
        if (gap <= bestGap) {  // a tie goes to the larger incidence, away from zero
            best = a;
            bestGap = gap;
        }
    }
    return side * best;
}

ScreenRect ButtonArea(ButtonId button) {
    switch (button) {
        case kButtonLeft: return Grown(Half(kLeftRightKeys, false), -1);
        case kButtonRight: return Grown(Half(kLeftRightKeys, true), +1);
        case kButtonUp: return Grown(Half(kUpDownKeys, false), -1);
        case kButtonDown: return Grown(Half(kUpDownKeys, true), +1);
        case kButtonNormal: return Grown(Box(kNormalKey, CaptionOf(kNormalKey).text), 0);
        case kButtonProjections: return Grown(Box(kProjectionsKey, CaptionOf(kProjectionsKey).text), 0);
        case kButtonEnd: return Grown(Box(kEndKey, CaptionOf(kEndKey).text), 0);
        case kButtonCount: break;
    }
    return {0, 0, 0, 0};
}

void ResetGestures() {
    G = Gesture{};
    Pending.clear();
    PairOpen = false;
}

namespace {

// What a device reported, but a key: into the gesture under way, or into commands.
void Take(const InputEvent& e) {
    switch (e.kind) {
        case kInputKey: break;
        case kInputPress:
            if (HelpShown()) {
                LetGo();
                Pending.push_back({kCommandHelp, kHelpDismiss});
            } else {
                Press(e.x, e.y);
            }
            break;
        case kInputMove:
            if (e.down) Move(e.x, e.y);
            break;
        case kInputRelease: Release(e.x, e.y); break;
        case kInputWheel: {
            const int notches = std::min(std::max(e.notches, -kMaxWheelNotches), kMaxWheelNotches);
            for (int i = 0; i < std::abs(notches); ++i) PushArrow(notches > 0 ? kScanUp : kScanDown);
            break;
        }
        case kInputPanel: PanelPress(e); break;
    }
}

}  // namespace

// A key's pair of codes from the device is never parted: after a 0 its scan code is
// the next command, read before anything a gesture has still to give (input.h: it
// comes without waiting); and gestures add commands only as input is read, a pair of
// codes whole at once.
Command ReadCommand() {
    for (;;) {
        if (!PairOpen && !Pending.empty()) {
            const Command c = Pending.front();
            Pending.pop_front();
            return c;
        }
        if (!PairOpen && G.held == Held::kDisc) {
            // One degree at a time, each its arrow command, until the ray lies on the pointer.
            const int target = PointedIncidence(G.x, G.y);
            if (target > Demo.Incidence) {
                PushArrow(kScanLeft);
                continue;
            }
            if (target < Demo.Incidence) {
                PushArrow(kScanRight);
                continue;
            }
            if (G.released) G.held = Held::kNothing;
        }
        InputEvent e;
        if (!ReadInput(&e, PairOpen ? -1 : Timeout())) {
            G.now = std::max(G.now, e.timeMs);
            Tick();
            continue;
        }
        G.now = std::max(G.now, e.timeMs);
        if (e.kind == kInputKey) {
            PairOpen = !PairOpen && (e.code & 255) == 0;
            return {kCommandKey, e.code};
        }
        Take(e);
    }
}
