// Gesture fuzzer: an arbitrary byte stream as pointer, wheel and key input into the
// real program, headless, in one run.
//
// Every 6 bytes are one input: its kind (press, move, release, wheel, or an arrow, N
// or P key), a point in two 16-bit halves that reach far beyond the picture and, at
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
#include "demo/program.h"
#include "optics/optics_math.h"
#include "screen/graphics.h"
#include "backends/headless_script.h"
#include "keys/input.h"
#include "keys/pc_keys.h"

namespace {

constexpr size_t kInputBytes = 6;
constexpr size_t kMaxInputs = 256;  // a drag may turn the ray 178 degrees per move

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
    switch (b[0] % 8) {
        case 0: AppendPointer(kInputPress, x, y, after); break;
        case 1:
        case 2: AppendPointer(kInputMove, x, y, after); break;
        case 3: AppendPointer(kInputRelease, x, y, after); break;
        case 4: AppendWheel(static_cast<int8_t>(b[1]) / 8); break;
        case 5: AppendKeys(0, b[1] & 1 ? kScanLeft : kScanRight, 1 + b[2] % 4); break;
        case 6: AppendKeys(b[1] & 1 ? 'N' : 'P', -1, 1); break;
        default: AppendKeys(0, b[1] & 1 ? kScanUp : kScanDown, 1); break;
    }
}

void CheckState() {
    const double fields[] = {Demo.PrevIncidence, Demo.PrevOutgoing, Demo.Incidence, Demo.Outgoing,
                             Demo.Index,         Demo.Critical,     Demo.RayLength};
    for (double f : fields)
        if (!std::isfinite(f)) Fail("a state field is not finite", f);
    if (std::floor(Demo.Incidence) != Demo.Incidence || Demo.Incidence < -89 || Demo.Incidence > 89)
        Fail("Incidence is not a whole number in [-89, 89]", Demo.Incidence);
    if (Demo.Index < 0.2 - 1e-9 || Demo.Index > 3.05 + 1e-9) Fail("Index outside [0.2, 3.05]", Demo.Index);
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
