#include "screen/screen_rgb.h"

#include <cstring>

#include "screen/graphics.h"
#include "screen/palette.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define RIFRA_SSSE3 1
#endif

namespace {

// Runs before every present, over 224,000 pixels: a table lookup per pixel, with
// eight colour numbers read in one load.
void ConvertScalar(const uint32_t lut[ColorCount], uint32_t* out, int pitchPixels) {
    const uint8_t* src = ScreenPixels();
    for (int y = 0; y < ScreenHeight; ++y) {
        uint32_t* row = out + static_cast<long>(y) * pitchPixels;
        const uint8_t* s = src + y * ScreenWidth;
        static_assert(ScreenWidth % 8 == 0, "rows are whole words");
        for (int x = 0; x < ScreenWidth; x += 8) {
            uint8_t c[8];
            std::memcpy(c, s + x, sizeof c);
            for (int j = 0; j < 8; ++j) row[x + j] = lut[c[j] & 15];
        }
    }
}

#ifdef RIFRA_SSSE3
// Sixteen pixels per step: PSHUFB looks up all sixteen colour numbers at once in a
// 16-entry table of each channel, and byte and word interleaves put blue, green, red
// and a zero byte together into 0x00RRGGBB (little-endian). About three times the
// speed of the scalar loop.
__attribute__((target("ssse3"))) void ConvertSsse3(const uint32_t lut[ColorCount], uint32_t* out,
                                                   int pitchPixels) {
    alignas(16) uint8_t blue[ColorCount], green[ColorCount], red[ColorCount];
    for (int i = 0; i < ColorCount; ++i) {
        blue[i] = static_cast<uint8_t>(lut[i]);
        green[i] = static_cast<uint8_t>(lut[i] >> 8);
        red[i] = static_cast<uint8_t>(lut[i] >> 16);
    }
    const __m128i tableB = _mm_load_si128(reinterpret_cast<const __m128i*>(blue));
    const __m128i tableG = _mm_load_si128(reinterpret_cast<const __m128i*>(green));
    const __m128i tableR = _mm_load_si128(reinterpret_cast<const __m128i*>(red));
    const __m128i low4 = _mm_set1_epi8(15);
    const __m128i zero = _mm_setzero_si128();
    const uint8_t* src = ScreenPixels();
    for (int y = 0; y < ScreenHeight; ++y) {
        uint32_t* row = out + static_cast<long>(y) * pitchPixels;
        const uint8_t* s = src + y * ScreenWidth;
        static_assert(ScreenWidth % 16 == 0, "rows are whole vectors");
        for (int x = 0; x < ScreenWidth; x += 16) {
            const __m128i c = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x)), low4);
            const __m128i b = _mm_shuffle_epi8(tableB, c);
            const __m128i g = _mm_shuffle_epi8(tableG, c);
            const __m128i r = _mm_shuffle_epi8(tableR, c);
            const __m128i bgLow = _mm_unpacklo_epi8(b, g), bgHigh = _mm_unpackhi_epi8(b, g);
            const __m128i r0Low = _mm_unpacklo_epi8(r, zero), r0High = _mm_unpackhi_epi8(r, zero);
            __m128i* o = reinterpret_cast<__m128i*>(row + x);
            _mm_storeu_si128(o, _mm_unpacklo_epi16(bgLow, r0Low));
            _mm_storeu_si128(o + 1, _mm_unpackhi_epi16(bgLow, r0Low));
            _mm_storeu_si128(o + 2, _mm_unpacklo_epi16(bgHigh, r0High));
            _mm_storeu_si128(o + 3, _mm_unpackhi_epi16(bgHigh, r0High));
        }
    }
}
#endif

// The shown colour of each colour number, 0x00RRGGBB: number 0 is the background's.
void ShownColours(uint32_t lut[ColorCount]) {
    const uint32_t* shades = ShownPalette();
    for (int i = 0; i < ColorCount; ++i) lut[i] = shades[i];
    lut[0] = shades[Background() & 15];
}

}  // namespace

void ScreenToRgba(const ScreenRect& rect, uint32_t* out, int pitchPixels) {
    uint32_t lut[ColorCount];
    ShownColours(lut);
    for (uint32_t& c : lut) c = 0xFF000000u | (c & 0xFFu) << 16 | (c & 0xFF00u) | (c >> 16 & 0xFFu);
    // Two pixels a lookup: the bytes of every pair of colour numbers, the first pixel's
    // at the lower address (little-endian), made again only when a shade changed.
    static uint32_t pairsOf[ColorCount] = {};
    static uint64_t pairs[ColorCount * ColorCount];
    if (std::memcmp(pairsOf, lut, sizeof lut) != 0) {
        std::memcpy(pairsOf, lut, sizeof lut);
        for (int i = 0; i < ColorCount * ColorCount; ++i)
            pairs[i] = lut[i & 15] | static_cast<uint64_t>(lut[i >> 4]) << 32;
    }
    const uint8_t* src = ScreenPixels();
    for (int y = rect.y; y < rect.y + rect.h; ++y) {
        const uint8_t* s = src + y * ScreenWidth;
        uint32_t* row = out + static_cast<long>(y) * pitchPixels;
        int x = rect.x;
        for (; x + 2 <= rect.x + rect.w; x += 2) {
            const uint64_t two = pairs[(s[x] & 15) | (s[x + 1] & 15) << 4];
            std::memcpy(row + x, &two, sizeof two);
        }
        if (x < rect.x + rect.w) row[x] = lut[s[x] & 15];
    }
}

void ScreenToXrgb(uint32_t* out, int pitchPixels) {
    uint32_t lut[ColorCount];
    ShownColours(lut);
#ifdef RIFRA_SSSE3
    if (__builtin_cpu_supports("ssse3")) {
        ConvertSsse3(lut, out, pitchPixels);
        return;
    }
#endif
    ConvertScalar(lut, out, pitchPixels);
}
