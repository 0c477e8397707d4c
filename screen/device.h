// device.h: what the screen asks of the device that shows it. The screen (graphics.cpp)
// is the only caller; one back end implements it in each program, chosen at link time:
// backends/window_core.cpp (a window, through one driver of backends/window_driver.h:
// x11_window.cpp for the Linux program, sdl_window.cpp, win32_window.cpp for Windows,
// template_window.cpp to start a new one from), backends/web_canvas.cpp (the page's
// canvas) and backends/headless_script.cpp (no output at all: the snapshot tool, the
// tests, the benchmarks and the fuzzers). What the device reads of the screen to show
// it is present.h.
#pragma once

bool DeviceOpen();
// Makes the screen visible; false when that is impossible (no display). Called by
// OpenGraph after the screen has been cleared.

void DeviceClose();
// Hides the screen and gives back every resource DeviceOpen took; the desktop is left
// as it was. Safe to call when DeviceOpen failed or was never called.
