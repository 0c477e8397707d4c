// rifra-bench-key-frames W H OUT: the pixels each arrow key changes on a W x H screen,
// for the per-key floor (bench/xlib_key_floor.c). Draws the window's output (the
// picture and the teacher's panel, as the snapshot tool's --display-size) at every
// incidence from -89 to 89 degrees, and writes, little-endian 32-bit words:
//     "RKF1" W H
//     the output at 0 degrees (the first picture), W * H pixels 0x00RRGGBB
//     for each incidence a from -89 to 88, the change between a and a + 1:
//         rects changedPixels, then rects x y w h (every changed pixel in exactly one,
//         no other pixel in any), then their pixels at a + 1 and at a, rect by rect,
//         row by row.
// Prints "changed_per_key_20=N": the pixels a key changes, on average, over the sweep
// between -20 and 20 degrees that rifra-bench-key-latency presses.
// Rectangles are the rows' runs of changed pixels, a run merged with the one just
// above it when both span the same columns.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include "demo/demo_state.h"
#include "demo/program.h"
#include "demo/update.h"
#include "backends/headless_script.h"
#include "keys/pc_keys.h"
#include "screen/graphics.h"
#include "screen/present.h"
#include "tools/display_image.h"

namespace {

struct Rect {
    uint32_t x, y, w, h;
};

void Put(std::FILE* f, uint32_t v) { std::fwrite(&v, 4, 1, f); }

std::vector<Rect> ChangedRects(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int w, int h,
                               uint64_t* changed) {
    std::vector<Rect> rects;
    std::map<uint64_t, size_t> open;  // (x, w) of a rect ending on the row above -> its index
    *changed = 0;
    for (int y = 0; y < h; ++y) {
        std::map<uint64_t, size_t> next;
        const size_t row = static_cast<size_t>(y) * w;
        for (int x = 0; x < w;) {
            if (a[row + x] == b[row + x]) {
                ++x;
                continue;
            }
            int end = x;
            while (end < w && a[row + end] != b[row + end]) ++end;
            const uint64_t key = static_cast<uint64_t>(x) << 32 | static_cast<uint32_t>(end - x);
            auto it = open.find(key);
            size_t index;
            if (it != open.end()) {
                index = it->second;
                ++rects[index].h;
            } else {
                index = rects.size();
                rects.push_back({static_cast<uint32_t>(x), static_cast<uint32_t>(y), static_cast<uint32_t>(end - x), 1});
            }
            next[key] = index;
            *changed += static_cast<uint64_t>(end - x);
            x = end;
        }
        open.swap(next);
    }
    return rects;
}

void PutPixels(std::FILE* f, const std::vector<Rect>& rects, const std::vector<uint32_t>& frame, int w) {
    for (const Rect& r : rects)
        for (uint32_t y = r.y; y < r.y + r.h; ++y) std::fwrite(&frame[static_cast<size_t>(y) * w + r.x], 4, r.w, f);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: rifra-bench-key-frames W H OUT\n", stderr);
        return 2;
    }
    const int w = std::atoi(argv[1]), h = std::atoi(argv[2]);
    std::FILE* f = std::fopen(argv[3], "wb");
    if (w <= 0 || h <= 0 || f == nullptr) return 2;
    ResetDemoState();
    ClearKeyScript();
    CloseGraph();
    StartUp();
    PublishPanel();  // as the command loop does before each read
    std::vector<uint32_t> low, high;
    RenderDisplayImage(w, h, &high);
    std::fwrite("RKF1", 1, 4, f);
    Put(f, static_cast<uint32_t>(w));
    Put(f, static_cast<uint32_t>(h));
    std::fwrite(high.data(), 4, high.size(), f);
    // Down to -89 (the right arrow), then up one degree at a time (the left arrow).
    for (int i = 0; i < 89; ++i) ArrowCommand(kScanRight);
    PublishPanel();
    RenderDisplayImage(w, h, &low);
    uint64_t sweep = 0;  // the pixels changed between -20 and 20 degrees, rifra-bench-key-latency's sweep
    for (int a = -89; a < 89; ++a) {
        ArrowCommand(kScanLeft);
        PublishPanel();
        RenderDisplayImage(w, h, &high);
        uint64_t changed = 0;
        const std::vector<Rect> rects = ChangedRects(low, high, w, h, &changed);
        Put(f, static_cast<uint32_t>(rects.size()));
        Put(f, static_cast<uint32_t>(changed));
        if (a >= -20 && a < 20) sweep += changed;
        for (const Rect& r : rects) {
            Put(f, r.x);
            Put(f, r.y);
            Put(f, r.w);
            Put(f, r.h);
        }
        PutPixels(f, rects, high, w);
        PutPixels(f, rects, low, w);
        low.swap(high);
    }
    std::printf("changed_per_key_20=%.0f\n", static_cast<double>(sweep) / 40);
    if (Demo.Incidence != 89) {
        std::fprintf(stderr, "rifra-bench-key-frames: the sweep ended at %g degrees, not 89\n", Demo.Incidence);
        return 1;
    }
    return std::fclose(f) == 0 ? 0 : 1;
}
