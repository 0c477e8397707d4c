/* librifra-put-counter.so, preloaded (LD_PRELOAD) into a program under measure: counts
 * the screen pixels it has the X server write, every XShmPutImage and XPutImage's
 * rectangle within the GC's clip rectangles where it set some (XSetClipRectangles;
 * overlapping clip rectangles count twice: an upper bound). SIGUSR1 sets the count to
 * zero; SIGTERM writes "pixels=N puts=N" to the file $RIFRA_PUT_COUNT and ends the
 * program. For bench/window_bench.py, which compares the program's pixels per key
 * with the floor's, under XDamage blind to clips. Never installed. */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>
#include <dlfcn.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static volatile long long pixels, putCount;
static XRectangle* clip;
static int clipCount, clipX, clipY, clipped;

static void Count(int x, int y, unsigned w, unsigned h) {
    ++putCount;
    if (!clipped) {
        pixels += (long long)w * h;
        return;
    }
    for (int i = 0; i < clipCount; ++i) {
        const int x0 = clip[i].x + clipX, y0 = clip[i].y + clipY;
        const int ix0 = x0 > x ? x0 : x, iy0 = y0 > y ? y0 : y;
        const int ix1 = x0 + clip[i].width < x + (int)w ? x0 + clip[i].width : x + (int)w;
        const int iy1 = y0 + clip[i].height < y + (int)h ? y0 + clip[i].height : y + (int)h;
        if (ix1 > ix0 && iy1 > iy0) pixels += (long long)(ix1 - ix0) * (iy1 - iy0);
    }
}

static void OnUsr1(int signal) {
    (void)signal;
    pixels = putCount = 0;
}

static void OnTerm(int signal) {
    (void)signal;
    const char* path = getenv("RIFRA_PUT_COUNT");
    FILE* f = path ? fopen(path, "w") : NULL;
    if (f) {
        fprintf(f, "pixels=%lld puts=%lld\n", pixels, putCount);
        fclose(f);
    }
    _exit(0);
}

__attribute__((constructor)) static void Start(void) {
    signal(SIGUSR1, OnUsr1);
    signal(SIGTERM, OnTerm);
}

int XSetClipRectangles(Display* d, GC gc, int x, int y, XRectangle* r, int n, int order) {
    static int (*real)(Display*, GC, int, int, XRectangle*, int, int);
    if (!real) *(void**)&real = dlsym(RTLD_NEXT, "XSetClipRectangles");  /* POSIX: how a function is taken from dlsym */
    XRectangle* copy = realloc(clip, sizeof *r * (size_t)(n > 0 ? n : 1));
    if (copy) {
        clip = copy;
        memcpy(clip, r, sizeof *r * (size_t)n);
        clipCount = n, clipX = x, clipY = y, clipped = 1;
    }
    return real(d, gc, x, y, r, n, order);
}

int XSetClipMask(Display* d, GC gc, Pixmap mask) {
    static int (*real)(Display*, GC, Pixmap);
    if (!real) *(void**)&real = dlsym(RTLD_NEXT, "XSetClipMask");
    if (mask == None) clipped = 0;
    return real(d, gc, mask);
}

Bool XShmPutImage(Display* d, Drawable to, GC gc, XImage* image, int sx, int sy, int dx, int dy, unsigned w,
                  unsigned h, Bool send) {
    static Bool (*real)(Display*, Drawable, GC, XImage*, int, int, int, int, unsigned, unsigned, Bool);
    if (!real) *(void**)&real = dlsym(RTLD_NEXT, "XShmPutImage");
    Count(dx, dy, w, h);
    return real(d, to, gc, image, sx, sy, dx, dy, w, h, send);
}

int XPutImage(Display* d, Drawable to, GC gc, XImage* image, int sx, int sy, int dx, int dy, unsigned w, unsigned h) {
    static int (*real)(Display*, Drawable, GC, XImage*, int, int, int, int, unsigned, unsigned);
    if (!real) *(void**)&real = dlsym(RTLD_NEXT, "XPutImage");
    Count(dx, dy, w, h);
    return real(d, to, gc, image, sx, sy, dx, dy, w, h);
}
