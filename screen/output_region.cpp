// A set of output pixels as intervals per row: see output_region.h.
#include "screen/output_region.h"

#include <algorithm>

namespace {

constexpr int kBandRows = 8;       // a sent rectangle's rows, at first
constexpr int kRectJoinGap = 16;   // a band's intervals this near are sent as one rectangle

struct Piece {
    int x0, x1, y0, y1;
};

// The band's intervals, rows y0 .. y1 - 1, into rects as boxes of those that meet
// within kRectJoinGap; false when more than max - *n would be needed.
bool BandRects(const OutputRegion& r, int y0, int y1, ScreenRect* rects, int* n, int max, std::vector<Piece>* pieces) {
    pieces->clear();
    for (int y = y0; y < y1; ++y) {
        const int32_t* s = nullptr;
        const int count = RegionRow(r, y, &s);
        for (int i = 0; i < count; ++i) pieces->push_back({s[2 * i], s[2 * i + 1], y, y + 1});
    }
    std::sort(pieces->begin(), pieces->end(), [](const Piece& a, const Piece& b) { return a.x0 < b.x0; });
    for (size_t i = 0; i < pieces->size();) {
        Piece box = (*pieces)[i++];
        while (i < pieces->size() && (*pieces)[i].x0 <= box.x1 + kRectJoinGap) {
            const Piece& p = (*pieces)[i++];
            box.x1 = std::max(box.x1, p.x1);
            box.y0 = std::min(box.y0, p.y0);
            box.y1 = std::max(box.y1, p.y1);
        }
        if (*n >= max) return false;
        rects[(*n)++] = {box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0};
    }
    return true;
}

}  // namespace

void ClearRegion(OutputRegion* r, int width, int height) {
    if (r->width != width || r->height != height) {
        r->width = std::max(width, 0);
        r->height = std::max(height, 0);
        r->counts.assign(static_cast<size_t>(r->height), 0);
        r->spans.assign(static_cast<size_t>(r->height) * 2 * kRegionRowSpans, 0);
    } else if (r->top < r->bottom) {
        std::fill(r->counts.begin() + r->top, r->counts.begin() + r->bottom, 0);
    }
    // Empty: no row yet; the first added sets both.
    r->top = r->height;
    r->bottom = 0;
}

bool RegionEmpty(const OutputRegion& r) { return r.top >= r.bottom; }

void AddRegionSpanIn(OutputRegion* r, int y, int x0, int x1) {
    uint8_t& count = r->counts[static_cast<size_t>(y)];
    int n = count;
    int32_t* s = r->spans.data() + static_cast<size_t>(y) * 2 * kRegionRowSpans;
    const int gap = r->exact ? 0 : kRegionJoinGap;
    // The first interval that ends at or after x0 less the gap, and those from it on that
    // begin by x1 and the gap: all of them one with the new one.
    int i = 0;
    while (i < n && s[2 * i + 1] + gap < x0) ++i;
    int j = i;
    while (j < n && s[2 * j] - gap <= x1) {
        x0 = std::min(x0, s[2 * j]);
        x1 = std::max(x1, s[2 * j + 1]);
        ++j;
    }
    if (j > i) {
        s[2 * i] = x0;
        s[2 * i + 1] = x1;
        std::copy(s + 2 * j, s + 2 * n, s + 2 * (i + 1));
        n -= j - i - 1;
    } else if (n == kRegionRowSpans && r->exact) {
        return;
    } else if (n == kRegionRowSpans) {
        // Full: the new interval joins the neighbour nearer to it (the gap between is drawn).
        const long left = i > 0 ? static_cast<long>(x0) - s[2 * i - 1] : -1;
        const long right = i < n ? static_cast<long>(s[2 * i]) - x1 : -1;
        if (right < 0 || (left >= 0 && left <= right)) {
            s[2 * i - 1] = x1;
        } else {
            s[2 * i] = x0;
        }
    } else {
        std::copy_backward(s + 2 * i, s + 2 * n, s + 2 * (n + 1));
        s[2 * i] = x0;
        s[2 * i + 1] = x1;
        ++n;
    }
    count = static_cast<uint8_t>(n);
}

void AddRegionRect(OutputRegion* r, const ScreenRect& rect) {
    const int y0 = std::max(rect.y, 0), y1 = std::min(rect.y + rect.h, r->height);
    for (int y = y0; y < y1; ++y) AddRegionSpan(r, y, rect.x, rect.x + rect.w);
}

int RegionRects(const OutputRegion& r, ScreenRect* rects, int max) {
    if (RegionEmpty(r)) return 0;
    static std::vector<Piece> pieces;
    for (int band = kBandRows;; band *= 2) {
        int n = 0;
        bool fits = true;
        for (int y = r.top / band * band; y < r.bottom && fits; y += band)
            fits = BandRects(r, std::max(y, r.top), std::min(y + band, r.bottom), rects, &n, max, &pieces);
        if (fits) return n;
        if (band >= r.bottom - r.top) break;
    }
    // Even one band holds too many apart: their bounds.
    int x0 = r.width, x1 = 0;
    for (int y = r.top; y < r.bottom; ++y) {
        const int32_t* s = nullptr;
        const int count = RegionRow(r, y, &s);
        if (count == 0) continue;
        x0 = std::min<int>(x0, s[0]);
        x1 = std::max<int>(x1, s[2 * count - 1]);
    }
    rects[0] = {x0, r.top, x1 - x0, r.bottom - r.top};
    return 1;
}
