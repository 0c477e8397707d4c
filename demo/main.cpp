// rifrazione: a ray of light refracted, or totally reflected, at the boundary of two
// media, driven from the keyboard and the pointer.
//
//     rifrazione [--palette=NAME] [--lang=CODE] [--view=NAME] [--voice] [--no-panel]
//
// The command line is command_line.h's, after the defaults of the settings files
// (settings_file.h), whose lines it cannot take are told aside. Where neither gives a
// palette and the system asks for more contrast (Windows' high-contrast mode), the
// projector's palette. One it cannot take: its
// message (on standard error, or on Windows in a message box too) and exit code 2;
// --help: the help, 0, or 2 when it could not be written.
#include <string>
#include <vector>

#include "demo/user_message.h"
#include "demo/command_line.h"
#include "demo/language.h"
#include "demo/program.h"
#include "demo/settings_file.h"
#include "demo/standard_streams.h"
#include "demo/voice.h"
#include "keys/input.h"
#include "screen/graphics.h"
#include "screen/lesson_view.h"
#include "screen/palette.h"
#include "screen/panel_view.h"

int main(int argc, char** argv) {
    KeepStandardDescriptors();
    Settings settings;
    TakeSettingsFiles(ReadSettingsFiles(), &settings);
    if (!settings.complaints.empty()) TellUserAside(settings.complaints.c_str());
    const std::vector<const char*> args = WithSettings(settings, argc, argv);
    const CommandLine line = ReadCommandLine(static_cast<int>(args.size()), args.data());
    if (line.exitCode >= 0) {
        TellUser(line.kind, line.lines.c_str(), line.text.c_str());
        std::string error;
        if (line.kind == kMessageHelp && !StandardOutputWritten(&error)) {
            TellUser(kMessageError, ("rifrazione: " + error + "\n").c_str(), error.c_str());
            return kBadCommandLine;
        }
        return line.exitCode;
    }
    SetPanelEnabled(line.panel);
    SetLessonShown(line.lesson);
    SelectPalette(!line.paletteGiven && SystemAsksForMoreContrast() ? kProjectorPalette : line.palette);
    SetVoiceOn(line.voice);
    SelectLanguage(line.lang ? line.lang : kDefaultLanguage);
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
