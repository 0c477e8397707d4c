// Key fuzzer: an arbitrary byte stream as key presses into the real program, headless.
//
// Each input is a fresh run: the real start-up, then one press per byte (a 0 byte
// takes the next byte as its scan code), each pushed through CommandLoop on its own so
// the state can be checked after every key. The end keys (Esc, U, u) are left out so
// the run goes on. Beyond the state's documented ranges, a small model of the commands
// (incidence, toggles, index steps) follows the keys, so a key that is lost, applied
// twice or applied to the wrong field is caught too. Any violation prints what broke
// and aborts, which libFuzzer records as a crash with its reproducer.
#include <cmath>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "demo/demo_state.h"
#include "demo/program.h"
#include "optics/optics_math.h"
#include "screen/graphics.h"
#include "backends/headless_script.h"
#include "keys/input.h"
#include "keys/pc_keys.h"
#include "turtle/turtle.h"

namespace {

constexpr size_t kMaxKeys = 4096;   // presses per input, so a run stays short
// Keys alone keep the index on the grid of 0.05 steps from the start's 0.6: 0.2 to
// 3.05, the arrows' guards at 0.2 and 3.0. (The panel's media leave that grid, and
// the range with them is wider: fuzz_gestures.)
constexpr double kIndexLow = 0.2;
constexpr double kIndexHigh = 3.05;
constexpr double kIndexStep = 0.05;
constexpr double kSlack = 1e-9;     // index arithmetic: sums of 0.05 drift by ulps
constexpr double kTurtleSlack = 1e-6;

// What the commands should have done, followed independently of the program.
struct Model {
    double incidence;
    bool showNormal;
    bool showProjections;
};

struct Press {
    int first;
    int second;     // -1 when the key has one code
    size_t number;  // 1 for the first press of the input; 0 stands for the start-up
};

[[noreturn]] void Fail(const Press& key, const char* format, ...) {
    if (key.number == 0) {
        std::fprintf(stderr, "fuzz_keys: after start-up: ");
    } else {
        std::fprintf(stderr, "fuzz_keys: after press #%zu (codes %d", key.number, key.first);
        if (key.second >= 0) std::fprintf(stderr, " %d", key.second);
        std::fprintf(stderr, "): ");
    }
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fprintf(stderr, "\n");
    std::fflush(stderr);
    std::abort();
}

bool IsEndKey(int first) { return first == kKeyEscape || first == 'U' || first == 'u'; }

bool WholeNumber(double v) { return std::isfinite(v) && std::floor(v) == v; }

unsigned char Upper(int code) {
    return (code >= 'a' && code <= 'z') ? static_cast<unsigned char>(code - 'a' + 'A')
                                        : static_cast<unsigned char>(code);
}

void CheckFinite(const Press& key) {
    const struct {
        const char* name;
        double value;
    } fields[] = {
        {"PrevIncidence", Demo.PrevIncidence}, {"PrevOutgoing", Demo.PrevOutgoing},
        {"Incidence", Demo.Incidence},         {"Outgoing", Demo.Outgoing},
        {"Index", Demo.Index},                 {"Critical", Demo.Critical},
        {"RayLength", Demo.RayLength},
    };
    for (const auto& f : fields)
        if (!std::isfinite(f.value)) Fail(key, "%s is %g, not a finite number", f.name, f.value);
}

void CheckState(const Press& key) {
    CheckFinite(key);
    if (!WholeNumber(Demo.Incidence) || Demo.Incidence < -89 || Demo.Incidence > 89)
        Fail(key, "Incidence %.17g is not a whole number in [-89, 89]", Demo.Incidence);
    if (Demo.Index < kIndexLow - kSlack || Demo.Index > kIndexHigh + kSlack)
        Fail(key, "Index %.17g outside [%g, %g]", Demo.Index, kIndexLow, kIndexHigh);
    const double critical = CriticalAngle(Demo.Index);
    if (Demo.Critical != critical)
        Fail(key, "Critical %.17g, but CriticalAngle(Index %.17g) is %.17g", Demo.Critical, Demo.Index, critical);
    const bool reflects = std::fabs(Demo.Incidence) >= Demo.Critical;
    if (Demo.TotalReflection != reflects)
        Fail(key, "TotalReflection %d with Incidence %g and Critical %.17g (expected %d)", Demo.TotalReflection,
             Demo.Incidence, Demo.Critical, reflects);
    const double outgoing = reflects ? Demo.Incidence : RefractionAngle(Demo.Incidence, Demo.Index);
    if (Demo.Outgoing != outgoing)
        Fail(key, "Outgoing %.17g, expected %.17g (Incidence %g, Index %.17g)", Demo.Outgoing, outgoing,
             Demo.Incidence, Demo.Index);
    if (Demo.PrevIncidence != Demo.Incidence || Demo.PrevOutgoing != Demo.Outgoing)
        Fail(key, "displayed angles %.17g / %.17g lag the state %.17g / %.17g", Demo.PrevIncidence,
             Demo.PrevOutgoing, Demo.Incidence, Demo.Outgoing);
}

void CheckTurtle(const Press& key) {
    const double x = TurtleX(), y = TurtleY(), h = TurtleHeading();
    if (!(std::fabs(x - TurtleHomeX) <= kTurtleSlack) || !(std::fabs(y - TurtleHomeY) <= kTurtleSlack))
        Fail(key, "turtle at (%.17g, %.17g), not home (320, 175)", x, y);
    const double turns = std::round(h / 360);
    if (!(std::fabs(h - 360 * turns) <= kTurtleSlack)) Fail(key, "turtle heading %.17g is not whole turns", h);
    if (!TurtlePenIsDown()) Fail(key, "turtle pen left up");
}

// Runs after every key, so it is kept out of the instrumentation (its per-byte checks
// would cost more than the program) and tests all the pixels' high bits eight at a
// time before looking for the culprit.
__attribute__((no_sanitize("address", "coverage"))) void CheckScreen(const Press& key) {
    const uint8_t* p = ScreenPixels();
    static_assert(ScreenWidth * ScreenHeight % 8 == 0, "whole words");
    uint64_t any = 0;
    for (int i = 0; i < ScreenWidth * ScreenHeight; i += 8) {
        uint64_t word;
        std::memcpy(&word, p + i, sizeof word);
        any |= word;
    }
    if ((any & 0xF0F0F0F0F0F0F0F0u) == 0) return;
    for (int i = 0; i < ScreenWidth * ScreenHeight; ++i)
        if (p[i] >= ColorCount) Fail(key, "pixel (%d, %d) has colour %d", i % ScreenWidth, i / ScreenWidth, p[i]);
}

// The documented effect of one press on the model, and the index step it asks for.
int ApplyToModel(const Press& key, Model* m) {
    if (key.first != 0) {
        const unsigned char c = Upper(key.first);
        if (c == 'N') m->showNormal = !m->showNormal;
        if (c == 'P') m->showProjections = !m->showProjections;
        return 0;
    }
    switch (Upper(key.second)) {
        case kScanLeft:
            if (m->incidence < 89) m->incidence += 1;
            return 0;
        case kScanRight:
            if (m->incidence > -89) m->incidence -= 1;
            return 0;
        case kScanUp:
            return 1;
        case kScanDown:
            return -1;
        default:
            return 0;
    }
}

void CheckModel(const Press& key, const Model& m, int indexStep, double indexBefore) {
    if (Demo.Incidence != m.incidence) Fail(key, "Incidence %g, expected %g", Demo.Incidence, m.incidence);
    if (Demo.ShowNormal != m.showNormal) Fail(key, "ShowNormal %d, expected %d", Demo.ShowNormal, m.showNormal);
    if (Demo.ShowProjections != m.showProjections)
        Fail(key, "ShowProjections %d, expected %d", Demo.ShowProjections, m.showProjections);
    const double moved = Demo.Index - indexBefore;
    if (indexStep == 0) {
        if (moved != 0) Fail(key, "Index moved from %.17g to %.17g on a key that is no index step", indexBefore, Demo.Index);
        return;
    }
    // A step is refused only at its limit; otherwise it moves by 0.05 in its direction.
    if (moved == 0) {
        const bool atLimit = indexStep > 0 ? indexBefore >= kIndexHigh - kIndexStep - kSlack
                                           : indexBefore <= kIndexLow + kSlack;
        if (!atLimit) Fail(key, "index step %+d refused at Index %.17g", indexStep, indexBefore);
        return;
    }
    if (std::fabs(moved - indexStep * kIndexStep) > kSlack)
        Fail(key, "index step %+d moved Index from %.17g to %.17g", indexStep, indexBefore, Demo.Index);
}

void RunPress(const Press& key) {
    ClearKeyScript();
    AppendKeys(key.first, key.second, 1);
    try {
        CommandLoop();
    } catch (const KeyReadStop&) {
        return;
    }
    Fail(key, "the command loop ended on a key that is not an end key");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ResetDemoState();
    CloseGraph();  // so the start-up's OpenGraph clears the screen again
    StartUp();
    const Press start{-1, -1, 0};
    CheckState(start);
    CheckTurtle(start);
    CheckScreen(start);

    Model model{0, false, false};
    size_t presses = 0;
    for (size_t i = 0; i < size && presses < kMaxKeys; ++i) {
        Press key{data[i], -1, ++presses};
        if (key.first == 0) key.second = i + 1 < size ? data[++i] : 0;
        if (IsEndKey(key.first)) continue;
        const double indexBefore = Demo.Index;
        const int indexStep = ApplyToModel(key, &model);
        RunPress(key);
        CheckState(key);
        CheckModel(key, model, indexStep, indexBefore);
        CheckTurtle(key);
        CheckScreen(key);
    }
    return 0;
}
