/* pointerflood: a drag with a flood of moves, as fast as the X server takes them,
 * through XTEST: the pointer goes to (X1, Y1) and presses the left button, moves COUNT
 * times between (X2, Y2) and (X1, Y1), ending at (X2, Y2), and lets go there. One
 * flush per thousand events.
 *
 *     pointerflood COUNT X1 Y1 X2 Y2      e.g. pointerflood 100000 600 480 440 330
 *
 * Exit codes: 0 sent (the server has taken every event); 1 no display or no XTEST;
 * 2 bad arguments. */
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
    if (argc != 6) {
        fputs("usage: pointerflood COUNT X1 Y1 X2 Y2\n", stderr);
        return 2;
    }
    const long count = strtol(argv[1], NULL, 10);
    const int x1 = atoi(argv[2]), y1 = atoi(argv[3]), x2 = atoi(argv[4]), y2 = atoi(argv[5]);
    if (count <= 0 || count % 2 == 0) {
        fputs("pointerflood: COUNT must be odd and positive, so that the last move is to (X2, Y2)\n", stderr);
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    int event, error, major, minor;
    if (!display || !XTestQueryExtension(display, &event, &error, &major, &minor)) return 1;
    XTestFakeMotionEvent(display, -1, x1, y1, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    for (long k = 0; k < count; ++k) {
        if (k % 2 == 0) XTestFakeMotionEvent(display, -1, x2, y2, CurrentTime);
        else XTestFakeMotionEvent(display, -1, x1, y1, CurrentTime);
        if ((k + 1) % 1000 == 0) XFlush(display);
    }
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
    XCloseDisplay(display);
    return 0;
}
