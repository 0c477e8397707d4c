// Texts on the screen: the stroked font (stroke_font.cpp, drawn with lines) when it can
// be loaded, the built-in bitmap font otherwise.
#include <cstdio>
#include <cstring>

#include "screen/accented.h"
#include "screen/bitmap_font.h"
#include "screen/graphics.h"
#include "screen/screen_state.h"
#include "screen/stroke_font.h"

namespace {

constexpr int kMaxTextLength = 255;

// The text in UTF-8, as a terminal shows it.
void TraceText(int x, int y, const char* s, size_t n) {
    std::printf("text %d %d %d %d %d \"", x, y, TheScreen.textFont, TheScreen.textSize, TheScreen.color);
    char utf8[2 * kMaxTextLength + 1];
    std::fwrite(utf8, 1, static_cast<size_t>(Latin1ToUtf8(s, static_cast<int>(n), utf8, sizeof utf8)), stdout);
    std::printf("\"\n");
}

// Bitmap glyphs at an integer scale: each set bit becomes a scale x scale block. An
// accented letter is drawn as its base letter.
void DrawBitmapText(int x, int y, const char* s, size_t n, int scale) {
    ++TheScreen.writes;
    const long long right = x + static_cast<long long>(n) * 8 * scale - 1;
    if (n > 0 && right >= 0 && x < ScreenWidth)
        MarkDrawn(x, y, static_cast<int>(right < ScreenWidth ? right : ScreenWidth - 1), y + 8 * scale - 1);
    for (size_t k = 0; k < n; ++k) {
        const unsigned char c = static_cast<unsigned char>(s[k]);
        const char base = Accented(c).base;
        const uint8_t* rows = BitmapGlyph(base ? static_cast<unsigned char>(base) : c);
        const long long gx = x + static_cast<long long>(k) * 8 * scale;
        if (gx >= ScreenWidth) break;
        for (int r = 0; r < 8; ++r) {
            for (int c = 0; c < 8; ++c) {
                if (!(rows[r] & (0x80 >> c))) continue;
                for (int dy = 0; dy < scale; ++dy) {
                    const long long py = y + static_cast<long long>(r) * scale + dy;
                    if (py < 0 || py >= ScreenHeight) continue;
                    for (int dx = 0; dx < scale; ++dx) {
                        const long long px = gx + static_cast<long long>(c) * scale + dx;
                        if (px >= 0 && px < ScreenWidth)
                            TheScreen.pixels[py * ScreenWidth + px] = static_cast<uint8_t>(TheScreen.color);
                    }
                }
            }
        }
    }
}

}  // namespace

void SetTextStyle(int font, int, int size) {
    TheScreen.textFont = font;
    TheScreen.textSize = size < 1 ? 1 : size > 10 ? 10 : size;
}

void DrawText(int x, int y, const char* s) {
    if (!s) return;
    const size_t n = strnlen(s, kMaxTextLength);
    if (TheScreen.trace) TraceText(x, y, s, n);
    TheScreen.changed = true;
    if (TheScreen.textFont == kFontSmall && StrokeFontReady(TheScreen.driverDir.c_str())) {
        DrawStrokeText(x, y, s, n, TheScreen.textSize);
        return;
    }
    DrawBitmapText(x, y, s, n, TheScreen.textFont == kFontBitmap ? TheScreen.textSize : 1);
}

ScreenRect TextBox(int x, int y, const char* s) {
    const size_t n = s ? strnlen(s, kMaxTextLength) : 0;
    if (TheScreen.textFont == kFontSmall && StrokeFontReady(TheScreen.driverDir.c_str()))
        return {x, y, StrokeTextWidth(s, n, TheScreen.textSize), StrokeTextDepth(TheScreen.textSize)};
    const int scale = TheScreen.textFont == kFontBitmap ? TheScreen.textSize : 1;
    return {x, y, static_cast<int>(n) * 8 * scale, 8 * scale};
}
