// Texts on the screen: the stroked font (stroke_font.cpp, drawn with lines) when it can
// be loaded, the built-in bitmap font otherwise.
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "screen/accented.h"
#include "screen/bitmap_font.h"
#include "screen/graphics.h"
#include "screen/screen_state.h"
#include "screen/font_places.h"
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

// The bitmap glyph that draws c: an accented letter's base letter.
unsigned char BitmapCode(char c) {
    const char base = Accented(static_cast<unsigned char>(c)).base;
    return static_cast<unsigned char>(base ? base : c);
}

// How a text in the bitmap font sets its glyphs: 8-pixel cells (font 0), or
// proportionally (ProportionalCell), as font 2 stands in for the stroked font without it,
// so that its texts keep about the stroked face's widths and no word runs into the next text.
BitmapCell Cell(char c, bool proportional) {
    return proportional ? ProportionalCell(BitmapCode(c)) : BitmapCell{0, 8};
}

long long BitmapTextWidth(const char* s, size_t n, int scale, bool proportional) {
    long long width = 0;
    for (size_t k = 0; k < n; ++k) width += static_cast<long long>(Cell(s[k], proportional).advance) * scale;
    return width;
}

// Bitmap glyphs at an integer scale: each set bit becomes a scale x scale block. An
// accented letter is drawn as its base letter.
void DrawBitmapText(int x, int y, const char* s, size_t n, int scale, bool proportional) {
    ++TheScreen.writes;
    const long long right = x + BitmapTextWidth(s, n, scale, proportional) - 1;
    if (n > 0 && right >= 0 && x < ScreenWidth)
        MarkDrawn(x, y, static_cast<int>(right < ScreenWidth ? right : ScreenWidth - 1), y + 8 * scale - 1);
    long long pen = x;
    for (size_t k = 0; k < n; ++k) {
        const uint8_t* rows = BitmapGlyph(BitmapCode(s[k]));
        const BitmapCell cell = Cell(s[k], proportional);
        const long long gx = pen - static_cast<long long>(cell.left) * scale;
        pen += static_cast<long long>(cell.advance) * scale;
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

// The last drawing of each of a few texts (hashed on its place, size and characters):
// its colour, its ink's bounds (those of its strokes' end points), and changeCount just
// after it, with the font it was drawn in. Drawing it again in that colour while no
// pixel in those bounds has changed since writes its colour over pixels that hold it
// already: it changes no pixel, and the line walk records no box for it (its ink lies
// on the screen). The legend and the captions are drawn so on every key.
struct StandingText {
    bool valid;
    int x, y, size, color;
    unsigned long count, fontLoads;
    int x0, y0, x1, y1;
    size_t n;
    char s[kMaxTextLength];
};

constexpr int kStandingTexts = 64;
StandingText Standing[kStandingTexts];

StandingText& StandingSlot(int x, int y, int size, const char* s, size_t n) {
    uint32_t h = 2166136261u;  // FNV-1a
    const auto mix = [&h](uint32_t v) { h = (h ^ v) * 16777619u; };
    mix(static_cast<uint32_t>(x)), mix(static_cast<uint32_t>(y)), mix(static_cast<uint32_t>(size));
    for (size_t k = 0; k < n; ++k) mix(static_cast<unsigned char>(s[k]));
    return Standing[h % kStandingTexts];
}

bool Stands(const StandingText& t, int x, int y, int size, const char* s, size_t n) {
    return t.valid && t.x == x && t.y == y && t.size == size && t.color == TheScreen.color && t.n == n &&
           t.fontLoads == StrokeFontLoads() && std::memcmp(t.s, s, n) == 0 &&
           ScreenUnchangedSince(t.count, t.x0, t.y0, t.x1, t.y1);
}

void DrawStrokeTextOnce(int x, int y, const char* s, size_t n, int size) {
    ScreenState& st = TheScreen;
    StandingText& t = StandingSlot(x, y, size, s, n);
    if (!st.redrawStandingTexts && Stands(t, x, y, size, s, n)) {
        ++st.writes;  // as the text's strokes would, the line drawn before it is not repeated
        return;
    }
    st.lineX0 = st.lineY0 = LLONG_MAX;
    st.lineX1 = st.lineY1 = LLONG_MIN;
    DrawStrokeText(x, y, s, n, size);
    t.valid = st.lineX0 >= 0 && st.lineY0 >= 0 && st.lineX1 < ScreenWidth && st.lineY1 < ScreenHeight;
    if (!t.valid) return;
    t = {true, x, y, size, st.color, st.changeCount, StrokeFontLoads(), static_cast<int>(st.lineX0),
         static_cast<int>(st.lineY0), static_cast<int>(st.lineX1), static_cast<int>(st.lineY1), n, {}};
    std::memcpy(t.s, s, n);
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
        DrawStrokeTextOnce(x, y, s, n, TheScreen.textSize);
        return;
    }
    const bool bitmap = TheScreen.textFont == kFontBitmap;
    DrawBitmapText(x, y, s, n, bitmap ? TheScreen.textSize : 1, !bitmap);
}

ScreenRect TextBox(int x, int y, const char* s) { return TextBoxIn(TheScreen.textFont, TheScreen.textSize, x, y, s); }

ScreenRect TextBoxIn(int font, int size, int x, int y, const char* s) {
    size = size < 1 ? 1 : size > 10 ? 10 : size;
    const size_t n = s ? strnlen(s, kMaxTextLength) : 0;
    if (font == kFontSmall && StrokeFontReady(TheScreen.driverDir.c_str()))
        return {x, y, StrokeTextWidth(s, n, size), StrokeTextDepth(size)};
    const bool bitmap = font == kFontBitmap;
    const int scale = bitmap ? size : 1;
    return {x, y, static_cast<int>(BitmapTextWidth(s, n, scale, !bitmap)), 8 * scale};
}
