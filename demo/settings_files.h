// settings_files.h: where this system keeps the program's settings files, what they
// hold, and the one setting of the system's own that the program follows. One
// implementation is linked into each windowed program: xdg_settings_files.cpp (the XDG
// base directories, on Linux and every POSIX system) and win32_settings_files.cpp
// (%ProgramData% and %APPDATA%), in backends/. The snapshot tool, the tests and the page
// read none.
#pragma once

#include <string>
#include <vector>

constexpr size_t kSettingsFileLimit = 65536;  // bytes; a settings file is a few lines

struct SettingsFileText {
    enum State { kMissing, kRead, kRefused };
    std::string path;  // UTF-8, as the user would type it
    State state = kMissing;
    std::string text;  // the file's bytes, when read
    std::string why;   // when refused, why, as a phrase: "is a directory", "Permission denied"
};

std::vector<SettingsFileText> ReadSettingsFiles();
// Every place of this system's settings files in the order they are to be taken, the
// system's (for every user of the computer) before the user's, so that each can give
// way to the next; each read, missing, or refused and why (not a regular file, not
// readable, longer than kSettingsFileLimit). Opens nothing that is not a regular file.

bool SystemAsksForMoreContrast();
// Whether the user asked the system for more contrast (Windows' high-contrast mode): the
// program then starts in the projector's palette unless a palette is given. False where
// the system has no such setting the program reads (the XDG places).
