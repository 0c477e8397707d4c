#include "screen/output_compose.h"

#include <algorithm>
#include <cmath>

#include "screen/lesson_view.h"
#include "screen/present.h"

namespace {

constexpr int kCoalesceSlack = 256;  // output pixels a merge may add to what the two rectangles cover

// Merges rects[0..count) where the bounds of two add little to the pixels the two cover
// (a ray's place before and after a key, the picture's changes under it, the pieces of
// a text): fewer rectangles, fewer pixels drawn twice, and the view drawn over each once;
// the pieces along a slanting ray stay apart, as their bounds would be mostly empty.
// Returns how many remain. Each in turn absorbs every kept one it merges with, and looks
// again once it grew.
int Coalesce(ScreenRect* rects, int count, int slack) {
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        ScreenRect r = rects[i];
        for (int j = 0; j < kept;) {
            const ScreenRect& k = rects[j];
            const int x0 = std::min(r.x, k.x), y0 = std::min(r.y, k.y);
            const int x1 = std::max(r.x + r.w, k.x + k.w), y1 = std::max(r.y + r.h, k.y + k.h);
            const int ox = std::min(r.x + r.w, k.x + k.w) - std::max(r.x, k.x);
            const int oy = std::min(r.y + r.h, k.y + k.h) - std::max(r.y, k.y);
            const long overlap = ox > 0 && oy > 0 ? static_cast<long>(ox) * oy : 0;
            const long covered = static_cast<long>(r.w) * r.h + static_cast<long>(k.w) * k.h - overlap;
            if (static_cast<long>(x1 - x0) * (y1 - y0) > covered + slack) {
                ++j;
                continue;
            }
            r = {x0, y0, x1 - x0, y1 - y0};
            rects[j] = rects[--kept];
            j = 0;
        }
        rects[kept++] = r;
    }
    return kept;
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
    static ScreenRect changed[kMaxChangedRects];
    int count = 0;
    if (whole) {
        changed[count++] = WholeScreen();
    } else {
        count = ChangedRects(changed, kMaxChangedRects / 2);  // the rest for the lesson's and the panel's
    }
    // The lesson view as it stands, and where it differs from what was drawn: there the
    // picture is drawn again, exactly those output pixels, and the view over it.
    LessonLayout now;
    static ScreenRect moved[kMaxLessonChanges];
    int movedCount = 0;
    if (LessonLayoutCurrent(l->lesson, l->display)) {
        now = std::move(l->lesson);
    } else {
        LayOutLesson(l->display, &now);
        if (!whole) movedCount = Coalesce(moved, LessonChanges(l->lesson, now, moved, kMaxLessonChanges), kCoalesceSlack);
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
        if (l->withPanel) PanelRepaintOver(&l->panel, rect);  // the help over the picture
        Append(drawn, &sending, forPicture, rect);
    }
    for (int i = 0; i < movedCount; ++i) {
        const ScreenRect rect = IntersectRects(moved[i], {l->display.x, l->display.y, l->display.w, l->display.h});
        if (rect.w <= 0) continue;
        DrawDisplayArea(l->display, rect, out, pitch);
        if (!now.items.empty()) DrawLesson(now, rect, out, pitch);
        if (l->withPanel) PanelRepaintOver(&l->panel, rect);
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
