#include "demo/command_line.h"

#include <cstring>

#include "demo/language.h"
#include "screen/lesson_view.h"
#include "demo/standard_streams.h"

namespace {

// The box's language: the one asked for, else the default (a box is read by someone who
// double-clicked, not someone at a terminal).
const char* BoxLanguage(const char* lang) { return lang ? lang : kDefaultLanguage; }

static_assert(kBoxPaperUse - kBoxClassicUse + 1 == kPaletteCount, "a use line for every palette");

// Every palette's names and what it is for, after the help or the error: the box's list.
std::string BoxPaletteList(const char* lang) {
    std::string list = Message(BoxLanguage(lang), kBoxPaletteTitle);
    for (int i = 0; i < kPaletteCount; ++i)
        list += Message(BoxLanguage(lang), kBoxPaletteItem, ItalianPaletteNames[i], PaletteNames[i]) +
                Message(BoxLanguage(lang), static_cast<MessageId>(kBoxClassicUse + i)) + "\n";
    return list + "\n" + Message(BoxLanguage(lang), kBoxExample);
}

// Every language as --lang takes it, by its own name, for the help's box: the lines have
// the codes in their usage, and a box's reader types what the box shows.
std::string BoxLanguageList() {
    std::string list;
    for (int i = 0; i < LanguageCount(); ++i)
        list += std::string(i ? ", " : "") + "--lang=" + LanguageCode(i) + " (" + LanguageName(i) + ")";
    return list + "\n\n";
}

CommandLine Help(const char* lang) {
    CommandLine c;
    c.exitCode = 0;
    c.kind = kMessageHelp;
    c.lines = lang ? Message(lang, kUsage, Message(lang, kUsagePalettes, PaletteNameList(), ItalianPaletteNameList()),
                             LanguageCodeList())
                   : std::string("usage: rifrazione [--palette=NAME] [--lang=CODE] [--view=NAME] [--voice] [--no-panel]\n"
                                 "  --palette=NAME  the picture's shades: ") + PaletteNameList() +
                         " (default classic),\n"
                         "                  or in Italian " + ItalianPaletteNameList() + "; in any letter case\n"
                         "  --lang=CODE     the language of the captions and of these lines: " + LanguageCodeList() +
                         " (default it)\n"
                         "  --no-panel      the picture alone, without the teacher's panel\n"
                         "  --view=NAME     classic (the default) or lesson: the picture alone, or the lesson view over it\n"
                         "  --voice         reads the angles and the index aloud from the start (Voice on the panel)\n";
    c.text = Message(BoxLanguage(lang), kBoxHelp) + BoxLanguageList() + BoxPaletteList(lang);
    return c;
}

CommandLine Bad(const char* lang, const std::string& line, const std::string& box) {
    CommandLine c;
    c.exitCode = kBadCommandLine;
    c.kind = kMessageError;
    c.lines = "rifrazione: " + line + "\n";
    c.text = box + "\n\n" + BoxPaletteList(lang);
    return c;
}

// The palettes by both their names, in the lines' language (English without one).
std::string BothNames(const char* lang) { return Message(lang, kPaletteNamesBoth, PaletteNameList(), ItalianPaletteNameList()); }


}  // namespace

const char* OptionValue(const char* name, int argc, const char* const* argv, int* i, bool* missing) {
    const char* arg = argv[*i];
    const size_t n = std::strlen(name);
    if (std::strncmp(arg, name, n) != 0) return nullptr;
    if (arg[n] == '=') return arg + n + 1;
    if (arg[n] != 0) return nullptr;
    if (*i + 1 < argc) return argv[++*i];
    *missing = true;
    return nullptr;
}

CommandLine ReadCommandLine(int argc, const char* const* argv) {
    CommandLine c;
    // The language first, so that every line after speaks it.
    for (int i = 1; i < argc; ++i) {
        bool missing = false;
        const char* code = OptionValue("--lang", argc, argv, &i, &missing);
        if (code == nullptr && !missing) continue;
        if (code == nullptr || FindLanguage(code) < 0) {
            const std::string given = QuotedArgument(code ? code : "");
            return Bad(c.lang, Message(c.lang, kUnknownLanguage, given, LanguageCodeList()),
                       Message(BoxLanguage(c.lang), kBoxUnknownLanguage, code ? code : "", LanguageCodeList()));
        }
        c.lang = LanguageCode(FindLanguage(code));  // as the tables write it: "EN" is "en"
    }
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        const char* name = nullptr;
        bool missing = false;
        if (OptionValue("--lang", argc, argv, &i, &missing) != nullptr) continue;
        if (const char* view = OptionValue("--view", argc, argv, &i, &missing); view != nullptr || missing) {
            if (FindView(view, &c.lesson)) continue;
            const std::string given = QuotedArgument(view ? view : "");
            return Bad(c.lang,
                       c.lang ? Message(c.lang, kUnknownView, given, ViewNameList())
                              : "unknown view " + given + "; the views are " + ViewNameList(),
                       Message(BoxLanguage(c.lang), kBoxUnknownView, view ? view : "", ViewNameList()));
        }
        if (std::strncmp(arg, "--palette=", 10) == 0) {
            name = arg + 10;
        } else if (std::strcmp(arg, "--palette") == 0 && i + 1 < argc) {
            name = argv[++i];
        } else if (std::strcmp(arg, "--no-panel") == 0) {
            c.panel = false;
            continue;
        } else if (std::strcmp(arg, "--voice") == 0) {
            c.voice = true;
            continue;
        } else if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            return Help(c.lang);
        } else if (std::strcmp(arg, "--palette") == 0) {
            name = "";
        } else {
            return Bad(c.lang, c.lang ? Message(c.lang, kUnknownOption, QuotedArgument(arg)) : "unknown option " + QuotedArgument(arg),
                       Message(BoxLanguage(c.lang), kBoxUnknownOption, arg));
        }
        if (*name == '\0')
            return Bad(c.lang, c.lang ? Message(c.lang, kPaletteNeedsName, BothNames(c.lang)) : "--palette needs a name: " + BothNames(c.lang),
                       Message(BoxLanguage(c.lang), kBoxPaletteNeedsName));
        c.paletteGiven = true;
        if (!FindPalette(name, &c.palette))
            return Bad(c.lang, c.lang ? Message(c.lang, kUnknownPalette, QuotedArgument(name), BothNames(c.lang))
                              : "unknown palette " + QuotedArgument(name) + "; the palettes are " + BothNames(c.lang),
                       Message(BoxLanguage(c.lang), kBoxUnknownPalette, name));
    }
    return c;
}
