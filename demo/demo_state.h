// demo_state.h: the demonstration's state, one record alive for the whole run.
//
// Angles are degrees, signed: a positive incidence comes from the upper left. The
// Prev fields hold the angles drawn on the screen, which the overdrawing erase needs;
// every update brings them up to the current angles at its end.
#pragma once

struct DemoState {
    double PrevIncidence;  // incidence angle drawn on the screen
    double PrevOutgoing;   // outgoing angle drawn on the screen
    double Incidence;      // incidence angle, a whole number in [-89, 89]
    double Outgoing;       // refraction angle, or the reflection angle under total reflection
    double Index;          // relative refractive index of the lower medium, 0.2 .. 3.05
    double Critical;       // critical angle of Index (90 when there is none), set with Index
    double RayLength;      // pixels: each ray, each half of the normal and of the boundary
    int MediumColor1;      // upper medium
    int MediumColor2;      // lower medium
    int IncidentColor;     // incident ray, its caption, readout and projection
    int OutgoingColor;     // outgoing ray, its caption, readout and projection
    int AxisColor;         // ring, boundary, shown normal; border of the fills
    int IndexColor;        // index panel
    int BackColor;         // screen background
    unsigned char Key;     // last key read, upper-cased
    unsigned char ExtKey;  // upper-cased second code of the last key without a character code
    bool ShowNormal;       // key N
    bool TotalReflection;  // the outgoing ray is the reflected one
    bool ShowProjections;  // key P
    bool EndHeld;          // "U_scita" is held down, lit until it ends the run or is let go
    int Upper;             // the upper medium the panel names (media.h), kNoMedium once the index was stepped
    int Lower;             // the lower medium, likewise
    char CriticalText[40]; // the critical angle as the panel shows it, UTF-8
};

extern DemoState Demo;
// The one state record; zero, false and empty until start-up assigns it.

void InitState();
// Start values: both angles and both displayed angles 0, Index 0.6 and its Critical,
// projections hidden, RayLength 196, no media named. The other fields keep their values.

void ResetDemoState();
// Sets every field back to zero, false or empty, as before a first start-up.
