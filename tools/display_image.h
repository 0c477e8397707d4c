// display_image.h: the picture as the window shows it on a screen of a given size.
#pragma once

#include <cstdint>
#include <vector>

constexpr int DisplayWidth = 1280;   // the size --display draws unless told another:
constexpr int DisplayHeight = 960;   // a 4:3 screen, the picture with no black around it

void RenderDisplayImage(int width, int height, std::vector<uint32_t>* out);
// The screen as the window draws it on a width x height output (display_scaler.h),
// 0x00RRGGBB, row-major, the bars around the picture and the teacher's panel in them
// included (panel.h: as enabled and hidden), and the lesson view over the picture while
// it is shown (lesson.h). Precondition: both sides positive.
