/*
 * Small drawing steps built from turtle moves and graphics calls; the colour, text style and fill
 * style they set are not restored.
 */
#include "turtle/draw_helpers.h"

#include "screen/graphics.h"
#include "turtle/turtle.h"

void WriteText(int x, int y, int font, int size, int color, const char* s) {
    SetDrawColor(color);
    SetTextStyle(font, kHorizDir, size);
    DrawText(x, y, s);
}

void TickCircle(double r) {
    for (int i = 0; i < 180; ++i) {
        TurnRight(2);
        PenUp();
        Forward(r);
        PenDown();
        TurnLeft(90);
        // 4 forward, 8 back and 4 forward end at the tick's middle, so Forward(-r) returns to the
        // centre.
        Forward(4);
        Forward(-8);
        Forward(4);
        PenUp();
        TurnLeft(-90);
        Forward(-r);
        PenDown();
    }
}

void FillHere(int border, int fill) {
    SetFillStyle(1, fill);
    FloodFill(RoundToPixel(TurtleX()), RoundToPixel(TurtleY()), border);
}

void SideStep(double a, double b) {
    PenUp();
    Forward(b);
    TurnRight(90);
    Forward(a);
    TurnRight(-90);
    PenDown();
}
