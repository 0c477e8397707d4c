/* cursor: whether the X server shows a mouse cursor now, as the XFixes extension reports
 * the cursor image: "hidden" when every pixel of it is transparent (a program hides the
 * cursor by giving its window an empty one), "shown" otherwise.
 *
 * Exit codes: 0 answered; 1 no display or no XFixes. */
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <stdio.h>

int main(void) {
    Display* display = XOpenDisplay(NULL);
    if (display == NULL) {
        fputs("cursor: cannot open the display\n", stderr);
        return 1;
    }
    int event, error;
    if (!XFixesQueryExtension(display, &event, &error)) {
        fputs("cursor: the X server has no XFixes\n", stderr);
        return 1;
    }
    XFixesCursorImage* image = XFixesGetCursorImage(display);
    if (image == NULL) {
        fputs("cursor: no cursor image\n", stderr);
        return 1;
    }
    int shown = 0;
    for (unsigned long i = 0; i < (unsigned long)image->width * image->height; ++i)
        if (image->pixels[i] >> 24 & 0xFF) shown = 1;
    puts(shown ? "shown" : "hidden");
    XFree(image);
    XCloseDisplay(display);
    return 0;
}
