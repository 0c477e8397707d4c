// The languages' tables: every text there, drawable, the legend's keys marked.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "demo/demo_state.h"
#include "demo/labels.h"
#include "demo/language.h"
#include "demo/media.h"
#include "screen/accented.h"
#include "screen/panel.h"
#include "tests/test_support.h"
#include "tools/display_image.h"

namespace {

TEST(Languages, EveryTableHasEveryTextAndOnlyDrawableCharacters) {
    ASSERT_STREQ(LanguageCode(0), kDefaultLanguage);
    std::set<std::string> codes;
    for (int l = 0; l < LanguageCount(); ++l) {
        const std::string code = LanguageCode(l);
        EXPECT_TRUE(codes.insert(code).second) << "two tables for " << code;
        EXPECT_EQ(FindLanguage(code.c_str()), l) << code;
        for (int id = 0; id < kCaptionCount; ++id) {
            const char* table = TableCaption(l, static_cast<CaptionId>(id));
            ASSERT_NE(table, nullptr) << code << ": no CAPTION row for caption " << id;
            EXPECT_GT(std::strlen(table), 0u) << code << ": caption " << id << " is empty";
            // Each character a letter of the face or an accented one: nothing becomes '?'.
            for (const char* c = CaptionText(l, static_cast<CaptionId>(id)); *c; ++c) {
                const unsigned char b = static_cast<unsigned char>(*c);
                EXPECT_TRUE((b >= 32 && b <= 126 && b != '?') || Accented(b).base || b == 0xDF)
                    << code << ": caption " << id << " \"" << table << "\" has a character the face cannot draw";
            }
        }
        // The panel's texts, as its face draws them; a soft hyphen marks where the panel
        // may break a word.
        std::vector<std::pair<std::string, const char*>> panel;
        for (int id = 0; id < kLabelCount; ++id)
            panel.push_back({"PANEL row " + std::to_string(id), TablePanelText(l, static_cast<PanelLabel>(id))});
        for (int id = 0; id < kMediumCount; ++id) panel.push_back({"MEDIUM row " + std::to_string(id), TableMediumName(l, id)});
        for (int id = 0; id < kCriticalPhraseCount; ++id)
            panel.push_back({"CRITICAL row " + std::to_string(id), TableCriticalPhrase(l, static_cast<CriticalPhraseId>(id))});
        for (const auto& [row, text] : panel) {
            ASSERT_NE(text, nullptr) << code << ": no " << row;
            EXPECT_GT(std::strlen(text), 0u) << code << ": " << row << " is empty";
            char latin1[256];
            Utf8ToLatin1(text, latin1, sizeof latin1);
            for (const char* c = latin1; *c; ++c) {
                const unsigned char b = static_cast<unsigned char>(*c);
                EXPECT_TRUE((b >= 32 && b <= 126 && b != '?') || Accented(b).base || b == 0xDF || b == 0xB0 || b == 0xAD)
                    << code << ": " << row << " \"" << text << "\" has a character the face cannot draw";
            }
        }
        EXPECT_NE(std::string(TableCriticalPhrase(l, kCriticalAngle)).find("%1"), std::string::npos)
            << code << ": the critical angle's phrase has no place for the angle";
        for (int id = 0; id < kMessageCount; ++id)
            EXPECT_NE(TableMessage(l, static_cast<MessageId>(id)), nullptr) << code << ": no MESSAGE row for line " << id;
    }
    EXPECT_EQ(FindLanguage("xx"), -1);
    EXPECT_EQ(FindLanguage(""), -1);
    EXPECT_EQ(FindLanguage(nullptr), -1);
    // In any letter case, as the palettes' names: ASCII only, no dotless or dotted i.
    EXPECT_EQ(FindLanguage("IT"), 0);
    EXPECT_EQ(FindLanguage("En"), FindLanguage("en"));
    EXPECT_EQ(FindLanguage("\xC4\xB0T"), -1);
    EXPECT_EQ(FindLanguage("en "), -1);
}

// The rows other programs show (the page, the menu entry, AppStream): every key the
// default language has, and AppStream's description in English's order, so that the
// generated files pair each text with its translations.
TEST(Languages, EveryTableHasThePagesTheMenusAndAppStreamsTexts) {
    // AppStream's rows are compared with English and not with language 0, so English is looked up
    // by its code.
    const int english = FindLanguage("en");
    ASSERT_GE(english, 0);
    // With an empty group in the default language the comparisons below would have little or
    // nothing to compare, so the test stops here.
    for (const char* group : {"PAGE", "DESKTOP", "APPSTREAM"}) ASSERT_FALSE(TableTexts(0, group).empty()) << group;
    for (int l = 0; l < LanguageCount(); ++l) {
        const std::string code = LanguageCode(l);
        for (const char* group : {"PAGE", "DESKTOP"}) {
            std::set<std::string> keys;
            for (const TableText& t : TableTexts(l, group)) {
                EXPECT_TRUE(keys.insert(t.key).second) << code << ": two " << group << " rows " << t.key;
                EXPECT_GT(std::strlen(t.text), 0u) << code << ": " << group << " " << t.key << " is empty";
            }
            for (const TableText& t : TableTexts(0, group))
                EXPECT_EQ(keys.count(t.key), 1u) << code << ": no " << group << " row " << t.key;
            // The keys are already known to be unique and to include the default's, so an equal
            // count proves that the two sets are the same. One extra row makes this fail.
            EXPECT_EQ(keys.size(), TableTexts(0, group).size()) << code << ": " << group << " rows the default lacks";
        }
        // The keys are joined in table order, so a swapped, repeated or lacking row changes the
        // string. A set would lose the order and the repeats.
        std::string order, want;
        for (const TableText& t : TableTexts(l, "APPSTREAM")) order += std::string(t.key) + " ";
        for (const TableText& t : TableTexts(english, "APPSTREAM")) want += std::string(t.key) + " ";
        EXPECT_EQ(order, want) << code << ": AppStream's rows";
        // The generated files take these texts as they are: no escapes, no markup where
        // none is meant (the page's help paragraphs are HTML, and only they).
        for (const char* group : {"PAGE", "DESKTOP", "APPSTREAM"})
            for (const TableText& t : TableTexts(l, group)) {
                // Every key beginning with "help_" holds a paragraph in HTML, except "help_title",
                // which is plain text.
                const bool html = std::strncmp(t.key, "help_", 5) == 0 && std::strcmp(t.key, "help_title") != 0;
                // strpbrk returns the first forbidden character, or null when there is none. HTML
                // rows may hold <, > and &, but a backslash or a line break is refused in both
                // kinds.
                EXPECT_EQ(std::strpbrk(t.text, html ? "\\\n" : "<>&\\\n"), nullptr)
                    << code << ": " << group << " " << t.key << " \"" << t.text << "\"";
            }
    }
}

TEST(Languages, TheLegendMarksTheProgramsKeysInEveryLanguage) {
    // The keys are the program's: each entry shows its key followed by the underscore,
    // once, as the Italian "N_ormale" does.
    struct Entry { CaptionId id; const char* key; } entries[] = {
        {kNormalKey, "N_"}, {kProjectionsKey, "P_"}, {kEndKey, "U_"},
    };
    for (int l = 0; l < LanguageCount(); ++l)
        for (const Entry& e : entries) {
            const std::string text = CaptionText(l, e.id);
            // The key's letter must stand right before the underscore, because the program's keys
            // stay N, P and U whatever the language.
            EXPECT_NE(text.find(e.key), std::string::npos) << LanguageCode(l) << ": \"" << text << "\" lacks " << e.key;
            // The first and the last underscore are the same one only when there is just one, so
            // this catches a second marked key.
            EXPECT_EQ(text.find('_'), text.rfind('_')) << LanguageCode(l) << ": \"" << text << "\" marks two keys";
        }
}

TEST(Languages, SelectingALanguageChangesTheCaptionsOnly) {
    const Caption before[] = {CaptionOf(kIndexTitle), CaptionOf(kIndexSubtitle), CaptionOf(kEndKey)};
    ASSERT_TRUE(SelectLanguage("en"));
    EXPECT_STREQ(SelectedLanguage(), "en");
    EXPECT_STREQ(CaptionOf(kEndKey).text, CaptionText(FindLanguage("en"), kEndKey));
    EXPECT_EQ(CaptionOf(kEndKey).x, before[2].x);
    EXPECT_FALSE(SelectLanguage("xx"));
    EXPECT_STREQ(SelectedLanguage(), "en") << "an unknown code changes nothing";
    ASSERT_TRUE(SelectLanguage("fr"));  // its panel's first line stands higher
    EXPECT_LT(CaptionOf(kIndexTitle).y, before[0].y);
    ASSERT_TRUE(SelectLanguage(kDefaultLanguage));
    for (int i = 0; i < 3; ++i) {
        const Caption& now = i == 0 ? CaptionOf(kIndexTitle) : i == 1 ? CaptionOf(kIndexSubtitle) : CaptionOf(kEndKey);
        EXPECT_EQ(now.y, before[i].y) << i;
        EXPECT_STREQ(now.text, before[i].text) << i;
    }
}

// The picture and the panel as they stand, on a 16:9 output, and what the panel shows.
struct Shown {
    std::vector<uint8_t> screen;
    std::vector<uint32_t> display;
    std::string critical;
};

Shown Now() {
    Shown s{ScreenCopy(), {}, ShownPanelView().critical};
    RenderDisplayImage(1280, 720, &s.display);
    return s;
}

// A language chosen in the panel, before or after the keys, gives the picture and the
// panel of a start in that language brought to the same state, and keeps the state.
TEST(Languages, ChosenWhileRunningEqualsStartingInIt) {
    // The start, a few angles with the projections or the normal, an index changed by the arrows,
    // and chosen media at the critical angle, so that a switch is tried on different pictures.
    const char* states[] = {"", "left*30 P", "left*40 N", "up*49 right*89", "medium:vetro:aria critical"};
    for (int l = 0; l < LanguageCount(); ++l) {
        const std::string code = LanguageCode(l);
        // From every other language: the default, and the one before it in the table.
        const std::string from[] = {kDefaultLanguage, LanguageCode((l + LanguageCount() - 1) % LanguageCount())};
        for (const char* keys : states) {
            ASSERT_TRUE(SelectLanguage(code.c_str()));
            RunScript(keys);
            // The reference is taken with the language selected before the script runs, and it has
            // to be kept because the runs below replace the state and the picture.
            const Shown started = Now();
            const double incidence = Demo.Incidence, index = Demo.Index;
            for (const std::string& first : from)
                for (const bool before : {false, true}) {
                    ASSERT_TRUE(SelectLanguage(first.c_str()));
                    // Both orders are tried. For "de" and "left*30 P" they are "lang:de left*30
                    // P", where the keys draw in the new language, and "left*30 P lang:de", where
                    // a finished picture has to be redrawn.
                    const std::string script = before ? "lang:" + code + " " + keys : std::string(keys) + " lang:" + code;
                    const std::string what = code + " from " + first + ": \"" + script + "\"";
                    RunScript(script);
                    EXPECT_STREQ(SelectedLanguage(), code.c_str()) << what;
                    // Exact equality is meant: the same steps give the same doubles, and a switch
                    // of language must not touch them.
                    EXPECT_EQ(Demo.Incidence, incidence) << what;
                    EXPECT_EQ(Demo.Index, index) << what;
                    const Shown switched = Now();
                    EXPECT_EQ(switched.critical, started.critical) << what;
                    // Compared inside EXPECT_TRUE, so that a failure names the script and doesn't
                    // print the pixels.
                    EXPECT_TRUE(switched.screen == started.screen) << what << ": the picture differs";
                    EXPECT_TRUE(switched.display == started.display) << what << ": the output with the panel differs";
                }
        }
    }
    SelectLanguage(kDefaultLanguage);
}

TEST(Languages, MessagesFillTheirPlacesOnce) {
    // A null code and an unknown one both give the English text. The argument '%2' must come out
    // unchanged, which shows that text put into a place isn't searched for places again.
    struct Case { const char* code; MessageId id; const char* a1; const char* a2; const char* expected; } cases[] = {
        {nullptr, kUnknownPalette, "'sepia'", "classic, projector, paper",
         "unknown palette 'sepia'; the palettes are classic, projector, paper"},
        {"xx", kUnknownOption, "'%2'", "", "unknown option '%2'"},
        {"de", kUnknownOption, "'--x'", "", "unbekannte Option '--x'"},
        {"it", kUnknownLanguage, "'xx'", "it, de", "lingua sconosciuta 'xx'; le lingue sono it, de"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Message(c.code, c.id, c.a1, c.a2), c.expected) << (c.code ? c.code : "(none)") << " line " << c.id;
}

TEST(Languages, Latin1RoundTrip) {
    // A character outside Latin-1 becomes a single '?', so the three bytes of the euro sign give
    // one. A lone lead byte, cut off from the rest of its character, gives '?' too.
    struct Case { const char* utf8; const char* latin1; } cases[] = {
        {"ÁNGULO", "\xC1NGULO"}, {"degrés", "degr\xE9s"}, {"ÜÖÄß", "\xDC\xD6\xC4\xDF"},
        {"€ x", "? x"}, {"\xC3", "?"}, {"ok", "ok"},
    };
    for (const Case& c : cases) {
        char latin1[64], back[64];
        Utf8ToLatin1(c.utf8, latin1, sizeof latin1);
        EXPECT_STREQ(latin1, c.latin1) << c.utf8;
        // A '?' no longer tells which character it replaced, so those cases can't be turned back
        // and only the first direction is checked.
        if (std::strchr(c.latin1, '?')) continue;
        Latin1ToUtf8(latin1, static_cast<int>(std::strlen(latin1)), back, sizeof back);
        EXPECT_STREQ(back, c.utf8);
    }
}

}  // namespace
