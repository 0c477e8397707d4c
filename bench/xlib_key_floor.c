/* rifra-xlib-key-floor FRAMES [MODE]: the least an X11 program does per arrow key: the
 * window and first picture of rifra-xlib-floor (the output at 0 degrees from FRAMES,
 * written by rifra-bench-key-frames at the screen's size), then on each Left or Right
 * key, with the incidence kept between -89 and 89 degrees as the program keeps it, the
 * pixels that key changes copied from FRAMES into the shared image and put, as MODE says:
 *   clipped  (the default) one put of their bounding box clipped to the rectangles
 *            FRAMES lists (each changed run merged with the one above it when both span
 *            the same columns), given to the server unsorted;
 *   exact    one put of their bounding box clipped to exactly the changed runs, given
 *            sorted and banded (YXBanded: rows with the same runs one band), which the
 *            server takes without sorting;
 *   bands    one put per band of 8 rows holding changes, clipped to that band's runs
 *            (banded); every changed pixel and no other is written;
 *   bound    as many pixels as the key changes, copied into whole rows at the top of the
 *            image and put in one unclipped request: no correct screen, the least a put
 *            of that many pixels costs.
 * Every mode's clip lists are made once, before the window is shown. Ends on Esc or the
 * window's close. The floors bench/window_bench.py measures the program's cost, and
 * latency, per key against. Never installed. */
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "xlib_window.h"

enum { kBandRows = 8 };

/* One put: its source box and the clip it takes (none when count is 0). */
typedef struct {
    XRectangle box;
    XRectangle* clip;
    int count;
    int order;
} Put;

typedef struct {
    uint32_t count;
    uint32_t pixels;   /* changed pixels */
    uint32_t* rects;   /* x y w h, count of them */
    uint32_t* higher;  /* the rects' pixels at the higher incidence */
    uint32_t* lower;   /* and at the lower */
    Put* puts;
    int putCount;
} Change;

enum { kAngles = 179, kChanges = kAngles - 1 };
enum Mode { kClipped, kExact, kBands, kBound };

static int ReadWords(FILE* f, uint32_t* to, size_t n) { return fread(to, 4, n, f) == n; }

typedef struct {
    int y, x0, x1;
} Run;

static int CompareRuns(const void* a, const void* b) {
    const Run* p = a;
    const Run* q = b;
    if (p->y != q->y) return p->y < q->y ? -1 : 1;
    return p->x0 < q->x0 ? -1 : p->x0 > q->x0;
}

/* Whether rows a and b of the sorted runs (starting at ia, ib, na and nb long) hold the same runs. */
static int SameRuns(const Run* runs, int ia, int na, int ib, int nb) {
    if (na != nb) return 0;
    for (int i = 0; i < na; ++i)
        if (runs[ia + i].x0 != runs[ib + i].x0 || runs[ia + i].x1 != runs[ib + i].x1) return 0;
    return 1;
}

/* The sorted runs[from .. to) as YX-banded rectangles into clip (rows that repeat the
 * row above them join its band); returns how many, with their bounding box. */
static int Banded(const Run* runs, int from, int to, XRectangle* clip, XRectangle* box) {
    int n = 0, x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    int bandStart = -1, bandCount = 0, bandFirst = 0;
    for (int i = from; i < to;) {
        int j = i;
        while (j < to && runs[j].y == runs[i].y) ++j;
        const int y = runs[i].y;
        if (bandStart >= 0 && y == runs[bandStart].y + clip[bandFirst].height &&
            SameRuns(runs, bandStart, bandCount, i, j - i)) {
            for (int k = 0; k < bandCount; ++k) ++clip[bandFirst + k].height;
        } else {
            bandStart = i;
            bandCount = j - i;
            bandFirst = n;
            for (int k = i; k < j; ++k)
                clip[n++] = (XRectangle){(short)runs[k].x0, (short)y, (unsigned short)(runs[k].x1 - runs[k].x0), 1};
        }
        for (int k = i; k < j; ++k) {
            if (runs[k].x0 < x0) x0 = runs[k].x0;
            if (runs[k].x1 > x1) x1 = runs[k].x1;
        }
        if (y < y0) y0 = y;
        if (y + 1 > y1) y1 = y + 1;
        i = j;
    }
    *box = (XRectangle){(short)x0, (short)y0, (unsigned short)(x1 - x0), (unsigned short)(y1 - y0)};
    return n;
}

/* The puts of one key's change in each mode. */
static int MakePuts(Change* c, enum Mode mode, int width) {
    if (c->count == 0) return 1;
    if (mode == kBound) {
        const int rows = (int)((c->pixels + (uint32_t)width - 1) / (uint32_t)width);
        c->puts = calloc(1, sizeof(Put));
        if (!c->puts) return 0;
        c->puts[0].box = (XRectangle){0, 0, (unsigned short)width, (unsigned short)rows};
        c->putCount = 1;
        return 1;
    }
    if (mode == kClipped) {
        c->puts = calloc(1, sizeof(Put));
        XRectangle* clip = malloc(sizeof(XRectangle) * c->count);
        if (!c->puts || !clip) return 0;
        int x0 = 1 << 30, y0 = 1 << 30, x1 = 0, y1 = 0;
        for (uint32_t r = 0; r < c->count; ++r) {
            const uint32_t* q = c->rects + 4 * r;
            clip[r] = (XRectangle){(short)q[0], (short)q[1], (unsigned short)q[2], (unsigned short)q[3]};
            if ((int)q[0] < x0) x0 = (int)q[0];
            if ((int)q[1] < y0) y0 = (int)q[1];
            if ((int)(q[0] + q[2]) > x1) x1 = (int)(q[0] + q[2]);
            if ((int)(q[1] + q[3]) > y1) y1 = (int)(q[1] + q[3]);
        }
        c->puts[0] = (Put){{(short)x0, (short)y0, (unsigned short)(x1 - x0), (unsigned short)(y1 - y0)}, clip,
                           (int)c->count, Unsorted};
        c->putCount = 1;
        return 1;
    }
    /* The changed runs, row by row, from the rectangles (every changed pixel in exactly one). */
    size_t runCount = 0;
    for (uint32_t r = 0; r < c->count; ++r) runCount += c->rects[4 * r + 3];
    Run* runs = malloc(sizeof(Run) * runCount);
    if (!runs) return 0;
    size_t k = 0;
    for (uint32_t r = 0; r < c->count; ++r) {
        const uint32_t* q = c->rects + 4 * r;
        for (uint32_t y = q[1]; y < q[1] + q[3]; ++y) runs[k++] = (Run){(int)y, (int)q[0], (int)(q[0] + q[2])};
    }
    qsort(runs, runCount, sizeof(Run), CompareRuns);
    c->puts = calloc(runCount, sizeof(Put));
    if (!c->puts) return 0;
    for (size_t from = 0; from < runCount;) {
        size_t to = runCount;
        if (mode == kBands) {
            to = from;
            while (to < runCount && runs[to].y / kBandRows == runs[from].y / kBandRows) ++to;
        }
        Put* p = &c->puts[c->putCount++];
        p->clip = malloc(sizeof(XRectangle) * (to - from));
        if (!p->clip) return 0;
        p->count = Banded(runs, (int)from, (int)to, p->clip, &p->box);
        p->order = YXBanded;
        from = to;
    }
    free(runs);
    return 1;
}

int main(int argc, char** argv) {
    enum Mode mode = kClipped;
    if (argc == 3) {
        const char* names[] = {"clipped", "exact", "bands", "bound"};
        int found = 0;
        for (int i = 0; i < 4; ++i)
            if (strcmp(argv[2], names[i]) == 0) mode = (enum Mode)i, found = 1;
        if (!found) argc = 0;
    }
    if (argc != 2 && argc != 3) {
        fputs("usage: rifra-xlib-key-floor FRAMES [clipped|exact|bands|bound]\n", stderr);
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
        c->pixels = counts[1];
        c->rects = malloc(4 * sizeof(uint32_t) * (c->count + 1));
        c->higher = malloc(sizeof(uint32_t) * (counts[1] + 1));
        c->lower = malloc(sizeof(uint32_t) * (counts[1] + 1));
        if (!c->rects || !c->higher || !c->lower || !ReadWords(f, c->rects, 4 * (size_t)c->count) ||
            !ReadWords(f, c->higher, counts[1]) || !ReadWords(f, c->lower, counts[1]) || !MakePuts(c, mode, width))
            return 2;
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
            if (mode == kBound) {
                /* The pixels, in rows of the image's width from its top. */
                uint32_t* to = (uint32_t*)image->data;
                const size_t stride = (size_t)image->bytes_per_line / 4;
                for (uint32_t done = 0; done < c->pixels;) {
                    const uint32_t n = c->pixels - done < (uint32_t)width ? c->pixels - done : (uint32_t)width;
                    memcpy(to + (done / (uint32_t)width) * stride, from + done, 4 * (size_t)n);
                    done += n;
                }
            } else {
                for (uint32_t i = 0; i < c->count; ++i) {
                    const uint32_t* r = c->rects + 4 * i;
                    for (uint32_t y = r[1]; y < r[1] + r[3]; ++y, from += r[2])
                        memcpy(image->data + (size_t)y * (size_t)image->bytes_per_line + 4 * (size_t)r[0], from,
                               4 * (size_t)r[2]);
                }
            }
            for (int i = 0; i < c->putCount; ++i) {
                const Put* p = &c->puts[i];
                if (p->count > 0) XSetClipRectangles(display, gc, 0, 0, p->clip, p->count, p->order);
                XShmPutImage(display, window, gc, image, p->box.x, p->box.y, p->box.x, p->box.y, p->box.width,
                             p->box.height, False);
                if (p->count > 0) XSetClipMask(display, gc, None);
            }
            XFlush(display);
        } else if (e.type == ClientMessage && (Atom)e.xclient.data.l[0] == w.close) {
            break;
        }
    }
    CloseFloorWindow(&w);
    return 0;
}
