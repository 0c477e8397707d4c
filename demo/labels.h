// labels.h: every text of the picture, drawn in the small stroked font (font 2).
//
// Texts are never cleared: a text is removed by writing it again in BackColor. So the
// readouts and the index panel take the colour to write in, and are called once to
// erase and once to draw.
#pragma once

#include "demo/caption_ids.h"

// The fixed texts of the picture (caption_ids.h), each drawn at (x, y) in the small
// stroked font at its size (CaptionOf(kLeftRightKeys) is "Sinistra-Destra" at (520,
// 12), size 5), in the language spoken (language.h), Latin-1.
struct Caption {
    int x, y, size;
    const char* text;
};

const Caption& CaptionOf(CaptionId id);
// The caption in the language spoken: its place (moved where that language's table
// moves it, CAPTION_MOVED), size and text. Each language's captions are made once; the reference stays
// valid for the run.

// The numbers of the picture: at (x, y), size 5, width and decimals as FormatNumber
// (maths/number_text.h) takes them.
enum ReadoutId {
    kIncidenceDegrees, kIncidenceRadians, kOutgoingDegrees, kOutgoingRadians, kIndexValue,
    kReadoutCount,
};

struct Readout {
    int x, y, size;
    int width, decimals;
};

extern const Readout Readouts[kReadoutCount];

void ShowTopReadout(double a, int c);
// |a| in degrees and in radians (kIncidenceDegrees, kIncidenceRadians) in colour c.

void ShowBottomReadout(double a, int c);
// The same on the bottom line (kOutgoingDegrees, kOutgoingRadians).

void ShowOutgoingLabel();
// Erases the caption that does not match TotalReflection (kRefractionTitle or
// kReflectionTitle, in one place) and writes the one that does.

void ShowIndexPanel(int c);
// The panel's two titles and Index (kIndexValue) in colour c.

void ShowLegend(bool normal, bool projections, bool endLit);
// The key legend in red, with "N_ormale" and "P_roiezioni" in light red while normal
// and projections, and "U_scita" while endLit.

void ShowLabels();
// Every text of the start picture, in the start order: the readouts of the displayed
// angles, the legend as at the start (no toggle lit).
