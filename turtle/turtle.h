// turtle.h: the pen that draws every line of the picture.
//
// Usage:
//     TurtleInit();              // opens the graphics screen; exit code 1 if it cannot
//     SetPenColor(14);
//     TurnLeft(30); Forward(196); Forward(-196); TurnRight(30);
//
// Position and heading are reals and are rounded (halves away from zero) only when a
// line is drawn. Heading is in degrees clockwise from straight up and is never
// reduced to a range; moves go along it with its whole turns taken off, so a move
// after a full turn lands on the pixels of the same move before it. Every vertical
// displacement is multiplied by TurtleAspect, so the 640 x 350 screen, shown 4:3,
// draws circles round.
#pragma once

constexpr double TurtleAspect = 35.0 / 48.0;
constexpr double TurtleHomeX = 320;
constexpr double TurtleHomeY = 175;

void TurtleInit();
// Opens the screen (EGA driver 3, mode 1, the driver directory); ends the process
// with exit code 1, printing nothing, when that fails. Then: pen down, at home (320, 175),
// heading 0, solid one-pixel lines.

void TurtleReset();
// The pen as TurtleInit leaves it (at home, heading up, down), on the screen as it stands.

void Forward(double d);
// Moves d pixels along the heading (negative: backwards), vertical part scaled by the
// aspect; draws the line covered when the pen is down, in the current drawing colour.

void TurnRight(double a);
// Heading := Heading + a.

void TurnLeft(double a);
// Heading := Heading - a.

void ReturnHome();
// Precondition: the turtle is back at home, pointing up, up to the rounding of the
// reals (its moves went out and back, its turns came to whole turns). Puts it there
// exactly: each operation that starts so computes the very end points it computed the
// last time it drew the same thing, even where one falls on a half pixel. Draws
// nothing; Heading and the pen are unchanged.

void PenUp();
// Later moves do not draw.

void PenDown();
// Later moves draw.

void SetPenColor(int c);
// Sets the drawing colour shared by lines and texts.

void SetBackColor(int c);
// Sets the screen's background colour.

double TurtleX();
// Horizontal position in pixels, unrounded.

double TurtleY();
// Vertical position in pixels (down is positive), unrounded.

double TurtleHeading();
// Heading in degrees.

bool TurtlePenIsDown();
// Whether moves draw.

int RoundToPixel(double v);
// The pixel of a position: nearest integer, halves away from zero; far off the screen
// (or not a number) +-2^30.

const char* DriverDirectory();
// The fixed directory the graphics library looks in for its font files
// (FixedDriverDirectory: a build setting, or the program's own folder on Windows).
