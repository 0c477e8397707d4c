#include "tools/icon_image.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "demo/demo_state.h"
#include "demo/scene.h"
#include "optics/optics_math.h"
#include "screen/graphics.h"
#include "screen/screen_rgb.h"
#include "turtle/turtle.h"
#include "screen/palette.h"

namespace {

// Geometry in "units": one unit is a pixel's width, and a pixel is 48/35 units tall.
constexpr double kRowHeight = 1 / TurtleAspect;

// The ring is drawn at RayLength + 1 round the centre pixel; its pixels reach half a
// pixel further, and the top and bottom rows of ticks, taller than wide, reach a little
// more. One unit of margin keeps the whole ring inside the square.
double RingRadius() { return Demo.RayLength + 1; }
double HalfSide() { return RingRadius() + 1.5; }

// The centre of the centre pixel, in units from the screen's top left corner.
constexpr double kCentreX = TurtleHomeX + 0.5;
constexpr double kCentreY = (TurtleHomeY + 0.5) * kRowHeight;

// Line widths relative to the disc: thin lines of the picture would vanish in an icon.
double RayWidth() { return 2 * HalfSide() / 80; }

struct Span {
    int first;                   // first source column or row the icon pixel overlaps
    std::vector<double> weight;  // overlap in units of that one and each following one
};

// The source cells (of height `cell` units) that [a, b) overlaps, and by how much.
Span Overlaps(double a, double b, double cell) {
    Span s;
    s.first = static_cast<int>(std::floor(a / cell));
    for (int c = s.first; c * cell < b; ++c) {
        const double lo = std::max(a, c * cell), hi = std::min(b, (c + 1) * cell);
        s.weight.push_back(hi > lo ? hi - lo : 0);
    }
    return s;
}

// Pixels on or inside the ring: those a 4-connected fill from the screen's border
// cannot reach without crossing the ring's colour. The media fills rely on the same
// closure, so nothing outside leaks in.
std::vector<uint8_t> DiscMask() {
    const uint8_t* screen = ScreenPixels();
    const uint8_t axis = static_cast<uint8_t>(Demo.AxisColor);
    std::vector<uint8_t> outside(static_cast<size_t>(ScreenWidth) * ScreenHeight, 0);
    std::vector<int> stack;
    for (int x = 0; x < ScreenWidth; ++x) {
        stack.push_back(x);
        stack.push_back((ScreenHeight - 1) * ScreenWidth + x);
    }
    for (int y = 0; y < ScreenHeight; ++y) {
        stack.push_back(y * ScreenWidth);
        stack.push_back(y * ScreenWidth + ScreenWidth - 1);
    }
    while (!stack.empty()) {
        const int p = stack.back();
        stack.pop_back();
        if (outside[p] || screen[p] == axis) continue;
        outside[p] = 1;
        const int x = p % ScreenWidth, y = p / ScreenWidth;
        if (x > 0) stack.push_back(p - 1);
        if (x + 1 < ScreenWidth) stack.push_back(p + 1);
        if (y > 0) stack.push_back(p - ScreenWidth);
        if (y + 1 < ScreenHeight) stack.push_back(p + ScreenWidth);
    }
    for (uint8_t& o : outside) o = !o;
    return outside;
}

// Dilates the pixels of the ray colours over the disc's other pixels, ring and
// boundary excepted, by a disc of radius `radius` units (an ellipse of pixels).
void WidenRays(const std::vector<uint8_t>& inside, double radius, std::vector<uint32_t>* rgb) {
    const uint8_t* screen = ScreenPixels();
    const int rx = static_cast<int>(radius);
    const int ry = static_cast<int>(radius / kRowHeight);
    std::vector<uint32_t> widened = *rgb;
    for (int colour : {Demo.IncidentColor, Demo.OutgoingColor}) {
        for (int y = 0; y < ScreenHeight; ++y) {
            for (int x = 0; x < ScreenWidth; ++x) {
                const int p = y * ScreenWidth + x;
                if (screen[p] != colour || !inside[p]) continue;
                for (int dy = -ry; dy <= ry; ++dy) {
                    for (int dx = -rx; dx <= rx; ++dx) {
                        const double vy = dy * kRowHeight;
                        if (dx * dx + vy * vy > radius * radius) continue;
                        const int tx = x + dx, ty = y + dy;
                        if (tx < 0 || tx >= ScreenWidth || ty < 0 || ty >= ScreenHeight) continue;
                        const int t = ty * ScreenWidth + tx;
                        const int c = screen[t];
                        if (!inside[t] || c == Demo.AxisColor || c == Demo.IncidentColor || c == Demo.OutgoingColor)
                            continue;
                        widened[t] = (*rgb)[p];
                    }
                }
            }
        }
    }
    *rgb = widened;
}

// sum / weight rounded to 0..255.
uint32_t Channel(double sum, double weight) {
    return static_cast<uint32_t>(std::min(255L, std::max(0L, std::lround(sum / weight))));
}

std::string Hex(uint32_t rgb) {
    char s[8];
    std::snprintf(s, sizeof s, "#%06X", static_cast<unsigned>(rgb & 0xFFFFFF));
    return s;
}

std::string Num(double v) {
    char s[32];
    std::snprintf(s, sizeof s, "%.2f", v);
    return s;
}

// A line from the centre `length` units along `heading` (degrees clockwise from up).
std::string Ray(double heading, double length, uint32_t colour, double width) {
    const double h = DegToRad(heading);
    const double c = HalfSide();
    return "  <line x1=\"" + Num(c) + "\" y1=\"" + Num(c) + "\" x2=\"" + Num(c + std::sin(h) * length) +
           "\" y2=\"" + Num(c - std::cos(h) * length) + "\" stroke=\"" + Hex(colour) + "\" stroke-width=\"" +
           Num(width) + "\"/>\n";
}

}  // namespace

void RenderIcon(int size, std::vector<uint32_t>* out) {
    std::vector<uint32_t> rgb(static_cast<size_t>(ScreenWidth) * ScreenHeight);
    ScreenToXrgb(rgb.data(), ScreenWidth);
    const std::vector<uint8_t> inside = DiscMask();
    const double h = HalfSide();
    const double step = 2 * h / size;  // units per icon pixel
    WidenRays(inside, std::max(1.5 * step, RayWidth()) / 2, &rgb);

    out->assign(static_cast<size_t>(size) * size, 0);
    std::vector<Span> columns(static_cast<size_t>(size)), rows(static_cast<size_t>(size));
    for (int i = 0; i < size; ++i) {
        columns[i] = Overlaps(kCentreX - h + i * step, kCentreX - h + (i + 1) * step, 1);
        rows[i] = Overlaps(kCentreY - h + i * step, kCentreY - h + (i + 1) * step, kRowHeight);
    }
    for (int j = 0; j < size; ++j) {
        for (int i = 0; i < size; ++i) {
            // Premultiplied sums: transparent pixels add weight to the area, no colour.
            double r = 0, g = 0, b = 0, covered = 0;
            const Span& cs = columns[i];
            const Span& rs = rows[j];
            for (size_t v = 0; v < rs.weight.size(); ++v) {
                const int y = rs.first + static_cast<int>(v);
                if (y < 0 || y >= ScreenHeight) continue;
                for (size_t u = 0; u < cs.weight.size(); ++u) {
                    const int x = cs.first + static_cast<int>(u);
                    if (x < 0 || x >= ScreenWidth) continue;
                    const int p = y * ScreenWidth + x;
                    if (!inside[p]) continue;
                    const double w = cs.weight[u] * rs.weight[v];
                    r += w * ((rgb[p] >> 16) & 255);
                    g += w * ((rgb[p] >> 8) & 255);
                    b += w * (rgb[p] & 255);
                    covered += w;
                }
            }
            const int alpha = static_cast<int>(std::lround(255 * covered / (step * step)));
            if (alpha == 0) continue;
            (*out)[static_cast<size_t>(j) * size + i] = Channel(alpha, 1) << 24 | Channel(r, covered) << 16 |
                                                        Channel(g, covered) << 8 | Channel(b, covered);
        }
    }
}

std::string IconSvg() {
    const double c = HalfSide();
    const double ring = RingRadius();
    const double disc = ring + 0.5;  // the ring's outer edge
    const double r = Demo.RayLength;
    const double ray = RayWidth();
    const uint32_t axis = Palettes[kClassicPalette][Demo.AxisColor & 15];
    const uint32_t incident = Palettes[kClassicPalette][Demo.IncidentColor & 15];
    const uint32_t outgoing = Palettes[kClassicPalette][Demo.OutgoingColor & 15];
    std::string s;
    s += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    s += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"256\" height=\"256\" viewBox=\"0 0 " +
         Num(2 * c) + " " + Num(2 * c) + "\">\n";
    s += "  <title>Rifrazione</title>\n";
    // Half-discs: upper medium from the left end of the boundary clockwise over the top.
    s += "  <path d=\"M " + Num(c - disc) + " " + Num(c) + " A " + Num(disc) + " " + Num(disc) + " 0 0 1 " +
         Num(c + disc) + " " + Num(c) + " Z\" fill=\"" + Hex(Palettes[kClassicPalette][Demo.MediumColor1 & 15]) + "\"/>\n";
    s += "  <path d=\"M " + Num(c - disc) + " " + Num(c) + " A " + Num(disc) + " " + Num(disc) + " 0 0 0 " +
         Num(c + disc) + " " + Num(c) + " Z\" fill=\"" + Hex(Palettes[kClassicPalette][Demo.MediumColor2 & 15]) + "\"/>\n";
    s += "  <circle cx=\"" + Num(c) + "\" cy=\"" + Num(c) + "\" r=\"" + Num(ring) + "\" fill=\"none\" stroke=\"" +
         Hex(axis) + "\" stroke-width=\"1\"/>\n";
    s += Ray(90, r, axis, 1) + Ray(-90, r, axis, 1);
    if (Demo.ShowNormal) s += Ray(0, r, axis, 1) + Ray(180, r, axis, 1);
    if (Demo.ShowProjections) {
        s += Ray(-90, ProjectionLength(Demo.PrevIncidence), incident, ray);
        s += Ray(90, ProjectionLength(Demo.PrevOutgoing), outgoing, ray);
    }
    s += Ray(IncidentRayHeading(Demo.PrevIncidence), r, incident, ray);
    s += Ray(OutgoingRayHeading(Demo.PrevOutgoing), r, outgoing, ray);
    s += "</svg>\n";
    return s;
}

std::string IconSource(int size) {
    std::vector<uint32_t> pixels;
    RenderIcon(size, &pixels);
    const std::string n = std::to_string(size);
    std::string s;
    s += "// Generated by rifrazione-snapshot --icon-source " + n + "; rebuilt with the program, not edited.\n";
    s += "#include \"backends/window_icon.h\"\n\n";
    s += "static_assert(WindowIconSize == " + n + ", \"backends/window_icon.h and its generator disagree\");\n\n";
    s += "namespace {\n\nconst uint32_t kPixels[" + n + " * " + n + "] = {\n";
    for (size_t i = 0; i < pixels.size(); ++i) {
        char word[16];
        std::snprintf(word, sizeof word, "0x%08X,", static_cast<unsigned>(pixels[i]));
        s += (i % 8 == 0 ? "    " : " ") + std::string(word) + (i % 8 == 7 || i + 1 == pixels.size() ? "\n" : "");
    }
    s += "};\n\n}  // namespace\n\nconst uint32_t* WindowIconPixels() { return kPixels; }\n";
    return s;
}
