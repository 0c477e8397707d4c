// labels.h: every text of the picture, drawn in the small stroked font (font 2).
//
// Texts are never cleared: a text is removed by writing it again in BackColor. So the
// readouts and the index panel take the colour to write in, and are called once to
// erase and once to draw.
#pragma once

#include <cstddef>

void FormatNumber(double v, int width, int decimals, char* out, size_t cap);
// v in fixed notation with `decimals` digits after the point (no point when 0), rounded
// with halves away from zero on the exact value of v, right-aligned with leading spaces
// in `width`, never cut; written to out (cap > 0; the text is cut only at cap - 1).

void ShowTopReadout(double a, int c);
// |a| in degrees (width 4, 0 decimals) at (260, 10) and in radians (width 6, 3 decimals)
// at (340, 10), size 5, in colour c, through NumText.

void ShowBottomReadout(double a, int c);
// The same at y = 330.

void ShowOutgoingLabel();
// Erases the caption that does not match TotalReflection and writes the one that does
// ("ANGOLO DI RIFLESSIONE" or "ANGOLO DI RIFRAZIONE") at (100, 330), size 5.

void ShowIndexPanel(int c);
// Critical := CriticalAngle(Index); then "INDICE DI ", "RIFRAZIONE " and Index (width 7,
// 3 decimals) on the left, size 5, in colour c.

void ShowLegend();
// The key legend in red, with "N_ormale" and "P_roiezioni" in light red while shown.

void ShowLabels();
// Every text of the start picture, in the start order.
