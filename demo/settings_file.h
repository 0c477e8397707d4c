// settings_file.h: a school's and a user's defaults for the command line, read from
// plain "key = value" files before it (demo/settings_files.h finds them):
//
//     # a comment; so is a line that begins with ;
//     [rifrazione]           a section, as a Windows .ini has one: passed over
//     language = de          as --lang=de
//     palette = projector    as --palette=projector
//     panel = no             as --no-panel (yes, no, on, off, true, false, 1 or 0)
//     view = lesson          as --view=lesson
//     voice = yes            as --voice (yes/no as panel)
//
// Keys are taken in any letter case, spaces and tabs around key and value are passed
// over, and a UTF-8 byte order mark is allowed. Each key stands for one option of the
// command line (command_line.h), and its value is checked by the command line's own
// rules, so a file takes exactly what a command line takes. The options the files give
// stand before the real command line, which therefore wins; a later file's key wins
// over an earlier file's, a later line's over an earlier line's.
//
// A line the program cannot take (an unknown key, a bad value, no "=") is one line
// of complaint, "rifrazione: FILE:LINE: ...; line ignored", and changes nothing; a file
// it cannot read (a directory in its place, no permission, too long, UTF-16) is one
// line too; a missing file is no complaint. The program starts either way.
//
// Usage (the program's entry):
//     Settings settings;
//     TakeSettingsFiles(ReadSettingsFiles(), &settings);
//     if (!settings.complaints.empty()) TellUserAside(settings.complaints.c_str());
//     const std::vector<const char*> args = WithSettings(settings, argc, argv);
//     const CommandLine line = ReadCommandLine(static_cast<int>(args.size()), args.data());
#pragma once

#include <string>
#include <vector>

#include "demo/settings_files.h"

struct Settings {
    std::vector<std::string> options;  // by key, in the table's order: the option its value gave, "" for none
    std::string complaints;            // "rifrazione: ...\n" lines, one for each line or file not taken
};

void TakeSettingsText(const std::string& text, const std::string& where, Settings* settings);
// The lines of one file (text: its bytes; where: its name in the complaints) taken
// into *settings, each key's value in place of what it had.

void TakeSettingsFiles(const std::vector<SettingsFileText>& files, Settings* settings);
// Each file in turn: its text taken, a refusal complained of, a missing file passed over.

const char* SettingsKeyList();
// Every key, as "language, palette, panel, view, voice".

std::vector<const char*> WithSettings(const Settings& settings, int argc, const char* const* argv);
// argv[0], the options the settings give, then argv[1..argc - 1]: a command line for
// ReadCommandLine. The pointers are into settings and argv, which must outlive it.
