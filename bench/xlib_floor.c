/* rifra-xlib-floor: the least an X11 program does to show one full-screen 4:3 picture:
 * a window at the screen's size (asked full screen of a window manager, if one runs),
 * an image in MIT-SHM shared memory holding the picture, black around a 4:3 rectangle
 * of the upper medium's blue (0000AA), put once; then it waits for a key or the
 * window's close. The floor that bench/run measures rifrazione's start-up, memory and
 * cost per key against. Built only for the benchmarks, never installed. */
#include <stdint.h>

#include "xlib_window.h"

int main(void) {
    FloorWindow w;
    if (!OpenFloorWindow(&w)) return 1;
    const int width = w.width, height = w.height;

    /* The largest 4:3 rectangle, centred. */
    int pw = width, ph = width * 3 / 4;
    if (ph > height) {
        ph = height;
        pw = height * 4 / 3;
    }
    const int x0 = (width - pw) / 2, y0 = (height - ph) / 2;
    for (int y = 0; y < height; ++y) {
        uint32_t* row = (uint32_t*)(w.image->data + (size_t)y * (size_t)w.image->bytes_per_line);
        for (int x = 0; x < width; ++x) row[x] = (y >= y0 && y < y0 + ph && x >= x0 && x < x0 + pw) ? 0x0000AAu : 0;
    }

    XMapWindow(w.display, w.window);
    GC gc = DefaultGC(w.display, DefaultScreen(w.display));
    for (;;) {
        XEvent e;
        XNextEvent(w.display, &e);
        if (e.type == Expose && e.xexpose.count == 0) {
            XShmPutImage(w.display, w.window, gc, w.image, 0, 0, 0, 0, (unsigned)width, (unsigned)height, False);
            XFlush(w.display);
        } else if (e.type == KeyPress || (e.type == ClientMessage && (Atom)e.xclient.data.l[0] == w.close)) {
            break;
        }
    }
    CloseFloorWindow(&w);
    return 0;
}
