// device.h: what shows the screen. One implementation is linked into each program:
// window_core.cpp (a window, through one driver of window_driver.h: SDL2 for
// `rifrazione`, Win32 for `rifrazione.exe`, the template), web_canvas.cpp (the page's
// canvas) and headless_script.cpp (no output at all, for the snapshot tool, the tests,
// the benchmarks and the fuzzers). Only graphics.cpp calls these.
#pragma once

bool DeviceOpen();
// Makes the screen visible; false when that is impossible (no display). Called by
// OpenGraph after the screen has been cleared.

void DeviceClose();
// Hides the screen and gives back every resource DeviceOpen took; the desktop is left
// as it was. Safe to call when DeviceOpen failed or was never called.
