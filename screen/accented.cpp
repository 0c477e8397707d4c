/*
 * Splits Latin-1 letters into base and mark through one constant table serving both cases, and
 * converts text between UTF-8 and Latin-1 in a single pass each way. The functions share no
 * mutable state and can be called in any order. Both converters write nothing when size is 0 or
 * less, and otherwise keep room for the terminator.
 */
#include "screen/accented.h"

namespace {

// 0xC0..0xDF by their marks; 0xE0..0xFF are the same letters in lowercase.
constexpr AccentedLetter kUpper[32] = {
    {'A', kGrave}, {'A', kAcute}, {'A', kCircumflex}, {'A', kTilde}, {'A', kDiaeresis}, {0, kNoMark},  // Å
    {0, kNoMark},  // Æ
    {'C', kCedilla}, {'E', kGrave}, {'E', kAcute}, {'E', kCircumflex}, {'E', kDiaeresis},
    {'I', kGrave}, {'I', kAcute}, {'I', kCircumflex}, {'I', kDiaeresis},
    {0, kNoMark},  // Ð
    {'N', kTilde}, {'O', kGrave}, {'O', kAcute}, {'O', kCircumflex}, {'O', kTilde}, {'O', kDiaeresis},
    {0, kNoMark}, {0, kNoMark},  // × Ø
    {'U', kGrave}, {'U', kAcute}, {'U', kCircumflex}, {'U', kDiaeresis}, {'Y', kAcute},
    {0, kNoMark}, {0, kNoMark},  // Þ ß
};

}  // namespace

AccentedLetter Accented(unsigned char c) {
    // Answered before the table, because its slot there (31) belongs to ß and is empty.
    if (c == 0xFF) return {'y', kDiaeresis};
    if (c < 0xC0 || c == 0xF7) return {0, kNoMark};  // ÷
    // Both cases fold onto one slot: 0xE9 gives 41 & 31 = 9, E acute, lowered below to e.
    const AccentedLetter a = kUpper[(c - 0xC0) & 31];
    if (c < 0xE0 || a.base == 0) return c < 0xE0 ? a : AccentedLetter{0, kNoMark};
    return {static_cast<char>(a.base - 'A' + 'a'), a.mark};
}

int Utf8ToLatin1(const char* utf8, char* out, int size) {
    int n = 0;
    if (size <= 0) return 0;
    const unsigned char* s = reinterpret_cast<const unsigned char*>(utf8);
    while (*s && n + 1 < size) {
        unsigned char c = *s++;
        if (c >= 0x80) {
            // Two bytes 110000xx 10xxxxxx are U+0080..U+00FF; anything else is not Latin-1.
            if ((c == 0xC2 || c == 0xC3) && (*s & 0xC0) == 0x80) {
                // For example, 0xC3 0xA9 gives 0xC0 | 0x29 = 0xE9.
                c = static_cast<unsigned char>(((c & 3) << 6) | (*s++ & 0x3F));
            } else {
                while ((*s & 0xC0) == 0x80) ++s;
                // The continuation bytes are already skipped, so a longer sequence yields one '?',
                // not one per byte.
                c = '?';
            }
        }
        out[n++] = static_cast<char>(c);
    }
    out[n] = 0;
    return n;
}

int Latin1ToUtf8(const char* latin1, int n, char* out, int size) {
    int m = 0;
    if (size <= 0) return 0;
    for (int i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(latin1[i]);
        const int need = c < 0x80 ? 1 : 2;
        // Tested before writing, so no character is split: 0xE9 needs size 3 at m = 0.
        if (m + need + 1 > size) break;
        if (c < 0x80) {
            out[m++] = static_cast<char>(c);
        } else {
            out[m++] = static_cast<char>(0xC0 | (c >> 6));
            out[m++] = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    out[m] = 0;
    return m;
}
