#include "screen/output_compose.h"

#include <algorithm>
#include <cmath>

#include "screen/lesson_view.h"
#include "screen/output.h"
#include "screen/present.h"

namespace {

void Append(ScreenRect* rects, int* n, int max, const ScreenRect& r) {
    if (r.w <= 0 || r.h <= 0) return;
    if (*n < max) {
        rects[(*n)++] = r;
        return;
    }
    rects[max - 1] = UniteRects(rects[max - 1], r);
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
        count = ChangedRects(changed, kMaxChangedRects / 2);  // the rest for the panel's
    }
    // The lesson view as it stands.
    LessonLayout now;
    const bool relaid = !LessonLayoutCurrent(l->lesson, l->display);
    if (relaid) {
        LayOutLesson(l->display, &now);
    } else {
        now = std::move(l->lesson);
    }
    const int forPicture = std::max(1, max - max / 4);  // a quarter for the panel's
    int sending = 0;
    bool wholeDrawn = false;
    // A change of the whole screen (a palette, the background) draws the bars too: all of it.
    bool wholeScreen = whole;
    for (int i = 0; i < count && !wholeScreen; ++i)
        wholeScreen = CoversScreen(changed[i]);
    if (wholeScreen || (now.items.empty() && l->lesson.items.empty())) {
        // The picture's changes, each rectangle the scaler draws for it; the view over it.
        for (int i = 0; i < count; ++i) {
            ScreenRect rect;
            DrawDisplay(l->display, changed[i], out, pitch, &rect);
            if (rect.w <= 0 || rect.h <= 0) continue;
            wholeDrawn |= rect.w == l->display.outW && rect.h == l->display.outH;
            if (!now.items.empty()) DrawLesson(now, rect, out, pitch);
            Append(drawn, &sending, forPicture, rect);
        }
    } else {
        // With the view: the output pixels under the picture's changes and those where the
        // view differs from what was drawn, row by row (its rays slant); there the picture
        // is drawn again, each pixel once, and the view over it.
        static OutputRegion region;
        ClearRegion(&region, l->display.outW, l->display.outH);
        // The screen's changes row by row: a slanting line's boxes hold mostly pixels
        // that did not change.
        for (int i = 0; i < count; ++i)
            for (int y = changed[i].y, from, to; y < changed[i].y + changed[i].h; ++y)
                if (ChangedRowSpan(y, changed[i].x, changed[i].x + changed[i].w, &from, &to))
                    AddRegionRect(&region, DisplayArea(l->display, {from, y, to - from, 1}));
        static OutputRegion opaque;
        opaque.exact = true;
        ClearRegion(&opaque, l->display.outW, l->display.outH);
        if (relaid) LessonChanges(l->lesson, now, &region, &opaque);
        DrawDisplayRegion(l->display, region, out, pitch, &opaque);
        DrawLessonRegion(now, region, out, pitch);
        sending = RegionRects(region, drawn, forPicture);
    }
    if (l->withPanel) PanelRepaintOver(&l->panel, drawn, sending);  // the help over the picture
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
