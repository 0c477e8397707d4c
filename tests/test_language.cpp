// The languages' tables: every text there, drawable, the legend's keys marked.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "demo/labels.h"
#include "demo/language.h"
#include "screen/accented.h"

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
                EXPECT_TRUE((b >= 32 && b <= 126 && b != '?') || Accented(b).base)
                    << code << ": caption " << id << " \"" << table << "\" has a character the face cannot draw";
            }
        }
        for (int id = 0; id < kMessageCount; ++id)
            EXPECT_NE(TableMessage(l, static_cast<MessageId>(id)), nullptr) << code << ": no MESSAGE row for line " << id;
    }
    EXPECT_EQ(FindLanguage("xx"), -1);
    EXPECT_EQ(FindLanguage("IT"), -1);
    EXPECT_EQ(FindLanguage(""), -1);
}

// The rows other programs show (the page, the menu entry, AppStream): every key the
// default language has, and AppStream's description in English's order, so that the
// generated files pair each text with its translations.
TEST(Languages, EveryTableHasThePagesTheMenusAndAppStreamsTexts) {
    const int english = FindLanguage("en");
    ASSERT_GE(english, 0);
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
            EXPECT_EQ(keys.size(), TableTexts(0, group).size()) << code << ": " << group << " rows the default lacks";
        }
        std::string order, want;
        for (const TableText& t : TableTexts(l, "APPSTREAM")) order += std::string(t.key) + " ";
        for (const TableText& t : TableTexts(english, "APPSTREAM")) want += std::string(t.key) + " ";
        EXPECT_EQ(order, want) << code << ": AppStream's rows";
        // The generated files take these texts as they are: no escapes, no markup where
        // none is meant (the page's help paragraphs are HTML, and only they).
        for (const char* group : {"PAGE", "DESKTOP", "APPSTREAM"})
            for (const TableText& t : TableTexts(l, group)) {
                const bool html = std::strncmp(t.key, "help_", 5) == 0 && std::strcmp(t.key, "help_title") != 0;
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
            EXPECT_NE(text.find(e.key), std::string::npos) << LanguageCode(l) << ": \"" << text << "\" lacks " << e.key;
            EXPECT_EQ(text.find('_'), text.rfind('_')) << LanguageCode(l) << ": \"" << text << "\" marks two keys";
        }
}

TEST(Languages, SelectingALanguageChangesTheCaptionsOnly) {
    const Caption before[] = {Captions[kIndexTitle], Captions[kIndexSubtitle], Captions[kEndKey]};
    ASSERT_TRUE(SelectLanguage("en"));
    EXPECT_STREQ(SelectedLanguage(), "en");
    EXPECT_STREQ(Captions[kEndKey].text, CaptionText(FindLanguage("en"), kEndKey));
    EXPECT_EQ(Captions[kEndKey].x, before[2].x);
    EXPECT_FALSE(SelectLanguage("xx"));
    EXPECT_STREQ(SelectedLanguage(), "en") << "an unknown code changes nothing";
    ASSERT_TRUE(SelectLanguage("fr"));  // its panel's first line stands higher
    EXPECT_LT(Captions[kIndexTitle].y, before[0].y);
    ASSERT_TRUE(SelectLanguage(kDefaultLanguage));
    for (int i = 0; i < 3; ++i) {
        const Caption& now = i == 0 ? Captions[kIndexTitle] : i == 1 ? Captions[kIndexSubtitle] : Captions[kEndKey];
        EXPECT_EQ(now.y, before[i].y) << i;
        EXPECT_STREQ(now.text, before[i].text) << i;
    }
}

TEST(Languages, MessagesFillTheirPlacesOnce) {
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
    struct Case { const char* utf8; const char* latin1; } cases[] = {
        {"ÁNGULO", "\xC1NGULO"}, {"degrés", "degr\xE9s"}, {"ÜÖÄß", "\xDC\xD6\xC4\xDF"},
        {"€ x", "? x"}, {"\xC3", "?"}, {"ok", "ok"},
    };
    for (const Case& c : cases) {
        char latin1[64], back[64];
        Utf8ToLatin1(c.utf8, latin1, sizeof latin1);
        EXPECT_STREQ(latin1, c.latin1) << c.utf8;
        if (std::strchr(c.latin1, '?')) continue;
        Latin1ToUtf8(latin1, static_cast<int>(std::strlen(latin1)), back, sizeof back);
        EXPECT_STREQ(back, c.utf8);
    }
}

}  // namespace
