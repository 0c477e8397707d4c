// The icons: the raster disc, the SVG drawing, and the snapshot tool's icon options.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "demo/demo_state.h"
#include "screen/graphics.h"
#include "tests/test_support.h"
#include "tools/icon_image.h"
#include "screen/palette.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The disc's radius over the icon's half side: the ring's outer edge at 197.5 units
// in a square of half side 198.5 (tools/icon_image.cpp).
constexpr double kDiscFraction = 197.5 / 198.5;

int Alpha(uint32_t p) { return static_cast<int>(p >> 24); }

// Squared distance of a pixel's colour from 0xRRGGBB.
int ColourDistance(uint32_t p, uint32_t rgb) {
    int d = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int a = static_cast<int>((p >> shift) & 255), b = static_cast<int>((rgb >> shift) & 255);
        d += (a - b) * (a - b);
    }
    return d;
}

std::string Hex(uint32_t p) {
    char s[16];
    std::snprintf(s, sizeof s, "0x%08X", static_cast<unsigned>(p));
    return s;
}

struct Icon {
    int size;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * size + x]; }
};

Icon Render(int size) {
    Icon icon{size, {}};
    RenderIcon(size, &icon.pixels);
    return icon;
}

// The pixel of the 3 x 3 block round (x, y) nearest in colour to rgb: a line crosses
// pixel rows and columns at rounded places, so one of them carries it.
uint32_t NearestAround(const Icon& icon, double x, double y, uint32_t rgb) {
    const int cx = static_cast<int>(x), cy = static_cast<int>(y);
    uint32_t best = icon.At(cx, cy);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int px = cx + dx, py = cy + dy;
            if (px < 0 || py < 0 || px >= icon.size || py >= icon.size) continue;
            if (ColourDistance(icon.At(px, py), rgb) < ColourDistance(best, rgb)) best = icon.At(px, py);
        }
    return best;
}

// The icon position `fraction` of the disc's radius from the centre along a heading
// (degrees clockwise from straight up), in icon pixels.
void AlongHeading(const Icon& icon, double heading, double fraction, double* x, double* y) {
    const double r = icon.size / 2.0 * kDiscFraction * fraction;
    *x = icon.size / 2.0 + std::sin(heading * kPi / 180) * r;
    *y = icon.size / 2.0 - std::cos(heading * kPi / 180) * r;
}

// True when the icon shows colour number c near that point: a mostly opaque pixel
// nearer to c's colour than to any other colour of the disc.
bool Shows(const Icon& icon, double heading, double fraction, int c, std::string* got) {
    double x, y;
    AlongHeading(icon, heading, fraction, &x, &y);
    const uint32_t p = NearestAround(icon, x, y, Palettes[kClassicPalette][c]);
    *got = Hex(p);
    const int d = ColourDistance(p, Palettes[kClassicPalette][c]);
    for (int other : {Demo.MediumColor1, Demo.MediumColor2, Demo.IncidentColor, Demo.OutgoingColor, Demo.AxisColor})
        if (other != c && ColourDistance(p, Palettes[kClassicPalette][other]) <= d) return false;
    return Alpha(p) >= 128;
}

// The opaque run through the middle of a row (or column), in pixels.
int OpaqueRun(const Icon& icon, bool across) {
    int n = 0;
    for (int i = 0; i < icon.size; ++i) {
        const uint32_t p = across ? icon.At(i, icon.size / 2) : icon.At(icon.size / 2, i);
        if (Alpha(p) >= 128) ++n;
    }
    return n;
}

const int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};

TEST(IconImage, RoundDiscTransparentOutsideAtEverySize) {
    RunScript("left*30");
    for (int size : kSizes) {
        SCOPED_TRACE("size " + std::to_string(size));
        const Icon icon = Render(size);
        ASSERT_EQ(icon.pixels.size(), static_cast<size_t>(size) * size);
        for (uint32_t corner : {icon.At(0, 0), icon.At(size - 1, 0), icon.At(0, size - 1), icon.At(size - 1, size - 1)})
            EXPECT_EQ(corner, 0u) << "corner " << Hex(corner);
        // Round on the 4:3 screen, filling the square: the ring's 289 rows stand 396.3
        // units tall against its 395 columns, well within 1%; unstretched they would be
        // 27% short.
        const int across = OpaqueRun(icon, true), down = OpaqueRun(icon, false);
        const double tolerance = std::max(1.0, 0.01 * size);
        EXPECT_NEAR(across, size * kDiscFraction, tolerance) << "opaque across";
        EXPECT_NEAR(down, size * kDiscFraction, tolerance) << "opaque down";
        // Nothing outside the ring comes in: the ring's dark grey is the disc's darkest
        // colour, so no partly covered pixel may be darker than it.
        int darkest = 255;
        for (uint32_t p : icon.pixels) {
            if (Alpha(p) == 0) {
                EXPECT_EQ(p, 0u) << "transparent pixel with a colour";
                continue;
            }
            const int top = std::max({(p >> 16) & 255, (p >> 8) & 255, p & 255});
            darkest = std::min(darkest, static_cast<int>(top));
        }
        EXPECT_GE(darkest, 0x55) << "an edge pixel blends in the black outside the ring";
        // The media, away from the rays: upper right blue, lower left green.
        std::string got;
        EXPECT_TRUE(Shows(icon, 45, 0.6, Demo.MediumColor1, &got)) << "upper medium, got " << got;
        EXPECT_TRUE(Shows(icon, 225, 0.6, Demo.MediumColor2, &got)) << "lower medium, got " << got;
    }
}

struct RayCase {
    const char* keys;
    double incidentHeading;  // degrees clockwise from up
    double outgoingHeading;
};

// Headings worked out by hand: the incident ray points at -a; the refracted one at
// 180 - asin(sin a / n); the reflected one, from the critical angle on, at a.
const RayCase kRayCases[] = {
    {"left*30", -30, 180 - std::asin(std::sin(30 * kPi / 180) / 0.6) * 180 / kPi},
    {"right*20", 20, 180 + std::asin(std::sin(20 * kPi / 180) / 0.6) * 180 / kPi},
    {"left*45", -45, 45},
    {"left*10 up*20", -10, 180 - std::asin(std::sin(10 * kPi / 180) / 1.6) * 180 / kPi},
};

TEST(IconImage, RaysShowWhereTheStatePutsThemAtEverySize) {
    for (const RayCase& c : kRayCases) {
        RunScript(c.keys);
        for (int size : kSizes) {
            SCOPED_TRACE(std::string("keys '") + c.keys + "', size " + std::to_string(size));
            const Icon icon = Render(size);
            std::string got;
            for (double f : {0.35, 0.6, 0.85}) {
                EXPECT_TRUE(Shows(icon, c.incidentHeading, f, Demo.IncidentColor, &got))
                    << "incident ray at " << f << " of the radius, got " << got;
                EXPECT_TRUE(Shows(icon, c.outgoingHeading, f, Demo.OutgoingColor, &got))
                    << "outgoing ray at " << f << " of the radius, got " << got;
            }
        }
    }
}

// Every value of attribute `name` in the elements `<tag ...>` of an XML text.
std::vector<std::string> Attributes(const std::string& xml, const std::string& tag, const std::string& name) {
    std::vector<std::string> values;
    for (size_t at = xml.find("<" + tag + " "); at != std::string::npos; at = xml.find("<" + tag + " ", at + 1)) {
        const size_t end = xml.find('>', at);
        const size_t key = xml.find(" " + name + "=\"", at);
        if (key == std::string::npos || key > end) {
            values.push_back("");
            continue;
        }
        const size_t from = key + name.size() + 3;
        values.push_back(xml.substr(from, xml.find('"', from) - from));
    }
    return values;
}

std::string ColourName(uint32_t rgb) {
    char s[8];
    std::snprintf(s, sizeof s, "#%06X", static_cast<unsigned>(rgb));
    return s;
}

TEST(IconImage, SvgDrawsTheSameDiscAsTheRaster) {
    const char* scripts[] = {"left*30", "right*20", "left*45", "left*30 N", "left*30 P"};
    for (const char* keys : scripts) {
        SCOPED_TRACE(std::string("keys '") + keys + "'");
        RunScript(keys);
        const std::string svg = IconSvg();
        ASSERT_EQ(svg.compare(0, 5, "<?xml"), 0);
        ASSERT_NE(svg.find("</svg>"), std::string::npos);
        const std::vector<std::string> box = Attributes(svg, "svg", "viewBox");
        ASSERT_EQ(box.size(), 1u);
        double x0, y0, w, h;
        ASSERT_EQ(std::sscanf(box[0].c_str(), "%lf %lf %lf %lf", &x0, &y0, &w, &h), 4) << box[0];
        EXPECT_EQ(w, h) << "the drawing is square";
        EXPECT_EQ(Attributes(svg, "path", "fill"),
                  (std::vector<std::string>{ColourName(Palettes[kClassicPalette][Demo.MediumColor1]), ColourName(Palettes[kClassicPalette][Demo.MediumColor2])}));

        // Each line in a ray colour lies on that colour in the raster icon.
        const Icon icon = Render(256);
        const std::vector<std::string> x1 = Attributes(svg, "line", "x1"), y1 = Attributes(svg, "line", "y1"),
                                       x2 = Attributes(svg, "line", "x2"), y2 = Attributes(svg, "line", "y2"),
                                       stroke = Attributes(svg, "line", "stroke");
        int rays = 0, axisLines = 0;
        for (size_t i = 0; i < stroke.size(); ++i) {
            if (stroke[i] == ColourName(Palettes[kClassicPalette][Demo.AxisColor])) ++axisLines;
            uint32_t colour;
            if (stroke[i] == ColourName(Palettes[kClassicPalette][Demo.IncidentColor]))
                colour = Palettes[kClassicPalette][Demo.IncidentColor];
            else if (stroke[i] == ColourName(Palettes[kClassicPalette][Demo.OutgoingColor]))
                colour = Palettes[kClassicPalette][Demo.OutgoingColor];
            else
                continue;
            ++rays;
            const double ax = std::atof(x1[i].c_str()), ay = std::atof(y1[i].c_str());
            const double bx = std::atof(x2[i].c_str()), by = std::atof(y2[i].c_str());
            for (double f : {0.4, 0.9}) {
                const double px = (ax + (bx - ax) * f - x0) / w * icon.size;
                const double py = (ay + (by - ay) * f - y0) / h * icon.size;
                const uint32_t p = NearestAround(icon, px, py, colour);
                EXPECT_LT(ColourDistance(p, colour), 3 * 40 * 40)
                    << "line " << i << " (" << stroke[i] << ") at " << f << ": raster " << Hex(p);
            }
        }
        const bool projections = std::string(keys).find('P') != std::string::npos;
        EXPECT_EQ(rays, projections ? 4 : 2) << "lines in the ray colours";
        EXPECT_EQ(axisLines, std::string(keys).find('N') != std::string::npos ? 4 : 2)
            << "boundary halves, and the normal's when shown";
    }
}

// The snapshot tool as a process.
std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string ScratchDir() {
    std::string pattern = std::string(RIFRA_SCRATCH) + "/icon-options-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    mkdir(RIFRA_SCRATCH, 0777);
    const char* d = mkdtemp(name.data());
    return d ? d : RIFRA_SCRATCH;
}

int BigEndian32(const std::string& data, size_t at) {
    int v = 0;
    for (size_t i = at; i < at + 4; ++i) v = v << 8 | static_cast<unsigned char>(data[i]);
    return v;
}

struct OptionCase {
    std::vector<std::string> args;  // "@" stands for the output file
    int code;
    const char* starts;  // expected start of the file; nullptr: no file at all
    int width;           // PNG: expected size and colour type 6 (RGBA); 0: not a PNG
};

const OptionCase kOptionCases[] = {
    {{"--icon", "48", "--out", "@", "left*30"}, 0, "\x89PNG", 48},
    {{"--out", "@", "--icon", "1"}, 0, "\x89PNG", 1},
    {{"--icon", "512", "--out", "@", "left*45", "esc"}, 0, "\x89PNG", 512},
    {{"--svg", "--out", "@", "right*5"}, 0, "<?xml", 0},
    {{"--icon-source", "64", "--out", "@"}, 0, "// Generated", 0},
    {{"--icon", "16", "--out", "@", "ctrl-break"}, 255, "\x89PNG", 16},
    {{"--icon", "0", "--out", "@"}, 2, nullptr, 0},
    {{"--icon", "1025", "--out", "@"}, 2, nullptr, 0},
    {{"--icon", "4x", "--out", "@"}, 2, nullptr, 0},
    {{"--icon", "-3", "--out", "@"}, 2, nullptr, 0},
    {{"--out", "@", "--icon"}, 2, nullptr, 0},
    {{"--icon", "48", "--display", "--out", "@"}, 2, nullptr, 0},
    {{"--svg", "--icon-source", "64", "--out", "@"}, 2, nullptr, 0},
    {{"--icon", "48", "--icon-source", "64", "--out", "@"}, 2, nullptr, 0},
    {{"--svg", "--out", "@", "bogus"}, 2, nullptr, 0},
    {{"--icon", "48"}, 2, nullptr, 0},
};

TEST(SnapshotIconOptions, WriteTheIconOrFailWithoutAFile) {
    const std::string dir = ScratchDir();
    int row = 0;
    for (const OptionCase& c : kOptionCases) {
        const std::string file = dir + "/out" + std::to_string(row) + ".bin";
        std::string cmd = Quote(RIFRA_SNAPSHOT), shown;
        for (const std::string& a : c.args) {
            cmd += " " + Quote(a == "@" ? file : a);
            shown += " " + a;
        }
        SCOPED_TRACE("row " + std::to_string(row++) + ":" + shown);
        cmd += " >" + Quote(dir + "/stdout") + " 2>" + Quote(dir + "/stderr") + " </dev/null";
        const int status = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.code);
        const std::string err = Slurp(dir + "/stderr");
        struct stat st;
        if (c.starts == nullptr) {
            EXPECT_NE(stat(file.c_str(), &st), 0) << "a file was left behind";
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << "stderr: " << err;
            EXPECT_EQ(err.compare(0, 21, "rifrazione-snapshot: "), 0) << "stderr: " << err;
            continue;
        }
        EXPECT_EQ(err, "");
        const std::string data = Slurp(file);
        ASSERT_EQ(data.compare(0, std::strlen(c.starts), c.starts), 0) << "file starts " << data.substr(0, 16);
        if (c.width > 0) {
            ASSERT_GE(data.size(), 26u);
            EXPECT_EQ(BigEndian32(data, 16), c.width) << "width";
            EXPECT_EQ(BigEndian32(data, 20), c.width) << "height";
            EXPECT_EQ(data[24], 8) << "bit depth";
            EXPECT_EQ(data[25], 6) << "colour type (6: RGBA)";
        }
    }
}

TEST(SnapshotIconOptions, UnwritableFileFailsCleanly) {
    const std::string dir = ScratchDir();
    const std::string cmd = Quote(RIFRA_SNAPSHOT) + " --icon 16 --out " + Quote(dir + "/missing/icon.png") + " 2>" +
                            Quote(dir + "/stderr");
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    const std::string err = Slurp(dir + "/stderr");
    EXPECT_NE(err.find("cannot write '" + dir + "/missing/icon.png':"), std::string::npos) << err;
}

}  // namespace
