// user_message.h: what the program has to tell its user before any window opens (its
// command line's help, why it cannot take its command line, or which lines of its
// settings files it passed over). Two implementations,
// chosen at link time: stream_messages.cpp (standard output or standard error, for a
// program started from a terminal) and win32_messages.cpp (a message box, and the
// console the program was started from, if any).
#pragma once

enum MessageKind { kMessageHelp, kMessageError };

void TellUser(MessageKind kind, const char* lines, const char* text);
// Shows the message and returns once the user can have read it (a message box: once
// it is closed). lines: one or more lines, each ending in '\n', for a terminal: help
// goes to standard output, an error to standard error. text: the same for a reader
// without a terminal, in Italian, UTF-8 (lines break with '\n'), shown in a window
// where the system has no terminal for the program.

void TellUserAside(const char* lines);
// Lines the user may read but need not answer, for a program that goes on: on standard
// error, or on Windows on the standard error it was given, else the console it was
// started from, if any. Never a window: a school's settings file with a bad line must
// not put a box in front of every lesson.
