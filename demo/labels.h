// labels.h: every text of the picture, drawn in the small stroked font (font 2).
//
// Texts are never cleared: a text is removed by writing it again in BackColor. So the
// readouts and the index panel take the colour to write in, and are called once to
// erase and once to draw.
#pragma once

// The fixed texts of the picture, each drawn at (x, y) in the small stroked font at its
// size (Captions[kLeftRightKeys] is "Sinistra-Destra" at (520, 12), size 5), in the
// language chosen (language.h), Latin-1.
enum CaptionId {
    kIncidenceTitle, kIncidenceUnits,                       // top line, IncidentColor
    kRefractionTitle, kReflectionTitle, kOutgoingUnits,     // bottom line, OutgoingColor
    kIndexTitle, kIndexSubtitle,                            // the index panel, as passed
    kLeftRightKeys, kUpDownKeys, kKeysTitle, kNormalKey, kProjectionsKey, kEndKey,  // the legend
    kCaptionCount,
};

struct Caption {
    int x, y, size;
    const char* text;
};

extern Caption Captions[kCaptionCount];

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

void ShowLegend();
// The key legend in red, with "N_ormale" and "P_roiezioni" in light red while shown,
// and "U_scita" while EndHeld.

void ShowLabels();
// Every text of the start picture, in the start order.
