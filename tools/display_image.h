// display_image.h: the picture as the window shows it on a 4:3 screen.
#pragma once

#include <cstdint>
#include <vector>

constexpr int DisplayWidth = 1280;
constexpr int DisplayHeight = 960;

void RenderDisplayImage(std::vector<uint32_t>* out);
// The screen at 1280 x 960 (0x00RRGGBB, row-major) the way the window draws it: each
// pixel enlarged by whole factors (2 across, 3 down) with nearest-neighbour, then that
// 1280 x 1050 picture scaled linearly to 960 rows, sampling at pixel centres.
