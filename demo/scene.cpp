#include "demo/scene.h"

#include <cmath>
#include <cstdint>
#include <cstring>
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
//
// That check runs on every key over some 1,600 pixels, so they are kept as the 8-byte
// words of the screen that hold them, each with a mask of its ring bytes: one load and
// compare per word finds the words where something is missing.
struct RingWord {
    int first;      // screen index of the word's first byte (a multiple of 8)
    uint64_t mask;  // 0xFF in the bytes that belong to the ring
};

std::vector<RingWord> RingWords;

constexpr uint64_t kEveryByte = 0x0101010101010101ULL;

uint64_t LoadWord(const uint8_t* p) {
    uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// Precondition: the ring is the only thing on the screen in AxisColor. The whole
// screen is scanned a word at a time: 0x80 marks the bytes equal to AxisColor, exactly
// (adding 0x7F to 7-bit values carries into no other byte), and becomes 0xFF.
void RememberRing() {
    RingWords.clear();
    const uint8_t* screen = ScreenPixels();
    const uint64_t axisWord = kEveryByte * static_cast<uint8_t>(Demo.AxisColor);
    constexpr uint64_t kLow7 = kEveryByte * 0x7F;
    constexpr uint64_t kHigh = kEveryByte * 0x80;
    static_assert(ScreenWidth * ScreenHeight % 8 == 0, "the screen is whole words");
    for (int first = 0; first < ScreenWidth * ScreenHeight; first += 8) {
        const uint64_t x = LoadWord(screen + first) ^ axisWord;
        const uint64_t equal = ~((((x & kLow7) + kLow7) | x)) & kHigh;
        if (equal != 0) RingWords.push_back({first, (equal >> 7) * 0xFF});
    }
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
    const uint8_t* screen = ScreenPixels();
    const int axis = Demo.AxisColor;
    const uint64_t axisWord = kEveryByte * static_cast<uint8_t>(axis);
    for (const RingWord& w : RingWords) {
        if (((LoadWord(screen + w.first) ^ axisWord) & w.mask) == 0) continue;
        uint8_t ring[8];
        std::memcpy(ring, &w.mask, sizeof ring);
        // Through PutPixel, which marks the screen changed.
        for (int j = 0; j < 8; ++j) {
            const int p = w.first + j;
            if (ring[j] != 0 && screen[p] != axis) PutPixel(p % ScreenWidth, p / ScreenWidth, axis);
        }
    }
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
