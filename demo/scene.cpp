#include "demo/scene.h"

#include <cmath>

#include "demo/demo_state.h"
#include "demo/labels.h"
#include "optics/draw_helpers.h"
#include "optics/optics_math.h"
#include "turtle/turtle.h"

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

void EraseRays() {
    DrawIncidentRay(Demo.PrevIncidence, Demo.MediumColor1);
    ShowTopReadout(Demo.PrevIncidence, Demo.BackColor);
    DrawOutgoingRay(Demo.PrevOutgoing, Demo.TotalReflection ? Demo.MediumColor1 : Demo.MediumColor2);
    ShowBottomReadout(Demo.PrevOutgoing, Demo.BackColor);
}
