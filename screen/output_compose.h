// output_compose.h: the output as every device shows it, composed in one place: the
// 640 x 350 screen enlarged (display_scaler.h), the lesson view over it while the
// teacher has it shown (lesson.h), and the teacher's panel beside it (panel.h).
//
// Usage (a window, at each present):
//     OutputLayout output;
//     if (!OutputLayoutCurrent(output, w, h)) { LayOutOutputWhole(w, h, &output); whole = true; }
//     int n = ComposeOutput(&output, whole, pixels, pitch, drawn, kMaxChangedRects);
//     ... send drawn[0 .. n) ...; MarkPresented();
#pragma once

#include <cstdint>

#include "screen/display_scaler.h"
#include "screen/graphics.h"
#include "screen/lesson.h"
#include "screen/panel.h"

struct OutputLayout {
    DisplayLayout display;
    PanelLayout panel;
    LessonLayout lesson;   // as last drawn
    bool withPanel = true; // false: the picture alone in the output (the page: its panel is its own)
};

void LayOutOutputWhole(int outW, int outH, OutputLayout* layout);
// The panel and the picture laid out on an outW x outH output (panel.h's LayOutOutput),
// or with withPanel false the picture alone, filling it; the lesson view not yet drawn.

bool OutputLayoutCurrent(const OutputLayout& layout, int outW, int outH);
// Whether the layout still holds for an output of that size and the panel as it stands
// (PanelLayoutCurrent); false: lay it out again and compose it whole.

int ComposeOutput(OutputLayout* layout, bool whole, uint32_t* out, int pitchPixels, ScreenRect* drawn, int maxDrawn);
// Draws into out every output pixel that differs from what was last composed into it:
// all of them when whole (a new buffer, a lost picture), else those under the screen's
// changed rectangles (ChangedRects, present.h), the lesson view's changes (LessonChanges)
// and the panel's items whose look changed. Writes the rectangles drawn (at most
// maxDrawn, the last grown to hold more) and returns how many. Precondition: maxDrawn
// >= 2; the screen's changes are read, not marked presented.

bool OutputStale(const OutputLayout& layout);
// Whether ComposeOutput would draw anything though the screen did not change: the panel
// or the lesson view has something new.
