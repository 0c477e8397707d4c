/* xlib_window.h: the floors' window (bench/xlib_floor.c, bench/xlib_key_floor.c): what
 * the least X11 program does to show a full-screen picture. */
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

typedef struct {
    Display* display;
    Window window;
    XImage* image;        /* the screen's size, 0x00RRGGBB, in MIT-SHM shared memory */
    XShmSegmentInfo shm;
    Atom close;           /* WM_DELETE_WINDOW */
    int width, height;
} FloorWindow;

int OpenFloorWindow(FloorWindow* w);
/* Opens the display and makes, unmapped, a window at the screen's size (asked full
 * screen of a window manager, if one runs) taking keys, exposures and its close, and
 * its shared image; 1, or 0 on failure (no display, no 24-bit visual, no MIT-SHM). */

void CloseFloorWindow(FloorWindow* w);
/* Gives the image and the display back. */
