#include "demo/language.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "demo/media.h"
#include "screen/accented.h"
#include "screen/palette.h"

namespace {

enum RowKind { kRowLanguage, kRowCaption, kRowPanel, kRowMedium, kRowCritical, kRowWords, kRowMessage, kRowText };

struct Row {
    RowKind kind;
    int id;
    const char* a;  // the code, or the text
    const char* b;  // the language's own name, or a text row's key
    int right, down;  // a caption's move from its place, in pixels
    const char* group = nullptr;  // a text row's group
};

// Every table, one after the other; each begins with its LANGUAGE row.
#define LANGUAGE(code, name) {kRowLanguage, 0, code, name, 0, 0},
#define CAPTION(id, text) {kRowCaption, id, text, nullptr, 0, 0},
#define CAPTION_MOVED(id, right, down, text) {kRowCaption, id, text, nullptr, right, down},
#define PANEL(id, text) {kRowPanel, id, text, nullptr, 0, 0},
#define MEDIUM(id, text) {kRowMedium, id, text, nullptr, 0, 0},
#define CRITICAL(id, text) {kRowCritical, id, text, nullptr, 0, 0},
#define WORDS(id, text) {kRowWords, id, text, nullptr, 0, 0},
#define MESSAGE(id, text) {kRowMessage, id, text, nullptr, 0, 0},
#define PAGE(key, text) {kRowText, 0, text, #key, 0, 0, "PAGE"},
#define DESKTOP(key, text) {kRowText, 0, text, #key, 0, 0, "DESKTOP"},
#define APPSTREAM(key, text) {kRowText, 0, text, #key, 0, 0, "APPSTREAM"},
constexpr Row kRows[] = {
#include "languages.inc"
};
#undef LANGUAGE
#undef CAPTION
#undef CAPTION_MOVED
#undef PANEL
#undef MEDIUM
#undef CRITICAL
#undef WORDS
#undef MESSAGE
#undef PAGE
#undef DESKTOP
#undef APPSTREAM

struct Language {
    const char* code = nullptr;
    const char* name = nullptr;
    const char* captions[kCaptionCount] = {};
    int right[kCaptionCount] = {};
    int down[kCaptionCount] = {};
    const char* panel[kLabelCount] = {};
    const char* media[kMediumCount] = {};
    const char* critical[kCriticalPhraseCount] = {};
    const char* words[kWordsCount] = {};
    const char* messages[kMessageCount] = {};
    std::vector<const Row*> texts;
    std::string latin1[kCaptionCount];
};

std::vector<Language>& Languages() {
    static std::vector<Language> all = [] {
        std::vector<Language> list;
        for (const Row& r : kRows) {
            if (r.kind == kRowLanguage) {
                list.emplace_back();
                list.back().code = r.a;
                list.back().name = r.b;
            } else if (!list.empty() && r.id >= 0) {
                if (r.kind == kRowCaption && r.id < kCaptionCount) {
                    list.back().captions[r.id] = r.a;
                    list.back().right[r.id] = r.right;
                    list.back().down[r.id] = r.down;
                }
                if (r.kind == kRowPanel && r.id < kLabelCount) list.back().panel[r.id] = r.a;
                if (r.kind == kRowMedium && r.id < kMediumCount) list.back().media[r.id] = r.a;
                if (r.kind == kRowCritical && r.id < kCriticalPhraseCount) list.back().critical[r.id] = r.a;
                if (r.kind == kRowWords && r.id < kWordsCount) list.back().words[r.id] = r.a;
                if (r.kind == kRowMessage && r.id < kMessageCount) list.back().messages[r.id] = r.a;
                if (r.kind == kRowText) list.back().texts.push_back(&r);
            }
        }
        // The default first, the others as the build found them.
        for (size_t i = 0; i < list.size(); ++i)
            if (std::strcmp(list[i].code, kDefaultLanguage) == 0) std::rotate(list.begin(), list.begin() + i, list.begin() + i + 1);
        for (Language& l : list)
            for (int id = 0; id < kCaptionCount; ++id) {
                const char* text = l.captions[id] ? l.captions[id] : list[0].captions[id];
                char buf[256];
                Utf8ToLatin1(text ? text : "", buf, sizeof buf);
                l.latin1[id] = buf;
            }
        return list;
    }();
    return all;
}

int Selected = 0;

// text with %1 and %2 replaced, in one pass, so that what they bring is kept as it is.
std::string Fill(const char* text, const std::string& a1, const std::string& a2) {
    std::string out;
    for (const char* p = text; *p; ++p) {
        if (p[0] == '%' && (p[1] == '1' || p[1] == '2')) {
            out += *++p == '1' ? a1 : a2;
        } else {
            out += *p;
        }
    }
    return out;
}

}  // namespace

int LanguageCount() { return static_cast<int>(Languages().size()); }

const char* LanguageCode(int language) { return Languages()[static_cast<size_t>(language)].code; }

const char* LanguageName(int language) { return Languages()[static_cast<size_t>(language)].name; }

const char* LanguageCodeList() {
    static std::string list;
    if (list.empty())
        for (int i = 0; i < LanguageCount(); ++i) list += (i ? ", " : "") + std::string(LanguageCode(i));
    return list.c_str();
}

int FindLanguage(const char* code) {
    for (int i = 0; code && i < LanguageCount(); ++i)
        if (SameLetters(LanguageCode(i), code)) return i;
    return -1;
}

bool SelectLanguage(const char* code) {
    const int language = FindLanguage(code);
    if (language < 0) return false;
    Selected = language;
    return true;
}

const char* SelectedLanguage() { return LanguageCode(Selected); }

int SelectedLanguageIndex() { return Selected; }

const char* TablePanelText(int language, PanelLabel id) { return Languages()[static_cast<size_t>(language)].panel[id]; }

const char* TableMediumName(int language, int medium) { return Languages()[static_cast<size_t>(language)].media[medium]; }

const char* TableCriticalPhrase(int language, CriticalPhraseId id) {
    return Languages()[static_cast<size_t>(language)].critical[id];
}

const char* TableWords(int language, WordsId id) { return Languages()[static_cast<size_t>(language)].words[id]; }

const char* Words(int language, WordsId id) {
    if (const char* text = TableWords(language, id)) return text;
    if (id == kWordsMediaVowel) return Words(language, kWordsMedia);
    return TableWords(0, id) ? TableWords(0, id) : "";
}

const char* PanelText(int language, PanelLabel id) {
    const char* text = TablePanelText(language, id);
    return text ? text : TablePanelText(0, id) ? TablePanelText(0, id) : "";
}

const char* MediumName(int language, int medium) {
    const char* text = TableMediumName(language, medium);
    return text ? text : TableMediumName(0, medium) ? TableMediumName(0, medium) : "";
}

const char* CriticalPhrase(int language, CriticalPhraseId id) {
    const char* text = TableCriticalPhrase(language, id);
    return text ? text : TableCriticalPhrase(0, id) ? TableCriticalPhrase(0, id) : "";
}

std::string FillPlaces(const char* text, const std::string& a1, const std::string& a2) { return Fill(text, a1, a2); }

const char* CaptionText(int language, CaptionId id) {
    return Languages()[static_cast<size_t>(language)].latin1[id].c_str();
}

void CaptionMove(int language, CaptionId id, int* right, int* down) {
    const Language& l = Languages()[static_cast<size_t>(language)];
    *right = l.right[id];
    *down = l.down[id];
}

const char* TableCaption(int language, CaptionId id) { return Languages()[static_cast<size_t>(language)].captions[id]; }

const char* TableMessage(int language, MessageId id) { return Languages()[static_cast<size_t>(language)].messages[id]; }

std::string Message(const char* code, MessageId id, const std::string& a1, const std::string& a2) {
    int language = FindLanguage(code);
    if (language < 0 || !TableMessage(language, id)) language = FindLanguage(kMessageLanguage);
    const char* text = language >= 0 ? TableMessage(language, id) : nullptr;
    return Fill(text ? text : "", a1, a2);
}

std::vector<TableText> TableTexts(int language, const char* group) {
    std::vector<TableText> texts;
    for (const Row* r : Languages()[static_cast<size_t>(language)].texts)
        if (std::strcmp(r->group, group) == 0) texts.push_back({r->b, r->a});
    return texts;
}
