// Font fuzzer: arbitrary bytes as a Hershey font file for the stroked font's loader.
//
// Each input first has a good font loaded (built here), so every rejection is also a
// test that a bad file replaces a loaded font with none. A rejected input must leave no
// stroked font: no width, and text in font 2 drawn exactly as the bitmap font's glyphs
// at size 1, set proportionally (bitmap_font.h). An accepted input must draw any text at every size without a crash or a
// stray write (AddressSanitizer), with widths that grow with the size. The screen is
// opened on a directory without fonts, so the fallback cannot find a file to load.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "screen/bitmap_font.h"
#include "screen/graphics.h"
#include "screen/stroke_font.h"

namespace {

constexpr const char* kNoFontDir = "/nonexistent";
constexpr int kPixels = ScreenWidth * ScreenHeight;

std::string GoodFont;
std::string AllPrintable;  // 32..126, then codes the font has no glyph for
std::string AllAccented;  // the accented letters, drawn from the face's glyphs and marks

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "fuzz_font: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

// 95 one-stroke glyphs: a horizontal bar from -4 to 4, bounds -4..4.
std::string MakeGoodFont() {
    std::string font;
    char record[32];
    for (int i = 0; i < 95; ++i) {
        std::snprintf(record, sizeof record, "%5d%3dNVNRVR\n", 2000 + i, 3);
        font += record;
    }
    return font;
}

void FreshScreen() {
    CloseGraph();
    if (OpenGraph(kDriverEga, kModeEgaHigh, kNoFontDir) != 0) Fail("the headless screen did not open");
}

struct PixelCount {
    int lit;    // pixels not 0
    int stray;  // pixels neither 0 nor the given colour
};

// Scans run several times per input, so they are kept out of the instrumentation,
// whose per-byte checks would cost more than the code under test.
__attribute__((no_sanitize("address", "coverage"))) PixelCount CountPixels(const uint8_t* p, int color) {
    PixelCount n{0, 0};
    for (int i = 0; i < kPixels; ++i) {
        n.lit += p[i] != 0;
        n.stray += p[i] != 0 && p[i] != color;
    }
    return n;
}

void DrawOnFreshScreen(int font, int size, int x, int y, const char* s) {
    FreshScreen();
    SetDrawColor(15);
    SetTextStyle(font, kHorizDir, size);
    DrawText(x, y, s);
}

void CheckRejected() {
    if (StrokeTextWidth("M", 1, 4) != 0 || StrokeTextWidth(AllPrintable.data(), AllPrintable.size(), 10) != 0)
        Fail("a rejected font still gives text a width");
    // Text placed so its 8 x 8 cells cross the left and top edges and run off the right.
    const int places[][2] = {{100, 200}, {-3, -2}, {600, 345}};
    static uint8_t fallback[kPixels];
    constexpr const char* kText = "Aj|~ M";
    for (const auto& at : places) {
        DrawOnFreshScreen(kFontSmall, 5, at[0], at[1], kText);
        std::memcpy(fallback, ScreenPixels(), kPixels);
        // The same glyphs one by one in font 0, each where the proportional setting puts it.
        FreshScreen();
        SetDrawColor(15);
        SetTextStyle(kFontBitmap, kHorizDir, 1);
        int pen = at[0];
        for (const char* c = kText; *c; ++c) {
            const BitmapCell cell = ProportionalCell(static_cast<unsigned char>(*c));
            const char one[2] = {*c, 0};
            DrawText(pen - cell.left, at[1], one);
            pen += cell.advance;
        }
        if (std::memcmp(fallback, ScreenPixels(), kPixels) != 0)
            Fail("after a rejected font, font 2 is not drawn as the 8 x 8 bitmap font's glyphs");
        if (at[0] == 100 && CountPixels(fallback, 15).lit == 0) Fail("after a rejected font, font 2 draws nothing");
    }
}

void CheckAccepted() {
    int lastWidth = 0;
    for (int size = 1; size <= 10; ++size) {
        const int width = StrokeTextWidth(AllPrintable.data(), AllPrintable.size(), size);
        // From size 4 up a text is never narrower at a larger size. Below it a glyph's
        // advance can be narrower than its ink and the clear column after it, so the
        // clear columns set the width, and their rounding may give a pixel less at the
        // next size (a font of one-point glyphs does: 195 pixels at size 1, 194 at 2).
        if (size > 4 && width < lastWidth) Fail("text is narrower at a larger size");
        lastWidth = width;
        FreshScreen();
        SetDrawColor(14);
        SetTextStyle(kFontSmall, kHorizDir, size);
        DrawText(0, 0, AllPrintable.c_str());
        DrawText(-700, 400, AllPrintable.c_str());
        DrawText(320, 175, "Il raggio rifratto: 41.8 gradi");
        DrawStrokeText(-2000000000, 2000000000, AllPrintable.data(), AllPrintable.size(), size);
        // Marks sized for legibility may widen a tiny face's letters more at one size
        // than at the next: the accented letters are only drawn, anywhere.
        DrawText(0, 300, AllAccented.c_str());
        DrawText(-50, -5, AllAccented.c_str());
        DrawStrokeText(2000000000, -2000000000, AllAccented.data(), AllAccented.size(), size);
        if (CountPixels(ScreenPixels(), 14).stray != 0)
            Fail("stroked text wrote a colour other than the drawing colour");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (access(kStrokeFontFile, F_OK) == 0) {
        std::fprintf(stderr, "fuzz_font: run me in a directory without %s: the fallback would load it\n",
                     kStrokeFontFile);
        std::exit(2);
    }
    GoodFont = MakeGoodFont();
    for (int c = 32; c <= 126; ++c) AllPrintable += static_cast<char>(c);
    AllPrintable += "\t\x7f\x80\xd7";  // × has no glyph
    for (int c = 0xC0; c <= 0xFF; ++c) AllAccented += static_cast<char>(c);
    if (!LoadStrokeFontData(GoodFont.data(), GoodFont.size())) Fail("the built-in good font is rejected");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!LoadStrokeFontData(GoodFont.data(), GoodFont.size())) Fail("the built-in good font is rejected");
    // libFuzzer hands over exactly size bytes, so AddressSanitizer sees any read past them.
    if (LoadStrokeFontData(reinterpret_cast<const char*>(data), size))
        CheckAccepted();
    else
        CheckRejected();
    return 0;
}
