#include "demo/gestures.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <string>

#include "demo/demo_state.h"
#include "demo/labels.h"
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
    uint64_t pressedAt = 0;  // when the button went down
    uint64_t nextRepeat = 0; // when a held arrow button repeats
    bool ended = false;      // a held "U_scita" gave its U
    double x = 0, y = 0;     // the pointer of a drag
    uint64_t now = 0;        // the time of the last input read
};

Gesture G;
std::deque<int> Codes;  // what gestures stand for, still to give

void PushArrow(int scan) {
    Codes.push_back(0);
    Codes.push_back(scan);
}

void Give(ButtonId button) {
    switch (button) {
        case kButtonLeft: PushArrow(kScanLeft); break;
        case kButtonRight: PushArrow(kScanRight); break;
        case kButtonUp: PushArrow(kScanUp); break;
        case kButtonDown: PushArrow(kScanDown); break;
        case kButtonNormal: Codes.push_back('N'); break;
        case kButtonProjections: Codes.push_back('P'); break;
        case kButtonEnd: Codes.push_back('U'); break;
        case kButtonCount: break;
    }
}

bool Repeats(ButtonId button) { return button <= kButtonDown; }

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
    const Caption& c = Captions[id];
    SetTextStyle(kFontSmall, kHorizDir, c.size);
    return TextBox(c.x, c.y, text);
}

// One half of a legend entry "Left-Right": the first half ends, the second begins, in
// the middle of the hyphen.
ScreenRect Half(CaptionId id, bool second) {
    const char* text = Captions[id].text;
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
    G.held = Held::kNothing;
    if (OnDisc(x, y)) {
        G.held = Held::kDisc;
        G.released = false;
        G.x = x;
        G.y = y;
        return;
    }
    for (int b = 0; b < kButtonCount; ++b) {
        if (!Inside(ButtonArea(static_cast<ButtonId>(b)), x, y)) continue;
        G.held = Held::kButton;
        G.button = static_cast<ButtonId>(b);
        G.pressedAt = G.now;
        G.nextRepeat = G.now + kRepeatDelayMs;
        G.ended = false;
        if (G.button != kButtonEnd) Give(G.button);
        return;
    }
}

void Move(double x, double y) {
    if (G.held == Held::kDisc && !G.released) {
        G.x = x;
        G.y = y;
    } else if (G.held == Held::kButton && !Inside(ButtonArea(G.button), x, y)) {
        G.held = Held::kNothing;  // slid off the button: no repeat, no U
    }
}

void Release(double x, double y) {
    if (G.held == Held::kDisc) {
        Move(x, y);
        G.released = true;
    } else {
        G.held = Held::kNothing;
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
        G.ended = true;
        Give(kButtonEnd);
    }
}

}  // namespace

int PointedIncidence(double x, double y) {
    const double dx = OffsetX(x), dy = OffsetY(y);
    // A device may report anything; a point that is no point leaves the ray alone.
    if ((dx == 0 && dy == 0) || !std::isfinite(dx) || !std::isfinite(dy)) return static_cast<int>(Demo.Incidence);
    // A heading h moves (sin h, -cos h * aspect) on the screen; the incident ray of
    // incidence a points at heading -a. In the upper medium (and on the boundary) the
    // ray points at the pointer, in the lower one away from it.
    const double s = dy <= 0 ? 1 : -1;
    const double heading = RadToDeg(std::atan2(s * dx, -s * dy / TurtleAspect));
    const double a = std::round(-heading);  // halves away from zero
    return static_cast<int>(std::max<double>(-kIncidenceLimit, std::min<double>(kIncidenceLimit, a)));
}

ScreenRect ButtonArea(ButtonId button) {
    switch (button) {
        case kButtonLeft: return Grown(Half(kLeftRightKeys, false), -1);
        case kButtonRight: return Grown(Half(kLeftRightKeys, true), +1);
        case kButtonUp: return Grown(Half(kUpDownKeys, false), -1);
        case kButtonDown: return Grown(Half(kUpDownKeys, true), +1);
        case kButtonNormal: return Grown(Box(kNormalKey, Captions[kNormalKey].text), 0);
        case kButtonProjections: return Grown(Box(kProjectionsKey, Captions[kProjectionsKey].text), 0);
        case kButtonEnd: return Grown(Box(kEndKey, Captions[kEndKey].text), 0);
        case kButtonCount: break;
    }
    return {0, 0, 0, 0};
}

void ResetGestures() {
    G = Gesture{};
    Codes.clear();
}

// A key's pair of codes from the device is never parted: both come in one read after
// the other (input.h), and gestures add codes only as input is read, whole pairs at once.
int ReadCommandKey() {
    for (;;) {
        if (!Codes.empty()) {
            const int code = Codes.front();
            Codes.pop_front();
            return code;
        }
        if (G.held == Held::kDisc) {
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
        if (!ReadInput(&e, Timeout())) {
            G.now = std::max(G.now, e.timeMs);
            Tick();
            continue;
        }
        G.now = std::max(G.now, e.timeMs);
        switch (e.kind) {
            case kInputKey: return e.code;
            case kInputPress: Press(e.x, e.y); break;
            case kInputMove:
                if (e.down) Move(e.x, e.y);
                break;
            case kInputRelease: Release(e.x, e.y); break;
            case kInputWheel: {
                const int notches = std::min(std::max(e.notches, -kMaxWheelNotches), kMaxWheelNotches);
                for (int i = 0; i < std::abs(notches); ++i) PushArrow(notches > 0 ? kScanUp : kScanDown);
                break;
            }
        }
    }
}
