#include "screen/output_compose.h"

#include <algorithm>
#include <cmath>

#include "screen/lesson_view.h"
#include "screen/present.h"

namespace {

// The screen pixels an output rectangle's pixels are drawn from, on their both sides:
// DrawDisplay of it draws the rectangle again and perhaps a little more.
ScreenRect ScreenUnder(const DisplayLayout& d, const ScreenRect& r) {
    double x0, y0, x1, y1;
    OutputToScreen(d, r.x, r.y, &x0, &y0);
    OutputToScreen(d, r.x + r.w, r.y + r.h, &x1, &y1);
    const int a = std::max(0, static_cast<int>(std::floor(x0)) - 1);
    const int b = std::max(0, static_cast<int>(std::floor(y0)) - 1);
    const int c = std::min(ScreenWidth, static_cast<int>(std::ceil(x1)) + 1);
    const int e = std::min(ScreenHeight, static_cast<int>(std::ceil(y1)) + 1);
    return c > a && e > b ? ScreenRect{a, b, c - a, e - b} : ScreenRect{0, 0, 0, 0};
}

void Append(ScreenRect* rects, int* n, int max, const ScreenRect& r) {
    if (r.w <= 0 || r.h <= 0) return;
    if (*n < max) {
        rects[(*n)++] = r;
        return;
    }
    ScreenRect& last = rects[max - 1];
    const int x0 = std::min(last.x, r.x), y0 = std::min(last.y, r.y);
    const int x1 = std::max(last.x + last.w, r.x + r.w), y1 = std::max(last.y + last.h, r.y + r.h);
    last = {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

void LayOutOutputWhole(int outW, int outH, OutputLayout* layout) {
    if (layout->withPanel) {
        LayOutOutput(outW, outH, &layout->panel, &layout->display);
    } else {
        layout->panel = PanelLayout{};
        LayOutDisplay(outW, outH, &layout->display);
    }
    layout->lesson = LessonLayout{};
}

bool OutputLayoutCurrent(const OutputLayout& layout, int outW, int outH) {
    return layout.display.outW == outW && layout.display.outH == outH &&
           (!layout.withPanel || PanelLayoutCurrent(layout.panel));
}

int ComposeOutput(OutputLayout* l, bool whole, uint32_t* out, int pitch, ScreenRect* drawn, int max) {
    static ScreenRect changed[kMaxChangedRects + kMaxLessonChanges];
    int count = 0;
    if (whole) {
        changed[count++] = WholeScreen();
    } else {
        count = ChangedRects(changed, kMaxChangedRects / 2);  // the rest for the lesson's and the panel's
    }
    // The lesson view as it stands, and where it differs from what was drawn: the
    // picture is drawn again there, and the view over it.
    LessonLayout now;
    const bool current = LessonLayoutCurrent(l->lesson, l->display);
    if (current) {
        now = std::move(l->lesson);
    } else {
        LayOutLesson(l->display, &now);
        if (!whole) {
            ScreenRect moved[kMaxLessonChanges];
            const int n = LessonChanges(l->lesson, now, moved, kMaxLessonChanges);
            for (int i = 0; i < n; ++i) Append(changed, &count, kMaxChangedRects + kMaxLessonChanges, ScreenUnder(l->display, moved[i]));
        }
    }
    const int forPicture = std::max(1, max - max / 4);  // a quarter for the panel's
    int sending = 0;
    bool wholeDrawn = false;
    for (int i = 0; i < count; ++i) {
        ScreenRect rect;
        DrawDisplay(l->display, changed[i], out, pitch, &rect);
        if (rect.w <= 0 || rect.h <= 0) continue;
        wholeDrawn |= rect.w == l->display.outW && rect.h == l->display.outH;
        if (!now.items.empty()) DrawLesson(now, rect, out, pitch);
        Append(drawn, &sending, forPicture, rect);
    }
    l->lesson = std::move(now);
    if (!l->withPanel) return sending;
    // The panel over the bars: all of it where they were drawn whole, else what changed.
    if (wholeDrawn) {
        DrawPanel(&l->panel, true, out, pitch, nullptr, 0);
    } else {
        sending += DrawPanel(&l->panel, false, out, pitch, drawn + sending, max - sending);
    }
    return sending;
}

bool OutputStale(const OutputLayout& l) {
    return (l.withPanel && PanelStale(l.panel)) || !LessonLayoutCurrent(l.lesson, l.display);
}
