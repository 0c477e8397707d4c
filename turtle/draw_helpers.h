// draw_helpers.h: captions, the ring of ticks, fills and side steps, on the turtle.
//
// TickCircle and SideStep move the turtle and give back its heading (the ring adds a
// whole turn); FillHere seeds a fill at the turtle and leaves it where it is.
#pragma once

void WriteText(int x, int y, int font, int size, int color, const char* s);
// Sets the drawing colour to color (it stays set), the text style to font, horizontal,
// size, and draws s (up to 255 characters) aligned left and top at (x, y).

void TickCircle(double r);
// 180 ticks, 8 pixels long and tangent to a ring of radius r round the turtle, 2 degrees
// apart starting 2 degrees clockwise of the heading, in the drawing colour. Leaves the
// turtle at the centre (up to rounding), pen down, heading increased by 360.

void FillHere(int border, int fill);
// Solid fill in colour fill from the pixel under the turtle, up to pixels of colour border.

void SideStep(double a, double b);
// Without drawing: b pixels along the heading, then a pixels to its right. Heading
// unchanged; pen down afterwards.
