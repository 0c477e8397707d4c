// icon_image.h: the application's icon, made from the picture on the screen.
//
// The icon is the disc: the ring round the centre (320, 175) and everything it
// encloses, with both media and the rays as they stand. On the 4:3 screen the 640 x 350
// pixels are 48/35 as tall as they are wide, so the disc is round only in those
// proportions; every icon is a square of that disc, transparent outside the ring.
//
// Usage (after the scene is composed, e.g. StartUp() and keys):
//     std::vector<uint32_t> icon;
//     RenderIcon(48, &icon);
//     WriteIconPng("icon48.png", icon, 48, &error);
//     WriteTextFile("icon.svg", IconSvg(), &error);
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int IconMaxSize = 1024;

void RenderIcon(int size, std::vector<uint32_t>* out);
// The disc as size x size pixels 0xAARRGGBB (straight alpha, row-major; fully transparent
// pixels are 0): the screen's pixels on and inside the ring, each covering its 1 x 48/35
// share of the square, area-averaged; pixels off the disc count as transparent and
// colour nothing. Lines in the two ray colours are first widened over the media to the
// larger of one and a half icon pixels and 1/80 of the disc, so the rays show at every
// size.
// Precondition: 1 <= size <= IconMaxSize.

std::string IconSvg();
// The same disc as an SVG document drawn from the state: the two media, the ring, the
// boundary, the normal and the projections when shown, and both rays, in the picture's
// colours, the rays 1/80 of the disc wide. Precondition: the scene is composed.

std::string IconSource(int size);
// C++ source that defines WindowIconPixels() (backends/window_icon.h) as RenderIcon(size),
// and fails to compile unless WindowIconSize equals size. Precondition as RenderIcon.
