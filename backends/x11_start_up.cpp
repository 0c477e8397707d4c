// What the X11 driver does only to show its first picture sooner: see x11_start_up.h.
#include "backends/x11_start_up.h"

#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>

// GetReq, for the blank cursor's CreateCursor request; last, as it defines min and max.
#include <X11/Xlibint.h>
#undef min
#undef max

namespace {

constexpr int kMaxPopulating = 4;
struct Pages {
    char* start;
    size_t size;
};
Pages Parts[kMaxPopulating];
pthread_t Populating[kMaxPopulating];
int populatingThreads = 0;

void* PopulatePages(void* part) {
    const Pages* p = static_cast<const Pages*>(part);
    madvise(p->start, p->size, MADV_POPULATE_WRITE);
    return nullptr;
}

}  // namespace

void PopulateSharedPages(char* start, size_t size) {
    const long cpus = sysconf(_SC_NPROCESSORS_ONLN);
    if (cpus < 2) return;
    const int threads = static_cast<int>(std::min<long>(kMaxPopulating, cpus - 1));
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t part = (size / threads + page - 1) / page * page;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, 64 * 1024);
    for (size_t from = 0; from < size && populatingThreads < threads; from += part) {
        Parts[populatingThreads] = Pages{start + from, std::min(part, size - from)};
        if (pthread_create(&Populating[populatingThreads], &attributes, PopulatePages, &Parts[populatingThreads]) != 0) break;
        ++populatingThreads;
    }
    pthread_attr_destroy(&attributes);
}

void AwaitSharedPages() {
    for (int i = 0; i < populatingThreads; ++i) pthread_join(Populating[i], nullptr);
    populatingThreads = 0;
}

Cursor CreateBlankCursor(Display* display, Window window) {
    Display* const dpy = display;  // the name Xlib's request macros use
    LockDisplay(dpy);
    xCreatePixmapReq* pixmapRequest = nullptr;
    GetReq(CreatePixmap, pixmapRequest);
    const Pixmap empty = XAllocID(dpy);
    pixmapRequest->pid = static_cast<CARD32>(empty);
    pixmapRequest->drawable = static_cast<CARD32>(window);
    pixmapRequest->depth = 1;
    pixmapRequest->width = pixmapRequest->height = 1;
    UnlockDisplay(dpy);
    SyncHandle();
    // A new pixmap's contents are undefined: cleared, so that the mask shows nothing.
    XGCValues values = {};
    values.foreground = 0;
    GC clear = XCreateGC(dpy, empty, GCForeground, &values);
    XFillRectangle(dpy, empty, clear, 0, 0, 1, 1);
    XFreeGC(dpy, clear);
    LockDisplay(dpy);
    xCreateCursorReq* cursorRequest = nullptr;
    GetReq(CreateCursor, cursorRequest);
    const Cursor cursor = XAllocID(dpy);
    cursorRequest->cid = static_cast<CARD32>(cursor);
    cursorRequest->source = cursorRequest->mask = static_cast<CARD32>(empty);
    cursorRequest->foreRed = cursorRequest->foreGreen = cursorRequest->foreBlue = 0;
    cursorRequest->backRed = cursorRequest->backGreen = cursorRequest->backBlue = 0;
    cursorRequest->x = cursorRequest->y = 0;
    UnlockDisplay(dpy);
    SyncHandle();
    XFreePixmap(dpy, empty);
    return cursor;
}
