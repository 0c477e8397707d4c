// keyboard.h: the blocking key read, as a PC keyboard reports keys.
//
// Every key press arrives as one character code 1..255, or as the code 0 followed
// by the key's scan code (platform/pc_keys.h names them). The second code of such a
// pair is returned by the next ReadKey without waiting. Implemented by each device:
// sdl_window.cpp (real keys), web_canvas.cpp (the page's keys) and headless.cpp (a
// script of keys).
//
// A run of the program ends at a key read in one way only: ReadKey throws KeyReadStop,
// and the program's entry, which catches it, decides what follows (the desktop
// program closes the screen and ends with the code; the page offers a restart; the
// snapshot tool and the tests look at the picture as it stands).
#pragma once

struct KeyReadStop {
    int exitCode;  // 255: Ctrl-Break; 0: no key can come any more (a script ran out)
};

int ReadKey();
// Blocks until a key code is available and returns it (0..255), without echo. Before
// blocking, the device shows the screen if it changed. Ctrl-Break (Ctrl+Pause) writes
// "^C" and a line break to standard output (the headless script leaves that to its
// caller) and throws KeyReadStop{255}; a device that can give no more keys throws
// KeyReadStop{0}. SIGINT from a terminal ends the desktop
// program at once, after the same "^C", with exit code 255.
