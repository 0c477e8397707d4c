// output_region.h: a set of an output's pixels (output.h) as intervals on each row:
// where a present draws when what changed follows slanting lines (the lesson view's
// rays, lesson.h), so that it draws their pixels and not their bounding boxes, and the
// rectangles that send those pixels to the screen.
//
// Usage:
//     OutputRegion region;
//     ClearRegion(&region, outW, outH);
//     AddRegionRect(&region, rect);  AddRegionSpan(&region, y, x0, x1);
//     ... draw every interval (RegionRow) ...
//     int n = RegionRects(region, rects, max);      // to send them
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "screen/graphics.h"

constexpr int kRegionRowSpans = 8;  // intervals a row keeps apart; one more joins its nearest neighbour
constexpr int kRegionJoinGap = 3;   // intervals this near or nearer are one: drawing the gap costs less

struct OutputRegion {
    // Exactly the pixels added, or fewer (where a row is full, a new interval is left
    // out), for what may only be left undrawn (a ray's opaque middle); else a few more.
    bool exact = false;
    int width = 0, height = 0;
    int top = 0, bottom = 0;        // the rows that hold intervals lie within [top, bottom)
    std::vector<uint8_t> counts;    // per row, how many intervals
    std::vector<int32_t> spans;     // per row kRegionRowSpans pairs x0, x1: sorted, apart, within the output
};

void ClearRegion(OutputRegion* region, int width, int height);
// Empty, for an output of width x height pixels.

void AddRegionSpanIn(OutputRegion* region, int y, int x0, int x1);
// The same for a span that lies within the output and joins no interval of the row's
// last one on: the general case of AddRegionSpan.

// Adds the pixels x0 .. x1 - 1 of row y, what lies within the output of them. The row
// may then hold a few more pixels than were added, never fewer. Inline for the common
// cases, a first interval of a row and one after or joining the row's last.
inline void AddRegionSpan(OutputRegion* r, int y, int x0, int x1) {
    if (y < 0 || y >= r->height) return;
    if (x0 < 0) x0 = 0;
    if (x1 > r->width) x1 = r->width;
    if (x0 >= x1) return;
    if (y < r->top) r->top = y;
    if (y >= r->bottom) r->bottom = y + 1;
    uint8_t& count = r->counts[static_cast<size_t>(y)];
    int32_t* s = r->spans.data() + static_cast<size_t>(y) * 2 * kRegionRowSpans;
    const int n = count, gap = r->exact ? 0 : kRegionJoinGap;
    if (n == 0) {
        s[0] = x0;
        s[1] = x1;
        count = 1;
        return;
    }
    int32_t* last = s + 2 * n - 2;
    if (x0 > last[1] + gap) {
        if (n < kRegionRowSpans) {
            last[2] = x0;
            last[3] = x1;
            count = static_cast<uint8_t>(n + 1);
            return;
        }
    } else if (x1 >= last[0] - gap && (n == 1 || x0 > last[-1] + gap)) {
        if (x0 < last[0]) last[0] = x0;
        if (x1 > last[1]) last[1] = x1;
        return;
    }
    AddRegionSpanIn(r, y, x0, x1);
}

void AddRegionRect(OutputRegion* region, const ScreenRect& rect);
// Adds every pixel of rect within the output.

bool RegionEmpty(const OutputRegion& region);

// The intervals of row y (x0, x1 pairs) and how many. Precondition: 0 <= y < height.
inline int RegionRow(const OutputRegion& region, int y, const int32_t** spans) {
    *spans = region.spans.data() + static_cast<size_t>(y) * 2 * kRegionRowSpans;
    return region.counts[static_cast<size_t>(y)];
}

int RegionRects(const OutputRegion& region, ScreenRect* rects, int max);
// Rectangles that hold every pixel of the region, as few as a screen's put takes at
// small cost: the intervals of bands of rows, those that meet or nearly meet joined.
// At most max (1 <= max; the bands grow taller until they fit), returns how many.
