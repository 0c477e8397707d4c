#include "screen/display_scaler.h"
#include "screen/palette.h"

#include <algorithm>

namespace {

// The sampling table of one axis: `length` output pixels showing `source` screen
// pixels enlarged by `factor`. Output pixel i samples the enlarged picture at its
// centre, s = (i + 1/2) * enlarged / length - 1/2, between enlarged pixels floor(s)
// and floor(s) + 1 (clamped at both ends), the second weighted by frac(s) in 1/256,
// rounded; the enlarged pixels are screen pixels / factor. All in integers.
void LayOutAxis(int length, int source, std::vector<int16_t>* first, std::vector<int16_t>* second,
                std::vector<int16_t>* weight) {
    first->assign(static_cast<size_t>(std::max(length, 0)), 0);
    second->assign(first->size(), 0);
    weight->assign(first->size(), 0);
    if (length <= 0) return;
    const long long factor = std::max(1, (length + source - 1) / source);
    const long long enlarged = factor * source;
    const long long den = 2LL * length;
    for (int i = 0; i < length; ++i) {
        const long long num = (2LL * i + 1) * enlarged - length;  // s = num / den
        long long u0 = 0, w = 0;
        if (num > 0) {
            u0 = num / den;
            w = ((num % den) * 256 + den / 2) / den;
            if (w == 256) {
                ++u0;
                w = 0;
            }
        }
        const long long u1 = std::min(u0 + 1, enlarged - 1);
        (*first)[static_cast<size_t>(i)] = static_cast<int16_t>(std::min(u0, enlarged - 1) / factor);
        (*second)[static_cast<size_t>(i)] = static_cast<int16_t>(u1 / factor);
        (*weight)[static_cast<size_t>(i)] = static_cast<int16_t>(w);
    }
}

// For each screen index v in 0..source, the first output index whose sample in
// `samples` (nondecreasing) is at or after v.
void LayOutSpans(const std::vector<int16_t>& samples, int source, std::vector<int>* at) {
    at->resize(static_cast<size_t>(source) + 1);
    for (int v = 0; v <= source; ++v)
        (*at)[static_cast<size_t>(v)] = static_cast<int>(std::lower_bound(samples.begin(), samples.end(), v) - samples.begin());
}

// Each output index's second sample where it has weight, else its first: the one it
// depends on (kept nondecreasing, as the samples are).
std::vector<int16_t> UsedSecond(const std::vector<int16_t>& first, const std::vector<int16_t>& second,
                                const std::vector<int16_t>& weight) {
    std::vector<int16_t> used(first.size());
    for (size_t i = 0; i < used.size(); ++i) {
        used[i] = weight[i] == 0 ? first[i] : second[i];
        if (i > 0) used[i] = std::max(used[i], used[i - 1]);
    }
    return used;
}

// For each output index, the length of the run of indices from it that show one
// screen index alone (weight 0, or both samples the same) and the same one; 0 for a mix.
void LayOutRuns(const std::vector<int16_t>& first, const std::vector<int16_t>& second,
                const std::vector<int16_t>& weight, std::vector<int16_t>* run) {
    const size_t n = first.size();
    run->assign(n, 0);
    for (size_t i = n; i-- > 0;) {
        if (weight[i] != 0 && first[i] != second[i]) continue;
        const bool joins = i + 1 < n && (*run)[i + 1] > 0 && first[i + 1] == first[i] && (*run)[i + 1] < INT16_MAX;
        (*run)[i] = static_cast<int16_t>(joins ? (*run)[i + 1] + 1 : 1);
    }
}

// The distinct weights of the columns' mixes (0 first, for every column that shows one
// screen column or two alike) and each column's place among them times 256, or both
// empty when there are more than kMaxPairWeights, or when the columns' runs (`run`)
// are long enough that filling each with its colour costs less than a look-up a
// column: more than two columns to a run or mix on average, as on a 4K screen.
void LayOutPairs(const std::vector<int16_t>& first, const std::vector<int16_t>& second,
                 const std::vector<int16_t>& weight, const std::vector<int16_t>& run, std::vector<int16_t>* weights,
                 std::vector<int32_t>* pair) {
    weights->clear();
    pair->clear();
    size_t parts = 0;
    for (size_t i = 0; i < run.size(); i += run[i] > 0 ? static_cast<size_t>(run[i]) : 1) ++parts;
    if (run.size() > 2 * parts) return;
    weights->assign(1, 0);
    pair->assign(first.size(), 0);
    for (size_t i = 0; i < first.size(); ++i) {
        const int16_t w = first[i] == second[i] ? 0 : weight[i];
        size_t at = static_cast<size_t>(std::find(weights->begin(), weights->end(), w) - weights->begin());
        if (at == weights->size()) {
            if (at == static_cast<size_t>(kMaxPairWeights)) {
                weights->clear();
                pair->clear();
                return;
            }
            weights->push_back(w);
        }
        (*pair)[i] = static_cast<int32_t>(at) * 256;
    }
}

// The first output index whose second sample is at or after `from`, and one past the
// last whose first sample is before `to`: the outputs that depend on [from, to).
void Span(const std::vector<int>& fromTable, const std::vector<int>& toTable, int from, int to, int* begin,
          int* end) {
    const int last = static_cast<int>(fromTable.size()) - 1;
    if (last < 0) {  // never laid out: no output
        *begin = *end = 0;
        return;
    }
    *begin = fromTable[static_cast<size_t>(std::clamp(from, 0, last))];
    *end = toTable[static_cast<size_t>(std::clamp(to, 0, last))];
}

// a and b (0x00RRGGBB) mixed with b's weight w in 1/256, each channel rounded:
// (a * (256 - w) + b * w + 128) / 256. Red and blue are mixed together in one word
// (each product stays within its 16 bits), green alone. Equal colours give themselves.
uint32_t Mix(uint32_t a, uint32_t b, int w) {
    const uint32_t wb = static_cast<uint32_t>(w), wa = 256 - wb;
    const uint32_t redBlue = (((a & 0xFF00FFu) * wa + (b & 0xFF00FFu) * wb + 0x800080u) >> 8) & 0xFF00FFu;
    const uint32_t green = (((a & 0xFF00u) * wa + (b & 0xFF00u) * wb + 0x8000u) >> 8) & 0xFF00u;
    return redBlue | green;
}

// Mix of each pixel of a and b into out, n pixels: byte by byte, which is Mix's
// arithmetic channel by channel (the top byte, 0, stays 0), in 16-bit lanes
// (255 * 256 + 128 fits) that the compiler packs many to a vector register.
void MixRows(const uint32_t* a, const uint32_t* b, int w, int n, uint32_t* out) {
    const uint16_t wb = static_cast<uint16_t>(w), wa = static_cast<uint16_t>(256 - w);
    const size_t bytes = static_cast<size_t>(n) * sizeof(uint32_t);
    const uint8_t* pa = reinterpret_cast<const uint8_t*>(a);
    const uint8_t* pb = reinterpret_cast<const uint8_t*>(b);
    uint8_t* po = reinterpret_cast<uint8_t*>(out);
    for (size_t k = 0; k < bytes; ++k)
        po[k] = static_cast<uint8_t>(static_cast<uint16_t>(pa[k] * wa + pb[k] * wb + 128) >> 8);
}

// The mixes of every two colour numbers' shades (a, b: entry a * 16 + b) at each of
// a layout's pair weights, 256 entries a weight, for the shades in `lut`: kept while
// the shades and the weights stay, since they change only with the palette, the
// background and the output's size. The shades are known to stay while the palette
// shown and the background do (the palettes are constant); the weights while the
// lay-out does.
const uint32_t* PairTables(const DisplayLayout& layout, const uint32_t* lut) {
    const std::vector<int16_t>& weights = layout.pairWeights;
    static std::vector<int16_t> madeFor;
    static uint32_t madeWith[ColorCount];
    static std::vector<uint32_t> tables;
    static unsigned long madeForLayOut = 0;
    static const uint32_t* madeForPalette = nullptr;
    static int madeForBackground = -1;
    if (layout.made == madeForLayOut && ShownPalette() == madeForPalette && Background() == madeForBackground && !tables.empty())
        return tables.data();
    madeForLayOut = layout.made;
    madeForPalette = ShownPalette();
    madeForBackground = Background();
    if (weights == madeFor && std::equal(lut, lut + ColorCount, madeWith)) return tables.data();
    madeFor = weights;
    std::copy(lut, lut + ColorCount, madeWith);
    tables.resize(weights.size() * 256);
    for (size_t k = 0; k < weights.size(); ++k)
        for (int a = 0; a < ColorCount; ++a)
            for (int b = 0; b < ColorCount; ++b) tables[k * 256 + static_cast<size_t>(a * 16 + b)] = Mix(lut[a], lut[b], weights[k]);
    return tables.data();
}

// Columns a .. b - 1 of the picture (counted from its left) of the screen row src,
// enlarged across into dst[a - origin .. b - origin): with the pairs' tables (pairs), each column one
// look-up of its two samples' mix, no branch, no arithmetic (the pixels are colour
// numbers, below 16; the mask keeps any other byte within its weight's table all the
// same); else a run of columns that show one screen column alone filled with its
// colour, and the mixes made.
void EnlargeColumns(const DisplayLayout& layout, const uint8_t* src, int a, int b, const uint32_t* lut,
                    const uint32_t* pairs, uint32_t* dst, int origin) {
    if (pairs) {
        const int16_t* c0 = layout.col0.data();
        const int16_t* c1 = layout.col1.data();
        const int32_t* pair = layout.colPair.data();
        for (int i = a; i < b; ++i) dst[i - origin] = pairs[pair[i] + ((src[c0[i]] << 4 | src[c1[i]]) & 255)];
        return;
    }
    for (int i = a; i < b; ++i) {
        const int c0 = layout.col0[static_cast<size_t>(i)];
        const int run = layout.colRun[static_cast<size_t>(i)];
        if (run > 0) {  // one screen pixel across these columns: one colour
            const int end = std::min(i + run, b);
            std::fill(dst + (i - origin), dst + (end - origin), lut[src[c0] & 15]);
            i = end - 1;
            continue;
        }
        const int c1 = layout.col1[static_cast<size_t>(i)];
        const int w = layout.colWeight[static_cast<size_t>(i)];
        const uint8_t x = src[c0], y = src[c1];
        dst[i - origin] = x == y || w == 0 ? lut[x & 15] : Mix(lut[x & 15], lut[y & 15], w);
    }
}

// The shades the picture is drawn in: colour number 0 in the background's.
void PictureShades(uint32_t* lut) {
    const uint32_t* shades = ShownPalette();
    for (int i = 0; i < ColorCount; ++i) lut[i] = shades[i];
    lut[0] = shades[Background() & 15];
}

}  // namespace

void DisplayRect(int outW, int outH, int* x, int* y, int* w, int* h) {
    if (outW <= 0 || outH <= 0) {
        *x = *y = *w = *h = 0;
        return;
    }
    // 4:3 from integers: the width is the smaller of the output width and 4/3 of its height.
    long width = outW;
    long height = width * 3 / 4;
    if (height > outH) {
        height = outH;
        width = height * 4 / 3;
    }
    *w = static_cast<int>(width);
    *h = static_cast<int>(height);
    *x = static_cast<int>((outW - width) / 2);
    *y = static_cast<int>((outH - height) / 2);
}

void LayOutDisplay(int outW, int outH, DisplayLayout* layout) {
    LayOutDisplayIn(outW, outH, ScreenRect{0, 0, outW, outH}, layout);
}

void LayOutDisplayIn(int outW, int outH, const ScreenRect& area, DisplayLayout* layout) {
    static unsigned long layOuts = 0;
    layout->made = ++layOuts;
    layout->outW = std::max(outW, 0);
    layout->outH = std::max(outH, 0);
    DisplayRect(area.w, area.h, &layout->x, &layout->y, &layout->w, &layout->h);
    layout->x += area.x;
    layout->y += area.y;
    LayOutAxis(layout->w, ScreenWidth, &layout->col0, &layout->col1, &layout->colWeight);
    LayOutAxis(layout->h, ScreenHeight, &layout->row0, &layout->row1, &layout->rowWeight);
    LayOutRuns(layout->col0, layout->col1, layout->colWeight, &layout->colRun);
    LayOutPairs(layout->col0, layout->col1, layout->colWeight, layout->colRun, &layout->pairWeights, &layout->colPair);
    LayOutSpans(UsedSecond(layout->col0, layout->col1, layout->colWeight), ScreenWidth, &layout->colFrom);
    LayOutSpans(layout->col0, ScreenWidth, &layout->colTo);
    LayOutSpans(UsedSecond(layout->row0, layout->row1, layout->rowWeight), ScreenHeight, &layout->rowFrom);
    LayOutSpans(layout->row0, ScreenHeight, &layout->rowTo);
}

void OutputToScreen(const DisplayLayout& layout, double outX, double outY, double* x, double* y) {
    *x = (outX - layout.x) * ScreenWidth / layout.w;
    *y = (outY - layout.y) * ScreenHeight / layout.h;
}

ScreenRect WholeScreen() { return {0, 0, ScreenWidth, ScreenHeight}; }

bool CoversScreen(const ScreenRect& c) {
    return c.x <= 0 && c.y <= 0 && c.x + c.w >= ScreenWidth && c.y + c.h >= ScreenHeight;
}

namespace {
void DrawPicturePart(const DisplayLayout& layout, int x0, int x1, int y0, int y1, uint32_t* out, int pitchPixels);
}  // namespace

void DrawDisplay(const DisplayLayout& layout, const ScreenRect& changed, uint32_t* out, int pitchPixels,
                 ScreenRect* drawn) {
    const bool whole = CoversScreen(changed);
    // The bars around the picture in the shade of its background: black, or the paper's white.
    const uint32_t bars = ShownPalette()[Background() & 15];
    if (whole)
        for (int y = 0; y < layout.outH; ++y) std::fill_n(out + static_cast<long>(y) * pitchPixels, layout.outW, bars);
    int x0, x1, y0, y1;
    Span(layout.colFrom, layout.colTo, changed.x, changed.x + changed.w, &x0, &x1);
    Span(layout.rowFrom, layout.rowTo, changed.y, changed.y + changed.h, &y0, &y1);
    if (drawn) {
        *drawn = whole ? ScreenRect{0, 0, layout.outW, layout.outH}
                       : x0 < x1 && y0 < y1 ? ScreenRect{layout.x + x0, layout.y + y0, x1 - x0, y1 - y0}
                                            : ScreenRect{0, 0, 0, 0};
    }
    DrawPicturePart(layout, x0, x1, y0, y1, out, pitchPixels);
}

ScreenRect DisplayArea(const DisplayLayout& layout, const ScreenRect& changed) {
    int x0, x1, y0, y1;
    Span(layout.colFrom, layout.colTo, changed.x, changed.x + changed.w, &x0, &x1);
    Span(layout.rowFrom, layout.rowTo, changed.y, changed.y + changed.h, &y0, &y1);
    return x0 < x1 && y0 < y1 ? ScreenRect{layout.x + x0, layout.y + y0, x1 - x0, y1 - y0} : ScreenRect{0, 0, 0, 0};
}

void DrawDisplayRegion(const DisplayLayout& layout, const OutputRegion& region, uint32_t* out, int pitchPixels,
                       const OutputRegion* except) {
    const int top = std::max(region.top, layout.y), bottom = std::min(region.bottom, layout.y + layout.h);
    if (top >= bottom || layout.w <= 0) return;
    uint32_t lut[ColorCount];
    PictureShades(lut);
    const uint8_t* screen = ScreenPixels();
    const uint32_t* pairs = layout.colPair.empty() ? nullptr : PairTables(layout, lut);
    const int16_t* c0 = layout.col0.data();
    const int16_t* c1 = layout.col1.data();
    const int16_t* cw = layout.colWeight.data();
    const int32_t* pair = layout.colPair.data();
    // Column i of screen row src: a look-up in the pairs' tables, else the mix itself.
    const auto looked = [pairs, pair, c0, c1](const uint8_t* src, int i) -> uint32_t {
        return pairs[pair[i] + ((src[c0[i]] << 4 | src[c1[i]]) & 255)];
    };
    const auto mixed = [&lut, c0, c1, cw](const uint8_t* src, int i) -> uint32_t {
        const uint8_t a = src[c0[i]], b = src[c1[i]];
        return a == b || cw[i] == 0 ? lut[a & 15] : Mix(lut[a & 15], lut[b & 15], cw[i]);
    };
    for (int y = top; y < bottom; ++y) {
        const int32_t* spans = nullptr;
        const int n = RegionRow(region, y, &spans);
        if (n == 0) continue;
        const int j = y - layout.y;
        const int r0 = layout.row0[static_cast<size_t>(j)], r1 = layout.row1[static_cast<size_t>(j)];
        const int wy = layout.rowWeight[static_cast<size_t>(j)];
        const uint8_t* a = screen + static_cast<long>(r0) * ScreenWidth;
        const uint8_t* b = screen + static_cast<long>(r1) * ScreenWidth;
        uint32_t* row = out + static_cast<long>(y) * pitchPixels + layout.x;
        const int32_t* holes = nullptr;
        const int h = except && y >= except->top && y < except->bottom ? RegionRow(*except, y, &holes) : 0;
        const bool one = r0 == r1 || wy == 0;
        const auto draw = [&](int i0, int i1) {
            if (pairs && one) {
                for (int i = i0; i < i1; ++i) row[i] = looked(a, i);
            } else if (pairs) {
                for (int i = i0; i < i1; ++i) row[i] = Mix(looked(a, i), looked(b, i), wy);
            } else if (one) {
                for (int i = i0; i < i1; ++i) row[i] = mixed(a, i);
            } else {
                for (int i = i0; i < i1; ++i) row[i] = Mix(mixed(a, i), mixed(b, i), wy);
            }
        };
        for (int k = 0, hole = 0; k < n; ++k) {
            int i0 = std::max(spans[2 * k], layout.x) - layout.x;
            const int i1 = std::min(spans[2 * k + 1], layout.x + layout.w) - layout.x;
            // The parts between the holes (sorted, apart) that lie in it.
            for (; hole < h && holes[2 * hole + 1] - layout.x <= i0; ++hole) {
            }
            for (int e = hole; e < h && holes[2 * e] - layout.x < i1; ++e) {
                draw(i0, holes[2 * e] - layout.x);
                i0 = std::max(i0, holes[2 * e + 1] - layout.x);
            }
            draw(i0, i1);
        }
    }
}

namespace {

// The picture's output columns x0 .. x1 - 1 and rows y0 .. y1 - 1 (counted from its own
// corner) from the screen as it stands.
void DrawPicturePart(const DisplayLayout& layout, int x0, int x1, int y0, int y1, uint32_t* out, int pitchPixels) {
    if (x0 >= x1 || y0 >= y1) return;

    uint32_t lut[ColorCount];
    PictureShades(lut);
    const uint8_t* screen = ScreenPixels();
    // A screen row enlarged across once, for the output rows that show it: every output
    // row lies on one screen row (a copy of it) or between two (a mix of both).
    const int n = x1 - x0;
    // Kept from call to call: a present draws many small rectangles.
    static std::vector<uint32_t> across[2];
    for (auto& a : across)
        if (a.size() < static_cast<size_t>(n)) a.resize(static_cast<size_t>(n));
    int acrossRow[2] = {-1, -1};
    const uint32_t* pairs = layout.colPair.empty() ? nullptr : PairTables(layout, lut);
    // Screen row r is kept in across[r & 1]: the rows an output row lies between are
    // neighbours, and down the output they never go back, so a row is replaced only by
    // the one two below it, once no output row below needs it.
    const auto enlarged = [&](int r) -> const uint32_t* {
        const int k = r & 1;
        if (acrossRow[k] != r) {
            acrossRow[k] = r;
            EnlargeColumns(layout, screen + static_cast<long>(r) * ScreenWidth, x0, x1, lut, pairs, across[k].data(), x0);
        }
        return across[k].data();
    };
    // The tables read through locals: the stores into `out` could otherwise alias them,
    // and each row would load them again.
    const int16_t* row0 = layout.row0.data();
    const int16_t* row1 = layout.row1.data();
    const int16_t* rowWeight = layout.rowWeight.data();
    uint32_t* row = out + static_cast<long>(layout.y + y0) * pitchPixels + layout.x + x0;
    for (int j = y0; j < y1; ++j, row += pitchPixels) {
        const int r0 = row0[j], r1 = row1[j], wy = rowWeight[j];
        const uint32_t* a = enlarged(r0);
        if (r0 == r1 || wy == 0) {
            std::copy(a, a + n, row);
            continue;
        }
        const uint32_t* b = enlarged(r1);
        MixRows(a, b, wy, n, row);
    }
}

}  // namespace
