// posix_signals.h: the signals a POSIX window driver (x11_window.cpp, sdl_window.cpp)
// takes for the time its connection is open.
//
// - SIGINT: Ctrl+C in the terminal the window was started from ends the run as
//   Ctrl-Break does (input.h): "^C" on standard output and exit code 255.
// - SIGPIPE: ignored. A request written after the display server closed the
//   connection then fails with EPIPE, and Xlib's handler for a broken connection
//   ends the run with its one line and code 1, instead of the signal killing the
//   program silently.
#pragma once

void InstallSignals();
// Puts the handlers in place of SIGINT's and SIGPIPE's, keeping the ones there were.

void RestoreSignals();
// Gives both signals back to the handlers there were; nothing when none was installed.
