#include "demo/scene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "demo/demo_state.h"
#include "demo/labels.h"
#include "turtle/draw_helpers.h"
#include "optics/optics_math.h"
#include "screen/graphics.h"
#include "turtle/turtle.h"

namespace {

// A ray ends one unit inside the ring, which the vertical scaling shrinks to under a
// pixel near the top and bottom, so a ray's last pixel may lie on a tick, and erasing
// the ray would take that pixel out of the ring: a ray swept to and fro would eat the
// ring away. The ring's pixels (some 1,600) are remembered once drawn and put back
// after each erase, kept by the screen's change cells: only a cell changed since the
// ring was last whole (RingWholeAt) can hold a pixel taken out of it.
struct RingCell {
    int x0, y0, x1, y1;  // the bounds of its ring pixels
    size_t first, end;   // those pixels: RingByCell[first .. end)
};
std::vector<RingCell> RingCells;
std::vector<int> RingByCell;
unsigned long RingWholeAt = 0;
std::vector<int> RingTaken;  // RestoreRing's pixels to put back, kept for their room

// Precondition: the ring is the only thing on the screen in AxisColor.
void RememberRing() {
    RingByCell.clear();
    const uint8_t* screen = ScreenPixels();
    const uint8_t* end = screen + ScreenWidth * ScreenHeight;
    // memchr skips the screen's long runs of other colours many bytes at a time.
    for (const uint8_t* q = screen; (q = static_cast<const uint8_t*>(std::memchr(q, Demo.AxisColor, end - q))); ++q)
        RingByCell.push_back(static_cast<int>(q - screen));
    const auto cell = [](int p) {
        return (p / ScreenWidth / kChangeCellHeight) * (ScreenWidth / kChangeCellWidth) + p % ScreenWidth / kChangeCellWidth;
    };
    std::stable_sort(RingByCell.begin(), RingByCell.end(), [&cell](int a, int b) { return cell(a) < cell(b); });
    RingCells.clear();
    for (size_t i = 0; i < RingByCell.size(); ++i) {
        const int p = RingByCell[i], x = p % ScreenWidth, y = p / ScreenWidth;
        if (i == 0 || cell(p) != cell(RingByCell[i - 1])) RingCells.push_back({x, y, x, y, i, i});
        RingCell& c = RingCells.back();
        c.x0 = std::min(c.x0, x), c.y0 = std::min(c.y0, y), c.x1 = std::max(c.x1, x), c.y1 = std::max(c.y1, y);
        c.end = i + 1;
    }
    RingWholeAt = ScreenChangeCount();
}

}  // namespace

void ComposeScene() {
    Demo.BackColor = kBlack;
    SetBackColor(Demo.BackColor);
    Demo.MediumColor1 = kBlue;
    Demo.MediumColor2 = kGreen;
    Demo.IncidentColor = kYellow;
    Demo.OutgoingColor = kWhite;
    Demo.AxisColor = kDarkGray;
    Demo.IndexColor = kLightCyan;
    ShowLabels();
    SetPenColor(Demo.AxisColor);
    TickCircle(Demo.RayLength + 1);
    RememberRing();
    DrawFrame(false, false);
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

double IncidentRayHeading(double a) { return -a; }

double OutgoingRayHeading(double a) { return Demo.TotalReflection ? a : 180 - a; }

double ProjectionLength(double a) { return std::sin(DegToRad(a)) * Demo.RayLength; }

namespace {

// The projections of PrevIncidence (to the left, incident colour) and PrevOutgoing (to
// the right, outgoing colour) along the boundary.
void DrawProjections() {
    ReturnHome();
    SetPenColor(Demo.IncidentColor);
    TurnLeft(90);
    const double p = ProjectionLength(Demo.PrevIncidence);
    Forward(p);
    Forward(-p);
    TurnRight(90);
    SetPenColor(Demo.OutgoingColor);
    TurnRight(90);
    const double q = ProjectionLength(Demo.PrevOutgoing);
    Forward(q);
    Forward(-q);
    TurnLeft(90);
}

// The whole boundary in dark grey, which also wipes out projections drawn on it.
void DrawBoundary() {
    const double r = Demo.RayLength;
    ReturnHome();
    SetPenColor(Demo.AxisColor);
    TurnRight(90);
    Forward(r);
    Forward(-2 * r);
    Forward(r);
    TurnRight(-90);
}

}  // namespace

void DrawFrame(bool normal, bool projections) {
    const double r = Demo.RayLength;
    ShowLegend(normal, projections, Demo.EndHeld);
    ReturnHome();
    SetPenColor(normal ? Demo.AxisColor : Demo.MediumColor1);
    Forward(r);
    Forward(-r);
    SetPenColor(normal ? Demo.AxisColor : Demo.MediumColor2);
    Forward(-r);
    Forward(r);
    DrawBoundary();
    if (projections) DrawProjections();
}

void ShowFrame() {
    DrawFrame(Demo.ShowNormal, Demo.ShowProjections);
    DrawRays();
}

void DrawIncidentRay(double a, int c) {
    const double r = Demo.RayLength;
    ReturnHome();
    SetPenColor(c);
    TurnLeft(a);
    Forward(r);
    Forward(-r);
    TurnRight(a);
}

void DrawOutgoingRay(double a, int c) {
    const double r = Demo.RayLength;
    ReturnHome();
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

void DrawRays() {
    DrawIncidentRay(Demo.PrevIncidence, Demo.IncidentColor);
    DrawOutgoingRay(Demo.PrevOutgoing, Demo.OutgoingColor);
}

void RestoreRing() {
    const uint8_t* screen = ScreenPixels();
    RingTaken.clear();
    for (const RingCell& c : RingCells) {
        if (ScreenUnchangedSince(RingWholeAt, c.x0, c.y0, c.x1, c.y1)) continue;
        for (size_t i = c.first; i < c.end; ++i)
            if (screen[RingByCell[i]] != Demo.AxisColor) RingTaken.push_back(RingByCell[i]);
    }
    // Put back in the screen's order, as the ring was remembered: the boxes recorded,
    // and so the changed rectangles, are those of walking the whole ring.
    std::sort(RingTaken.begin(), RingTaken.end());
    for (int p : RingTaken) PutPixel(p % ScreenWidth, p / ScreenWidth, Demo.AxisColor);
    RingWholeAt = ScreenChangeCount();
}

void EraseRays() {
    DrawIncidentRay(Demo.PrevIncidence, Demo.MediumColor1);
    ShowTopReadout(Demo.PrevIncidence, Demo.BackColor);
    DrawOutgoingRay(Demo.PrevOutgoing, Demo.TotalReflection ? Demo.MediumColor1 : Demo.MediumColor2);
    // One restore for both rays: nothing in between reads the screen, so the ring's
    // pixels end up whole and every other pixel as it would after a restore per ray.
    RestoreRing();
    ShowBottomReadout(Demo.PrevOutgoing, Demo.BackColor);
}
