// The program's command line: what each one runs with, or the message and exit code it
// gives, for a terminal and for a Windows user's message box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "demo/command_line.h"
#include "demo/language.h"
#include "screen/palette.h"

namespace {

CommandLine Read(const std::vector<const char*>& args) {
    std::vector<const char*> argv = {"rifrazione"};
    argv.insert(argv.end(), args.begin(), args.end());
    return ReadCommandLine(static_cast<int>(argv.size()), argv.data());
}

std::string Show(const std::vector<const char*>& args) {
    std::string s;
    for (const char* a : args) s += std::string(s.empty() ? "" : " ") + "'" + a + "'";
    return "[" + s + "]";
}

const char* const kNames = "classic, projector, paper (or classici, proiettore, carta)";

TEST(CommandLine, RunsWithThePaletteNamedOrGivesItsMessageAndExitCode) {
    struct Case {
        std::vector<const char*> args;
        int exitCode;
        PaletteId palette;    // when it runs
        std::string lines;    // when it does not: exactly (the help: its first line)
        std::string italian;  // the box's first words
        bool lesson = false;  // when it runs: the lesson view (the last --view counts)
        bool voice = false;   // when it runs: the voice on from the start
    } cases[] = {
        {{}, -1, kClassicPalette, "", ""},
        {{"--palette=paper"}, -1, kPaperPalette, "", ""},
        {{"--palette", "projector"}, -1, kProjectorPalette, "", ""},
        {{"--palette=Proiettore"}, -1, kProjectorPalette, "", ""},
        {{"--palette=CARTA"}, -1, kPaperPalette, "", ""},
        {{"--palette=classici"}, -1, kClassicPalette, "", ""},
        {{"--palette=paper", "--palette=classic"}, -1, kClassicPalette, "", ""},
        {{"--no-panel"}, -1, kClassicPalette, "", ""},
        {{"--palette=carta", "--no-panel"}, -1, kPaperPalette, "", ""},
        {{"--view=lesson"}, -1, kClassicPalette, "", "", true},
        {{"--view", "LESSON"}, -1, kClassicPalette, "", "", true},
        {{"--view=lesson", "--view=Classic"}, -1, kClassicPalette, "", ""},
        {{"--voice"}, -1, kClassicPalette, "", "", false, true},
        {{"--palette=paper", "--voice", "--view=lesson"}, -1, kPaperPalette, "", "", true, true},
        {{"--voice=yes"}, 2, kClassicPalette, "rifrazione: unknown option '--voice=yes'\n",
         "Opzione sconosciuta: \u201c--voice=yes\u201d."},
        {{"--view=lezione"}, 2, kClassicPalette, "rifrazione: unknown view 'lezione'; the views are classic, lesson\n",
         "Vista \u201clezione\u201d sconosciuta: le viste sono classic, lesson."},
        {{"--lang=de", "--view"}, 2, kClassicPalette,
         "rifrazione: unbekannte Ansicht ''; die Ansichten sind classic, lesson\n", "Unbekannte Ansicht: \u201e\u201c"},
        {{"--palette=sepia"}, 2, kClassicPalette,
         std::string("rifrazione: unknown palette 'sepia'; the palettes are ") + kNames + "\n",
         "Colori \u201csepia\u201d sconosciuti."},
        {{"--palette="}, 2, kClassicPalette, std::string("rifrazione: --palette needs a name: ") + kNames + "\n",
         "Dopo --palette manca il nome dei colori."},
        {{"--palette"}, 2, kClassicPalette, std::string("rifrazione: --palette needs a name: ") + kNames + "\n",
         "Dopo --palette manca il nome dei colori."},
        {{"--palette", ""}, 2, kClassicPalette, std::string("rifrazione: --palette needs a name: ") + kNames + "\n",
         "Dopo --palette manca il nome dei colori."},
        {{"--frobnicate", "--help"}, 2, kClassicPalette, "rifrazione: unknown option '--frobnicate'\n",
         "Opzione sconosciuta: \u201c--frobnicate\u201d."},
        {{"--palette=paper", "-x"}, 2, kClassicPalette, "rifrazione: unknown option '-x'\n",
         "Opzione sconosciuta: \u201c-x\u201d."},
        {{"--help"}, 0, kClassicPalette, "usage: rifrazione [--palette=NAME] [--lang=CODE] [--view=NAME] [--voice] [--no-panel]\n", "Rifrazione: la legge di Snell"},
        {{"-h", "--frobnicate"}, 0, kClassicPalette, "usage: rifrazione [--palette=NAME] [--lang=CODE] [--view=NAME] [--voice] [--no-panel]\n",
         "Rifrazione: la legge di Snell"},
    };
    for (const Case& c : cases) {
        const CommandLine got = Read(c.args);
        const std::string row = Show(c.args);
        EXPECT_EQ(got.exitCode, c.exitCode) << row;
        if (c.exitCode < 0) {
            EXPECT_EQ(got.palette, c.palette) << row << ": expected " << PaletteNames[c.palette] << ", got "
                                              << got.palette;
            bool panel = true;
            for (const char* arg : c.args) panel = panel && std::string(arg) != "--no-panel";
            EXPECT_EQ(got.panel, panel) << row << ": the panel";
            EXPECT_EQ(got.lesson, c.lesson) << row << ": the view";
            EXPECT_EQ(got.voice, c.voice) << row << ": the voice";
            bool palette = false;
            for (const char* arg : c.args) palette = palette || std::string(arg).compare(0, 9, "--palette") == 0;
            EXPECT_EQ(got.paletteGiven, palette) << row << ": whether a palette was given";
            continue;
        }
        EXPECT_EQ(got.kind, c.exitCode == 0 ? kMessageHelp : kMessageError) << row;
        if (c.exitCode == 0)
            EXPECT_EQ(got.lines.substr(0, got.lines.find('\n') + 1), c.lines) << row << ": the help's first line";
        else
            EXPECT_EQ(got.lines, c.lines) << row;
        EXPECT_EQ(got.text.compare(0, c.italian.size(), c.italian), 0)
            << row << ": expected the box to begin \"" << c.italian << "\", got \"" << got.text << "\"";
    }
}

// Every message lets its reader go on: the box names each palette by both its names and
// gives an example, and so do the terminal's lines wherever a palette is in question.
TEST(CommandLine, EveryMessageNamesEveryPaletteBothWays) {
    const std::vector<std::vector<const char*>> lines = {{"--help"}, {"--palette=sepia"}, {"--palette"}, {"-q"}};
    for (const auto& args : lines) {
        const CommandLine got = Read(args);
        const bool aboutPalettes = got.lines.find("palette") != std::string::npos;
        for (int i = 0; i < kPaletteCount; ++i) {
            for (const char* name : {PaletteNames[i], ItalianPaletteNames[i]}) {
                EXPECT_TRUE(!aboutPalettes || got.lines.find(name) != std::string::npos)
                    << Show(args) << ": lines without " << name << ": " << got.lines;
                EXPECT_NE(got.text.find(name), std::string::npos) << Show(args) << ": the box without " << name;
            }
        }
        EXPECT_NE(got.text.find("rifrazione.exe --palette=proiettore"), std::string::npos)
            << Show(args) << ": the box gives no example: " << got.text;
        EXPECT_EQ(got.lines.back(), '\n') << Show(args);
        if (got.kind == kMessageError) {
            EXPECT_EQ(got.lines.find('\n'), got.lines.size() - 1) << Show(args) << ": more than one line";
        }
    }
}

// With --lang the box and the lines speak that language, the palettes' names joined in
// it too; the box's list still names every palette by both its names, so that a teacher
// can type either.
TEST(CommandLine, TheBoxSpeaksTheLanguageAskedFor) {
    struct Case {
        std::vector<const char*> args;
        std::string box;    // its first words
        std::string lines;  // exactly, when not empty
    } cases[] = {
        {{"--lang=en", "--palette=sepia"}, "Unknown palette: \u201csepia\u201d.",
         std::string("rifrazione: unknown palette 'sepia'; the palettes are ") + kNames + "\n"},
        {{"--lang", "es", "--frobnicate"}, "Opci\u00f3n desconocida: \u00ab--frobnicate\u00bb.",
         "rifrazione: opci\u00f3n desconocida '--frobnicate'\n"},
        {{"--palette=", "--lang=fr"}, "Apr\u00e8s --palette, il manque le nom des couleurs.",
         "rifrazione: --palette demande un nom : classic, projector, paper (ou classici, proiettore, carta)\n"},
        {{"--lang=de", "--palette=sepia"}, "Unbekannte Farben: \u201esepia\u201c.",
         "rifrazione: unbekannte Palette 'sepia'; die Paletten sind classic, projector, paper (oder classici, proiettore, carta)\n"},
        {{"--lang=de", "--help"}, "Rifrazione: das Brechungsgesetz von Snellius im Unterricht.", ""},
        {{"--lang=de", "--lang=xx"}, "Unbekannte Sprache: \u201exx\u201c; die Sprachen sind it, ", ""},
        {{"--lang=it", "--palette=sepia"}, "Colori \u201csepia\u201d sconosciuti.",
         "rifrazione: tavolozza sconosciuta 'sepia'; le tavolozze sono classic, projector, paper (o classici, proiettore, carta)\n"},
        {{"--lang=xx"}, "Lingua \u201cxx\u201d sconosciuta: le lingue sono it, ", ""},
        // The code in any letter case, as the palettes' names.
        {{"--lang=EN", "--palette=sepia"}, "Unknown palette: \u201csepia\u201d.",
         std::string("rifrazione: unknown palette 'sepia'; the palettes are ") + kNames + "\n"},
        {{"--lang", "De", "--frobnicate"}, "Unbekannte Option: \u201e--frobnicate\u201c.", "rifrazione: unbekannte Option '--frobnicate'\n"},
    };
    for (const Case& c : cases) {
        const CommandLine got = Read(c.args);
        EXPECT_EQ(got.text.compare(0, c.box.size(), c.box), 0)
            << Show(c.args) << ": expected the box to begin \"" << c.box << "\", got \"" << got.text << "\"";
        if (!c.lines.empty()) {
            EXPECT_EQ(got.lines, c.lines) << Show(c.args);
        }
    }
    // Italian's help names the palettes by the Italian names, as LEGGIMI and the box do.
    EXPECT_STREQ(Read({"--lang=IT"}).lang, "it") << "the program runs in the code as the tables write it";
    const CommandLine italian = Read({"--lang=IT", "--help"});
    EXPECT_NE(italian.lines.find("classici, proiettore, carta (predefinito classici)"), std::string::npos) << italian.lines;
    for (int l = 0; l < LanguageCount(); ++l) {
        const std::string lang = std::string("--lang=") + LanguageCode(l);
        for (const std::vector<const char*>& args : {std::vector<const char*>{lang.c_str(), "--help"},
                                                     std::vector<const char*>{lang.c_str(), "--palette=sepia"}}) {
            const CommandLine got = Read(args);
            for (int i = 0; i < kPaletteCount; ++i)
                for (const char* name : {PaletteNames[i], ItalianPaletteNames[i]})
                    EXPECT_NE(got.text.find(name), std::string::npos) << Show(args) << ": the box without " << name;
            EXPECT_NE(got.text.find("rifrazione.exe --palette="), std::string::npos) << Show(args) << ": no example";
            // The help's box lists the languages as the lines' usage does, each as --lang takes it.
            for (int other = 0; other < LanguageCount() && got.exitCode == 0; ++other)
                EXPECT_NE(got.text.find(std::string("--lang=") + LanguageCode(other) + " (" + LanguageName(other) + ")"),
                          std::string::npos)
                    << Show(args) << ": the help's box without --lang=" << LanguageCode(other);
            EXPECT_EQ(got.text.find('%'), std::string::npos) << Show(args) << ": a place left unfilled: " << got.text;
        }
    }
}

}  // namespace
