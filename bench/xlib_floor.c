/* rifra-xlib-floor: the least an X11 program does to show one full-screen 4:3 picture:
 * a window at the screen's size (asked full screen of a window manager, if one runs),
 * an image in MIT-SHM shared memory holding the picture, black around a 4:3 rectangle
 * of the upper medium's blue (0000AA), put once; then it waits for a key or the
 * window's close. The floor that bench/run measures rifrazione's start-up, memory and
 * cost per key against. Built only for the benchmarks, never installed. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>

int main(void) {
    Display* display = XOpenDisplay(NULL);
    if (!display) return 1;
    const int screen = DefaultScreen(display);
    const int width = DisplayWidth(display, screen), height = DisplayHeight(display, screen);
    Visual* visual = DefaultVisual(display, screen);
    const int depth = DefaultDepth(display, screen);
    if (depth != 24 || !XShmQueryExtension(display)) return 1;

    XSetWindowAttributes attributes;
    attributes.background_pixel = BlackPixel(display, screen);
    attributes.event_mask = KeyPressMask | ExposureMask | StructureNotifyMask;
    Window window = XCreateWindow(display, RootWindow(display, screen), 0, 0, (unsigned)width, (unsigned)height, 0,
                                  depth, InputOutput, visual, CWBackPixel | CWEventMask, &attributes);
    Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    Atom full = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    XChangeProperty(display, window, state, XA_ATOM, 32, PropModeReplace, (unsigned char*)&full, 1);
    Atom close = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window, &close, 1);
    XStoreName(display, window, "floor");

    XShmSegmentInfo shm;
    XImage* image = XShmCreateImage(display, visual, (unsigned)depth, ZPixmap, NULL, &shm, (unsigned)width,
                                    (unsigned)height);
    shm.shmid = shmget(IPC_PRIVATE, (size_t)image->bytes_per_line * (size_t)height, IPC_CREAT | 0600);
    shm.shmaddr = image->data = shmat(shm.shmid, NULL, 0);
    shm.readOnly = False;
    if (shm.shmid < 0 || image->data == (char*)-1 || !XShmAttach(display, &shm)) return 1;
    shmctl(shm.shmid, IPC_RMID, NULL);  /* gone once both sides let go of it */

    /* The largest 4:3 rectangle, centred. */
    int w = width, h = width * 3 / 4;
    if (h > height) {
        h = height;
        w = height * 4 / 3;
    }
    const int x0 = (width - w) / 2, y0 = (height - h) / 2;
    for (int y = 0; y < height; ++y) {
        uint32_t* row = (uint32_t*)(image->data + (size_t)y * (size_t)image->bytes_per_line);
        for (int x = 0; x < width; ++x) row[x] = (y >= y0 && y < y0 + h && x >= x0 && x < x0 + w) ? 0x0000AAu : 0;
    }

    XMapWindow(display, window);
    GC gc = DefaultGC(display, screen);
    for (;;) {
        XEvent e;
        XNextEvent(display, &e);
        if (e.type == Expose && e.xexpose.count == 0) {
            XShmPutImage(display, window, gc, image, 0, 0, 0, 0, (unsigned)width, (unsigned)height, False);
            XFlush(display);
        } else if (e.type == KeyPress || (e.type == ClientMessage && (Atom)e.xclient.data.l[0] == close)) {
            break;
        }
    }
    XShmDetach(display, &shm);
    shmdt(shm.shmaddr);
    XCloseDisplay(display);
    return 0;
}
