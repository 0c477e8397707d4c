#include "turtle/turtle.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "screen/font_file.h"
#include "screen/graphics.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

bool PenIsDown = true;
double X = TurtleHomeX;
double Y = TurtleHomeY;
double HomeX = TurtleHomeX;
double HomeY = TurtleHomeY;
double Heading = 0;
double Aspect = TurtleAspect;

// The way the pen points: Heading as it would be without whole turns. It turns with
// Heading while it stays within a turn either way, loses a whole turn (fmod, which is
// exact) when it reaches one, and ReturnHome sets it back to exactly up. Moves go along
// it: Heading gains a turn with every refracted ray and loses a bit of its fraction
// each time it doubles, so moves along Heading itself would depend on how many turns
// came before them.
double Direction = 0;

// The sines and cosines of the last few directions moved along: the ring's ticks, the
// rays and the boundary take several moves along one direction, and each key moves along
// the directions of the key before (the rays it erases), the normal and the boundary
// again; the pair is the dearest part of a move, dearer still where the C library's is
// replaced. Keyed by the direction's bits (so -0 and 0 stay apart), it changes no result.
struct Trig {
    unsigned long used;  // TrigUses at its last use; 0 while empty
    uint64_t directionBits;
    double sin, cos;
};
constexpr int kTrigKept = 8;
Trig TrigKept[kTrigKept] = {};
unsigned long TrigUses = 0;

// The entry for the direction with these bits, filled in the one least recently used
// when there is none.
Trig& TrigOf(uint64_t bits, double direction) {
    Trig* oldest = TrigKept;
    for (Trig& t : TrigKept) {
        if (t.used != 0 && t.directionBits == bits) {
            t.used = ++TrigUses;
            return t;
        }
        if (t.used < oldest->used) oldest = &t;
    }
    const double rad = direction * kPi / 180;
    *oldest = {++TrigUses, bits, std::sin(rad), std::cos(rad)};
    return *oldest;
}

uint64_t Bits(double v) {
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

}  // namespace

int RoundToPixel(double v) {
    // Positions far off the screen (or not a number) become a point far off the screen,
    // which the clipped line never reaches.
    constexpr double kFar = 1 << 30;
    if (!(v > -kFar && v < kFar)) return v > 0 ? static_cast<int>(kFar) : -static_cast<int>(kFar);
    // std::lround without the call: the conversion truncates towards zero, and v less
    // its truncation is exact (Sterbenz: v and t lie within a factor of two, or t is 0).
    const int t = static_cast<int>(v);
    const double f = v - t;
    return t + (f >= 0.5) - (f <= -0.5);
}

void TurtleInit() {
    if (OpenGraph(kDriverEga, kModeEgaHigh, DriverDirectory()) != 0) std::exit(1);
    TurtleReset();
}

void TurtleReset() {
    SetLineStyle(0, 0, 1);
    PenIsDown = true;
    HomeX = TurtleHomeX;
    HomeY = TurtleHomeY;
    X = HomeX;
    Y = HomeY;
    Heading = 0;
    Direction = 0;
    Aspect = TurtleAspect;
}

void Forward(double d) {
    const double x0 = X;
    const double y0 = Y;
    // The order of the operations fixes the last bits of the position, and with them
    // the pixel a long move lands on: multiply by pi first, then divide by 180 (TrigOf);
    // the vertical product is formed left to right.
    const Trig& t = TrigOf(Bits(Direction), Direction);
    Y = Y - t.cos * d * Aspect;
    X = t.sin * d + X;
    if (PenIsDown) DrawLine(RoundToPixel(x0), RoundToPixel(y0), RoundToPixel(X), RoundToPixel(Y));
}

void TurnRight(double a) {
    Heading = Heading + a;
    Direction = Direction + a;
    if (!(Direction > -360 && Direction < 360)) Direction = std::fmod(Direction, 360.0);
}

void TurnLeft(double a) { TurnRight(-a); }

void ReturnHome() {
    X = HomeX;
    Y = HomeY;
    Direction = 0;
}

void PenUp() { PenIsDown = false; }

void PenDown() { PenIsDown = true; }

void SetPenColor(int c) { SetDrawColor(c); }

void SetBackColor(int c) { SetBackground(c); }

double TurtleX() { return X; }

double TurtleY() { return Y; }

double TurtleHeading() { return Heading; }

bool TurtlePenIsDown() { return PenIsDown; }

const char* DriverDirectory() { return FixedDriverDirectory(); }
