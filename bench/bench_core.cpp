// The costs of the key path and of its parts, on the headless screen: one arrow
// command, one index change, the whole composition, the conversion to the page's
// pixels, the window's picture at 1920 x 1080 (whole, and what one arrow key changes),
// and lines, fills and stroked texts on their own (and a text while the font is missing).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "demo/demo_state.h"
#include "demo/program.h"
#include "demo/scene.h"
#include "demo/update.h"
#include "screen/display_scaler.h"
#include "screen/lesson_view.h"
#include "screen/output_compose.h"
#include "screen/panel.h"
#include "screen/graphics.h"
#include "screen/present.h"
#include "backends/headless_script.h"
#include "keys/pc_keys.h"
#include "screen/screen_rgb.h"
#include "screen/font_places.h"
#include "screen/stroke_font.h"
#include "turtle/turtle.h"

namespace {

constexpr unsigned char kLeft = kScanLeft;
constexpr unsigned char kRight = kScanRight;
constexpr unsigned char kUp = kScanUp;
constexpr unsigned char kDown = kScanDown;

// The real start-up on a fresh screen, as the program runs it before its first key.
// Without the stroked font every text would be the much cheaper bitmap fallback.
bool FreshStart(benchmark::State& state) {
    ResetDemoState();
    ClearKeyScript();
    CloseGraph();
    StartUp();
    if (StrokeFontReady(GraphDriverDirectory())) return true;
    state.SkipWithError("the stroked font (rowmans.jhf) is missing: install hershey-fonts-data");
    return false;
}

// A key that stays in range: the incidence (or the index) sweeps from one limit to the
// other and back, so every angle, refraction and total reflection alike, is timed.
struct Sweep {
    unsigned char up;
    unsigned char down;
    bool goingUp;
};

// The width of a 16:9 screen of height h, 1366 for the 768 rows of the common laptop's.
int WideScreenWidth(int h) { return h == 768 ? 1366 : h * 16 / 9; }

unsigned char NextKey(Sweep* s, bool atUpperLimit, bool atLowerLimit) {
    if (s->goingUp && atUpperLimit) s->goingUp = false;
    if (!s->goingUp && atLowerLimit) s->goingUp = true;
    return s->goingUp ? s->up : s->down;
}

void BM_ArrowCommand(benchmark::State& state) {
    if (!FreshStart(state)) return;
    Sweep sweep{kLeft, kRight, true};
    for (auto _ : state) {
        ArrowCommand(NextKey(&sweep, Demo.Incidence >= 89, Demo.Incidence <= -89));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ArrowCommand)->Unit(benchmark::kMicrosecond);

void BM_IndexChange(benchmark::State& state) {
    if (!FreshStart(state)) return;
    // At an incidence of 30 degrees the sweep crosses the critical index (0.5): both
    // refraction and total reflection are timed.
    for (int i = 0; i < 30; ++i) ArrowCommand(kLeft);
    Sweep sweep{kUp, kDown, true};
    for (auto _ : state) {
        // The same guards as the commands: up while Index < 3.0, down while > 0.2.
        ArrowCommand(NextKey(&sweep, !(Demo.Index < 3.0), !(Demo.Index > 0.2)));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IndexChange)->Unit(benchmark::kMicrosecond);

// The start picture on a cleared screen: texts, ring, frame and both fills.
void BM_ComposeScene(benchmark::State& state) {
    if (!FreshStart(state)) return;
    for (auto _ : state) {
        state.PauseTiming();
        CloseGraph();
        TurtleInit();  // clears the screen, turtle at home
        InitState();
        state.ResumeTiming();
        ComposeScene();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ComposeScene)->Unit(benchmark::kMicrosecond);

void BM_ScreenToXrgb(benchmark::State& state) {
    if (!FreshStart(state)) return;
    std::vector<uint32_t> texture(static_cast<size_t>(ScreenWidth) * ScreenHeight);
    for (auto _ : state) {
        ScreenToXrgb(texture.data(), ScreenWidth);
        benchmark::DoNotOptimize(texture.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(texture.size() * sizeof(uint32_t)));
}
BENCHMARK(BM_ScreenToXrgb)->Unit(benchmark::kMicrosecond);

// Lines like the picture's: rays of radius 196 from the centre every 3 degrees (aspect
// applied), the boundary and the normal, and short glyph-sized strokes.
struct Line {
    int x0, y0, x1, y1;
};

std::vector<Line> PictureLines() {
    std::vector<Line> lines;
    for (int a = 0; a < 360; a += 3) {
        const double rad = a * 3.14159265358979323846 / 180;
        lines.push_back({320, 175, static_cast<int>(std::lround(320 + 196 * std::sin(rad))),
                         static_cast<int>(std::lround(175 - 196 * std::cos(rad) * TurtleAspect))});
    }
    lines.push_back({124, 175, 516, 175});
    lines.push_back({320, 32, 320, 318});
    for (int i = 0; i < 40; ++i) lines.push_back({100 + i * 5, 10 + i % 7, 103 + i * 5, 18 - i % 5});
    return lines;
}

// The whole window at 1920 x 1080 drawn: after start-up, a resize or an expose.
void BM_DisplayWhole(benchmark::State& state) {
    if (!FreshStart(state)) return;
    DisplayLayout layout;
    LayOutDisplay(1920, 1080, &layout);
    std::vector<uint32_t> window(1920 * 1080);
    for (auto _ : state) {
        DrawDisplay(layout, WholeScreen(), window.data(), 1920, nullptr);
        benchmark::DoNotOptimize(window.data());
    }
}
BENCHMARK(BM_DisplayWhole)->Unit(benchmark::kMicrosecond);

// One arrow key as the window presents it at 1920 x 1080: the command, the tiles it
// changed, and those drawn.
void BM_ArrowKeyPresented(benchmark::State& state) {
    if (!FreshStart(state)) return;
    DisplayLayout layout;
    LayOutDisplay(1920, 1080, &layout);
    std::vector<uint32_t> window(1920 * 1080);
    DrawDisplay(layout, WholeScreen(), window.data(), 1920, nullptr);
    MarkPresented();
    Sweep sweep{kLeft, kRight, true};
    ScreenRect changed[kMaxChangedRects];
    double rects = 0, pixels = 0;
    for (auto _ : state) {
        ArrowCommand(NextKey(&sweep, Demo.Incidence >= 89, Demo.Incidence <= -89));
        const int n = ChangedRects(changed, kMaxChangedRects);
        for (int i = 0; i < n; ++i) {
            DrawDisplay(layout, changed[i], window.data(), 1920, nullptr);
            pixels += changed[i].w * changed[i].h;
        }
        rects += n;
        MarkPresented();
        benchmark::DoNotOptimize(window.data());
    }
    // What a key sends: rectangles, and the screen's pixels in them.
    state.counters["rects"] = benchmark::Counter(rects, benchmark::Counter::kAvgIterations);
    state.counters["pixels"] = benchmark::Counter(pixels, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ArrowKeyPresented)->Unit(benchmark::kMicrosecond);

// The teacher's panel drawn whole beside the picture (after start-up, a resize, a
// palette), at 1920 x 1080 (argument 1080) and 3840 x 2160.
void BM_PanelWhole(benchmark::State& state) {
    if (!FreshStart(state)) return;
    const int h = static_cast<int>(state.range(0)), w = h * 16 / 9;
    PanelLayout panel;
    LayOutPanel(w, h, &panel);
    std::vector<uint32_t> window(static_cast<size_t>(w) * h);
    for (auto _ : state) {
        DrawPanel(&panel, true, window.data(), w, nullptr, 0);
        benchmark::DoNotOptimize(window.data());
    }
}
BENCHMARK(BM_PanelWhole)->Arg(1080)->Arg(2160)->Unit(benchmark::kMicrosecond);

// One arrow key with the panel on a w x h output: what the key changed of the picture,
// and of the panel only what it shows differently (here nothing).
void ArrowKeysWithPanel(benchmark::State& state, int w, int h) {
    if (!FreshStart(state)) return;
    DisplayLayout layout;
    PanelLayout panel;
    LayOutOutput(w, h, &panel, &layout);
    std::vector<uint32_t> window(static_cast<size_t>(w) * h);
    DrawDisplay(layout, WholeScreen(), window.data(), w, nullptr);
    DrawPanel(&panel, true, window.data(), w, nullptr, 0);
    MarkPresented();
    Sweep sweep{kLeft, kRight, true};
    ScreenRect changed[kMaxChangedRects];
    for (auto _ : state) {
        ArrowCommand(NextKey(&sweep, Demo.Incidence >= 89, Demo.Incidence <= -89));
        PublishPanel();
        const int n = ChangedRects(changed, kMaxChangedRects);
        for (int i = 0; i < n; ++i) DrawDisplay(layout, changed[i], window.data(), w, nullptr);
        DrawPanel(&panel, false, window.data(), w, nullptr, 0);
        MarkPresented();
        benchmark::DoNotOptimize(window.data());
    }
}

// At 1920 x 1080.
void BM_ArrowKeyWithPanel(benchmark::State& state) { ArrowKeysWithPanel(state, 1920, 1080); }
BENCHMARK(BM_ArrowKeyWithPanel)->Unit(benchmark::kMicrosecond);

// On a screen of 16:9 whose height is the argument (768: 1366 x 768, the smallest
// classroom screen, where the key's fixed cost weighs most against what it sends).
void BM_ArrowKeyWithPanelAt(benchmark::State& state) {
    const int h = static_cast<int>(state.range(0));
    ArrowKeysWithPanel(state, WideScreenWidth(h), h);
}
BENCHMARK(BM_ArrowKeyWithPanelAt)->Arg(768)->Unit(benchmark::kMicrosecond);

// One arrow key as a window composes it (screen/output_compose.h), the panel beside the
// picture, in the classic view (argument 0) or the lesson view (1), at 1920 x 1080: the
// lesson view's cost against the classic one's, in process.
void BM_ArrowKeyComposed(benchmark::State& state) {
    if (!FreshStart(state)) return;
    const bool lesson = state.range(0) != 0;
    SetLessonShown(lesson);
    const int w = 1920, h = 1080;
    OutputLayout output;
    LayOutOutputWhole(w, h, &output);
    std::vector<uint32_t> window(static_cast<size_t>(w) * h);
    ScreenRect drawn[kMaxChangedRects];
    PublishPanel();
    PublishLesson();
    ComposeOutput(&output, true, window.data(), w, drawn, kMaxChangedRects);
    MarkPresented();
    Sweep sweep{kLeft, kRight, true};
    double rects = 0, pixels = 0;
    for (auto _ : state) {
        ArrowCommand(NextKey(&sweep, Demo.Incidence >= 89, Demo.Incidence <= -89));
        PublishPanel();
        PublishLesson();
        const int n = ComposeOutput(&output, false, window.data(), w, drawn, kMaxChangedRects);
        rects += n;
        for (int i = 0; i < n; ++i) pixels += static_cast<double>(drawn[i].w) * drawn[i].h;
        MarkPresented();
        benchmark::DoNotOptimize(window.data());
    }
    // What a key sends: rectangles, and the output pixels in them.
    state.counters["rects"] = benchmark::Counter(rects, benchmark::Counter::kAvgIterations);
    state.counters["pixels"] = benchmark::Counter(pixels, benchmark::Counter::kAvgIterations);
    SetLessonShown(false);
}
BENCHMARK(BM_ArrowKeyComposed)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The scaler's share of an arrow key, with the panel, on a screen of 16:9 whose height
// is the argument: the output of the picture's rectangles the key changed, timed alone
// (the key's own drawing and its bookkeeping are BM_ArrowKeyWithPanel's).
void BM_KeyOutput(benchmark::State& state) {
    if (!FreshStart(state)) return;
    const int h = static_cast<int>(state.range(0)), w = WideScreenWidth(h);
    DisplayLayout layout;
    PanelLayout panel;
    LayOutOutput(w, h, &panel, &layout);
    std::vector<uint32_t> window(static_cast<size_t>(w) * h);
    DrawDisplay(layout, WholeScreen(), window.data(), w, nullptr);
    MarkPresented();
    Sweep sweep{kLeft, kRight, true};
    ScreenRect changed[kMaxChangedRects];
    for (auto _ : state) {
        state.PauseTiming();
        ArrowCommand(NextKey(&sweep, Demo.Incidence >= 89, Demo.Incidence <= -89));
        const int n = ChangedRects(changed, kMaxChangedRects);
        state.ResumeTiming();
        for (int i = 0; i < n; ++i) DrawDisplay(layout, changed[i], window.data(), w, nullptr);
        benchmark::DoNotOptimize(window.data());
        state.PauseTiming();
        MarkPresented();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_KeyOutput)->Arg(768)->Arg(1080)->Arg(2160)->Arg(4320)->Unit(benchmark::kMicrosecond);

void BM_DrawLine(benchmark::State& state) {
    if (!FreshStart(state)) return;
    const std::vector<Line> lines = PictureLines();
    size_t i = 0;
    SetDrawColor(14);
    for (auto _ : state) {
        const Line& l = lines[i];
        DrawLine(l.x0, l.y0, l.x1, l.y1);
        i = i + 1 == lines.size() ? 0 : i + 1;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawLine)->Unit(benchmark::kNanosecond);

// The upper medium of the start picture, painted in turn light blue and blue: each
// fill covers the whole half-disc, as the composition's does.
void BM_FloodFill(benchmark::State& state) {
    if (!FreshStart(state)) return;
    int color = 9;
    for (auto _ : state) {
        SetFillStyle(1, color);
        FloodFill(329, 166, Demo.AxisColor);
        color = color == 9 ? 1 : 9;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FloodFill)->Unit(benchmark::kMicrosecond);

// A caption at size 5 in the stroked font, the picture's most common text.
void BM_DrawText(benchmark::State& state) {
    if (!FreshStart(state)) return;
    SetDrawColor(14);
    SetTextStyle(kFontSmall, kHorizDir, 5);
    for (auto _ : state) {
        DrawText(100, 10, "ANGOLO DI INCIDENZA");
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawText)->Unit(benchmark::kMicrosecond);

// The same caption while no stroked font can be had: the font's place in the driver
// directory holds /dev/zero, an endless file, so every text looks for the font again
// and is drawn in the bitmap font. Needs a current directory without rowmans.jhf.
void BM_DrawTextWithoutFont(benchmark::State& state) {
    char dir[] = "/tmp/rifra-bench-font-XXXXXX";
    if (!mkdtemp(dir)) {
        state.SkipWithError("no temporary directory");
        return;
    }
    const std::string font = std::string(dir) + "/" + kStrokeFontFile;
    CloseGraph();
    if (symlink("/dev/zero", font.c_str()) != 0 || OpenGraph(kDriverEga, kModeEgaHigh, dir) != 0) {
        state.SkipWithError("the driver directory with /dev/zero for its font could not be made");
    } else {
        UnloadStrokeFont();
        SetDrawColor(14);
        SetTextStyle(kFontSmall, kHorizDir, 5);
        if (StrokeFontReady(dir)) state.SkipWithError("a font was found: rowmans.jhf in the current directory");
        for (auto _ : state) {
            DrawText(100, 10, "ANGOLO DI INCIDENZA");
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed(state.iterations());
    }
    CloseGraph();
    unlink(font.c_str());
    rmdir(dir);
}
BENCHMARK(BM_DrawTextWithoutFont)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
