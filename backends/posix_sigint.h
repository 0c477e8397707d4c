// posix_sigint.h: Ctrl+C in the terminal a desktop window was started from ends the
// run as Ctrl-Break does (input.h): "^C" on standard output and exit code 255. For the
// POSIX window drivers (x11_window.cpp, sdl_window.cpp).
#pragma once

void InstallSigint();
// Puts the handler in place of SIGINT's, keeping the one there was.

void RestoreSigint();
// Gives SIGINT back to the handler there was; nothing when none was installed.
