// device.h: what shows the screen. Two implementations, chosen at link time:
// sdl_window.cpp (a desktop window, the program `rifrazione`) and headless.cpp
// (no output at all, for the snapshot tool, the tests and the fuzzers).
// Only graphics.cpp calls these.
#pragma once

bool DeviceOpen();
// Makes the screen visible; false when that is impossible (no display). Called by
// OpenGraph after the screen has been cleared.

void DeviceClose();
// Hides the screen and gives back every resource DeviceOpen took; the desktop is left
// as it was. Safe to call when DeviceOpen failed or was never called.
