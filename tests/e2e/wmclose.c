/* wmclose: asks an X11 window to close, as a window manager's close button does: a
 * WM_PROTOCOLS client message carrying WM_DELETE_WINDOW (ICCCM 4.2.8.1), sent to the
 * window itself. `xdotool windowclose` destroys the window instead, which is not what a
 * person closing it does.
 *
 *     wmclose WINDOW      WINDOW in decimal or 0x hexadecimal; the display from $DISPLAY
 *
 * Exit codes: 0 sent; 1 no display; 2 bad arguments; 3 the window does not take
 * WM_DELETE_WINDOW (not in its WM_PROTOCOLS); 4 the X server reported an error. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <stdio.h>
#include <stdlib.h>

static int xError = 0;

static int OnXError(Display* display, XErrorEvent* event) {
    (void)display;
    xError = event->error_code;
    return 0;
}

static int TakesDelete(Display* display, Window window, Atom del) {
    Atom* protocols = NULL;
    int count = 0;
    int found = 0;
    if (XGetWMProtocols(display, window, &protocols, &count)) {
        for (int i = 0; i < count; ++i) found |= protocols[i] == del;
        XFree(protocols);
    }
    return found;
}

int main(int argc, char** argv) {
    if (argc != 2) {
        fputs("usage: wmclose WINDOW\n", stderr);
        return 2;
    }
    char* end = NULL;
    unsigned long id = strtoul(argv[1], &end, 0);
    if (end == argv[1] || *end != '\0' || id == 0) {
        fprintf(stderr, "wmclose: not a window id: %s\n", argv[1]);
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (display == NULL) {
        fputs("wmclose: cannot open the display\n", stderr);
        return 1;
    }
    XSetErrorHandler(OnXError);
    Window window = (Window)id;
    Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    Atom del = XInternAtom(display, "WM_DELETE_WINDOW", False);
    int status = 0;
    if (!TakesDelete(display, window, del)) {
        fprintf(stderr, "wmclose: window 0x%lx does not take WM_DELETE_WINDOW\n", id);
        status = 3;
    } else {
        XEvent event = {0};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = protocols;
        event.xclient.format = 32;
        event.xclient.data.l[0] = (long)del;
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, window, False, NoEventMask, &event);
        XSync(display, False);
    }
    if (status == 0 && xError != 0) {
        fprintf(stderr, "wmclose: X error %d\n", xError);
        status = 4;
    }
    XCloseDisplay(display);
    return status;
}
