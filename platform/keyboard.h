// keyboard.h: the blocking key read, as a PC keyboard reports keys.
//
// Every key press arrives as one character code 1..255, or as the code 0 followed
// by the key's scan code (72 up, 75 left, 77 right, 80 down, ...). The second code
// of such a pair is returned by the next ReadKey without waiting. Implemented by
// sdl_window.cpp (real keys) and headless.cpp (a script of keys).
#pragma once

int ReadKey();
// Blocks until a key code is available and returns it (0..255), without echo. Before
// blocking, the device shows the screen if it changed. Ctrl-Break (Ctrl+Pause, or
// SIGINT from the terminal) writes "^C" and a line break to standard output and ends
// the process with exit code 255; the headless script ends the run instead (headless.h).
