#include "turtle/turtle.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/graphics.h"

#ifndef RIFRAZIONE_DRIVER_DIR
#define RIFRAZIONE_DRIVER_DIR "/usr/share/hershey-fonts"
#endif

namespace {

constexpr double kPi = 3.14159265358979323846;

bool PenIsDown = true;
double X = TurtleHomeX;
double Y = TurtleHomeY;
double HomeX = TurtleHomeX;
double HomeY = TurtleHomeY;
double Heading = 0;
double Aspect = TurtleAspect;

// The sine and cosine of the heading last moved along: the ring's ticks, the rays and
// the boundary take several moves along one heading, and the pair is the dearest part
// of a move. Keyed by the heading's bits (so -0 and 0 stay apart), it changes no result.
bool TrigKnown = false;
uint64_t TrigHeadingBits = 0;
double TrigSin = 0;
double TrigCos = 0;

uint64_t Bits(double v) {
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// Nearest integer, halves away from zero. Positions far off the screen (or not a
// number) become a point far off the screen, which the clipped line never reaches.
int RoundPixel(double v) {
    constexpr double kFar = 1 << 30;
    if (!(v > -kFar && v < kFar)) return v > 0 ? static_cast<int>(kFar) : -static_cast<int>(kFar);
    return static_cast<int>(std::lround(v));
}

}  // namespace

void TurtleInit() {
    if (OpenGraph(kDriverEga, kModeEgaHigh, DriverDirectory()) != 0) std::exit(1);
    SetLineStyle(0, 0, 1);
    PenIsDown = true;
    HomeX = TurtleHomeX;
    HomeY = TurtleHomeY;
    X = HomeX;
    Y = HomeY;
    Heading = 0;
    Aspect = TurtleAspect;
}

void Forward(double d) {
    const double x0 = X;
    const double y0 = Y;
    // The order of the operations fixes the last bits of the position, and with them
    // the pixel a long move lands on: multiply by pi first, then divide by 180; the
    // vertical product is formed left to right.
    if (!TrigKnown || Bits(Heading) != TrigHeadingBits) {
        const double rad = Heading * kPi / 180;
        TrigSin = std::sin(rad);
        TrigCos = std::cos(rad);
        TrigHeadingBits = Bits(Heading);
        TrigKnown = true;
    }
    Y = Y - TrigCos * d * Aspect;
    X = TrigSin * d + X;
    if (PenIsDown) DrawLine(RoundPixel(x0), RoundPixel(y0), RoundPixel(X), RoundPixel(Y));
}

void TurnRight(double a) { Heading = Heading + a; }

void TurnLeft(double a) { TurnRight(-a); }

void PenUp() { PenIsDown = false; }

void PenDown() { PenIsDown = true; }

void SetPenColor(int c) { SetDrawColor(c); }

void SetBackColor(int c) { SetBackground(c); }

double TurtleX() { return X; }

double TurtleY() { return Y; }

double TurtleHeading() { return Heading; }

bool TurtlePenIsDown() { return PenIsDown; }

const char* DriverDirectory() { return RIFRAZIONE_DRIVER_DIR; }
