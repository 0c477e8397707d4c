// The lesson view laid out and drawn: see lesson.h.
#include "screen/lesson.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <type_traits>
#include <unordered_map>

#include "screen/lesson_view.h"
#include "screen/output_text.h"
#include "screen/palette.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Sizes, as shares of the output's height or of the disc's radius on the picture.
constexpr double kRayWidth = 0.0062;     // of the height: at least 0.5 % it must be
constexpr double kEdgeShare = 0.25;      // the ray's edge, of its width
constexpr double kCoreFloor = 0.25;      // the fill of a ray that carries no light: the medium's shade, a quarter lit
constexpr double kArrowLength = 4.2;     // the arrowhead, in ray widths
constexpr double kArcWidth = 0.0034;     // of the height
constexpr double kArcRadius = 0.25;      // of the disc's radius
constexpr double kArcStep = 3;           // degrees: an arc's strokes
constexpr double kDashWidth = 0.0034;    // of the height
constexpr double kCaptionRows = 12.5;    // a text's capital height in screen rows: the captions' are 12
constexpr double kNarrow = 0.72;         // the letters' width against the face's own, as the captions narrow theirs
constexpr double kInside = 0.93;         // of the radius: texts stay inside the ring's ticks
constexpr double kClear = 0.006;         // of the height: the least room between a text and anything else

struct Point {
    double x, y;
};

Point Along(double heading) {
    const double h = heading * kPi / 180;
    return {std::sin(h), -std::cos(h)};
}

Point Add(Point a, Point b, double k = 1) { return {a.x + b.x * k, a.y + b.y * k}; }

// The picture's geometry on the output: the centre and the rays' length in output pixels
// (the same across and down, on the 4:3 picture), and the texts' scale.
struct Frame {
    Point centre;
    double radius;
    double height;       // the output's
    double rows;         // output pixels per screen row
    double down, across; // the face's scale
};

Frame FrameOf(const DisplayLayout& d, const LessonView& v) {
    Frame f;
    const double sx = d.w / 640.0, sy = d.h / 350.0;
    f.centre = {d.x + v.centreX * sx, d.y + v.centreY * sy};
    f.radius = v.rayLength * sx;
    f.height = d.outH;
    f.rows = sy;
    f.down = kCaptionRows * sy / 21;  // the face: 21 units from its baseline to its capital line
    f.across = f.down * kNarrow;
    return f;
}

ScreenRect Bounds(double x0, double y0, double x1, double y1, double pad) {
    const int a = static_cast<int>(std::floor(std::min(x0, x1) - pad - 1));
    const int b = static_cast<int>(std::floor(std::min(y0, y1) - pad - 1));
    const int c = static_cast<int>(std::ceil(std::max(x0, x1) + pad + 1));
    const int e = static_cast<int>(std::ceil(std::max(y0, y1) + pad + 1));
    return {a, b, c - a, e - b};
}

// A digest of values, 64 bits, taken over their bytes 8 at a time: a piece's look, its
// shape. Each step (xor with the word, times an odd constant, xor with its upper half)
// is one to one in the state, so two runs of values that differ in one word never
// meet; a word at a time, not a byte as FNV-1a, since a lay-out takes thousands.
struct Digest {
    uint64_t h = 14695981039346656037ULL;
    void Word(uint64_t w) {
        h = (h ^ w) * 0x9E3779B97F4A7C15ULL;
        h ^= h >> 32;
    }
    template <typename T>
    Digest& Add(const T& v) {
        static_assert(std::is_trivially_copyable<T>::value, "a value's bytes are its own");
        unsigned char bytes[sizeof v];
        std::memcpy(bytes, &v, sizeof v);
        size_t i = 0;
        for (uint64_t w; i + 8 <= sizeof v; i += 8) {
            std::memcpy(&w, bytes + i, 8);
            Word(w);
        }
        if (i < sizeof v) {
            uint64_t w = 0;
            std::memcpy(&w, bytes + i, sizeof v - i);
            Word(w);
        }
        return *this;
    }
    Digest& Add(const std::string& text) {
        Add(text.size());
        for (size_t i = 0; i < text.size(); i += 8) {
            uint64_t w = 0;
            std::memcpy(&w, text.data() + i, std::min<size_t>(8, text.size() - i));
            Word(w);
        }
        return *this;
    }
};

ScreenRect Union(const ScreenRect& a, const ScreenRect& b) {
    return a.w <= 0 ? b : UniteRects(a, b);
}

struct Builder {
    LessonLayout* layout;
    Frame f;

    LessonItem& Item(LessonItemKind kind, LessonRole role, uint32_t color) {
        layout->items.push_back(LessonItem{});
        LessonItem& it = layout->items.back();
        it.kind = kind;
        it.role = role;
        it.color = color;
        return it;
    }

    // Each stroke a piece, its look the stroke's: where strokes of an item stay (an arc's
    // early ones, a dashed line's), nothing is drawn again.
    void Strokes(LessonRole role, uint32_t color, double hw, std::vector<OutputStroke> strokes) {
        LessonItem& it = Item(kLessonStrokes, role, color);
        it.halfWidth = hw;
        for (const OutputStroke& s : strokes) {
            const int i = static_cast<int>(&s - strokes.data());
            const ScreenRect box = Bounds(s.x0, s.y0, s.x1, s.y1, hw);
            const uint64_t shape = Digest().Add(kLessonStrokes).Add(hw).Add(s).h;
            it.pieces.push_back({Digest().Add(shape).Add(color).h, shape, box, i, i + 1, 0, 0, {}});
            it.bounds = Union(it.bounds, box);
        }
        it.strokes = std::move(strokes);
    }

    void Triangle(LessonRole role, uint32_t color, const double xy[6]) {
        LessonItem& it = Item(kLessonTriangle, role, color);
        Digest d;
        d.Add(kLessonTriangle);
        for (int i = 0; i < 6; ++i) {
            it.corners[i] = xy[i];
            d.Add(xy[i]);
        }
        it.bounds = Bounds(std::min({xy[0], xy[2], xy[4]}), std::min({xy[1], xy[3], xy[5]}), std::max({xy[0], xy[2], xy[4]}),
                           std::max({xy[1], xy[3], xy[5]}), 1);
        it.pieces.push_back({Digest().Add(d.h).Add(color).h, d.h, it.bounds, 0, 0, 0, 0, {}});
    }

    // A line of text with its left end at x (a whole pixel): the face's strokes, a
    // piece a glyph (so that "30°" becoming "31°" draws its last digit again, not all of
    // it), each glyph's strokes about the whole pixel at or before its pen on the
    // baseline, so that a glyph that stands elsewhere by whole pixels (a text that
    // moved, a digit that comes back) has the same strokes there and so the same mask;
    // or the bitmap font without them, one piece, its box `box`.
    void Text(LessonRole role, uint32_t color, const std::string& text, double x, int baseline, const ScreenRect& box) {
        std::vector<OutputGlyph> glyphs;
        double hw = 0;
        const bool stroked = OutputTextGlyphsAs(text.c_str(), f.across, f.down, &glyphs, &hw);
        LessonItem& it = Item(stroked ? kLessonStrokes : kLessonText, role, color);
        it.text = text;
        it.x = x;
        it.baseline = baseline;
        it.across = f.across;
        it.down = f.down;
        it.halfWidth = hw;
        it.bounds = box;
        if (!stroked) {
            it.pieces.push_back({Digest().Add(kLessonText).Add(color).Add(x).Add(baseline).Add(f.across).Add(f.down).Add(text).h,
                                 0, box, 0, 0, 0, 0, {}});
            return;
        }
        for (const OutputGlyph& g : glyphs) {
            if (g.strokes.empty()) continue;  // a space
            const double whole = std::floor(g.pen), part = g.pen - whole;
            const int dx = static_cast<int>(x + whole);
            LessonPiece p{0, 0, {0, 0, 0, 0}, static_cast<int>(it.strokes.size()), 0, dx, baseline, {}};
            Digest d;  // the glyph's shape about its origin
            d.Add(kLessonStrokes).Add(hw);
            for (const OutputStroke& r : g.strokes) {
                const OutputStroke local{part + r.x0, r.y0, part + r.x1, r.y1};
                const OutputStroke s{dx + local.x0, baseline + local.y0, dx + local.x1, baseline + local.y1};
                it.strokes.push_back(local);
                p.box = Union(p.box, Bounds(s.x0, s.y0, s.x1, s.y1, hw));
                d.Add(local);
            }
            p.last = static_cast<int>(it.strokes.size());
            p.shape = d.h;
            p.look = Digest().Add(kLessonText).Add(p.shape).Add(color).Add(dx).Add(baseline).h;
            it.pieces.push_back(p);
        }
    }

    // A ray from `from` to `to`, the way the light goes: its edge in the ray's colour, its
    // fill the medium's shade lit by the share of the light it carries, its arrowhead at
    // the middle.
    void Ray(Point from, Point to, uint32_t color, uint32_t medium, double share) {
        const double width = std::max(3.0, kRayWidth * f.height), hw = width / 2;
        const double edge = std::max(1.0, width * kEdgeShare);
        Strokes(kLessonRay, color, hw, {{from.x, from.y, to.x, to.y}});
        const double lit = kCoreFloor + (1 - kCoreFloor) * std::max(0.0, std::min(1.0, share));
        const uint32_t core = BlendShade(medium, color, static_cast<int>(std::lround(255 * lit)));
        if (core != color) Strokes(kLessonRay, core, hw - edge, {{from.x, from.y, to.x, to.y}});
        const double length = std::hypot(to.x - from.x, to.y - from.y);
        if (length <= 0) return;
        const Point t{(to.x - from.x) / length, (to.y - from.y) / length}, n{-t.y, t.x};
        const Point mid{(from.x + to.x) / 2, (from.y + to.y) / 2};
        const double a = kArrowLength * width;
        const Point tip = Add(mid, t, a / 2), back = Add(mid, t, -a / 2);
        const Point left = Add(back, n, a * 0.42), right = Add(back, n, -a * 0.42);
        const double xy[6] = {tip.x, tip.y, left.x, left.y, right.x, right.y};
        Triangle(kLessonArrow, color, xy);
    }

    // Dashes from `from` along `to`, the first starting at `from`.
    void Dashed(LessonRole role, Point from, Point to, uint32_t color, double dash, double gap) {
        const double hw = std::max(1.0, kDashWidth * f.height / 2);
        const double length = std::hypot(to.x - from.x, to.y - from.y);
        if (length <= 0) return;
        const Point t{(to.x - from.x) / length, (to.y - from.y) / length};
        std::vector<OutputStroke> dashes;
        for (double s = 0; s < length; s += dash + gap) {
            const double e = std::min(length, s + dash);
            const Point a = Add(from, t, s), b = Add(from, t, e);
            dashes.push_back({a.x, a.y, b.x, b.y});
        }
        Strokes(role, color, hw, std::move(dashes));
    }

    // The arc at the centre from heading h0 (the normal's) to heading h1, in strokes of
    // kArcStep degrees counted from h0 and a last shorter one: an arc a degree longer or
    // shorter keeps all its strokes but its last.
    void Arc(double h0, double h1, uint32_t color) {
        const double r = kArcRadius * f.radius, hw = std::max(1.0, kArcWidth * f.height / 2);
        const double turn = h1 - h0, way = turn < 0 ? -1 : 1;
        std::vector<OutputStroke> strokes;
        Point last = Add(f.centre, Along(h0), r);
        for (double done = 0; done < std::fabs(turn);) {
            done = std::min(std::fabs(turn), done + kArcStep);
            const Point p = Add(f.centre, Along(h0 + way * done), r);
            strokes.push_back({last.x, last.y, p.x, p.y});
            last = p;
        }
        Strokes(kLessonArc, color, hw, std::move(strokes));
    }
};

// ---- Placing the texts ----

// A thing a text must keep clear of: a stroke, how far around it, and how bad a text
// over it would be (over a ray worse than over a dashed line, over a text worst).
struct Obstacle {
    Point a, b;
    double clear;
    int weight;
    int thing;  // the strokes of one thing (an arc's pieces) count once
};

constexpr int kOverDash = 1, kOverArc = 2, kOverRay = 6, kOverText = 20, kOutside = 1000, kOtherHalf = 4;

// The squared distance from p to the segment a-b.
double SegmentDistance2(Point p, Point a, Point b) {
    const double vx = b.x - a.x, vy = b.y - a.y, len2 = vx * vx + vy * vy;
    const double t = len2 > 0 ? std::max(0.0, std::min(1.0, ((p.x - a.x) * vx + (p.y - a.y) * vy) / len2)) : 0;
    const double dx = p.x - (a.x + t * vx), dy = p.y - (a.y + t * vy);
    return dx * dx + dy * dy;
}

bool SegmentsCross(Point a, Point b, Point c, Point d) {
    const auto side = [](Point p, Point q, Point r) { return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x); };
    const double d1 = side(c, d, a), d2 = side(c, d, b), d3 = side(a, b, c), d4 = side(a, b, d);
    return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0));
}

struct Box {
    double x0, y0, x1, y1;
};

// An obstacle's bounds grown by its clearance: a box beyond them is not near it.
struct Reach {
    double x0, y0, x1, y1;
};

Reach ReachOf(const Obstacle& o) {
    return {std::min(o.a.x, o.b.x) - o.clear, std::min(o.a.y, o.b.y) - o.clear, std::max(o.a.x, o.b.x) + o.clear,
            std::max(o.a.y, o.b.y) + o.clear};
}

bool Beyond(const Reach& q, const Box& r) { return q.x0 > r.x1 || q.x1 < r.x0 || q.y0 > r.y1 || q.y1 < r.y0; }

// Whether a stroke whose reach is not beyond the box comes nearer it than `clear`.
bool NearWithin(const Box& r, Point a, Point b, double clear) {
    const auto inside = [&r](Point p) { return p.x >= r.x0 && p.x <= r.x1 && p.y >= r.y0 && p.y <= r.y1; };
    if (inside(a) || inside(b)) return true;
    const Point c[4] = {{r.x0, r.y0}, {r.x1, r.y0}, {r.x1, r.y1}, {r.x0, r.y1}};
    const double clear2 = clear * clear;
    for (int i = 0; i < 4; ++i) {
        const Point p = c[i], q = c[(i + 1) % 4];
        if (SegmentsCross(a, b, p, q) || SegmentDistance2(p, a, b) < clear2 || SegmentDistance2(a, p, q) < clear2 ||
            SegmentDistance2(b, p, q) < clear2)
            return true;
    }
    return false;
}

// What a text's box pays for where it stands, whatever lies around: kOutside for each
// corner outside the disc's inner part, and for leaving its half (half < 0 the upper,
// > 0 the lower, 0 either) kOtherHalf, or kOutside when it must stay there (|half| 2).
int Placing(const Frame& f, const Box& b, int half) {
    const double limit2 = kInside * f.radius * kInside * f.radius;
    int bad = 0;
    const bool up = b.y1 <= f.centre.y, down = b.y0 >= f.centre.y;
    if ((half < 0 && !up) || (half > 0 && !down)) bad += std::abs(half) > 1 ? kOutside : kOtherHalf;
    const Point corners[4] = {{b.x0, b.y0}, {b.x1, b.y0}, {b.x1, b.y1}, {b.x0, b.y1}};
    for (const Point& p : corners) {
        const double dx = p.x - f.centre.x, dy = p.y - f.centre.y;
        if (dx * dx + dy * dy > limit2) bad += kOutside;
    }
    return bad;
}

struct Placer {
    const Frame& f;
    std::vector<Obstacle> obstacles;
    std::vector<Box> placed;
    // Each obstacle's reach, and each thing's (the first of its obstacles, how many, the
    // hull of their reaches), made once all obstacles are in: a box beyond a thing's
    // reach is clear of all its obstacles, found in one test.
    std::vector<Reach> reaches;
    struct Thing {
        size_t first, count;
        Reach reach;
    };
    std::vector<Thing> things;
    std::vector<size_t> byWeight;  // the things, the heaviest first

    void Gather() {
        reaches.clear();
        things.clear();
        for (size_t i = 0; i < obstacles.size(); ++i) {
            const Reach q = ReachOf(obstacles[i]);
            reaches.push_back(q);
            if (i > 0 && obstacles[i].thing == obstacles[i - 1].thing) {
                Thing& t = things.back();
                ++t.count;
                t.reach = {std::min(t.reach.x0, q.x0), std::min(t.reach.y0, q.y0), std::max(t.reach.x1, q.x1),
                           std::max(t.reach.y1, q.y1)};
            } else {
                things.push_back({i, 1, q});
            }
        }
        byWeight.resize(things.size());
        for (size_t i = 0; i < things.size(); ++i) byWeight[i] = i;
        std::stable_sort(byWeight.begin(), byWeight.end(), [this](size_t a, size_t b) {
            return obstacles[things[a].first].weight > obstacles[things[b].first].weight;
        });
    }

    // How badly a text's box sits there: 0 when inside the disc, in its half (half < 0
    // the upper, > 0 the lower, 0 either; twice that: only there) and clear of everything.
    // Counting stops once it reaches `enough`: the place is no better than one found.
    // A thing's obstacles (an arc's pieces) are counted once, at the first near one.
    int Conflicts(const Box& b, int half, int enough) { return ConflictsFrom(Placing(f, b, half), b, enough); }

    // The same, the placing's part (Placing) given.
    // The sum does not depend on the order it is taken in; the dearest first (the texts,
    // then the things by their weight) stop a place that cannot be better soonest.
    int ConflictsFrom(int bad, const Box& b, int enough) {
        if (reaches.size() != obstacles.size()) Gather();
        if (bad >= enough) return bad;
        const double clear = kClear * f.height;
        for (const Box& p : placed)
            if (b.x0 < p.x1 + clear && p.x0 < b.x1 + clear && b.y0 < p.y1 + clear && p.y0 < b.y1 + clear) {
                bad += kOverText;
                if (bad >= enough) return bad;
            }
        for (const size_t ti : byWeight) {
            const Thing& t = things[ti];
            if (Beyond(t.reach, b)) continue;
            for (size_t i = t.first; i < t.first + t.count; ++i) {
                const Obstacle& o = obstacles[i];
                if (Beyond(reaches[i], b) || !NearWithin(b, o.a, o.b, o.clear)) continue;
                bad += o.weight;
                if (bad >= enough) return bad;
                break;
            }
        }
        return bad;
    }
};

// The height of a line of text: from the lowercase ascenders to the descenders.
double LineHeight(const Frame& f) { return 33 * f.down; }

// A text's box of `lines` lines with its middle at (cx, cy).
Box TextBox(const Frame& f, double cx, double cy, double width, int lines) {
    const double h = LineHeight(f) * lines;
    return {cx - width / 2, cy - h / 2, cx + width / 2, cy + h / 2};
}

// The grid's points over the disc, nearest `first` first: the same order each time for
// the same first point and frame, kept for the few first points the texts come back to
// key after key (the critical angle's and the media's, a ray's label for a few keys).
const std::vector<Point>& GridFrom(const Frame& f, Point first) {
    struct Kept {
        double key[5];
        std::vector<Point> points;
    };
    static Kept kept[8];
    static int next = 0;
    const double key[5] = {first.x, first.y, f.centre.x, f.centre.y, f.radius};
    for (Kept& k : kept)
        if (!k.points.empty() && std::equal(key, key + 5, k.key)) return k.points;
    Kept& k = kept[next];
    next = (next + 1) % 8;
    std::copy(key, key + 5, k.key);
    std::vector<std::pair<double, Point>> grid;
    const double step = 0.07 * f.radius;
    for (double y = -f.radius; y <= f.radius; y += step)
        for (double x = -f.radius; x <= f.radius; x += step) {
            const Point p{f.centre.x + x, f.centre.y + y};
            grid.push_back({(p.x - first.x) * (p.x - first.x) + (p.y - first.y) * (p.y - first.y), p});
        }
    std::sort(grid.begin(), grid.end(), [](const std::pair<double, Point>& a, const std::pair<double, Point>& b) {
        return a.first < b.first;
    });
    k.points.clear();
    for (const auto& g : grid) k.points.push_back(g.second);
    return k.points;
}

// The grid's points nearest `first` first (GridFrom) where a box of that width and
// lines may stand, each with its Placing: those it pays less than kOutside for, kept for
// the texts that come back to the same width and first point. Every place inside the
// disc and its half conflicts less than kOutside with all else there is (the weights
// of every obstacle and every other text together are far less), so while one such
// place is there the others are never chosen.
struct Candidate {
    Point at;
    int placing;
};

const std::vector<Candidate>& CandidatesFrom(const Frame& f, Point first, double width, int lines, int half) {
    struct Kept {
        double key[8];
        std::vector<Candidate> candidates;
    };
    static Kept kept[16];
    static int next = 0;
    const double key[8] = {first.x, first.y, f.centre.x, f.centre.y, f.radius, width, static_cast<double>(lines),
                           static_cast<double>(half)};
    for (Kept& k : kept)
        if (k.key[4] > 0 && std::equal(key, key + 8, k.key)) return k.candidates;
    Kept& k = kept[next];
    next = (next + 1) % 16;
    std::copy(key, key + 8, k.key);
    k.candidates.clear();
    for (const Point& p : GridFrom(f, first)) {
        const int placing = Placing(f, TextBox(f, p.x, p.y, width, lines), half);
        if (placing < kOutside) k.candidates.push_back({p, placing});
    }
    return k.candidates;
}

// The places (middles of the box) to try, in order: the preferred ones, then a grid over
// the disc nearest the first of them first; the text on one line, else (when it has a
// space) on two, parted at its last space. The first place that conflicts with nothing,
// else the one that conflicts least. The text laid out there, a line an item.
void PlaceText(Builder* b, Placer* placer, LessonRole role, std::string text, uint32_t color, uint32_t below,
               int half, std::vector<Point> places) {
    // A soft hyphen (U+00AD) marks where the panel may break a word; here it shows nothing.
    for (size_t at; (at = text.find("\xC2\xAD")) != std::string::npos;) text.erase(at, 2);
    if (text.empty() || places.empty()) return;
    const Frame& f = b->f;
    // The grid's points, nearest the first place first (squared distances as the keys),
    // looked at only once the places given have none without a conflict.
    const Point first = places[0];
    const size_t given = places.size();
    const auto addGrid = [&]() {
        const std::vector<Point>& grid = GridFrom(f, first);
        places.insert(places.end(), grid.begin(), grid.end());
    };
    std::vector<std::vector<std::string>> forms = {{text}};
    // Parted where it parts itself (two spaces: "acqua  n = 1.33"), else at its last space.
    const size_t wide = text.find("  ");
    const size_t cut = wide != std::string::npos ? wide : text.rfind(' ');
    if (cut != std::string::npos && cut > 0) {
        size_t next = cut;
        while (next < text.size() && text[next] == ' ') ++next;
        if (next < text.size()) forms.push_back({text.substr(0, cut), text.substr(next)});
    }
    int bestBad = -1;
    Box best{};
    std::vector<std::string> bestLines;
    // The places given first in each form, then the grid in each: the order the places
    // were looked at before the grid was put off, and so the same choice.
    std::vector<double> widths;
    for (const std::vector<std::string>& lines : forms) {
        double width = 0;
        for (const std::string& l : lines) width = std::max<double>(width, OutputTextWidthAs(l.c_str(), f.across, f.down));
        widths.push_back(width);
    }
    for (int pass = 0; pass < 2 && bestBad != 0; ++pass) {
        // The grid: only its places inside the disc and the half, when there are such.
        bool inside = pass == 1 && bestBad >= 0 && bestBad < kOutside;
        for (size_t form = 0; pass == 1 && !inside && form < forms.size(); ++form)
            inside = !CandidatesFrom(f, first, widths[form], static_cast<int>(forms[form].size()), half).empty();
        if (pass == 1 && !inside) addGrid();
        for (size_t form = 0; form < forms.size(); ++form) {
            const std::vector<std::string>& lines = forms[form];
            const double width = widths[form];
            if (inside) {
                for (const Candidate& c : CandidatesFrom(f, first, width, static_cast<int>(lines.size()), half)) {
                    const Box box = TextBox(f, c.at.x, c.at.y, width, static_cast<int>(lines.size()));
                    const int bad = placer->ConflictsFrom(c.placing, box, bestBad);
                    if (bad < bestBad) {
                        bestBad = bad;
                        best = box;
                        bestLines = lines;
                    }
                    if (bad == 0) break;
                }
                if (bestBad == 0) break;
                continue;
            }
            for (size_t i = pass == 0 ? 0 : given; i < (pass == 0 ? given : places.size()); ++i) {
                const Box box = TextBox(f, places[i].x, places[i].y, width, static_cast<int>(lines.size()));
                const int bad = placer->Conflicts(box, half, bestBad < 0 ? 1 << 30 : bestBad);
                if (bestBad < 0 || bad < bestBad) {
                    bestBad = bad;
                    best = box;
                    bestLines = lines;
                }
                if (bad == 0) break;
            }
            if (bestBad == 0) break;
        }
    }
    placer->placed.push_back(best);
    // A text that had to leave its half takes that half's shade of it.
    if (half != 0 && (best.y0 >= f.centre.y) != (half > 0)) color = best.y0 >= f.centre.y ? below : color;
    for (size_t i = 0; i < bestLines.size(); ++i) {
        const std::string& line = bestLines[i];
        const double w = OutputTextWidthAs(line.c_str(), f.across, f.down);
        const double x = std::round((best.x0 + best.x1 - w) / 2);
        const int baseline = static_cast<int>(std::lround(best.y0 + LineHeight(f) * i + 25 * f.down));
        const double pad = kOutputStrokeUnits * f.across;
        b->Text(role, color, line, x, baseline, Bounds(x, baseline - 25 * f.down, x + w, baseline + 8 * f.down, pad));
    }
}

// Places beside a ray from the centre along heading h: at shares t of the radius, on
// either side, the box's nearest edge `off` from the ray's line. The places follow the
// ray in steps of kLabelStep degrees, far enough off its line for the ray anywhere in the
// step, so that a text beside a moving ray moves once a few keys, not at every key.
constexpr double kLabelStep = 6;
std::vector<Point> BesideRay(const Frame& f, double ray, double width, double off) {
    std::vector<Point> places;
    const double h = std::round(ray / kLabelStep) * kLabelStep;
    const Point d = Along(h);
    const double boxH = LineHeight(f);
    for (const double t : {0.7, 0.56, 0.84, 0.42}) {
        const Point on = Add(f.centre, d, t * f.radius);
        for (const double side : {1.0, -1.0}) {
            const Point n = Along(h + 90 * side);
            // The box's half extent along n, so that its nearest corner clears the ray.
            const double reach = std::fabs(n.x) * width / 2 + std::fabs(n.y) * boxH / 2;
            const double swing = t * f.radius * std::sin(kLabelStep / 2 * kPi / 180);  // the ray's, within a step
            places.push_back(Add(on, n, off + reach + swing));
        }
    }
    return places;
}

}  // namespace

// ---- The pieces' coverage ----

namespace {

// The coverage of the piece's strokes (or of the item's triangle), row by row: each row
// the hull of what its shapes may cover there, the largest coverage of any where they meet.
std::shared_ptr<const LessonMask> MakeMask(const LessonItem& it, const LessonPiece& p) {
    auto mask = std::make_shared<LessonMask>();
    if (it.kind == kLessonTriangle) {
        const TriangleRows triangle = PrepareTriangleRows(it.corners);
        mask->top = triangle.top;
        for (int y = triangle.top; y < triangle.bottom; ++y) {
            int x0 = 0, x1 = 0;
            if (!TriangleRowSpan(triangle, y, &x0, &x1)) x0 = x1 = 0;
            mask->spans.push_back(x0);
            mask->spans.push_back(x1);
            mask->offsets.push_back(static_cast<uint32_t>(mask->cover.size()));
            if (x0 == x1) continue;
            mask->cover.resize(mask->cover.size() + static_cast<size_t>(x1 - x0), 0);
            TriangleRowCover(triangle, y, x0, x1, mask->cover.data() + mask->offsets.back());
        }
        mask->offsets.push_back(static_cast<uint32_t>(mask->cover.size()));
        return mask;
    }
    // Each stroke's span on each of its rows and their hull a row, then the coverage of
    // each stroke within it.
    static std::vector<StrokeRows> strokes;
    static std::vector<int> spans;      // per stroke, per row of it: x0, x1
    static std::vector<size_t> at;      // where each stroke's rows begin in spans
    strokes.clear();
    spans.clear();
    at.clear();
    int top = 1 << 30, bottom = -(1 << 30);
    for (int i = p.first; i < p.last; ++i) {
        strokes.push_back(PrepareStrokeRows(it.strokes[static_cast<size_t>(i)], it.halfWidth));
        top = std::min(top, strokes.back().top);
        bottom = std::max(bottom, strokes.back().bottom);
    }
    mask->top = top;
    if (top >= bottom) {
        mask->offsets.push_back(0);
        return mask;
    }
    const size_t rows = static_cast<size_t>(bottom - top);
    std::vector<int32_t>& hull = mask->spans;
    hull.resize(2 * rows);
    for (size_t r = 0; r < rows; ++r) hull[2 * r] = 1 << 30, hull[2 * r + 1] = -(1 << 30);
    for (const StrokeRows& k : strokes) {
        at.push_back(spans.size());
        for (int y = k.top; y < k.bottom; ++y) {
            int x0 = 0, x1 = 0;
            if (!StrokeRowSpan(k, y, &x0, &x1)) x0 = x1 = 0;
            spans.push_back(x0);
            spans.push_back(x1);
            if (x0 == x1) continue;
            const size_t r = static_cast<size_t>(y - top);
            hull[2 * r] = std::min(hull[2 * r], x0);
            hull[2 * r + 1] = std::max(hull[2 * r + 1], x1);
        }
    }
    mask->offsets.resize(rows + 1);
    uint32_t size = 0;
    for (size_t r = 0; r < rows; ++r) {
        if (hull[2 * r] >= hull[2 * r + 1]) hull[2 * r] = hull[2 * r + 1] = 0;
        mask->offsets[r] = size;
        size += static_cast<uint32_t>(hull[2 * r + 1] - hull[2 * r]);
    }
    mask->offsets[rows] = size;
    mask->cover.assign(size, 0);
    for (size_t i = 0; i < strokes.size(); ++i) {
        const StrokeRows& k = strokes[i];
        const int* span = spans.data() + at[i];
        for (int y = k.top; y < k.bottom; ++y, span += 2) {
            if (span[0] == span[1]) continue;
            const size_t r = static_cast<size_t>(y - top);
            StrokeRowCoverIn(k, y, span[0], span[1], mask->cover.data() + mask->offsets[r] - hull[2 * r]);
        }
    }
    return mask;
}

// The masks made, by their pieces' shape, each with the count of the lay-out it was
// last used by: those the last kKeptLayOuts lay-outs did not use go (a few hundred
// kilobytes: the glyphs of the texts as they move, the rays of the last few angles).
struct KeptMask {
    std::shared_ptr<const LessonMask> mask;
    unsigned long used;
};
std::unordered_map<uint64_t, KeptMask> Masks;
unsigned long LayOuts = 0;
constexpr unsigned long kKeptLayOuts = 4;

// A ray is drawn from its stroke, row by row, with its fill (DrawStrokeLayersRow): it
// changes at nearly every key, and a mask of it would be drawn once.
bool Drawn(const LessonItem& it) { return it.role == kLessonRay && it.kind == kLessonStrokes && it.strokes.size() == 1; }

// Whether item b is the fill of ray a: the same stroke, narrower, drawn right after it.
bool FillOf(const LessonItem& a, const LessonItem& b) {
    if (!Drawn(a) || !Drawn(b) || b.halfWidth >= a.halfWidth) return false;
    const OutputStroke &s = a.strokes[0], &t = b.strokes[0];
    return s.x0 == t.x0 && s.y0 == t.y0 && s.x1 == t.x1 && s.y1 == t.y1;
}

void MakeMasks(LessonLayout* layout) {
    ++LayOuts;
    for (LessonItem& it : layout->items) {
        if (it.kind == kLessonText || Drawn(it)) continue;
        for (LessonPiece& p : it.pieces) {
            KeptMask& kept = Masks[p.shape];
            if (!kept.mask) kept.mask = MakeMask(it, p);
            kept.used = LayOuts;
            p.mask = kept.mask;
        }
    }
    for (auto i = Masks.begin(); i != Masks.end();) i = LayOuts - i->second.used > kKeptLayOuts ? Masks.erase(i) : std::next(i);
}

// An item's pieces by the rows their masks cover, walked down the rows: at each row
// those that reach it.
struct ItemWalk {
    struct Part {
        int top, bottom;
        const LessonPiece* piece;
    };
    std::vector<Part> parts;     // by top
    std::vector<Part> active;    // reaching the row
    size_t next = 0;

    void Start(const LessonItem& it) {
        parts.clear();
        active.clear();
        next = 0;
        for (const LessonPiece& p : it.pieces) {
            const int top = p.mask->top + p.dy;
            parts.push_back({top, top + static_cast<int>(p.mask->spans.size() / 2), &p});
        }
        std::sort(parts.begin(), parts.end(), [](const Part& a, const Part& b) { return a.top < b.top; });
    }

    // Rows only go down between calls.
    void To(int y) {
        size_t kept = 0;
        for (const Part& a : active)
            if (a.bottom > y) active[kept++] = a;
        active.resize(kept);
        for (; next < parts.size() && parts[next].top <= y; ++next)
            if (parts[next].bottom > y) active.push_back(parts[next]);
    }
};

// The row of piece p's mask that lies on output row y (which it reaches): its pixels
// x0 .. x1 - 1 and their coverage from *cover.
void MaskRow(const LessonPiece& p, int y, int* x0, int* x1, const uint8_t** cover) {
    const LessonMask& m = *p.mask;
    const size_t row = static_cast<size_t>(y - p.dy - m.top);
    *x0 = m.spans[2 * row] + p.dx;
    *x1 = m.spans[2 * row + 1] + p.dx;
    *cover = m.cover.data() + m.offsets[row];
}

// The walked item over pixels a .. b - 1 of row y: one piece's own coverage, or the
// largest of its pieces' there, blended.
void DrawItemRow(const LessonItem& it, const ItemWalk& walk, int y, int a, int b, uint32_t* out, int pitch,
                 uint8_t* scratch) {
    if (it.kind == kLessonText) {
        DrawOutputTextAs(out, pitch, {a, y, b - a, 1}, it.x, it.baseline, it.text.c_str(), it.across, it.down, it.color);
        return;
    }
    int lo = b, hi = a, meeting = 0, onlyX0 = 0;
    const uint8_t* only = nullptr;
    for (const ItemWalk::Part& part : walk.active) {
        int x0, x1;
        const uint8_t* c;
        MaskRow(*part.piece, y, &x0, &x1, &c);
        if (x0 >= b || x1 <= a || x0 >= x1) continue;
        ++meeting;
        only = c;
        onlyX0 = x0;
        lo = std::min(lo, std::max(a, x0));
        hi = std::max(hi, std::min(b, x1));
    }
    if (meeting == 0) return;
    uint32_t* row = out + static_cast<long>(y) * pitch;
    if (meeting == 1) {
        BlendCover(row + lo, only + (lo - onlyX0), hi - lo, it.color);
        return;
    }
    std::fill(scratch, scratch + (hi - lo), static_cast<uint8_t>(0));
    for (const ItemWalk::Part& part : walk.active) {
        int x0, x1;
        const uint8_t* c;
        MaskRow(*part.piece, y, &x0, &x1, &c);
        const int from = std::max(lo, x0), to = std::min(hi, x1);
        for (int x = from; x < to; ++x) scratch[x - lo] = std::max(scratch[x - lo], c[x - x0]);
    }
    BlendCover(row + lo, scratch, hi - lo, it.color);
}

// Room for a row of the picture's coverage.
uint8_t* Scratch(int width) {
    static std::vector<uint8_t> scratch;
    if (scratch.size() < static_cast<size_t>(width)) scratch.resize(static_cast<size_t>(width));
    return scratch.data();
}

}  // namespace

void LayOutLesson(const DisplayLayout& display, LessonLayout* layout) {
    layout->outW = display.outW;
    layout->outH = display.outH;
    layout->picture = {display.x, display.y, display.w, display.h};
    layout->items.clear();
    layout->looks.clear();
    layout->generation = LessonViewGeneration();
    layout->palette = SelectedPalette();
    if (!LessonShown() || display.w <= 0 || display.h <= 0) return;
    const LessonView& v = ShownLessonView();
    const uint32_t* shades = ShownPalette();
    const LessonShades& own = LessonPalettes[SelectedPalette()];
    Builder b{layout, FrameOf(display, v)};
    const Frame& f = b.f;
    const uint32_t incident = shades[v.incidentColor & 15], outgoing = shades[v.outgoingColor & 15];
    const uint32_t upper = shades[v.upperColor & 15], lower = shades[v.lowerColor & 15];
    const double side = v.incidence < 0 ? -1 : 1;  // the incident ray's side: left for positive, and at 0
    const double dash = std::max(2.0, kDashWidth * f.height);
    Placer placer{f, {}, {}, {}, {}, {}};
    const double clear = kClear * f.height;
    int things = 0;
    const auto obstacle = [&placer, &things](Point a, Point c, double around, int weight, bool more = false) {
        placer.obstacles.push_back({a, c, around, weight, more ? things - 1 : things++});
    };

    // The normal, dashed, in each medium's shade for it.
    if (v.normal) {
        const Point top = Add(f.centre, Along(0), f.radius), bottom = Add(f.centre, Along(180), f.radius);
        b.Dashed(kLessonNormal, f.centre, top, own.normalAbove, 2 * dash, 2 * dash);
        b.Dashed(kLessonNormal, f.centre, bottom, own.normalBelow, 2 * dash, 2 * dash);
        obstacle(top, bottom, clear + dash, kOverDash);
    }
    // The boundary is a text's border too: each half's texts stay in it.
    obstacle(Add(f.centre, Along(-90), f.radius), Add(f.centre, Along(90), f.radius), clear + f.rows, kOverRay);

    // The critical ray at the exact critical angle, and the grazing ray it would give,
    // along the boundary just inside the upper medium, where it stands out.
    double criticalHeading = 0;
    if (v.critical) {
        criticalHeading = -side * v.criticalAngle;
        const Point rim = Add(f.centre, Along(criticalHeading), f.radius);
        b.Dashed(kLessonCriticalRay, f.centre, rim, own.critical, 5 * dash, 2 * dash);
        const double lift = f.rows / 2 + dash / 2;
        const Point from{f.centre.x, f.centre.y - lift};
        const Point to = Add(from, Along(90 * side), f.radius);
        b.Dashed(kLessonGrazingRay, from, to, own.critical, 5 * dash, 2 * dash);
        obstacle(f.centre, rim, clear + dash, kOverDash);
        obstacle(from, to, clear + dash, kOverDash);
    }

    // The arcs, in the colour of their rays.
    const double a = v.incidence, o = v.outgoing;
    const double incidentHeading = -a, reflectedHeading = a, refractedHeading = 180 - o;
    struct Angle {
        double from, to;
        uint32_t color;
        const char* text;
    };
    std::vector<Angle> angles;
    if (std::fabs(a) >= 1) {
        angles.push_back({0, incidentHeading, incident, v.incidenceText});
        angles.push_back({0, reflectedHeading, outgoing, v.incidenceText});
    }
    if (!v.totalReflection && std::fabs(o) >= 1) angles.push_back({180, refractedHeading, outgoing, v.outgoingText});
    for (const Angle& g : angles) {
        b.Arc(g.from, g.to, g.color);
        const double r = kArcRadius * f.radius;
        const int steps = 8;
        for (int i = 0; i < steps; ++i)
            obstacle(Add(f.centre, Along(g.from + (g.to - g.from) * i / steps), r),
                     Add(f.centre, Along(g.from + (g.to - g.from) * (i + 1) / steps), r), clear + kArcWidth * f.height,
                     kOverArc, i > 0);
    }

    // The rays: the reflected one first, the incident one over everything at the centre.
    const Point centre = f.centre;
    const Point reflectedEnd = Add(centre, Along(reflectedHeading), f.radius);
    const Point incidentStart = Add(centre, Along(incidentHeading), f.radius);
    const double width = std::max(3.0, kRayWidth * f.height);
    const double rayClear = clear + width * kArrowLength * 0.42;
    b.Ray(centre, reflectedEnd, outgoing, upper, v.totalReflection ? 1 : v.reflectance);
    obstacle(centre, reflectedEnd, rayClear, kOverRay);
    if (!v.totalReflection) {
        const Point refractedEnd = Add(centre, Along(refractedHeading), f.radius);
        b.Ray(centre, refractedEnd, outgoing, lower, 1 - v.reflectance);
        obstacle(centre, refractedEnd, rayClear, kOverRay);
    }
    b.Ray(incidentStart, centre, incident, upper, 1);
    obstacle(incidentStart, centre, rayClear, kOverRay);

    // The texts, the most hemmed in first: the angles by their arcs, the shares by their
    // rays, the critical angle by its ray, the media in their halves.
    for (const Angle& g : angles) {
        const double mid = (g.from + g.to) / 2, w = OutputTextWidthAs(g.text, f.across, f.down);
        std::vector<Point> places;
        const double r = kArcRadius * f.radius + clear;
        for (const double more : {0.0, 0.5, 1.0, 1.6, 2.4})
            for (const double turn : {0.0, 8.0, -8.0, 16.0, -16.0}) {
                const Point d = Along(mid + turn * (g.to > g.from ? 1 : -1));
                const double reach = std::fabs(d.x) * w / 2 + std::fabs(d.y) * LineHeight(f) / 2;
                places.push_back(Add(centre, d, r + reach + more * LineHeight(f)));
            }
        PlaceText(&b, &placer, kLessonAngleText, g.text, g.color, g.color, g.from == 0 ? -2 : 2, places);
    }
    const auto shareText = [&](const char* text, double heading, int half) {
        const double w = OutputTextWidthAs(text, f.across, f.down);
        PlaceText(&b, &placer, kLessonShareText, text, outgoing, outgoing, half, BesideRay(f, heading, w, rayClear));
    };
    shareText(v.reflectedText, reflectedHeading, -2);
    if (!v.totalReflection) shareText(v.transmittedText, refractedHeading, 2);
    if (v.critical) {
        const double w = OutputTextWidthAs(v.criticalText, f.across, f.down);
        PlaceText(&b, &placer, kLessonCriticalText, v.criticalText, own.critical, own.criticalBelow, -1,
                  BesideRay(f, criticalHeading, w, clear + dash));
    }
    PlaceText(&b, &placer, kLessonMediumText, v.upperText, own.textAbove, own.textAbove, -2, {Add(centre, Along(0), 0.58 * f.radius)});
    PlaceText(&b, &placer, kLessonMediumText, v.lowerText, own.textBelow, own.textBelow, 2, {Add(centre, Along(180), 0.58 * f.radius)});
    MakeMasks(layout);
    for (const LessonItem& it : layout->items)
        for (const LessonPiece& p : it.pieces) layout->looks.push_back(p.look);
    std::sort(layout->looks.begin(), layout->looks.end());
}

bool LessonLayoutCurrent(const LessonLayout& layout, const DisplayLayout& display) {
    // Not shown: nothing to draw, whatever the view says meanwhile.
    if (!LessonShown()) return layout.items.empty();
    return layout.generation == LessonViewGeneration() && layout.palette == SelectedPalette() &&
           layout.outW == display.outW && layout.outH == display.outH && layout.picture.x == display.x &&
           layout.picture.y == display.y && layout.picture.w == display.w && layout.picture.h == display.h;
}

bool LessonTextRole(LessonRole role) {
    return role == kLessonAngleText || role == kLessonShareText || role == kLessonCriticalText || role == kLessonMediumText;
}


namespace {

// Whether the sorted values hold v: a binary search whose steps are selects, not
// branches (which a search among digests mispredicts half the time).
bool SortedHolds(const std::vector<uint64_t>& sorted, uint64_t v) {
    if (sorted.empty()) return false;
    const uint64_t* base = sorted.data();
    for (size_t n = sorted.size(); n > 1;) {
        const size_t half = n / 2;
        base = base[half] <= v ? base + half : base;
        n -= half;
    }
    return *base == v;
}

}  // namespace

void LessonChanges(const LessonLayout& before, const LessonLayout& after, OutputRegion* changed, OutputRegion* opaque) {
    const std::vector<uint64_t>& had = before.looks;
    const std::vector<uint64_t>& has = after.looks;
    const auto gone = [changed](const LessonLayout& from, const std::vector<uint64_t>& other, OutputRegion* full) {
        const ScreenRect& pic = from.picture;
        const auto kept = [&other](const LessonPiece& p) { return SortedHolds(other, p.look); };
        for (size_t i = 0; i < from.items.size(); ++i) {
            const LessonItem& it = from.items[i];
            if (Drawn(it)) {
                // A fill lies within its ray's edge: when that went too, it holds the fill's pixels.
                const bool within = i > 0 && FillOf(from.items[i - 1], it) && !kept(from.items[i - 1].pieces[0]);
                if (!kept(it.pieces[0]) && !within)
                    AddStrokeRegion(PrepareStrokeRows(it.strokes[0], it.halfWidth), pic, changed, full);
                continue;
            }
            for (const LessonPiece& p : it.pieces) {
                if (kept(p)) continue;
                if (!p.mask) {
                    AddRegionRect(changed, IntersectRects(p.box, pic));
                    continue;
                }
                const LessonMask& m = *p.mask;
                const int rows = static_cast<int>(m.spans.size() / 2);
                for (int y = std::max(m.top + p.dy, pic.y); y < std::min(m.top + p.dy + rows, pic.y + pic.h); ++y) {
                    const int32_t* span = m.spans.data() + 2 * (y - p.dy - m.top);
                    const int x0 = std::max(span[0] + p.dx, pic.x), x1 = std::min(span[1] + p.dx, pic.x + pic.w);
                    if (x0 < x1) AddRegionSpan(changed, y, x0, x1);
                }
            }
        }
    };
    gone(before, has, nullptr);
    gone(after, had, opaque);
}

namespace {

// A ray and its fill, if the next item is that, as layers of one stroke; returns how many.
int RayLayers(const LessonLayout& layout, size_t i, StrokeRows* layers, uint32_t* colors) {
    const LessonItem& it = layout.items[i];
    layers[0] = PrepareStrokeRows(it.strokes[0], it.halfWidth);
    colors[0] = it.color;
    if (i + 1 >= layout.items.size() || !FillOf(it, layout.items[i + 1])) return 1;
    const LessonItem& fill = layout.items[i + 1];
    layers[1] = PrepareStrokeRows(fill.strokes[0], fill.halfWidth);
    colors[1] = fill.color;
    return 2;
}

}  // namespace

void DrawLesson(const LessonLayout& layout, const ScreenRect& clip, uint32_t* out, int pitch) {
    const ScreenRect area = IntersectRects(clip, layout.picture);
    if (area.w <= 0 || area.h <= 0) return;
    static OutputRegion region;
    ClearRegion(&region, layout.outW, layout.outH);
    AddRegionRect(&region, area);
    DrawLessonRegion(layout, region, out, pitch);
}

void DrawLessonRegion(const LessonLayout& layout, const OutputRegion& region, uint32_t* out, int pitch) {
    const ScreenRect& pic = layout.picture;
    const int top = std::max(region.top, pic.y), bottom = std::min(region.bottom, pic.y + pic.h);
    if (top >= bottom || pic.w <= 0) return;
    uint8_t* scratch = Scratch(pic.w);
    static ItemWalk walk;
    for (size_t i = 0; i < layout.items.size(); ++i) {
        const LessonItem& it = layout.items[i];
        const int y0 = std::max(top, it.bounds.y), y1 = std::min(bottom, it.bounds.y + it.bounds.h);
        const int left = std::max(pic.x, it.bounds.x), right = std::min(pic.x + pic.w, it.bounds.x + it.bounds.w);
        if (Drawn(it)) {
            StrokeRows layers[2];
            uint32_t colors[2];
            const int n = RayLayers(layout, i, layers, colors);
            i += static_cast<size_t>(n - 1);
            for (int y = y0; y < y1; ++y) {
                const int32_t* spans = nullptr;
                const int count = RegionRow(region, y, &spans);
                int from, to;
                if (count == 0 || !StrokeRowSpan(layers[0], y, &from, &to)) continue;
                from = std::max(from, left);
                to = std::min(to, right);
                uint32_t* row = out + static_cast<long>(y) * pitch;
                for (int k = 0; k < count; ++k) {
                    const int a = std::max(from, spans[2 * k]), b = std::min(to, spans[2 * k + 1]);
                    if (a < b) DrawStrokeLayersIn(layers, colors, n, y, a, b, row);
                }
            }
            continue;
        }
        if (y0 >= y1 || left >= right) continue;
        int walked = y0 - 1;  // the row the walk stands at; none before the item's first drawn
        for (int y = y0; y < y1; ++y) {
            const int32_t* spans = nullptr;
            const int n = RegionRow(region, y, &spans);
            for (int k = 0; k < n; ++k) {
                const int a = std::max(left, spans[2 * k]), b = std::min(right, spans[2 * k + 1]);
                if (a >= b) continue;
                if (it.kind != kLessonText && walked != y) {
                    if (walked < y0) walk.Start(it);
                    walk.To(y);
                    walked = y;
                }
                DrawItemRow(it, walk, y, a, b, out, pitch, scratch);
            }
        }
    }
}
