// rifrazione-walk: the real start-up and command loop on the headless screen, fed one
// key press at a time along a walk that sweeps the incidence from limit to limit at
// every index from the start up to the top and down to the bottom, with the normal
// and the projections switched on and off on the way. After the start and after each
// press it prints one line: the press number, the press (a snapshot key token) and a
// digest of the screen and its background.
//
// Built twice by tests/web/run, natively against the desktop's core and with Emscripten
// against the page's (web/CMakeLists.txt): the two outputs must be the same line for line.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "demo/program.h"
#include "screen/graphics.h"
#include "backends/headless_script.h"
#include "keys/input.h"
#include "keys/pc_keys.h"

namespace {

long Presses = 0;

// 64-bit multiply-xorshift digest over the screen in 8-byte words, then the background.
uint64_t ScreenDigest() {
    const uint8_t* p = ScreenPixels();
    const size_t n = static_cast<size_t>(ScreenWidth) * ScreenHeight;
    uint64_t h = 0x9E3779B97F4A7C15u;
    for (size_t i = 0; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        h = (h ^ w) * 0xFF51AFD7ED558CCDu;
        h ^= h >> 29;
    }
    h = (h ^ static_cast<uint64_t>(Background())) * 0xC4CEB9FE1A85EC53u;
    return h ^ (h >> 32);
}

void Report(const char* token) {
    std::printf("%ld %s %016llx\n", Presses, token, static_cast<unsigned long long>(ScreenDigest()));
}

// One press through the command loop, which reads it and stops at the end of the script.
void Press(const char* token, int first, int second) {
    ClearKeyScript();
    AppendKeys(first, second, 1);
    try {
        CommandLoop();
    } catch (const KeyReadStop&) {
    }
    ++Presses;
    Report(token);
}

void Repeat(const char* token, int first, int second, int count) {
    for (int i = 0; i < count; ++i) Press(token, first, second);
}

constexpr int kSweep = 178;  // from one incidence limit to the other

}  // namespace

int main() {
    StartUp();
    Report("start");
    Repeat("left", 0, kScanLeft, 89);
    bool atLeftLimit = true;  // incidence +89
    // 50 steps up pass the top (49 steps from 0.6), 60 down pass the bottom.
    for (int i = 0; i < 110; ++i) {
        if (i == 25 || i == 80) Press("P", 'P', -1);
        if (i == 50) Press("n", 'n', -1);
        if (atLeftLimit) Repeat("right", 0, kScanRight, kSweep);
        else Repeat("left", 0, kScanLeft, kSweep);
        atLeftLimit = !atLeftLimit;
        if (i < 50) Press("up", 0, kScanUp);
        else Press("down", 0, kScanDown);
    }
    return 0;
}
