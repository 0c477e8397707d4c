// window_driver.h: what a window back end does for the window core (window_core.h),
// and nothing else. One implementation is linked into each windowed program:
// x11_window.cpp (Xlib and MIT-SHM: the Linux program), sdl_window.cpp (SDL2: X11,
// Wayland; the Linux program built with -DRIFRAZIONE_WINDOW_DRIVER=sdl),
// win32_window.cpp (Windows), template_window.cpp (no system at all: the place to start
// a new back end, with the checklist of what a driver must do in docs/HACKING.md).
//
// The core calls these; a driver calls back into the core (window_core.h) from
// DriverTakeEvents and DriverWait with what the system reported, and from its own paint
// handler. Every call but DriverOpen is made only while the window is open.
//
// DriverOpen is followed by one DriverFrame and a DriverPresent of no rectangle, on the
// hidden window: a window without a buffer is no screen (DeviceOpen fails). Nothing is
// composed before the window is shown.
//
// The order of a read (window_core.cpp, ReadInput):
//     DriverTakeEvents();                       // every event waiting, into the core's queue
//     ... the queue's first entry, if any, is returned ...
//     DriverSetFullScreen(full);                // once no input is waiting
//     DriverShowWindow();                       // the first time, before the first picture
//     DriverFrame(...); DriverPresent(...);     // the parts of the picture that changed
//     DriverShowCursor(shown);                  // the cursor's timer ran out
//     DriverWait(ms);                           // no CPU until an event or the time
#pragma once

#include <cstdint>

#include "screen/graphics.h"

bool DriverOpen();
// Creates the window, hidden, full screen on the desktop; false when no window can be
// shown in this session (no display). The core calls DriverClose after a failure.

void DriverClose();
// Destroys the window and gives back everything DriverOpen took. Safe when DriverOpen
// failed or was never called.

uint64_t DriverNowMs();
// The system's clock, in milliseconds: the times of the input and the cursor's timer.

void DriverTakeEvents();
// Takes every event the system holds, without waiting, and reports each through the
// core's calls (window_core.h).

bool DriverWait(int timeoutMs);
// Sleeps until the system has an event or timeoutMs milliseconds passed (without end
// when negative); an event it took to wake is reported as DriverTakeEvents reports
// them, and the core takes the rest at once. False only when waiting without end
// failed: no event can ever come.

void DriverShowWindow();
// Shows the window and gives it the keyboard; the core presents its first picture
// right after (a driver may call WindowRedraw first, to show it with its picture).

bool DriverFrame(uint32_t** pixels, int* pitchPixels, int* width, int* height);
// The window's output buffer at the window's size (0x00RRGGBB, rows pitchPixels apart),
// for the core to compose into; false when there is nothing to draw on (minimized, no
// memory). Every true is followed by one DriverPresent.

void DriverPresent(const ScreenRect* rects, int count);
// Sends these rectangles of the buffer DriverFrame gave to the window (count may be 0),
// and may send more of the buffer with them: what the window shows already.

bool DriverSetFullScreen(bool full);
// Brings the window to full screen (borderless on its whole monitor) or back to a
// window at its former place; false when the system refused, the window as it was.

void DriverShowCursor(bool shown);
// Shows or hides the mouse cursor over the window.

void DriverWriteBreak();
// Writes "^C" and a line break where the user sees the program's output (standard
// output, or the console the program was started from), before a Ctrl-Break ends the run.
