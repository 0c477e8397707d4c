#include "demo/command_line.h"

#include <cstring>

#include "demo/language.h"
#include "demo/standard_streams.h"

namespace {

// What each palette is for.
const char* const kItalianUse[kPaletteCount] = {
    "i colori originali, anche senza --palette",
    "per un'aula illuminata",
    "fondo bianco, per stampe e schede",
};

std::string Quoted(const char* s) { return std::string("\u201c") + s + "\u201d"; }

// Every palette's names, Italian first, then what it is for: the box's list.
std::string ItalianPaletteList() {
    std::string list = "I colori, dopo --palette= (in maiuscolo o minuscolo):\n";
    for (int i = 0; i < kPaletteCount; ++i)
        list += std::string("\u2022 ") + ItalianPaletteNames[i] + " (o " + PaletteNames[i] + "): " + kItalianUse[i] + "\n";
    return list;
}

const char* const kItalianExample = "Per esempio: rifrazione.exe --palette=proiettore";

CommandLine Help() {
    CommandLine c;
    c.exitCode = 0;
    c.kind = kMessageHelp;
    c.lines = std::string("usage: rifrazione [--palette=NAME] [--lang=CODE] [--no-panel]\n"
                          "  --palette=NAME  the picture's shades: ") + PaletteNameList() +
              " (default classic),\n"
              "                  or in Italian " + ItalianPaletteNameList() + "; in any letter case\n"
              "  --lang=CODE     the language of the captions and of these lines: " + LanguageCodeList() + " (default it)\n"
              "  --no-panel      the picture alone, without the teacher's panel\n";
    c.text = "Rifrazione: la legge di Snell in classe.\n\n"
             "Uso: rifrazione.exe [--palette=NOME] [--lang=CODICE] [--no-panel]\n\n"
             "--no-panel: la figura da sola, senza il pannello dell'insegnante.\n\n" +
             ItalianPaletteList() + "\n" + kItalianExample;
    return c;
}

CommandLine Bad(const std::string& line, const std::string& italian) {
    CommandLine c;
    c.exitCode = kBadCommandLine;
    c.kind = kMessageError;
    c.lines = "rifrazione: " + line + "\n";
    c.text = italian + "\n\n" + ItalianPaletteList() + "\n" + kItalianExample;
    return c;
}

std::string EnglishNames() {
    return std::string(PaletteNameList()) + " (or " + ItalianPaletteNameList() + ")";
}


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
            return Bad(Message(c.lang, kUnknownLanguage, given, LanguageCodeList()),
                       "Lingua " + Quoted(code ? code : "") + " sconosciuta: le lingue sono " + LanguageCodeList() + ".");
        }
        c.lang = code;
    }
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        const char* name = nullptr;
        bool missing = false;
        if (OptionValue("--lang", argc, argv, &i, &missing) != nullptr) continue;
        if (std::strncmp(arg, "--palette=", 10) == 0) {
            name = arg + 10;
        } else if (std::strcmp(arg, "--palette") == 0 && i + 1 < argc) {
            name = argv[++i];
        } else if (std::strcmp(arg, "--no-panel") == 0) {
            c.panel = false;
            continue;
        } else if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            CommandLine help = Help();
            if (c.lang) help.lines = Message(c.lang, kUsage, PaletteNameList(), LanguageCodeList());
            return help;
        } else if (std::strcmp(arg, "--palette") == 0) {
            name = "";
        } else {
            return Bad(c.lang ? Message(c.lang, kUnknownOption, QuotedArgument(arg)) : "unknown option " + QuotedArgument(arg),
                       "Opzione sconosciuta: " + Quoted(arg) + ". Rifrazione conosce solo --palette=NOME, --lang=CODICE, --no-panel e --help.");
        }
        if (*name == '\0')
            return Bad(c.lang ? Message(c.lang, kPaletteNeedsName, EnglishNames()) : "--palette needs a name: " + EnglishNames(),
                       "Dopo --palette manca il nome dei colori.");
        if (!FindPalette(name, &c.palette))
            return Bad(c.lang ? Message(c.lang, kUnknownPalette, QuotedArgument(name), EnglishNames())
                              : "unknown palette " + QuotedArgument(name) + "; the palettes are " + EnglishNames(),
                       "Colori " + Quoted(name) + " sconosciuti.");
    }
    return c;
}
