// x11_start_up.h: what the X11 driver (x11_window.cpp) does only to show its first
// picture sooner, fenced here with what each bought when it was measured (the first
// picture as a pixel of the screen shows it, bench/window_bench.py, medians of 20 to 25
// starts against the plain Xlib floor, 1366 x 768 and 1920 x 1080, without a window
// manager). Each may go once a measure shows it buys nothing; none changes a pixel.
//   - the shared image's pages allocated by threads while the picture is drawn: 2.6 ms
//     of the first picture;
//   - the blank cursor made by its own protocol requests, and XInput 2's touches asked
//     for only once the first picture is on its way (x11_window.cpp, SelectTouches):
//     1.6 ms together.
// Back end private: only x11_window.cpp includes it.
#pragma once

#include <X11/Xlib.h>

#include <cstddef>

void PopulateSharedPages(char* start, size_t size);
// A new segment's pages are each allocated (and cleared) by the kernel at their first
// touch, which at start took longer than composing the picture into them (4 MiB at
// 1366 x 768: 3.3 ms, in one thread). Threads have them allocated, a part each
// (MADV_POPULATE_WRITE, which leaves a page already there as it is), while the program
// draws its picture and the core starts composing; a page none has reached yet is
// taken by whoever writes it first. Nothing waits for them but giving the segment back.
// POSIX threads, with small stacks: the program may exit while they run.

void AwaitSharedPages();
// Joins the threads PopulateSharedPages started, before the segment is given back.

Cursor CreateBlankCursor(Display* display, Window window);
// The invisible cursor: an empty 1 x 1 bitmap as its shape and mask. Its pixmap and the
// cursor are asked by their protocol requests: Xlib's XCreatePixmap of a bitmap and
// XCreatePixmapCursor would first load libXcursor (with Xrender and Xfixes), read the X
// resources and the cursor themes' index files and ask the RENDER extension, to offer
// a themed cursor for the bitmap, which no theme has: about 1 ms at start.
