// Gesture fuzzer: an arbitrary byte stream as pointer, wheel and key input into the
// real program, headless, in one run.
//
// Every 6 bytes are one input: its kind (press, move, release, wheel, an arrow, N or
// P key, or the panel's choice of two media), a point in two 16-bit halves that reach far beyond the picture and, at
// their top values, NaN, the infinities and huge numbers, as a careless device could
// report, and the milliseconds since the input before (so buttons are held, repeat
// and end). The run must stay sound: no sanitizer report, every state field finite
// and in its range, every pixel a colour number; and it may end only by itself, on
// the U a held "U_scita" gives. Any violation prints what broke and aborts.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "demo/demo_state.h"
#include "demo/media.h"
#include "demo/program.h"
#include "optics/optics_math.h"
#include "screen/graphics.h"
#include "backends/headless_script.h"
#include "keys/input.h"
#include "keys/pc_keys.h"

namespace {

constexpr size_t kInputBytes = 6;
constexpr size_t kMaxInputs = 256;  // a drag may turn the ray 178 degrees per move
constexpr int kKinds = 9;

// The index's range. An arrow steps it by 0.05 while it is above 0.2 (down) or below
// 3.0 (up): from the start's 0.6 it keeps to that grid, 0.2 to 3.05, but a choice of
// media sets it to their ratio (1/2.42 to 2.42), off the grid, from which the last
// step down may end anywhere above 0.15 (diamante over aria, then down: 0.163) and the
// last step up anywhere below 3.05.
constexpr double kIndexLow = 0.15;
constexpr double kIndexHigh = 3.05;
constexpr double kSlack = 1e-9;  // sums of 0.05 drift by ulps

[[noreturn]] void Fail(const char* what, double value) {
    std::fprintf(stderr, "fuzz_gestures: %s (%.17g)\n", what, value);
    std::fflush(stderr);
    std::abort();
}

// A coordinate: -400 .. 1200 in steps of 1/40 pixel, or at the top of the range a
// value no real pointer gives.
double Coordinate(uint8_t high, uint8_t low) {
    const int v = high << 8 | low;
    switch (v) {
        case 0xFFFF: return std::numeric_limits<double>::quiet_NaN();
        case 0xFFFE: return std::numeric_limits<double>::infinity();
        case 0xFFFD: return -std::numeric_limits<double>::infinity();
        case 0xFFFC: return 1e300;
        case 0xFFFB: return -1e300;
        case 0xFFFA: return 320.5;  // the centre itself
        default: return -400 + v / 40.0;
    }
}

void Append(const uint8_t* b) {
    const double x = Coordinate(b[1], b[2]), y = Coordinate(b[3], b[4]);
    const int after = b[5] * 8;  // up to 2 s
    // The first eight kinds are those of the corpus's older inputs, whose kind bytes
    // are all below 8.
    switch (b[0] % kKinds) {
        case 0: AppendPointer(kInputPress, x, y, after); break;
        case 1:
        case 2: AppendPointer(kInputMove, x, y, after); break;
        case 3: AppendPointer(kInputRelease, x, y, after); break;
        case 4: AppendWheel(static_cast<int8_t>(b[1]) / 8); break;
        case 5: AppendKeys(0, b[1] & 1 ? kScanLeft : kScanRight, 1 + b[2] % 4); break;
        case 6: AppendKeys(b[1] & 1 ? 'N' : 'P', -1, 1); break;
        case 7: AppendKeys(0, b[1] & 1 ? kScanUp : kScanDown, 1); break;
        default:  // an upper and a lower medium, each in one case of eight none (the choice ignored)
            AppendPanel(kPanelMedia, b[1] % (kMediumCount + 1) * kPanelMediaBase + b[2] % (kMediumCount + 1), true, after);
            break;
    }
}

void CheckState() {
    const double fields[] = {Demo.PrevIncidence, Demo.PrevOutgoing, Demo.Incidence, Demo.Outgoing,
                             Demo.Index,         Demo.Critical,     Demo.RayLength};
    for (double f : fields)
        if (!std::isfinite(f)) Fail("a state field is not finite", f);
    if (std::floor(Demo.Incidence) != Demo.Incidence || Demo.Incidence < -89 || Demo.Incidence > 89)
        Fail("Incidence is not a whole number in [-89, 89]", Demo.Incidence);
    if (Demo.Index < kIndexLow - kSlack || Demo.Index > kIndexHigh + kSlack) Fail("Index outside [0.15, 3.05]", Demo.Index);
    if (Demo.Critical != CriticalAngle(Demo.Index)) Fail("Critical does not follow Index", Demo.Critical);
    const uint8_t* p = ScreenPixels();
    for (int i = 0; i < ScreenWidth * ScreenHeight; ++i)
        if (p[i] >= ColorCount) Fail("a pixel is no colour number", p[i]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ResetDemoState();
    CloseGraph();  // so the start-up's OpenGraph clears the screen again
    ClearKeyScript();
    const size_t inputs = std::min(size / kInputBytes, kMaxInputs);
    for (size_t i = 0; i < inputs; ++i) Append(data + i * kInputBytes);
    try {
        StartUp();
        CommandLoop();
        // Ended by itself: only a U ends the loop here (no Esc or u is fed).
        if (Demo.Key != 'U') Fail("the command loop ended on a code that is no U", Demo.Key);
    } catch (const KeyReadStop& stop) {
        if (stop.exitCode != 0) Fail("the run stopped with an exit code", stop.exitCode);
    }
    CheckState();
    return 0;
}
