#include "demo/scene.h"

#include <cmath>
#include <vector>

#include "demo/demo_state.h"
#include "demo/labels.h"
#include "optics/draw_helpers.h"
#include "optics/optics_math.h"
#include "platform/graphics.h"
#include "turtle/turtle.h"

namespace {

// A ray ends one unit inside the ring, which the vertical scaling shrinks to under a
// pixel near the top and bottom, so a ray's last pixel may lie on a tick, and erasing
// the ray would take that pixel out of the ring: a ray swept to and fro would eat the
// ring away. The ring's pixels are remembered once drawn and put back after each erase.
std::vector<int> RingPixels;

// Precondition: the ring is the only thing on the screen in AxisColor.
void RememberRing() {
    RingPixels.clear();
    for (int y = 0; y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x)
            if (GetPixel(x, y) == Demo.AxisColor) RingPixels.push_back(y * ScreenWidth + x);
}

}  // namespace

void ComposeScene() {
    Demo.BackColor = 0;
    SetBackColor(Demo.BackColor);
    Demo.MediumColor1 = 1;
    Demo.MediumColor2 = 2;
    Demo.IncidentColor = 14;
    Demo.OutgoingColor = 15;
    Demo.AxisColor = 8;
    Demo.IndexColor = 11;
    ShowLabels();
    SetPenColor(Demo.AxisColor);
    TickCircle(Demo.RayLength + 1);
    RememberRing();
    DrawFrame();
    // The seeds lie 9 pixels across and 9 along the heading from the centre: inside
    // each half-disc, off the normal and the boundary. The normal, drawn in the media
    // colours, does not bound the fills; only AxisColor does.
    SideStep(9, 9);
    FillHere(Demo.AxisColor, Demo.MediumColor1);
    SideStep(-9, -9);
    SideStep(-9, -9);
    FillHere(Demo.AxisColor, Demo.MediumColor2);
    SideStep(9, 9);
}

void DrawProjections() {
    const double r = Demo.RayLength;
    SetPenColor(Demo.IncidentColor);
    TurnLeft(90);
    const double p = std::sin(DegToRad(Demo.PrevIncidence)) * r;
    Forward(p);
    Forward(-p);
    TurnRight(90);
    SetPenColor(Demo.OutgoingColor);
    TurnRight(90);
    const double q = std::sin(DegToRad(Demo.PrevOutgoing)) * r;
    Forward(q);
    Forward(-q);
    TurnLeft(90);
}

void DrawBoundary() {
    const double r = Demo.RayLength;
    SetPenColor(Demo.AxisColor);
    TurnRight(90);
    Forward(r);
    Forward(-2 * r);
    Forward(r);
    TurnRight(-90);
}

void DrawFrame() {
    const double r = Demo.RayLength;
    ShowLegend();
    SetPenColor(Demo.ShowNormal ? Demo.AxisColor : Demo.MediumColor1);
    Forward(r);
    Forward(-r);
    SetPenColor(Demo.ShowNormal ? Demo.AxisColor : Demo.MediumColor2);
    Forward(-r);
    Forward(r);
    DrawBoundary();
    if (Demo.ShowProjections) DrawProjections();
}

void DrawIncidentRay(double a, int c) {
    const double r = Demo.RayLength;
    SetPenColor(c);
    TurnLeft(a);
    Forward(r);
    Forward(-r);
    TurnRight(a);
}

void DrawOutgoingRay(double a, int c) {
    const double r = Demo.RayLength;
    SetPenColor(c);
    if (!Demo.TotalReflection) {
        TurnRight(180);
        TurnLeft(a);
        Forward(r);
        Forward(-r);
        TurnRight(a);
        TurnRight(180);
    } else {
        TurnRight(a);
        Forward(r);
        Forward(-r);
        TurnLeft(a);
    }
}

void RestoreRing() {
    for (int p : RingPixels) {
        const int x = p % ScreenWidth, y = p / ScreenWidth;
        if (GetPixel(x, y) != Demo.AxisColor) PutPixel(x, y, Demo.AxisColor);
    }
}

void EraseRays() {
    DrawIncidentRay(Demo.PrevIncidence, Demo.MediumColor1);
    RestoreRing();
    ShowTopReadout(Demo.PrevIncidence, Demo.BackColor);
    DrawOutgoingRay(Demo.PrevOutgoing, Demo.TotalReflection ? Demo.MediumColor1 : Demo.MediumColor2);
    RestoreRing();
    ShowBottomReadout(Demo.PrevOutgoing, Demo.BackColor);
}
