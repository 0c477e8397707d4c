// window_icon.h: the application's icon for the window's title bar and task switcher.
//
// The definition is generated at build time by `rifrazione-snapshot --icon-source`
// (tools/icon_image.h) from the program's own picture, the same disc as the installed
// icons; the generated source fails to compile if its size differs from this one.
#pragma once

#include <cstdint>

constexpr int WindowIconSize = 64;

const uint32_t* WindowIconPixels();
// WindowIconSize x WindowIconSize pixels, 0xAARRGGBB (SDL's ARGB8888), row-major, straight
// alpha, in storage that lasts for the whole program.
