// The state in words: what the live region and the voice say after a key script.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/headless_script.h"
#include "demo/language.h"
#include "demo/state_words.h"
#include "tests/test_support.h"

namespace {

struct LanguageScope {
    explicit LanguageScope(const char* code) { SelectLanguage(code); }
    ~LanguageScope() { SelectLanguage(kDefaultLanguage); }
};

TEST(StateWords, SayWhatThePictureShows) {
    struct Row {
        const char* language;
        const char* keys;
        const char* said;
    } rows[] = {
        {"it", "", "incidenza 0 gradi, rifrazione 0 gradi, indice 0.600"},
        {"it", "left*30", "incidenza 30 gradi, rifrazione 56 gradi, indice 0.600"},
        {"it", "medium:acqua:aria", "incidenza 0 gradi, rifrazione 0 gradi, indice 0.752, da acqua ad aria"},
        {"it", "medium:vetro:aria critical right*5", "incidenza 36 gradi, rifrazione 62 gradi, indice 0.667, da vetro ad aria"},
        {"it", "medium:aria:vetro left*10", "incidenza 10 gradi, rifrazione 7 gradi, indice 1.500, da aria a vetro"},
        {"en", "medium:acqua:aria", "incidence 0 degrees, refraction 0 degrees, index 0.752, from water to air"},
        // Under total reflection the outgoing ray is the reflected one.
        {"en", "left*40 N", "incidence 40 degrees, total internal reflection, reflection 40 degrees, index 0.600"},
        {"de", "medium:vetro:aria critical right*5", "Einfallswinkel 36 Grad, Brechungswinkel 62 Grad, Brechungsindex 0.667, von Glas in Luft"},
    };
    for (const Row& row : rows) {
        LanguageScope scope(row.language);
        RunScript(row.keys);
        EXPECT_EQ(StateInWords(), row.said) << row.language << " \"" << row.keys << "\"";
    }
}

// The start and the end of total reflection are said once each, as they happen.
TEST(StateWords, TotalReflectionIsSaidAsItBeginsAndEnds) {
    LanguageScope scope("it");
    bool was = false;
    RunScript("left*30");
    EXPECT_EQ(TotalReflectionChange(&was), nullptr);
    RunScript("left*40");
    const char* now = TotalReflectionChange(&was);
    EXPECT_STREQ(now ? now : "(nothing)", "riflessione totale");
    EXPECT_TRUE(was);
    EXPECT_EQ(TotalReflectionChange(&was), nullptr);
    RunScript("left*20");
    now = TotalReflectionChange(&was);
    EXPECT_STREQ(now ? now : "(nothing)", "di nuovo rifrazione");
    EXPECT_FALSE(was);
}

// The device is given the start, each change once, and the start of total reflection
// ahead of the state it begins in.
TEST(StateWords, TheDeviceIsGivenEachChangeOnce) {
    LanguageScope scope("it");
    RunScript("medium:vetro:aria critical left N right");
    const std::vector<GivenWords>& given = WordsGiven();
    ASSERT_GE(given.size(), 5u);
    EXPECT_EQ(given.front().text, "incidenza 0 gradi, rifrazione 0 gradi, indice 0.600");
    // The critical control steps one degree a command: each step is a state of its own,
    // which the device says only once the steps stop. N changes no word.
    std::string last;
    for (size_t i = given.size() - 5; i < given.size(); ++i)
        last += (given[i].atOnce ? "! " : "") + given[i].text + "\n";
    EXPECT_EQ(last,
              "incidenza 41 gradi, rifrazione 80 gradi, indice 0.667, da vetro ad aria\n"
              "! riflessione totale\n"
              "incidenza 42 gradi, riflessione totale, riflessione 42 gradi, indice 0.667, da vetro ad aria\n"
              "! di nuovo rifrazione\n"
              "incidenza 41 gradi, rifrazione 80 gradi, indice 0.667, da vetro ad aria\n");
    for (size_t i = 1; i < given.size(); ++i) {
        if (!given[i].atOnce && !given[i - 1].atOnce) {
            EXPECT_NE(given[i].text, given[i - 1].text) << "entry " << i;
        }
    }
}

}  // namespace
