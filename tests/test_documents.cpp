// The documents quote the screen: every word of the legend and of the teacher's panel
// that a manual page, a Windows text or the page's help names is a word its language's
// table gives the screen (or the default language's, which every document may name).
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "demo/labels.h"
#include "demo/language.h"
#include "demo/media.h"
#include "screen/panel.h"
#include "tests/test_support.h"

namespace {

// A text as the documents write it: without the soft hyphens where the panel may break
// a word, the typographic apostrophe as the straight one.
std::string Plain(std::string s) {
    for (const std::string& from : {std::string("\xC2\xAD"), std::string("\xE2\x80\x99")}) {
        const std::string to = from == "\xC2\xAD" ? "" : "'";
        for (size_t at; (at = s.find(from)) != std::string::npos;) s.replace(at, from.size(), to);
    }
    return s;
}

std::string Trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\xC2\xA0"), b = s.find_last_not_of(" \t\xC2\xA0");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// The words of the legend in one language: its entries, and the halves of its arrows'
// captions, each a button ("Sinistra" and "Destra").
std::set<std::string> LegendWords(int language) {
    std::set<std::string> words;
    for (CaptionId id : {kKeysTitle, kNormalKey, kProjectionsKey, kEndKey, kLeftRightKeys, kUpDownKeys}) {
        const std::string text = TableCaption(language, id);
        words.insert(text);
        if (id != kLeftRightKeys && id != kUpDownKeys) continue;
        const size_t dash = text.find('-');
        words.insert(text.substr(0, dash));
        words.insert(text.substr(dash + 1));
    }
    return words;
}

// The panel's words in one language: its titles and buttons, the media, and what it
// says of the critical angle (its words before the angle).
std::set<std::string> PanelWords(int language) {
    std::set<std::string> words;
    for (int id = 0; id < kLabelCount; ++id) words.insert(Plain(PanelText(language, static_cast<PanelLabel>(id))));
    for (int m = 0; m < kMediumCount; ++m) words.insert(Plain(MediumName(language, m)));
    for (int id = 0; id < kCriticalPhraseCount; ++id) {
        const std::string phrase = Plain(CriticalPhrase(language, static_cast<CriticalPhraseId>(id)));
        words.insert(Trim(phrase.substr(0, phrase.find("%1"))));
    }
    return words;
}

// The words a document in that language may name: its own language's and the default's.
std::set<std::string> Allowed(int language, std::set<std::string> (*words)(int)) {
    std::set<std::string> all = words(language), fallback = words(0);
    all.insert(fallback.begin(), fallback.end());
    return all;
}

std::vector<std::string> ReadLines(const std::string& relative) {
    std::ifstream in(SourcePath(relative));
    EXPECT_TRUE(in.good()) << relative;
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The bold text of a roff line: all of .B's words, the first argument of .BR; "" for
// another line.
std::string Bold(const std::string& line) {
    if (line.rfind(".B ", 0) == 0) return Trim(line.substr(3));
    if (line.rfind(".BR ", 0) != 0) return "";
    const std::string rest = Trim(line.substr(4));
    if (!rest.empty() && rest[0] == '"') return rest.substr(1, rest.find('"', 1) - 1);
    return rest.substr(0, rest.find(' '));
}

std::string ManPage(int language) {
    const std::string code = LanguageCode(language);
    return code == "en" ? "packaging/rifrazione.1.in" : "packaging/rifrazione." + code + ".1.in";
}

// Whether a text names an entry of the legend: a key's capital marked by the underscore
// after it ("N_ormale", "Exit (U_)"), which no variable (WAYLAND_DISPLAY) has.
bool NamesAnEntry(const std::string& text) {
    static const std::regex entry("[A-Z]_([a-z\x80-\xFF]|\\))");
    return std::regex_search(text, entry);
}

// A key (N), an option (\-\-lang=de) or the board keys' tag: bold, but no word of the screen.
bool KeyOrOption(const std::string& bold) {
    return bold.size() == 1 || bold.rfind("\\-", 0) == 0 || bold.find("\\(la") != std::string::npos;
}

// The manual pages name the legend's buttons in the paragraph about the legend (the one
// that names an entry, "N_ormale"), the panel's controls in the tags and the bold words
// of the section that holds the board keys' tag, and the media with their indices.
TEST(Documents, TheManualPagesNameTheScreensWords) {
    for (int language = 0; language < LanguageCount(); ++language) {
        const std::string page = ManPage(language);
        const std::set<std::string> legend = Allowed(language, LegendWords), panel = Allowed(language, PanelWords);
        const std::vector<std::string> lines = ReadLines(page);
        ASSERT_FALSE(lines.empty()) << page;
        // Paragraphs (from a .TP or .PP to the next) and sections (from a .SH).
        std::vector<std::vector<size_t>> paragraphs, sections;
        for (size_t i = 0; i < lines.size(); ++i) {
            const std::string& l = lines[i];
            if (l.rfind(".SH", 0) == 0) sections.emplace_back();
            if (l.rfind(".SH", 0) == 0 || l.rfind(".TP", 0) == 0 || l.rfind(".PP", 0) == 0) paragraphs.emplace_back();
            if (!paragraphs.empty()) paragraphs.back().push_back(i);
            if (!sections.empty()) sections.back().push_back(i);
        }
        int legendParagraphs = 0;
        for (const std::vector<size_t>& p : paragraphs) {
            bool entry = false;
            for (size_t i : p) entry = entry || NamesAnEntry(Bold(lines[i]));
            if (!entry) continue;
            ++legendParagraphs;
            for (size_t k = 2; k < p.size(); ++k) {  // past .TP and its tag
                const std::string bold = Bold(lines[p[k]]);
                if (bold.empty() || KeyOrOption(bold)) continue;
                EXPECT_EQ(legend.count(bold), 1u) << page << ":" << p[k] + 1 << ": \"" << bold << "\" is no word of the legend";
            }
        }
        EXPECT_EQ(legendParagraphs, 1) << page << ": the paragraph about the legend";
        int panelSections = 0;
        for (const std::vector<size_t>& s : sections) {
            bool boardKeys = false;
            for (size_t i : s) boardKeys = boardKeys || lines[i].find("\\(la \\(ra") != std::string::npos;
            if (!boardKeys) continue;
            ++panelSections;
            std::string text;
            for (size_t k = 1; k < s.size(); ++k) {
                const std::string& l = lines[s[k]];
                const std::string bold = Bold(l);
                if (!bold.empty() && !KeyOrOption(bold)) {
                    // A tag may name two controls: "Mezzo superiore, Mezzo inferiore".
                    std::stringstream parts(bold);
                    for (std::string part; std::getline(parts, part, ',');)
                        EXPECT_EQ(panel.count(Trim(part)), 1u)
                            << page << ":" << s[k] + 1 << ": \"" << Trim(part) << "\" is no word of the panel";
                }
                if (l.empty() || l[0] != '.') text += l + " ";
            }
            // The media as "NAME (1,33)" or "NAME (1.33)", in the panel's order.
            std::vector<std::string> named;
            const std::regex medium(R"(([^,:;()]+?) \([0-9][.,][0-9][0-9]\))");
            for (auto m = std::sregex_iterator(text.begin(), text.end(), medium); m != std::sregex_iterator(); ++m)
                named.push_back(Trim((*m)[1]));
            std::vector<std::string> own, fallback;
            for (int m = 0; m < kMediumCount; ++m) own.push_back(MediumName(language, m));
            for (int m = 0; m < kMediumCount; ++m) fallback.push_back(MediumName(0, m));
            EXPECT_TRUE(named == own || named == fallback) << page << ": the media named are not the panel's: "
                                                           << ::testing::PrintToString(named);
        }
        EXPECT_EQ(panelSections, 1) << page << ": the section about the panel";
    }
}

// The quotation marks of each language, as its texts set them: English and Italian
// "…", German „…“, Spanish and French «…»; the Windows texts plain ones too.
using Marks = std::pair<std::string, std::string>;
const Marks kStraight = {"\"", "\""};

Marks LanguageMarks(const std::string& code) {
    if (code == "de") return {"\xE2\x80\x9E", "\xE2\x80\x9C"};
    if (code == "es" || code == "fr") return {"\xC2\xAB", "\xC2\xBB"};
    return {"\xE2\x80\x9C", "\xE2\x80\x9D"};
}

// The spans of text between those marks.
std::vector<std::string> Quoted(const std::string& text, const std::vector<Marks>& marks) {
    std::vector<std::string> spans;
    for (const auto& [open, close] : marks)
        for (size_t a = text.find(open); a != std::string::npos; a = text.find(open, a)) {
            const size_t b = text.find(close, a + open.size());
            if (b == std::string::npos) break;
            spans.push_back(Trim(text.substr(a + open.size(), b - a - open.size())));
            a = b + close.size();
        }
    return spans;
}

// The Windows folder's texts quote the legend's entries ("U_scita", "Exit (U_)") among
// Windows' own words: every quoted span with a key's mark is an entry of the legend.
TEST(Documents, TheWindowsTextsQuoteTheLegendsEntries) {
    const std::pair<const char*, const char*> texts[] = {
        {"LEGGIMI", "it"}, {"README", "en"}, {"LEEME", "es"}, {"LISEZMOI", "fr"}, {"LIESMICH", "de"}};
    for (const auto& [name, code] : texts) {
        const int language = FindLanguage(code);
        ASSERT_GE(language, 0) << code;
        const std::string path = std::string("packaging/windows/") + name + ".txt.in";
        std::string text;
        for (const std::string& line : ReadLines(path)) text += line + "\n";
        const std::set<std::string> legend = Allowed(language, LegendWords);
        int entries = 0;
        for (const std::string& span : Quoted(text, {kStraight, LanguageMarks(code)})) {
            if (!NamesAnEntry(span)) continue;
            ++entries;
            EXPECT_EQ(legend.count(span), 1u) << path << ": \"" << span << "\" is no entry of the legend";
        }
        EXPECT_GT(entries, 0) << path << ": names no entry of the legend";
    }
}

// The page's help quotes its own controls, the panel's and the legend's words: each is
// a word of the language's screen or of another of its page's texts.
TEST(Documents, ThePagesHelpQuotesItsOwnWords) {
    for (int language = 0; language < LanguageCount(); ++language) {
        std::set<std::string> words = LegendWords(language), panel = PanelWords(language);
        words.insert(panel.begin(), panel.end());
        const std::vector<TableText> page = TableTexts(language, "PAGE");
        for (const TableText& t : page) words.insert(Plain(t.text));
        int quoted = 0;
        for (const TableText& t : page)
            for (const std::string& span : Quoted(Plain(t.text), {LanguageMarks(LanguageCode(language))})) {
                if (span.find('%') != std::string::npos) continue;  // a place for what the bar names
                ++quoted;
                EXPECT_EQ(words.count(span), 1u) << LanguageCode(language) << ": PAGE " << t.key << " quotes \"" << span
                                                 << "\", no word of the screen or the page";
            }
        EXPECT_GT(quoted, 0) << LanguageCode(language);
    }
}

}  // namespace
