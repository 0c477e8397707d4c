// language.h: the languages of the picture's captions and of the command line's lines.
//
// Each language is one table, demo/languages/CODE.def, that the build gathers: a
// LANGUAGE row (its code and its own name), then a CAPTION row for every caption
// (labels.h), the teacher's panel's texts (a PANEL row for each of its labels,
// screen/panel.h; a MEDIUM row for each medium's name, media.h; a CRITICAL row for each
// of its phrases, below), a WORDS row for each piece of the state in words (below), then a MESSAGE row for every line of the command line (below). Texts are
// UTF-8 in the tables; the captions are handed to the screen in Latin-1. A caption
// may be CAPTION_MOVED(id, right, down, text), drawn that many pixels right of and
// below its place (negative: left, up), where its words would come nearer a neighbour
// than the Italian texts stand: the index panel's first line, when the second has an
// accented capital (four rows up raise it clear), or a bottom title one column longer
// than the readouts beside it leave room for. After them, rows for what other
// programs show, read by tools/language_texts.cpp at build time: PAGE(key, text) for
// the web page's texts (but its panel's labels,
// Ricomincia and Aiuto, which are the PANEL rows), DESKTOP(key, text) for the desktop entry's Name, GenericName,
// Comment and Keywords, APPSTREAM(summary | p | li, text) for the AppStream metadata.
// A sixth language is one new file there.
#pragma once

#include <string>
#include <vector>

#include "demo/caption_ids.h"
#include "screen/panel_view.h"

// The command line's lines. %1 and %2 stand for the texts each line names.
enum MessageId {
    kUsage,            // --help; %1 the palettes, %2 the languages
    kUnknownOption,    // %1 the option, quoted
    kPaletteNeedsName, // %1 the palettes
    kUnknownPalette,   // %1 the name, quoted; %2 the palettes
    kUnknownLanguage,  // %1 the code, quoted; %2 the languages
    kUnknownView,      // %1 the name, quoted; %2 the views
    // The same for a message box (Windows), whose reader has no terminal to try again in.
    kBoxHelp,              // what the program is and its usage, up to the palettes
    kBoxPaletteTitle,      // the line above the palettes
    kBoxPaletteItem,       // a palette: %1 its Italian name, %2 its English one; its use follows
    kBoxClassicUse,        // what each palette is for, in screen/palette.h's order
    kBoxProjectorUse,
    kBoxPaperUse,
    kBoxExample,           // a command line to copy
    kBoxUnknownOption,     // %1 the option
    kBoxPaletteNeedsName,
    kBoxUnknownPalette,    // %1 the name
    kBoxUnknownLanguage,   // %1 the code; %2 the languages
    kBoxUnknownView,       // %1 the name; %2 the views
    kPaletteNamesBoth,     // the lines' palettes: %1 their names, %2 their Italian names
    kUsagePalettes,        // the palettes as kUsage lists them: %1 their names, %2 their Italian names
    kMessageCount,
};

// What the panel says of the critical angle.
enum CriticalPhraseId {
    kCriticalAngle,      // %1 the angle in degrees, one decimal: "angolo limite 41.8°"
    kNoTotalReflection,  // from an index of 1 up
    kCriticalPhraseCount,
};

// The state in words (state_words.h), for whoever cannot see the picture.
enum WordsId {
    kWordsIncidence,       // %1 the incidence in whole degrees: "incidenza 30 gradi"
    kWordsRefraction,      // %1 the refraction angle
    kWordsReflection,      // %1 the reflection angle, under total reflection
    kWordsIndex,           // %1 the index as the picture writes it: "indice 0.752"
    kWordsMedia,           // %1 the upper medium, %2 the lower: "da acqua a vetro"
    kWordsMediaVowel,      // the same when the lower's name begins with a vowel ("da vetro ad aria"); as kWordsMedia where the table lacks it
    kWordsTotalReflection, // the light wholly reflected: said at once as it begins
    kWordsRefractionAgain, // said at once as total reflection ends
    kWordsCount,
};

constexpr const char* kDefaultLanguage = "it";   // the captions of the classic picture
constexpr const char* kMessageLanguage = "en";   // the lines when no language is chosen
// (a message box speaks the default language then)

int LanguageCount();
// The number of languages; the default is the first.

const char* LanguageCode(int language);
// The code ("it", "en", ...) of language 0 .. LanguageCount() - 1.

const char* LanguageCodeList();
// Every code, the default first, as "it, de, en, es, fr".

const char* LanguageName(int language);
// The language's own name ("Italiano", "English", ...), UTF-8.

int FindLanguage(const char* code);
// The language with that code, in any letter case (SameLetters, screen/palette.h: "EN"
// is "en"); -1 when none has it.

bool SelectLanguage(const char* code);
// Makes the language with that code the one spoken (the captions', CaptionOf in
// labels.h, and the panel's); false, and nothing changed, when no language has it.
// Until called it is the default.

const char* SelectedLanguage();
// The code of the captions' language.

int SelectedLanguageIndex();
// Its index, 0 .. LanguageCount() - 1.

const char* PanelText(int language, PanelLabel id);
// The panel's label in that language (UTF-8); the default language's where the table lacks it.

const char* MediumName(int language, int medium);
// The medium's name as the panel shows it in that language ("alcol etilico"), UTF-8;
// the default language's where the table lacks it. Precondition: medium is a MediumId.

const char* CriticalPhrase(int language, CriticalPhraseId id);
// The phrase in that language (UTF-8), the default language's where the table lacks it.

const char* Words(int language, WordsId id);
// The words in that language (UTF-8), the default language's where the table lacks them
// (kWordsMediaVowel: that language's kWordsMedia first).

const char* CaptionText(int language, CaptionId id);
// The caption's text in that language, Latin-1; the default language's where the
// table lacks it.

void CaptionMove(int language, CaptionId id, int* right, int* down);
// The pixels that language's table moves the caption from its place (CAPTION_MOVED), 0
// and 0 for most.

const char* TableCaption(int language, CaptionId id);
// The caption as that language's table writes it (UTF-8); nullptr when it lacks it.

const char* TablePanelText(int language, PanelLabel id);
const char* TableMediumName(int language, int medium);
const char* TableCriticalPhrase(int language, CriticalPhraseId id);
const char* TableWords(int language, WordsId id);
// The text as that language's table writes it; nullptr when it lacks it.

const char* TableMessage(int language, MessageId id);
// The line as that language's table writes it (UTF-8); nullptr when it lacks it.

std::string Message(const char* code, MessageId id, const std::string& a1 = "", const std::string& a2 = "");
// The line in the language with that code (the message language when none has it, or
// its table lacks the line), %1 and %2 replaced by a1 and a2.

std::string FillPlaces(const char* text, const std::string& a1, const std::string& a2 = "");
// text with %1 and %2 replaced by a1 and a2, in one pass, so that what they bring is kept.

struct TableText {
    const char* key;
    const char* text;  // UTF-8
};

std::vector<TableText> TableTexts(int language, const char* group);
// The rows of that group ("PAGE", "DESKTOP", "APPSTREAM") in the language's table, in
// its order.
