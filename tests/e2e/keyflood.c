/* keyflood: key presses as fast as the X server takes them, through XTEST, to whatever
 * window has the focus: each a press and a release, with one flush per thousand.
 *
 *     keyflood KEYSYM:COUNT ...     e.g. keyflood Left:89 Right:178
 *
 * Exit codes: 0 sent (the server has taken every event); 1 no display or no XTEST;
 * 2 bad arguments. */
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char** argv) {
    if (argc < 2) {
        fputs("usage: keyflood KEYSYM:COUNT ...\n", stderr);
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    int event, error, major, minor;
    if (!display || !XTestQueryExtension(display, &event, &error, &major, &minor)) return 1;
    long sent = 0;
    for (int i = 1; i < argc; ++i) {
        char name[64];
        const char* colon = strchr(argv[i], ':');
        if (!colon || colon - argv[i] >= (long)sizeof name) return 2;
        memcpy(name, argv[i], (size_t)(colon - argv[i]));
        name[colon - argv[i]] = '\0';
        const long count = strtol(colon + 1, NULL, 10);
        const KeySym sym = XStringToKeysym(name);
        const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(display, sym);
        if (code == 0 || count <= 0) return 2;
        for (long k = 0; k < count; ++k) {
            XTestFakeKeyEvent(display, code, True, CurrentTime);
            XTestFakeKeyEvent(display, code, False, CurrentTime);
            if (++sent % 1000 == 0) XFlush(display);
        }
    }
    XSync(display, False);
    XCloseDisplay(display);
    return 0;
}
