// command_line.h: the program's command line, and what it tells the user about it.
//
//     rifrazione [--palette=NAME] [--lang=CODE] [--view=NAME] [--voice] [--no-panel]
//                (or --palette NAME, --lang CODE, --view NAME; --help or -h for the help)
//
// NAME is any name FindPalette takes (screen/palette.h): classic, projector, paper, or
// in Italian classici, proiettore, carta, in any letter case. The last --palette counts.
// --no-panel shows the classic picture alone, without the teacher's panel beside it.
// --voice turns the voice on at the start (demo/voice.h: the state said aloud).
// --view=lesson shows the lesson view over the picture (screen/lesson_view.h), classic
// (the default) the picture alone; the names in any letter case.
// CODE is one of the languages (language.h), read before the rest so that the help and
// the lines about the command line speak it; without one they are English, and a
// message box Italian.
//
// Usage (the program's entry):
//     const CommandLine line = ReadCommandLine(argc, argv);
//     if (line.exitCode >= 0) {
//         TellUser(line.kind, line.lines.c_str(), line.text.c_str());   // user_message.h
//         return line.exitCode;
//     }
//     SelectPalette(line.palette);
#pragma once

#include <string>

#include "demo/user_message.h"
#include "screen/palette.h"

constexpr int kBadCommandLine = 2;  // the exit code of a command line that is not the program's

struct CommandLine {
    PaletteId palette = kClassicPalette;  // the palette asked for
    bool paletteGiven = false;            // a --palette came (the system's wish for contrast yields to it)
    bool panel = true;                    // the teacher's panel beside the picture
    bool lesson = false;                  // the lesson view over the picture (--view=lesson)
    bool voice = false;                   // the voice on from the start (--voice)
    const char* lang = nullptr;           // the language asked for (argv's), nullptr for none
    int exitCode = -1;                    // -1: run; 0: the help asked for; kBadCommandLine
    MessageKind kind = kMessageHelp;      // what the message is, when exitCode >= 0
    std::string lines;                    // for a terminal: the help, or one "rifrazione: ..." line
    std::string text;                     // the same for a message box, in --lang's language (Italian without)
};

CommandLine ReadCommandLine(int argc, const char* const* argv);
// The command line read: what to run with, or the message to give and the exit code.
// The first option that is not the program's decides; --help wins over what follows.

const char* OptionValue(const char* name, int argc, const char* const* argv, int* i, bool* missing);
// The value of option `name` (given as --name=VALUE or --name VALUE) at argv[*i], the
// index moved past it; nullptr when argv[*i] is not that option, and then *missing when
// it is the option without a value.
