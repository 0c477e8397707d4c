// The lesson view laid out and drawn: see lesson.h.
#include "screen/lesson.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>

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

// The pieces of a stroke's pixels, at most `piece` long each, so that a long diagonal
// is not one large box.
void StrokeBoxes(const OutputStroke& s, double hw, std::vector<ScreenRect>* boxes) {
    const double length = std::hypot(s.x1 - s.x0, s.y1 - s.y0);
    const double piece = std::max(24.0, 6 * hw);
    const int n = std::max(1, static_cast<int>(std::ceil(length / piece)));
    for (int i = 0; i < n; ++i) {
        const double t0 = static_cast<double>(i) / n, t1 = static_cast<double>(i + 1) / n;
        boxes->push_back(Bounds(s.x0 + (s.x1 - s.x0) * t0, s.y0 + (s.y1 - s.y0) * t0, s.x0 + (s.x1 - s.x0) * t1,
                                s.y0 + (s.y1 - s.y0) * t1, hw));
    }
}

std::string Number(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.4f,", v);
    return b;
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

    void Strokes(LessonRole role, uint32_t color, double hw, std::vector<OutputStroke> strokes) {
        LessonItem& it = Item(kLessonStrokes, role, color);
        it.halfWidth = hw;
        it.look = "s" + std::to_string(color) + "," + Number(hw);
        for (const OutputStroke& s : strokes) {
            StrokeBoxes(s, hw, &it.boxes);
            it.look += Number(s.x0) + Number(s.y0) + Number(s.x1) + Number(s.y1);
        }
        it.strokes = std::move(strokes);
    }

    void Triangle(LessonRole role, uint32_t color, const double xy[6]) {
        LessonItem& it = Item(kLessonTriangle, role, color);
        it.look = "t" + std::to_string(color) + ",";
        for (int i = 0; i < 6; ++i) {
            it.corners[i] = xy[i];
            it.look += Number(xy[i]);
        }
        it.boxes.push_back(Bounds(std::min({xy[0], xy[2], xy[4]}), std::min({xy[1], xy[3], xy[5]}),
                                  std::max({xy[0], xy[2], xy[4]}), std::max({xy[1], xy[3], xy[5]}), 1));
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

    // The arc at the centre from heading h0 to heading h1.
    void Arc(double h0, double h1, uint32_t color) {
        const double r = kArcRadius * f.radius, hw = std::max(1.0, kArcWidth * f.height / 2);
        const int steps = std::max(2, static_cast<int>(std::ceil(std::fabs(h1 - h0) / 3)));
        std::vector<OutputStroke> strokes;
        Point last = Add(f.centre, Along(h0), r);
        for (int i = 1; i <= steps; ++i) {
            const Point p = Add(f.centre, Along(h0 + (h1 - h0) * i / steps), r);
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

double SegmentDistance(Point p, Point a, Point b) {
    const double vx = b.x - a.x, vy = b.y - a.y, len2 = vx * vx + vy * vy;
    const double t = len2 > 0 ? std::max(0.0, std::min(1.0, ((p.x - a.x) * vx + (p.y - a.y) * vy) / len2)) : 0;
    return std::hypot(p.x - (a.x + t * vx), p.y - (a.y + t * vy));
}

bool SegmentsCross(Point a, Point b, Point c, Point d) {
    const auto side = [](Point p, Point q, Point r) { return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x); };
    const double d1 = side(c, d, a), d2 = side(c, d, b), d3 = side(a, b, c), d4 = side(a, b, d);
    return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0));
}

struct Box {
    double x0, y0, x1, y1;
};

// The least distance between a stroke and a box; 0 where they meet.
double BoxDistance(const Box& r, Point a, Point b) {
    const auto inside = [&r](Point p) { return p.x >= r.x0 && p.x <= r.x1 && p.y >= r.y0 && p.y <= r.y1; };
    if (inside(a) || inside(b)) return 0;
    const Point c[4] = {{r.x0, r.y0}, {r.x1, r.y0}, {r.x1, r.y1}, {r.x0, r.y1}};
    double best = 1e300;
    for (int i = 0; i < 4; ++i) {
        const Point p = c[i], q = c[(i + 1) % 4];
        if (SegmentsCross(a, b, p, q)) return 0;
        best = std::min({best, SegmentDistance(p, a, b), SegmentDistance(a, p, q), SegmentDistance(b, p, q)});
    }
    return best;
}

struct Placer {
    const Frame& f;
    std::vector<Obstacle> obstacles;
    std::vector<Box> placed;

    // How badly a text's box sits there: 0 when inside the disc, in its half (half < 0
    // the upper, > 0 the lower, 0 either; twice that: only there) and clear of everything.
    int Conflicts(const Box& b, int half) const {
        const double limit = kInside * f.radius;
        int bad = 0;
        const bool up = b.y1 <= f.centre.y, down = b.y0 >= f.centre.y;
        if ((half < 0 && !up) || (half > 0 && !down)) bad += std::abs(half) > 1 ? kOutside : kOtherHalf;
        const Point corners[4] = {{b.x0, b.y0}, {b.x1, b.y0}, {b.x1, b.y1}, {b.x0, b.y1}};
        for (const Point& p : corners)
            if (std::hypot(p.x - f.centre.x, p.y - f.centre.y) > limit) bad += kOutside;
        int lastThing = -1;
        for (const Obstacle& o : obstacles) {
            if (o.thing == lastThing || BoxDistance(b, o.a, o.b) >= o.clear) continue;
            bad += o.weight;
            lastThing = o.thing;
        }
        const double clear = kClear * f.height;
        for (const Box& p : placed)
            if (b.x0 < p.x1 + clear && p.x0 < b.x1 + clear && b.y0 < p.y1 + clear && p.y0 < b.y1 + clear) bad += kOverText;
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
    const Point first = places[0];
    std::vector<Point> grid;
    const double step = 0.07 * f.radius;
    for (double y = -f.radius; y <= f.radius; y += step)
        for (double x = -f.radius; x <= f.radius; x += step) grid.push_back({f.centre.x + x, f.centre.y + y});
    std::sort(grid.begin(), grid.end(), [&first](const Point& p, const Point& q) {
        return std::hypot(p.x - first.x, p.y - first.y) < std::hypot(q.x - first.x, q.y - first.y);
    });
    places.insert(places.end(), grid.begin(), grid.end());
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
    for (const std::vector<std::string>& lines : forms) {
        double width = 0;
        for (const std::string& l : lines) width = std::max<double>(width, OutputTextWidthAs(l.c_str(), f.across, f.down));
        for (const Point& p : places) {
            const Box box = TextBox(f, p.x, p.y, width, static_cast<int>(lines.size()));
            const int bad = placer->Conflicts(box, half);
            if (bestBad < 0 || bad < bestBad) {
                bestBad = bad;
                best = box;
                bestLines = lines;
            }
            if (bad == 0) break;
        }
        if (bestBad == 0) break;
    }
    placer->placed.push_back(best);
    // A text that had to leave its half takes that half's shade of it.
    if (half != 0 && (best.y0 >= f.centre.y) != (half > 0)) color = best.y0 >= f.centre.y ? below : color;
    for (size_t i = 0; i < bestLines.size(); ++i) {
        LessonItem& it = b->Item(kLessonText, role, color);
        it.text = bestLines[i];
        const double w = OutputTextWidthAs(it.text.c_str(), f.across, f.down);
        it.x = std::round((best.x0 + best.x1 - w) / 2);
        it.baseline = static_cast<int>(std::lround(best.y0 + LineHeight(f) * i + 25 * f.down));
        it.across = f.across;
        it.down = f.down;
        const double pad = kOutputStrokeUnits * f.across;
        it.boxes.push_back(Bounds(it.x, it.baseline - 25 * f.down, it.x + w, it.baseline + 8 * f.down, pad));
        it.look = "x" + std::to_string(color) + "," + Number(it.x) + std::to_string(it.baseline) + "," +
                  Number(it.across) + Number(it.down) + it.text;
    }
}

// Places beside a ray from the centre along heading h: at shares t of the radius, on
// either side, the box's nearest edge `off` from the ray's line.
std::vector<Point> BesideRay(const Frame& f, double h, double width, double off) {
    std::vector<Point> places;
    const Point d = Along(h);
    const double boxH = LineHeight(f);
    for (const double t : {0.7, 0.56, 0.84, 0.42}) {
        const Point on = Add(f.centre, d, t * f.radius);
        for (const double side : {1.0, -1.0}) {
            const Point n = Along(h + 90 * side);
            // The box's half extent along n, so that its nearest corner clears the ray.
            const double reach = std::fabs(n.x) * width / 2 + std::fabs(n.y) * boxH / 2;
            places.push_back(Add(on, n, off + reach));
        }
    }
    return places;
}

}  // namespace

void LayOutLesson(const DisplayLayout& display, LessonLayout* layout) {
    layout->outW = display.outW;
    layout->outH = display.outH;
    layout->picture = {display.x, display.y, display.w, display.h};
    layout->items.clear();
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
    Placer placer{f, {}, {}};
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
}

bool LessonLayoutCurrent(const LessonLayout& layout, const DisplayLayout& display) {
    // Not shown: nothing to draw, whatever the view says meanwhile.
    if (!LessonShown()) return layout.items.empty();
    return layout.generation == LessonViewGeneration() && layout.palette == SelectedPalette() &&
           layout.outW == display.outW && layout.outH == display.outH && layout.picture.x == display.x &&
           layout.picture.y == display.y && layout.picture.w == display.w && layout.picture.h == display.h;
}

int LessonChanges(const LessonLayout& before, const LessonLayout& after, ScreenRect* rects, int max) {
    std::multiset<std::string> had, has;
    for (const LessonItem& it : before.items) had.insert(it.look);
    for (const LessonItem& it : after.items) has.insert(it.look);
    int n = 0;
    const auto add = [&](const ScreenRect& r) {
        if (r.w <= 0 || r.h <= 0) return;
        if (n < max) {
            rects[n++] = r;
            return;
        }
        ScreenRect& last = rects[max - 1];
        const int x0 = std::min(last.x, r.x), y0 = std::min(last.y, r.y);
        const int x1 = std::max(last.x + last.w, r.x + r.w), y1 = std::max(last.y + last.h, r.y + r.h);
        last = {x0, y0, x1 - x0, y1 - y0};
    };
    const auto gone = [&add](const LessonLayout& from, const std::multiset<std::string>& other) {
        for (const LessonItem& it : from.items)
            if (other.count(it.look) == 0)
                for (const ScreenRect& r : it.boxes) add(r);
    };
    gone(before, has);
    gone(after, had);
    return n;
}

void DrawLesson(const LessonLayout& layout, const ScreenRect& clip, uint32_t* out, int pitch) {
    const ScreenRect area = IntersectRects(clip, layout.picture);
    if (area.w <= 0) return;
    for (const LessonItem& it : layout.items) {
        bool meets = false;
        for (const ScreenRect& r : it.boxes) meets = meets || IntersectRects(r, area).w > 0;
        if (!meets) continue;
        switch (it.kind) {
            case kLessonStrokes:
                DrawStrokes(out, pitch, area, it.strokes.data(), static_cast<int>(it.strokes.size()), it.halfWidth,
                            it.color);
                break;
            case kLessonTriangle: FillTriangle(out, pitch, area, it.corners, it.color); break;
            case kLessonText:
                DrawOutputTextAs(out, pitch, area, it.x, it.baseline, it.text.c_str(), it.across, it.down, it.color);
                break;
        }
    }
}
