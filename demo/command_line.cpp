#include "demo/command_line.h"

#include <cstring>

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
    c.lines = std::string("usage: rifrazione [--palette=NAME] [--no-panel]\n"
                          "  --palette=NAME  the picture's shades: ") + PaletteNameList() +
              " (default classic),\n"
              "                  or in Italian " + ItalianPaletteNameList() + "; in any letter case\n"
              "  --no-panel      the picture alone, without the teacher's panel\n";
    c.text = "Rifrazione: la legge di Snell in classe.\n\n"
             "Uso: rifrazione.exe [--palette=NOME] [--no-panel]\n\n"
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

CommandLine ReadCommandLine(int argc, const char* const* argv) {
    CommandLine c;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        const char* name = nullptr;
        if (std::strncmp(arg, "--palette=", 10) == 0) {
            name = arg + 10;
        } else if (std::strcmp(arg, "--palette") == 0 && i + 1 < argc) {
            name = argv[++i];
        } else if (std::strcmp(arg, "--no-panel") == 0) {
            c.panel = false;
            continue;
        } else if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            return Help();
        } else if (std::strcmp(arg, "--palette") == 0) {
            name = "";
        } else {
            return Bad("unknown option " + QuotedArgument(arg),
                       "Opzione sconosciuta: " + Quoted(arg) + ". Rifrazione conosce solo --palette=NOME, --no-panel e --help.");
        }
        if (*name == '\0')
            return Bad("--palette needs a name: " + EnglishNames(), "Dopo --palette manca il nome dei colori.");
        if (!FindPalette(name, &c.palette))
            return Bad("unknown palette " + QuotedArgument(name) + "; the palettes are " + EnglishNames(),
                       "Colori " + Quoted(name) + " sconosciuti.");
    }
    return c;
}
