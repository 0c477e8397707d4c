// rifrazione: a ray of light refracted, or totally reflected, at the boundary of two
// media, driven from the keyboard and the pointer.
//
//     rifrazione [--palette=NAME] [--no-panel]
//
// NAME is classic (the default), projector or paper (screen/palette.h); --no-panel
// shows the classic picture alone, without the teacher's panel beside it. A command
// line it cannot take: one line on standard error, exit code 2.
#include <cstdio>
#include <cstring>
#include <string>

#include "demo/program.h"
#include "screen/graphics.h"
#include "keys/input.h"
#include "screen/palette.h"
#include "screen/panel.h"
#include "demo/standard_streams.h"

namespace {

constexpr int kBadCommandLine = 2;

// The command line's palette into *palette; false, with the line to print, when the
// command line is not the program's.
bool ReadCommandLine(int argc, char** argv, PaletteId* palette, std::string* error, bool* help) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        const char* name = nullptr;
        if (std::strncmp(arg, "--palette=", 10) == 0) {
            name = arg + 10;
        } else if (std::strcmp(arg, "--palette") == 0 && i + 1 < argc) {
            name = argv[++i];
        } else if (std::strcmp(arg, "--no-panel") == 0) {
            SetPanelEnabled(false);
            continue;
        } else if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            *help = true;
            return false;
        } else {
            *error = std::strcmp(arg, "--palette") == 0 ? "--palette needs a name: " + std::string(PaletteNameList())
                                                         : "unknown option " + QuotedArgument(arg);
            return false;
        }
        if (!FindPalette(name, palette)) {
            *error = "unknown palette " + QuotedArgument(name) + "; the palettes are " + std::string(PaletteNameList());
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    KeepStandardDescriptors();
    PaletteId palette = kClassicPalette;
    std::string error;
    bool help = false;
    if (!ReadCommandLine(argc, argv, &palette, &error, &help)) {
        if (help) {
            std::printf("usage: rifrazione [--palette=NAME] [--no-panel]\n"
                        "  --palette=NAME  the picture's shades: %s (default classic)\n"
                        "  --no-panel      the picture alone, without the teacher's panel\n",
                        PaletteNameList());
            if (StandardOutputWritten(&error)) return 0;
        }
        std::fprintf(stderr, "rifrazione: %s\n", error.c_str());
        return kBadCommandLine;
    }
    SelectPalette(palette);
    try {
        StartUp();
        CommandLoop();
    } catch (const KeyReadStop& stop) {
        // Ctrl-Break: the program ends where it stands; the window goes with it.
        CloseGraph();
        return stop.exitCode;
    }
    ShutDown();
    return 0;
}
