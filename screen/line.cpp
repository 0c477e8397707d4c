// Lines on the screen: Bresenham's walk, clipped in closed form.
#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>
#include <vector>

#include "screen/graphics.h"
#include "screen/screen_state.h"

namespace {

__extension__ typedef __int128 Wide;

// The last line drawn, while nothing else has been drawn since: the turtle draws every
// ray, the normal and the projections out and back along the same pixels, and the way
// back finds them already in the drawing colour. Any other write of the screen counts
// in TheScreen.writes, which the memo keeps.
struct LineMemo {
    bool valid;
    int x0, y0, x1, y1;
    int color;
    unsigned long writes;
};

LineMemo LastLine = {false, 0, 0, 0, 0, 0, 0};

// Whether drawing this line again would change no pixel: the same end points (a
// line's pixels depend only on the unordered pair) in the same colour, nothing since.
bool RepeatsLastLine(int x0, int y0, int x1, int y1) {
    if (!LastLine.valid || LastLine.color != TheScreen.color || LastLine.writes != TheScreen.writes) return false;
    const LineMemo& m = LastLine;
    return (m.x0 == x0 && m.y0 == y0 && m.x1 == x1 && m.y1 == y1) ||
           (m.x0 == x1 && m.y0 == y1 && m.x1 == x0 && m.y1 == y0);
}

bool LongLine(int x0, int y0, int x1, int y1) {
    constexpr long long kLong = 32;
    const long long dx = static_cast<long long>(x1) - x0, dy = static_cast<long long>(y1) - y0;
    return dx >= kLong || dx <= -kLong || dy >= kLong || dy <= -kLong;
}

inline void Plot(int x, int y) { TheScreen.pixels[y * ScreenWidth + x] = static_cast<uint8_t>(TheScreen.color); }

// Clipped Bresenham along a major axis u (0..du steps from u0) with minor offset
// off(i) = floor((2*i*dv + du) / (2*du)), i.e. the nearest minor coordinate with ties
// moving away from the start point. Only steps whose pixel lies inside the screen are
// walked, found in closed form, so a line of any length costs what its visible part
// costs and yields exactly the pixels of the unclipped line.
void WalkClipped(long long u0, long long v0, long long du, long long dv, int sv, bool xMajor) {
    const long long uMax = xMajor ? ScreenWidth - 1 : ScreenHeight - 1;
    const long long vMax = xMajor ? ScreenHeight - 1 : ScreenWidth - 1;
    long long iLo = u0 < 0 ? -u0 : 0;
    long long iHi = du < uMax - u0 ? du : uMax - u0;
    if (iLo > iHi) return;
    // Allowed minor offsets: v0 + sv*off in [0, vMax].
    long long offLo = sv > 0 ? -v0 : v0 - vMax;
    long long offHi = sv > 0 ? vMax - v0 : v0;
    if (offHi < 0) return;
    if (du == 0) {
        if (offLo > 0) return;  // a single point above (or left of) the screen
        if (xMajor)
            Plot(static_cast<int>(u0), static_cast<int>(v0));
        else
            Plot(static_cast<int>(v0), static_cast<int>(u0));
        return;
    }
    const Wide twoDu = static_cast<Wide>(2) * du;
    if (dv > 0) {
        const Wide twoDv = static_cast<Wide>(2) * dv;
        if (offLo > 0) {
            // off(i) >= offLo  <=>  i >= ceil((2*offLo - 1) * du / (2*dv))
            Wide num = (static_cast<Wide>(2) * offLo - 1) * du;
            Wide first = (num + twoDv - 1) / twoDv;
            if (first > iLo) iLo = first > iHi ? iHi + 1 : static_cast<long long>(first);
        }
        // off(i) <= offHi  <=>  2*i*dv + du < 2*(offHi + 1)*du
        Wide num = (static_cast<Wide>(2) * offHi + 1) * du;
        Wide last = (num + twoDv - 1) / twoDv - 1;
        if (last < iHi) iHi = static_cast<long long>(last);
    } else if (offLo > 0) {
        return;
    }
    if (iLo > iHi) return;
    Wide start = static_cast<Wide>(2) * iLo * dv + du;
    long long off = static_cast<long long>(start / twoDu);
    long long rem = static_cast<long long>(start % twoDu);
    const long long twoDuN = 2 * du;
    const long long twoDvN = 2 * dv;
    long long u = u0 + iLo;
    long long v = v0 + sv * off;
    for (long long i = iLo; i <= iHi; ++i) {
        if (xMajor)
            Plot(static_cast<int>(u), static_cast<int>(v));
        else
            Plot(static_cast<int>(v), static_cast<int>(u));
        ++u;
        rem += twoDvN;
        if (rem >= twoDuN) {
            rem -= twoDuN;
            v += sv;
        }
    }
}

// A line whose end points are both on the screen, which is nearly every line of the
// picture, walked by array index with the same pixels as WalkClipped: from the end
// with the smaller major coordinate, the error term starting at du, a minor step each
// time it reaches 2*du.
struct OnScreenWalk {
    int x0, y0;      // the end the walk starts from
    int du, dv, sv;  // major and minor lengths, minor direction
    bool xMajor;
};

constexpr OnScreenWalk PlanWalk(int x0, int y0, int x1, int y1) {
    const int dx = x1 - x0, dy = y1 - y0;  // coordinates below 640: no overflow
    const int adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    if (adx >= ady) {
        if (dx < 0 || (dx == 0 && dy < 0)) return {x1, y1, adx, ady, dy > 0 ? -1 : 1, true};
        return {x0, y0, adx, ady, dy < 0 ? -1 : 1, true};
    }
    if (dy < 0) return {x1, y1, ady, adx, dx > 0 ? -1 : 1, false};
    return {x0, y0, ady, adx, dx < 0 ? -1 : 1, false};
}

// The boxes a line writes in, for ChangedRects: runs of kDrawnStep steps along its
// major axis, each box from the minor coordinate at its first step to that at its last
// (the minor offset never decreases along the walk), so that a slanted ray is a chain of
// small boxes rather than one that covers half the disc. Only runs in which some pixel
// took a new colour are recorded: a pixel written with the colour it had differs from
// the presented picture only if an earlier drawing changed it, and that one recorded it.
// Most of each key's drawing (the legend, the frame, the strokes shared by a readout's
// erasing and its drawing) lands on pixels that already hold its colour.
constexpr int kDrawnStep = 4;

void MarkDrawnIndices(int a, int b) {
    const int xa = a % ScreenWidth, ya = a / ScreenWidth, xb = b % ScreenWidth, yb = b / ScreenWidth;
    MarkDrawn(std::min(xa, xb), std::min(ya, yb), std::max(xa, xb), std::max(ya, yb));
}

// The steps of a slanted walk in runs of kDrawnStep: pixel(p) at each step's position
// in order, then runEnd(first, last) with the run's first and last positions. Pos is
// an index into the screen array or a pixel's coordinates (LineRuns).
template <class Pos, class Pixel, class RunEnd>
inline void WalkRuns(const OnScreenWalk& w, Pos p, Pos majorStep, Pos minorStep, Pixel pixel, RunEnd runEnd) {
    const int twoDu = 2 * w.du;
    const int twoDv = 2 * w.dv;
    int rem = w.du;
    for (int i = 0; i <= w.du;) {
        const Pos runStart = p;
        const int last = std::min(i + kDrawnStep - 1, w.du);
        Pos runLast = p;
        for (; i <= last; ++i) {
            pixel(p);
            runLast = p;
            p += majorStep;
            rem += twoDv;
            if (rem >= twoDu) {
                rem -= twoDu;
                p += minorStep;
            }
        }
        runEnd(runStart, runLast);
    }
}

// Rows and columns are written straight: the boundary, the normal and their halves;
// their changed pixels are recorded as one box, from the first to the last. With since
// not 0, only the steps in change cells stamped after it are walked: the others hold
// the drawing colour already (see StandingLine).
void WalkStraight(const OnScreenWalk& w, unsigned long since) {
    const uint8_t c = static_cast<uint8_t>(TheScreen.color);
    uint8_t* const px = TheScreen.pixels;
    const int start = w.y0 * ScreenWidth + w.x0;
    const int majorStep = w.xMajor ? 1 : ScreenWidth;
    const int cell = w.xMajor ? ScreenState::kStampWidth : ScreenState::kStampHeight;
    const int u0 = w.xMajor ? w.x0 : w.y0;
    const int across = w.xMajor ? w.y0 / ScreenState::kStampHeight : w.x0 / ScreenState::kStampWidth;
    int first = -1, last = -1;
    for (int i = 0, along = u0 / cell; i <= w.du; ++along) {
        const int end = std::min(w.du, (along + 1) * cell - 1 - u0);  // the last step in this cell
        const unsigned long stamp =
            w.xMajor ? TheScreen.changeStamp[across][along] : TheScreen.changeStamp[along][across];
        if (since == 0 || stamp > since) {
            for (int k = i, q = start + i * majorStep; k <= end; ++k, q += majorStep) {
                if (px[q] == c) continue;
                if (first < 0) first = q;
                last = q;
                px[q] = c;
            }
        }
        i = end + 1;
    }
    if (first >= 0) MarkDrawnIndices(first, last);
}

// Precondition: w.dv > 0 (a slanted line).
void WalkOnScreen(const OnScreenWalk& w) {
    const uint8_t c = static_cast<uint8_t>(TheScreen.color);
    uint8_t* const px = TheScreen.pixels;
    int p = w.y0 * ScreenWidth + w.x0;
    const int majorStep = w.xMajor ? 1 : ScreenWidth;
    const int minorStep = w.xMajor ? w.sv * ScreenWidth : w.sv;
    unsigned differs = 0;
    WalkRuns(
        w, p, majorStep, minorStep,
        [&](int q) {
            differs |= px[q] ^ c;
            px[q] = c;
        },
        [&](int first, int last) {
            if (differs) MarkDrawnIndices(first, last);
            differs = 0;
        });
}

bool OnScreen(int x, int y) { return x >= 0 && x < ScreenWidth && y >= 0 && y < ScreenHeight; }

// The last few long rows and columns drawn on the screen, each with changeCount just
// after its drawing: the frame's boundary and normal are drawn again on every key where
// they stand, and the rays cross them only near the centre. A line drawn again with the
// same ends and colour has kept that colour in every change cell whose stamp is not
// above the count, so only the other cells are walked; the pixels and the box recorded
// are those of walking it all.
struct StandingLine {
    int a, b;  // the screen indices of its ends, a < b
    int color;
    unsigned long count;  // 0 while empty
};
constexpr int kStandingLines = 8;
StandingLine StandingLines[kStandingLines];
int NextStandingLine = 0;

// A row or a column with both ends on the screen.
void DrawStraight(int x0, int y0, int x1, int y1) {
    ScreenState& s = TheScreen;
    const OnScreenWalk w = PlanWalk(x0, y0, x1, y1);
    if (s.gathering || s.redrawStandingLines || !LongLine(x0, y0, x1, y1)) {
        // While boxes are gathered the stamps lag behind the pixels.
        WalkStraight(w, 0);
        return;
    }
    const int a = std::min(y0 * ScreenWidth + x0, y1 * ScreenWidth + x1);
    const int b = std::max(y0 * ScreenWidth + x0, y1 * ScreenWidth + x1);
    StandingLine* line = nullptr;
    for (StandingLine& l : StandingLines)
        if (l.count != 0 && l.a == a && l.b == b && l.color == s.color) line = &l;
    if (!line) {
        line = &StandingLines[NextStandingLine];
        NextStandingLine = (NextStandingLine + 1) % kStandingLines;
        *line = {a, b, s.color, 0};
    }
    WalkStraight(w, line->count);
    line->count = s.changeCount;
}

}  // namespace

void LineRuns(int x0, int y0, int x1, int y1, std::vector<int>* xy, std::vector<int>* runEnds) {
    const OnScreenWalk w = PlanWalk(x0, y0, x1, y1);
    struct Pos {
        int x, y;
        Pos& operator+=(const Pos& d) {
            x += d.x, y += d.y;
            return *this;
        }
    };
    const Pos major = w.xMajor ? Pos{1, 0} : Pos{0, 1};
    const Pos minor = w.xMajor ? Pos{0, w.sv} : Pos{w.sv, 0};
    if (w.dv == 0) {
        for (int i = 0; i <= w.du; ++i) {
            xy->push_back(w.x0 + i * major.x), xy->push_back(w.y0 + i * major.y);
            runEnds->push_back(static_cast<int>(xy->size() / 2));
        }
        return;
    }
    WalkRuns(
        w, Pos{w.x0, w.y0}, major, minor, [xy](Pos p) { xy->push_back(p.x), xy->push_back(p.y); },
        [xy, runEnds](Pos, Pos) { runEnds->push_back(static_cast<int>(xy->size() / 2)); });
}

void DrawPixelRuns(int x, int y, const PixelRun* runs, int n, const int32_t* offsets, int x0, int y0, int x1, int y1) {
    ScreenState& s = TheScreen;
    s.changed = true;
    s.lineX0 = std::min<long long>(s.lineX0, x + x0);
    s.lineY0 = std::min<long long>(s.lineY0, y + y0);
    s.lineX1 = std::max<long long>(s.lineX1, x + x1);
    s.lineY1 = std::max<long long>(s.lineY1, y + y1);
    // The last of the lines may have been long; none is remembered, which only means
    // that a line drawn next over it is walked rather than skipped.
    LastLine.valid = false;
    const uint8_t c = static_cast<uint8_t>(s.color);
    uint8_t* const at = s.pixels + y * ScreenWidth + x;
    // Every pixel is in one run, so a run takes a new colour exactly when one of its own
    // pixels does. Mostly every pixel does (a text drawn or erased) or none (one that
    // stands): then the box is all the runs' bounds, those of the end points, or none,
    // and the runs need not be looked at.
    const int32_t* const last = offsets + runs[n - 1].end;
    // The pixels as long as they are all as the first: all of them the colour already,
    // or none of them (then written on the way).
    const int32_t* p = offsets;
    const bool first = at[*p] == c;
    if (first) {
        while (p != last && at[*p] == c) ++p;
        if (p == last) return;
    } else {
        for (; p != last && at[*p] != c; ++p) at[*p] = c;
        if (p == last) {
            MarkDrawn(x + x0, y + y0, x + x1, y + y1);
            return;
        }
    }
    // Some of each: the runs before the one p stands in took a new colour where the
    // first pixel did; that one takes one if p does or a pixel of it before p did; the
    // others are looked at.
    int bx0 = INT_MAX, by0 = INT_MAX, bx1 = INT_MIN, by1 = INT_MIN;
    const PixelRun* r = runs;
    for (; offsets + r->end <= p; ++r)
        if (!first) bx0 = std::min<int>(bx0, r->x0), by0 = std::min<int>(by0, r->y0), bx1 = std::max<int>(bx1, r->x1),
                    by1 = std::max<int>(by1, r->y1);
    // Where p is a run's first pixel and the first took no new colour, nothing of that run is known yet.
    const bool known = first || p != offsets + (r == runs ? 0 : r[-1].end);
    for (bool differs0 = known; r != runs + n; ++r, differs0 = false) {
        unsigned differs = differs0 ? 1 : 0;
        for (const int32_t* end = offsets + r->end; p != end; ++p) {
            differs |= at[*p] ^ c;
            at[*p] = c;
        }
        if (differs) {
            bx0 = std::min<int>(bx0, r->x0), by0 = std::min<int>(by0, r->y0);
            bx1 = std::max<int>(bx1, r->x1), by1 = std::max<int>(by1, r->y1);
        }
    }
    MarkDrawn(x + bx0, y + by0, x + bx1, y + by1);
}

void DrawLine(int x0, int y0, int x1, int y1) {
    ScreenState& s = TheScreen;
    s.changed = true;
    s.lineX0 = std::min<long long>(s.lineX0, std::min(x0, x1));
    s.lineY0 = std::min<long long>(s.lineY0, std::min(y0, y1));
    s.lineX1 = std::max<long long>(s.lineX1, std::max(x0, x1));
    s.lineY1 = std::max<long long>(s.lineY1, std::max(y0, y1));
    if (RepeatsLastLine(x0, y0, x1, y1)) return;
    // Only lines long enough to be worth skipping are remembered; the strokes of texts
    // are not, which keeps their cost to one store.
    if (LongLine(x0, y0, x1, y1))
        LastLine = {true, x0, y0, x1, y1, TheScreen.color, TheScreen.writes};
    else
        LastLine.valid = false;
    if (OnScreen(x0, y0) && OnScreen(x1, y1)) {
        if (x0 == x1 || y0 == y1)
            DrawStraight(x0, y0, x1, y1);
        else
            WalkOnScreen(PlanWalk(x0, y0, x1, y1));
        return;
    }
    // A line with an end off the screen records its bounds (MarkDrawn clips them).
    MarkDrawn(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1));
    long long dx = static_cast<long long>(x1) - x0;
    long long dy = static_cast<long long>(y1) - y0;
    long long adx = dx < 0 ? -dx : dx;
    long long ady = dy < 0 ? -dy : dy;
    // Walk from the end with the smaller major coordinate, so both orders of the end
    // points give the same pixels.
    if (adx >= ady) {
        if (dx < 0 || (dx == 0 && dy < 0)) {
            std::swap(x0, x1);
            std::swap(y0, y1);
            dy = -dy;
        }
        WalkClipped(x0, y0, adx, ady, dy < 0 ? -1 : 1, true);
    } else {
        if (dy < 0) {
            std::swap(x0, x1);
            std::swap(y0, y1);
            dx = -dx;
        }
        WalkClipped(y0, x0, ady, adx, dx < 0 ? -1 : 1, false);
    }
}
