// media.h: the media the panel offers, with the refractive indices of school textbooks.
//
// The one table of them: the name a token gives, the index. Choosing an
// upper and a lower medium sets the relative index to lower / upper (update.h).
#pragma once

#include <string>

enum MediumId { kNoMedium = -1, kAria, kAcqua, kGhiaccio, kAlcol, kPlexiglas, kVetro, kDiamante, kMediumCount };

// The names the panel shows, in each language, are the languages' tables' (language.h).
struct Medium {
    const char* token;  // lower case, no spaces or accents: "alcol"
    double index;       // refractive index, to two decimals
};

extern const Medium Media[kMediumCount];

bool FindMedium(const std::string& token, int* id);
// True, with *id, when token is one of the media's token names, exactly.

double RelativeIndex(int upper, int lower);
// Media[lower].index / Media[upper].index. Precondition: both are media.

const char* MediumTokenList();
// The token names in table order, parted by ", ", for error messages.
