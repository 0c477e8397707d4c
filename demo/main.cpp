// rifrazione: a ray of light refracted, or totally reflected, at the boundary of two
// media, driven from the keyboard and the pointer.
//
//     rifrazione [--palette=NAME] [--lang=CODE]
//
// NAME is classic (the default), projector or paper (screen/palette.h); CODE one of
// the languages (demo/language.h), Italian by default. --help and the lines about a
// command line it cannot take (one line on standard error, exit code 2) are in the
// language chosen, English without one.
#include <cstdio>
#include <cstring>
#include <string>

#include "demo/language.h"
#include "demo/program.h"
#include "screen/graphics.h"
#include "keys/input.h"
#include "screen/palette.h"
#include "demo/standard_streams.h"

namespace {

constexpr int kBadCommandLine = 2;

// The value of option `name` (given as --name=VALUE or --name VALUE) at argv[*i], the
// index moved past it; nullptr when argv[*i] is not that option. *missing when it has
// no value.
const char* OptionValue(const char* name, int argc, char** argv, int* i, bool* missing) {
    const char* arg = argv[*i];
    const size_t n = std::strlen(name);
    if (std::strncmp(arg, name, n) != 0) return nullptr;
    if (arg[n] == '=') return arg + n + 1;
    if (arg[n] != 0) return nullptr;
    if (*i + 1 < argc) return argv[++*i];
    *missing = true;
    return nullptr;
}

// The command line's language, read before the rest so that its lines speak it: the
// code into *lang (nullptr when none is given), false with the line to print when it
// is unknown.
bool ReadLanguage(int argc, char** argv, const char** lang, std::string* error) {
    for (int i = 1; i < argc; ++i) {
        bool missing = false;
        const char* code = OptionValue("--lang", argc, argv, &i, &missing);
        if (code == nullptr && !missing) continue;
        if (code == nullptr || FindLanguage(code) < 0) {
            *error = Message(*lang, kUnknownLanguage, QuotedArgument(code ? code : ""), LanguageCodeList());
            return false;
        }
        *lang = code;
    }
    return true;
}

// The command line's palette into *palette; false, with the line to print, when the
// command line is not the program's.
bool ReadCommandLine(int argc, char** argv, const char* lang, PaletteId* palette, std::string* error, bool* help) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        const char* name = nullptr;
        bool missing = false;
        if (OptionValue("--lang", argc, argv, &i, &missing) != nullptr) continue;
        if (std::strncmp(arg, "--palette=", 10) == 0) {
            name = arg + 10;
        } else if (std::strcmp(arg, "--palette") == 0 && i + 1 < argc) {
            name = argv[++i];
        } else if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            *help = true;
            return false;
        } else {
            *error = std::strcmp(arg, "--palette") == 0 ? Message(lang, kPaletteNeedsName, PaletteNameList())
                                                         : Message(lang, kUnknownOption, QuotedArgument(arg));
            return false;
        }
        if (!FindPalette(name, palette)) {
            *error = Message(lang, kUnknownPalette, QuotedArgument(name), PaletteNameList());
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
    const char* lang = nullptr;
    if (!ReadLanguage(argc, argv, &lang, &error) || !ReadCommandLine(argc, argv, lang, &palette, &error, &help)) {
        if (help) {
            std::fputs(Message(lang, kUsage, PaletteNameList(), LanguageCodeList()).c_str(), stdout);
            if (StandardOutputWritten(&error)) return 0;
        }
        std::fprintf(stderr, "rifrazione: %s\n", error.c_str());
        return kBadCommandLine;
    }
    SelectPalette(palette);
    SelectLanguage(lang ? lang : kDefaultLanguage);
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
