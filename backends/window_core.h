// window_core.h: one window for every windowed back end. The core owns what a window
// does whatever the system: the queue of input, the read that waits and presents
// (input.h's ReadInput), the full-screen requests applied once the waiting keys are
// read, the mouse cursor that goes after kCursorStillMs still in full screen,
// Ctrl-Break, a close taken as Esc, the picture composed into the window's buffer, the
// window's pixels mapped to the picture's, the panel's keyboard ring (Tab, Shift+Tab,
// Enter, Space: screen/panel.h) and the state said aloud while the voice is on (once no
// newer state has come for kWordsSettleMs, demo/voice.h; total reflection's start and
// end at once). It implements device.h, ReadInput and the words device
// (demo/words_device.h), and calls the back end's window driver (window_driver.h) and
// voice driver (voice_driver.h); the window driver reports what the system says through
// the calls below, in window pixels and the system's key press as the key map reads it
// (keys/pc_key_press.h).
//
// Usage (a driver, as its events come):
//     WindowKeyPress(MapWinKeyDown(key), repeats);     // a key press, once
//     WindowText(MapWinChar(unit), repeats);           // the text it types, if any
//     WindowPointer(kInputPress, x + 0.5, y + 0.5, true, false);
//     WindowMouseUsed();                               // a mouse move or button
//     WindowLostPicture();                             // exposed, resized
//     WindowClosed();                                  // the close box: Esc
#pragma once

#include <cstdint>

#include "keys/input.h"
#include "keys/pc_key_press.h"

constexpr uint64_t kCursorStillMs = 2000;

void WindowKeyPress(const KeyPress& press, int repeats);
// A key pressed `repeats` times (a system that counts held keys' repeats into one
// message): its codes queued, or its window command carried out (full screen toggled
// once per press, Ctrl-Break ending the run at this read, a close taken as Esc), or
// taken by the panel's ring (Tab, Enter; press.shift for Shift+Tab). It decides whether
// the text that follows it is delivered (press.leavesText).

void WindowText(int code, int repeats);
// A character code 32..126 that the last key press typed, `repeats` times; delivered
// only when that press leaves its text (WindowKeyPress), a space to the panel's ring
// while it is shown. A negative code is no text.

void WindowPointer(InputKind kind, double windowX, double windowY, bool down, bool finger);
// The pointer pressed, moved or released at (windowX, windowY) in pixels of the
// window's buffer (continuous: pixel (i, j) covers [i, i + 1) x [j, j + 1)), queued as
// the picture's point (input.h). Nothing before the first picture has been laid out.
// A move takes the place of a move queued just before it and not yet read. A press
// hides the panel's keyboard ring.

void WindowWheel(int notches);
// The wheel turned, notches up (negative: down).

void WindowMouseUsed();
// The mouse moved or a button went down or up: in full screen the cursor shows, and
// goes once the mouse has been still for kCursorStillMs. The driver tells a real move
// from the reports of a still mouse that some systems send.

void WindowLostPicture();
// The window lost its picture (exposed, resized, moved to another monitor): the next
// presentation draws it whole.

void WindowRedraw();
// Composes the whole picture into the driver's buffer and presents it now (a paint
// handler whose buffer is missing or of another size; a driver that shows its window
// with its picture).

void WindowKeepsPicture();
// Called from DriverOpen by a driver whose buffer keeps what the core composed into it
// and that puts it again itself when the window is first shown or exposed: showing the
// window then composes no second whole picture.

void WindowClosed();
// The window's close (its close box, the system's close): taken as Esc.

bool WindowFullScreen();
// Whether the window is in full screen, as last applied (DriverSetFullScreen).

void WindowFrameSize(int* width, int* height);
// The size of the buffer the core last composed into (0 x 0 before the first picture):
// for a driver whose system reports the pointer in other units (points, fractions).
