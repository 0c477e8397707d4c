// scene.h: the geometry of the picture: composition, the frame, and the rays.
//
// Every line is drawn by the turtle as moves out from the centre (320, 175) and back;
// each operation starts and ends with the turtle there, heading up (a whole number of
// turns) and the pen down, and puts it there exactly first (ReturnHome): a ray is then
// drawn on the same pixels whatever came before it, and its erase, the same ray drawn
// again in the colour of its medium, takes away exactly the pixels its drawing drew.
//
// The incident ray of angle a points at heading -a (upper left for a > 0), the
// refracted ray at 180 - a (lower right), the reflected ray at a (upper right, the
// mirror image of the incident ray).
#pragma once

void ComposeScene();
// Assigns the colour roles and draws the start picture: texts, ring, the frame of the
// start (normal hidden, no projections: the fills stop at AxisColor only, which a
// normal shown would be), and the two media filled blue above and green below the
// boundary. Whatever the state's toggles, the next ShowFrame draws them.

void DrawFrame(bool normal, bool projections);
// Legend (its toggles lit as normal and projections say), normal (dark grey when
// `normal`, else in the media colours), boundary in dark grey, and, when `projections`,
// the projections of the displayed angles on the boundary. Lines that a displayed ray
// lies on are drawn over it: ShowFrame puts the rays back.

void ShowFrame();
// DrawFrame for ShowNormal and ShowProjections, then the displayed rays over it: both
// rays whole from the centre to their ends, and the normal, the boundary and the
// projections whole wherever no ray lies.

double IncidentRayHeading(double a);
// The heading (degrees clockwise from up) the incident ray of angle a points at: -a.

double OutgoingRayHeading(double a);
// The heading of the outgoing ray of angle a: 180 - a refracted, a reflected (by
// TotalReflection).

double ProjectionLength(double a);
// The length along the boundary of the projection of a ray of angle a: sin(a) *
// RayLength, to the left for the incident ray, to the right for the outgoing one.

void DrawIncidentRay(double a, int c);
// The incident ray of angle a in colour c.

void DrawOutgoingRay(double a, int c);
// The refracted ray (TotalReflection false) or the reflected ray (true) of angle a.

void DrawRays();
// The displayed rays, PrevIncidence and PrevOutgoing, in their colours, the outgoing
// one last (it holds the centre).

void RestoreRing();
// Puts back in AxisColor every pixel the ring had when it was drawn.

void EraseRays();
// The displayed rays in the colours of their media (the ring's pixels at their ends put
// back) and the displayed readouts in BackColor. The normal and the boundary under the
// erased rays take the media colours too, until the next ShowFrame. Precondition:
// TotalReflection still describes the displayed outgoing ray.
