/* rifra-bench-key-latency KEYS REPORT: presses KEYS arrow keys through XTEST, one at a
 * time, into whatever window has the keyboard, and watches the screen with XDamage: a
 * key's latency is the time from its press sent until the last damage the window's
 * drawing for it reports (no more for QUIET_MS), as the pixels reach the screen; its
 * pixels sent are the area of every damaged rectangle reported for it. The keys sweep
 * the incidence from 20 to -20 degrees and back, every one of them moving the ray.
 * Writes "median_us=N p99_us=N pixels=N keys=N missed=N" to REPORT (pixels: the mean
 * per key; missed: keys that brought no damage within a second). Exit code 0, or 2 on
 * a usage or X error. */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

enum { QUIET_MS = 25, MISS_MS = 1000 };

static long long NowUs(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (long long)ts.tv_sec * 1000000LL + ts.tv_nsec / 1000;
}

static int Compare(const void* a, const void* b) {
    const long long x = *(const long long*)a, y = *(const long long*)b;
    return x < y ? -1 : x > y;
}

/* Takes the damage reports until none has come for quietMs (or, with none at all, for
 * missMs): the time of the last one (0 for none), its areas added to *pixels. */
static long long Drain(Display* display, int damageEvent, int quietMs, int missMs, long long* pixels) {
    struct pollfd p = {ConnectionNumber(display), POLLIN, 0};
    long long last = 0;
    const long long start = NowUs();
    for (;;) {
        while (XPending(display)) {
            XEvent e;
            XNextEvent(display, &e);
            if (e.type == damageEvent + XDamageNotify) {
                const XDamageNotifyEvent* d = (const XDamageNotifyEvent*)&e;
                *pixels += (long long)d->area.width * d->area.height;
                last = NowUs();
            }
        }
        const long long now = NowUs();
        const long long until = last ? last + quietMs * 1000LL : start + missMs * 1000LL;
        if (now >= until) return last;
        poll(&p, 1, (int)((until - now) / 1000) + 1);
    }
}

int main(int argc, char** argv) {
    if (argc != 3) {
        fputs("usage: rifra-bench-key-latency KEYS REPORT\n", stderr);
        return 2;
    }
    const int keys = atoi(argv[1]);
    Display* display = XOpenDisplay(NULL);
    int damageEvent, damageError, major, minor, xtestEvent, xtestError;
    if (keys <= 0 || !display || !XDamageQueryExtension(display, &damageEvent, &damageError) ||
        !XTestQueryExtension(display, &xtestEvent, &xtestError, &major, &minor))
        return 2;
    XDamageCreate(display, DefaultRootWindow(display), XDamageReportRawRectangles);
    const KeyCode left = XKeysymToKeycode(display, XK_Left), right = XKeysymToKeycode(display, XK_Right);
    long long ignored = 0;
    Drain(display, damageEvent, 200, 200, &ignored);  /* whatever was being drawn */

    long long* latency = malloc(sizeof(long long) * (size_t)keys);
    long long pixels = 0;
    int measured = 0, missed = 0, angle = 0, step = 1;
    for (int i = 0; i < keys; ++i) {
        if (angle + step > 20 || angle + step < -20) step = -step;
        angle += step;
        const KeyCode key = step > 0 ? left : right;
        const long long sent = NowUs();
        XTestFakeKeyEvent(display, key, True, 0);
        XTestFakeKeyEvent(display, key, False, 0);
        XFlush(display);
        const long long last = Drain(display, damageEvent, QUIET_MS, MISS_MS, &pixels);
        if (last == 0) {
            ++missed;
        } else {
            latency[measured++] = last - sent;
        }
    }
    FILE* report = fopen(argv[2], "w");
    if (!report) return 2;
    qsort(latency, (size_t)measured, sizeof *latency, Compare);
    const long long median = measured ? latency[measured / 2] : 0;
    const long long p99 = measured ? latency[(measured * 99 + 99) / 100 - 1] : 0;
    fprintf(report, "median_us=%lld p99_us=%lld pixels=%lld keys=%d missed=%d\n", median, p99,
            pixels / keys, keys, missed);
    fclose(report);
    XCloseDisplay(display);
    return 0;
}
