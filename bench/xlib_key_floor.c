/* rifra-xlib-key-floor FRAMES: the least an X11 program does per arrow key: the window
 * and first picture of rifra-xlib-floor (the output at 0 degrees from FRAMES, written
 * by rifra-bench-key-frames at the screen's size), then on each Left or Right key,
 * exactly the pixels that key changes, copied from FRAMES into the shared image and
 * put in one request clipped to them, with the incidence kept between -89 and 89 degrees as
 * the program keeps it. Ends on Esc or the window's close. The floor bench/run
 * measures the program's cost, and latency, per key against. Never installed. */
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "xlib_window.h"

typedef struct {
    uint32_t count;
    uint32_t* rects;   /* x y w h, count of them */
    uint32_t* higher;  /* the rects' pixels at the higher incidence */
    uint32_t* lower;   /* and at the lower */
    XRectangle* clip;  /* the rects, as the GC's clip */
    XRectangle box;    /* their bounding box */
} Change;

enum { kAngles = 179, kChanges = kAngles - 1 };

static int ReadWords(FILE* f, uint32_t* to, size_t n) { return fread(to, 4, n, f) == n; }

int main(int argc, char** argv) {
    if (argc != 2) {
        fputs("usage: rifra-xlib-key-floor FRAMES\n", stderr);
        return 2;
    }
    FILE* f = fopen(argv[1], "rb");
    uint32_t header[3];
    if (!f || !ReadWords(f, header, 3) || memcmp(header, "RKF1", 4) != 0) return 2;
    const int width = (int)header[1], height = (int)header[2];

    FloorWindow w;
    if (!OpenFloorWindow(&w) || w.width != width || w.height != height) return 1;
    Display* display = w.display;
    const Window window = w.window;
    XImage* image = w.image;
    const int screen = DefaultScreen(display);
    for (int y = 0; y < height; ++y)
        if (!ReadWords(f, (uint32_t*)(image->data + (size_t)y * (size_t)image->bytes_per_line), (size_t)width)) return 2;

    static Change changes[kChanges];
    for (int i = 0; i < kChanges; ++i) {
        uint32_t counts[2];
        if (!ReadWords(f, counts, 2)) return 2;
        Change* c = &changes[i];
        c->count = counts[0];
        c->rects = malloc(4 * sizeof(uint32_t) * (c->count + 1));
        c->higher = malloc(sizeof(uint32_t) * (counts[1] + 1));
        c->lower = malloc(sizeof(uint32_t) * (counts[1] + 1));
        if (!c->rects || !c->higher || !c->lower || !ReadWords(f, c->rects, 4 * (size_t)c->count) ||
            !ReadWords(f, c->higher, counts[1]) || !ReadWords(f, c->lower, counts[1]))
            return 2;
        c->clip = malloc(sizeof(XRectangle) * (c->count + 1));
        if (!c->clip) return 2;
        int x0 = width, y0 = height, x1 = 0, y1 = 0;
        for (uint32_t r = 0; r < c->count; ++r) {
            const uint32_t* q = c->rects + 4 * r;
            c->clip[r] = (XRectangle){(short)q[0], (short)q[1], (unsigned short)q[2], (unsigned short)q[3]};
            if ((int)q[0] < x0) x0 = (int)q[0];
            if ((int)q[1] < y0) y0 = (int)q[1];
            if ((int)(q[0] + q[2]) > x1) x1 = (int)(q[0] + q[2]);
            if ((int)(q[1] + q[3]) > y1) y1 = (int)(q[1] + q[3]);
        }
        c->box = (XRectangle){(short)x0, (short)y0, (unsigned short)(x1 > x0 ? x1 - x0 : 0), (unsigned short)(y1 > y0 ? y1 - y0 : 0)};
    }
    fclose(f);

    XMapWindow(display, window);
    GC gc = DefaultGC(display, screen);
    int angle = 0;
    for (;;) {
        XEvent e;
        XNextEvent(display, &e);
        if (e.type == MapNotify) {
            /* The keyboard, as the program takes it: without a window manager the
             * focus may have gone with a window that closed before. */
            XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
        } else if (e.type == Expose && e.xexpose.count == 0) {
            XShmPutImage(display, window, gc, image, 0, 0, 0, 0, (unsigned)width, (unsigned)height, False);
            XFlush(display);
        } else if (e.type == KeyPress) {
            const KeySym key = XLookupKeysym(&e.xkey, 0);
            if (key == XK_Escape) break;
            const int up = key == XK_Left, down = key == XK_Right;
            if ((!up || angle >= 89) && (!down || angle <= -89)) continue;
            const Change* c = &changes[up ? angle + 89 : angle + 88];
            const uint32_t* from = up ? c->higher : c->lower;
            angle += up ? 1 : -1;
            for (uint32_t i = 0; i < c->count; ++i) {
                const uint32_t* r = c->rects + 4 * i;
                for (uint32_t y = r[1]; y < r[1] + r[3]; ++y, from += r[2])
                    memcpy(image->data + (size_t)y * (size_t)image->bytes_per_line + 4 * (size_t)r[0], from, 4 * (size_t)r[2]);
            }
            /* One put of their bounding box, clipped to the changed pixels: the server
             * writes those and no other, in one request. */
            if (c->count > 0) {
                XSetClipRectangles(display, gc, 0, 0, c->clip, (int)c->count, Unsorted);
                XShmPutImage(display, window, gc, image, c->box.x, c->box.y, c->box.x, c->box.y, c->box.width,
                             c->box.height, False);
                XSetClipMask(display, gc, None);
            }
            XFlush(display);
        } else if (e.type == ClientMessage && (Atom)e.xclient.data.l[0] == w.close) {
            break;
        }
    }
    CloseFloorWindow(&w);
    return 0;
}
