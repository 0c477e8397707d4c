// palette.h: the shades of the 16 colour numbers. The picture is drawn in colour
// numbers; a palette only says how each number looks, so every palette shows the same
// picture, pixel for pixel, in other shades.
//
// Usage:
//     PaletteId id;
//     if (!FindPalette(name, &id)) ...   // not one of PaletteNames or ItalianPaletteNames
//     SelectPalette(id);                 // before the screen is shown
//     ShownPalette()[kYellow]            // 0xRRGGBB of colour number 14
//
// classic is the standard EGA palette, the default. projector and paper are made for
// a projector in a lit room (dark background) and for print and slides (white): their
// captions stand out 4.5 : 1 from the background and their lines 3 : 1 from the media
// by the WCAG 2 contrast formula (tests/test_palettes.cpp measures it on the picture).
#pragma once

#include <cstdint>

#include "screen/graphics.h"

enum PaletteId { kClassicPalette, kProjectorPalette, kPaperPalette, kPaletteCount };

// The palettes as 0xRRGGBB, in colour-number order.
extern const uint32_t Palettes[kPaletteCount][ColorCount];

// The lesson view's own shades (lesson.h), chosen with each palette: every line and text
// of it stands at least 3 : 1 from the medium it lies on, and on paper the dashed lines
// differ from each other by their pattern.
struct LessonShades {
    uint32_t critical;                  // the critical ray, its grazing ray and its text, in the upper medium
    uint32_t criticalBelow;             // its text where the upper medium has no room for it
    uint32_t normalAbove, normalBelow;  // the dashed normal in each medium
    uint32_t textAbove, textBelow;      // the media's names in each
};

extern const LessonShades LessonPalettes[kPaletteCount];

// The teacher's panel's shades (panel.h), chosen with each palette, on the picture's
// background: every word and every control's border at least 4.5 : 1 from what lies
// under it.
struct PanelShades {
    uint32_t text;              // the words on a button's face and the titles; the keyboard's ring
    uint32_t border;            // a button's frame
    uint32_t litFace, litText;  // a button that is on: its face and its words
    uint32_t off;               // the words of a control that does nothing now
};

extern const PanelShades PanelPalettes[kPaletteCount];

// Each palette's name, as the command lines and the page take it: "classic", ...
extern const char* const PaletteNames[kPaletteCount];

// The same in Italian, as the page's "Colori" control calls them: "classici", ...
extern const char* const ItalianPaletteNames[kPaletteCount];

const char* PaletteNameList();
// The names, in order, parted by ", ": "classic, projector, paper".

const char* ItalianPaletteNameList();
// The Italian names, in order, parted by ", ": "classici, proiettore, carta".

bool SameLetters(const char* a, const char* b);
// Whether a and b are one name in any letter case, as the command lines take names (the
// palettes', the languages' codes): ASCII letters only, nothing around them.

bool FindPalette(const char* name, PaletteId* id);
// True, with *id, when name is one of PaletteNames or ItalianPaletteNames in any
// letter case (ASCII letters only; nothing around it).

void SelectPalette(PaletteId id);
// Shows the colour numbers in palette id from now on; the devices show it at their
// next present, whole.

PaletteId SelectedPalette();
// The palette shown: classic until SelectPalette.

const uint32_t* ShownPalette();
// The shown palette's 16 shades.
