#include "screen/palette.h"
#include "screen/present.h"

#include <string>

// Colour numbers that the picture does not use keep their standard shades.
const uint32_t Palettes[kPaletteCount][ColorCount] = {
    // classic: the standard EGA palette.
    {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
     0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF},
    // projector: media dark enough for every line to stand out on them, a light grey
    // ring, boundary and normal, a brighter red legend whose lit toggles are nearly
    // white.
    {0x000000, 0x123C9C, 0x0F5E26, 0x00AAAA, 0xF02828, 0xAA00AA, 0xAA5500, 0xAAAAAA,
     0xB8B8B8, 0x5555FF, 0x55FF55, 0x5CF2FF, 0xFFEBEB, 0xFF55FF, 0xFFF04D, 0xFFFFFF},
    // paper: white, the media light tints of blue and green, the incident ray amber
    // and the outgoing one near black (the white ray of the dark picture), the lit
    // toggles dark red. Printed in grey it still reads: the blue 16 units of CIE L*
    // darker than the green, and the ring, boundary and normal a dark grey that lies
    // 17 units from the outgoing ray's near black and from the amber, as far as their
    // 3 : 1 against the media and each other leaves room for.
    {0xFFFFFF, 0xA9C3F5, 0xE2F6D8, 0x00AAAA, 0xD63C3C, 0xAA00AA, 0xAA5500, 0xAAAAAA,
     0x404040, 0x5555FF, 0x55FF55, 0x00687A, 0x5A0000, 0xFF55FF, 0x9C5700, 0x1C1C1C},
};

const LessonShades LessonPalettes[kPaletteCount] = {
    // classic: on the dark blue, light cyan and light grey; on the green, only black
    // or white stand out 3 : 1, and black leaves white to the rays.
    {0x55FFFF, 0x000000, 0xAAAAAA, 0x000000, 0xFFFFFF, 0x000000},
    // projector: both media dark.
    {0x5CF2FF, 0x5CF2FF, 0xB8B8B8, 0xB8B8B8, 0xFFFFFF, 0xFFFFFF},
    // paper: both media light tints; the critical ray darker than the amber incident one,
    // so that the two stay apart printed in grey; the dashed normal the picture's.
    {0x004D5C, 0x004D5C, 0x404040, 0x404040, 0x1C1C1C, 0x1C1C1C},
};

// The borders are a mid grey, as far from the words' shade as from the background's, so
// that the keyboard's ring (drawn in the words' shade over a border) changes every pixel
// of it 3 : 1 or more.
const PanelShades PanelPalettes[kPaletteCount] = {
    // classic: white words, the lit buttons the captions' light cyan with black words.
    {0xFFFFFF, 0x8A8A8A, 0x55FFFF, 0x000000, 0x8A8A8A},
    // projector: the same, the words of an idle control the picture's light grey.
    {0xFFFFFF, 0x8A8A8A, 0x5CF2FF, 0x000000, 0xB8B8B8},
    // paper: near-black words, the lit buttons the index's teal with white words.
    {0x1C1C1C, 0x707070, 0x00687A, 0xFFFFFF, 0x6E6E6E},
};

const char* const PaletteNames[kPaletteCount] = {"classic", "projector", "paper"};
const char* const ItalianPaletteNames[kPaletteCount] = {"classici", "proiettore", "carta"};

namespace {

PaletteId Shown = kClassicPalette;

std::string JoinNames(const char* const* names) {
    std::string s;
    for (int i = 0; i < kPaletteCount; ++i) s += std::string(i ? ", " : "") + names[i];
    return s;
}

}  // namespace

// ASCII case folding only: the names are ASCII, and a locale's rules (a Turkish
// dotless i) must not make "CLASSICI" another word.
bool SameLetters(const char* a, const char* b) {
    for (;; ++a, ++b) {
        const char x = *a >= 'A' && *a <= 'Z' ? static_cast<char>(*a - 'A' + 'a') : *a;
        const char y = *b >= 'A' && *b <= 'Z' ? static_cast<char>(*b - 'A' + 'a') : *b;
        if (x != y) return false;
        if (x == '\0') return true;
    }
}

const char* PaletteNameList() {
    static const std::string list = JoinNames(PaletteNames);
    return list.c_str();
}

const char* ItalianPaletteNameList() {
    static const std::string list = JoinNames(ItalianPaletteNames);
    return list.c_str();
}

bool FindPalette(const char* name, PaletteId* id) {
    for (int i = 0; name != nullptr && i < kPaletteCount; ++i) {
        if (SameLetters(name, PaletteNames[i]) || SameLetters(name, ItalianPaletteNames[i])) {
            *id = static_cast<PaletteId>(i);
            return true;
        }
    }
    return false;
}

void SelectPalette(PaletteId id) {
    if (id < 0 || id >= kPaletteCount || id == Shown) return;
    Shown = id;
    // Every pixel looks different now: the next present is a whole one.
    MarkWholeScreenChanged();
}

PaletteId SelectedPalette() { return Shown; }

const uint32_t* ShownPalette() { return Palettes[Shown]; }
