/*
 * Keeps a full-screen picture in memory shared with the X server: opening checks the display,
 * makes the window, then the segment; the caller maps the window and puts the image on Expose.
 */
#include "xlib_window.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <stddef.h>
#include <sys/ipc.h>
#include <sys/shm.h>

int OpenFloorWindow(FloorWindow* w) {
    Display* display = XOpenDisplay(NULL);
    if (!display) return 0;
    w->display = display;
    const int screen = DefaultScreen(display);
    w->width = DisplayWidth(display, screen);
    w->height = DisplayHeight(display, screen);
    Visual* visual = DefaultVisual(display, screen);
    const int depth = DefaultDepth(display, screen);
    /* Callers store whole 32-bit words as pixels, so another depth is refused. */
    if (depth != 24 || !XShmQueryExtension(display)) return 0;

    XSetWindowAttributes attributes;
    attributes.background_pixel = BlackPixel(display, screen);
    attributes.event_mask = KeyPressMask | ExposureMask | StructureNotifyMask;
    w->window = XCreateWindow(display, RootWindow(display, screen), 0, 0, (unsigned)w->width, (unsigned)w->height, 0,
                              depth, InputOutput, visual, CWBackPixel | CWEventMask, &attributes);
    Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    Atom full = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    /* Set before the window is mapped, since a window manager reads this property at mapping; a
       later change would need a client message. */
    XChangeProperty(display, w->window, state, XA_ATOM, 32, PropModeReplace, (unsigned char*)&full, 1);
    w->close = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, w->window, &w->close, 1);
    XStoreName(display, w->window, "floor");

    w->image = XShmCreateImage(display, visual, (unsigned)depth, ZPixmap, NULL, &w->shm, (unsigned)w->width,
                               (unsigned)w->height);
    /* The image was made without data so that its own bytes_per_line sizes the segment: 7680 bytes
       by 1080 rows make 8294400 bytes. */
    w->shm.shmid = shmget(IPC_PRIVATE, (size_t)w->image->bytes_per_line * (size_t)w->height, IPC_CREAT | 0600);
    w->shm.shmaddr = w->image->data = shmat(w->shm.shmid, NULL, 0);
    w->shm.readOnly = False;
    if (w->shm.shmid < 0 || w->image->data == (char*)-1 || !XShmAttach(display, &w->shm)) return 0;
    shmctl(w->shm.shmid, IPC_RMID, NULL);  /* gone once both sides let go of it */
    return 1;
}

void CloseFloorWindow(FloorWindow* w) {
    /* The server is told to let go first, then this process does; closing the display also
       destroys the window. */
    XShmDetach(w->display, &w->shm);
    shmdt(w->shm.shmaddr);
    XCloseDisplay(w->display);
}
