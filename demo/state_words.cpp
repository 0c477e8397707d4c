#include "demo/state_words.h"

#include <cmath>

#include "demo/demo_state.h"
#include "demo/labels.h"
#include "demo/language.h"
#include "demo/media.h"
#include "maths/number_text.h"

namespace {

std::string Number(double v, int decimals) {
    char text[32];
    FormatNumber(v, 0, decimals, text, sizeof text);
    return text;
}

bool StartsWithVowel(const char* utf8) {
    const unsigned char c = static_cast<unsigned char>(utf8[0]);
    // ASCII vowels, and the accented letters of Latin-1 (two bytes from 0xC3).
    return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u' || c == 'A' || c == 'E' || c == 'I' || c == 'O' ||
           c == 'U' || c == 0xC3;
}

}  // namespace

std::string StateInWords() {
    const int language = SelectedLanguageIndex();
    std::string said = FillPlaces(Words(language, kWordsIncidence), Number(std::fabs(Demo.Incidence), Readouts[kIncidenceDegrees].decimals));
    if (Demo.TotalReflection) {
        said += std::string(", ") + Words(language, kWordsTotalReflection) + ", " +
                FillPlaces(Words(language, kWordsReflection), Number(std::fabs(Demo.Outgoing), Readouts[kOutgoingDegrees].decimals));
    } else {
        said += ", " + FillPlaces(Words(language, kWordsRefraction), Number(std::fabs(Demo.Outgoing), Readouts[kOutgoingDegrees].decimals));
    }
    said += ", " + FillPlaces(Words(language, kWordsIndex), Number(Demo.Index, Readouts[kIndexValue].decimals));
    if (Demo.Upper >= 0 && Demo.Lower >= 0 && Demo.Upper < kMediumCount && Demo.Lower < kMediumCount) {
        const char* lower = MediumName(language, Demo.Lower);
        said += ", " + FillPlaces(Words(language, StartsWithVowel(lower) ? kWordsMediaVowel : kWordsMedia),
                                  MediumName(language, Demo.Upper), lower);
    }
    return said;
}

const char* TotalReflectionChange(bool* wasTotal) {
    if (Demo.TotalReflection == *wasTotal) return nullptr;
    *wasTotal = Demo.TotalReflection;
    return Words(SelectedLanguageIndex(), *wasTotal ? kWordsTotalReflection : kWordsRefractionAgain);
}
