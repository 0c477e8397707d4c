// state_words.h: the state in words, in the language spoken (language.h), for whoever
// cannot see the picture: what the page's live region and the program's voice say.
//
// Usage (before a wait for input):
//     const std::string said = StateInWords();          // "incidenza 30 gradi, rifrazione 42 gradi, ..."
//     if (const char* now = TotalReflectionChange(&was)) ...   // said at once: "riflessione totale"
#pragma once

#include <string>

std::string StateInWords();
// The incidence (whole degrees), the refraction angle (whole degrees) or, under total
// reflection, "riflessione totale" and the reflection angle, the index as the picture
// writes it, and the media when the panel names them, parted by ", ":
// "incidenza 30 gradi, rifrazione 42 gradi, indice 0.752, da acqua ad aria".

const char* TotalReflectionChange(bool* wasTotal);
// The words for a start or an end of total reflection since *wasTotal ("riflessione
// totale", "di nuovo rifrazione"), *wasTotal brought up to date; nullptr when nothing
// began or ended.
