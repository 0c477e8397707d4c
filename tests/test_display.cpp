// The screen as a display shows it: the picture's place, the enlargement, and the
// parts a device draws again after a change.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "screen/display_scaler.h"
#include "demo/program.h"
#include "screen/graphics.h"
#include "screen/graphics_switches.h"
#include "screen/present.h"
#include "backends/headless_script.h"
#include "keys/input.h"
#include "tests/test_support.h"
#include "tools/key_tokens.h"
#include "screen/palette.h"

namespace {

std::vector<uint32_t> Whole(int w, int h) {
    DisplayLayout layout;
    LayOutDisplay(w, h, &layout);
    std::vector<uint32_t> out(static_cast<size_t>(w) * h, 0xDEADBEEF);
    DrawDisplay(layout, WholeScreen(), out.data(), w, nullptr);
    return out;
}

TEST(Display, PictureIsTheLargestCentredFourByThree) {
    struct Case { int outW, outH, x, y, w, h; } cases[] = {
        {1280, 960, 0, 0, 1280, 960}, {1280, 1024, 0, 32, 1280, 960}, {1920, 1080, 240, 0, 1440, 1080},
        {3840, 2160, 480, 0, 2880, 2160}, {640, 480, 0, 0, 640, 480}, {1000, 100, 433, 0, 133, 100},
        {1, 1, 0, 0, 1, 0}, {0, 500, 0, 0, 0, 0}, {500, -1, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        int x, y, w, h;
        DisplayRect(c.outW, c.outH, &x, &y, &w, &h);
        EXPECT_EQ(std::vector<int>({x, y, w, h}), std::vector<int>({c.x, c.y, c.w, c.h}))
            << c.outW << "x" << c.outH;
    }
}

TEST(Display, WholeFactorsAreNearestNeighbour) {
    // 1280 x 1050 would be 2 x 3: across, the 1280 columns are exactly two per pixel;
    // down, 960 rows of a 1050-row picture blend neighbouring rows.
    RunScript("left*30");
    const std::vector<uint32_t> out = Whole(1280, 960);
    const uint8_t* screen = ScreenPixels();
    int blended = 0;
    for (int y = 0; y < 960; ++y)
        for (int x = 0; x < 1280; x += 2) {
            ASSERT_EQ(out[static_cast<size_t>(y) * 1280 + x], out[static_cast<size_t>(y) * 1280 + x + 1]) << x << "," << y;
        }
    // Every output pixel is a screen colour or a mix of the two rows it lies between.
    for (int y = 0; y < 960; ++y) {
        const double s = (y + 0.5) * 1050 / 960 - 0.5;
        const int r0 = static_cast<int>(s < 0 ? 0 : s) / 3, r1 = std::min(349, (static_cast<int>(s < 0 ? 0 : s) + 1) / 3);
        for (int x = 0; x < 640; ++x) {
            const uint32_t got = out[static_cast<size_t>(y) * 1280 + 2 * x];
            const uint32_t a = Palettes[kClassicPalette][screen[r0 * 640 + x]], b = Palettes[kClassicPalette][screen[r1 * 640 + x]];
            if (got == a || got == b) continue;
            ++blended;
            for (int shift = 0; shift <= 16; shift += 8) {
                const int ca = (a >> shift) & 255, cb = (b >> shift) & 255, cg = (got >> shift) & 255;
                ASSERT_TRUE(cg >= std::min(ca, cb) && cg <= std::max(ca, cb)) << x << "," << y;
            }
        }
    }
    EXPECT_GT(blended, 0) << "the reduction to 960 rows blends rows";
}

TEST(Display, BlackAroundThePicture) {
    RunScript("");
    const std::vector<uint32_t> out = Whole(1920, 1080);
    for (int y = 0; y < 1080; ++y)
        for (int x : {0, 100, 239, 1680, 1919}) ASSERT_EQ(out[static_cast<size_t>(y) * 1920 + x], 0u) << x << "," << y;
    EXPECT_NE(out[540 * 1920 + 960], 0u) << "the picture in the middle";
}

// More keys on the picture as it stands, as the program reads them after start-up.
void Press(const std::string& tokens) {
    ClearKeyScript();
    std::istringstream in(tokens);
    std::string token;
    while (in >> token) {
        KeyToken t;
        std::string error;
        ASSERT_TRUE(ParseKeyToken(token, &t, &error)) << error;
        AppendToken(t);
    }
    try {
        CommandLoop();
    } catch (const KeyReadStop&) {
    }
}

// What a device that draws only what changed shows after each of a run of keys,
// against the whole picture drawn afresh.
TEST(Display, DrawingWhatChangedGivesTheWholePicture) {
    struct Size { int w, h; } sizes[] = {{1280, 960}, {1920, 1080}, {800, 1280}, {333, 250}};
    for (const Size& size : sizes) {
        DisplayLayout layout;
        LayOutDisplay(size.w, size.h, &layout);
        std::vector<uint32_t> shown(static_cast<size_t>(size.w) * size.h, 0);
        RunScript("");
        DrawDisplay(layout, WholeScreen(), shown.data(), size.w, nullptr);
        MarkPresented();
        for (const char* keys : {"left", "left*29", "P", "left*7 N", "down*3", "right*60 P up*9", "N right"}) {
            Press(keys);
            ScreenRect changed[kMaxChangedRects];
            const int n = ChangedRects(changed, kMaxChangedRects);
            ASSERT_GT(n, 0) << keys;
            for (int i = 0; i < n; ++i) DrawDisplay(layout, changed[i], shown.data(), size.w, nullptr);
            MarkPresented();
            ASSERT_EQ(shown, Whole(size.w, size.h)) << "after " << keys << " at " << size.w << "x" << size.h;
        }
    }
}

// A pointer at the centre of any output pixel lands on a screen pixel that the output
// pixel is drawn from, on both axes, at sizes where the scaler enlarges, reduces and
// blends; the bars lie off the picture.
TEST(Display, APointedPixelIsOneThePixelShows) {
    struct Size { int w, h; } sizes[] = {{1280, 1024}, {1920, 1080}, {3840, 2160}, {800, 1280}, {641, 480}, {333, 250}};
    for (const Size& size : sizes) {
        DisplayLayout l;
        LayOutDisplay(size.w, size.h, &l);
        for (int c = 0; c < l.w; ++c) {
            double x, y;
            OutputToScreen(l, l.x + c + 0.5, l.y + 0.5, &x, &y);
            const int column = static_cast<int>(std::floor(x));
            ASSERT_TRUE(column == l.col0[c] || column == l.col1[c])
                << size.w << "x" << size.h << ", output column " << c << " drawn from " << l.col0[c] << " and "
                << l.col1[c] << ", pointed at " << x;
        }
        for (int r = 0; r < l.h; ++r) {
            double x, y;
            OutputToScreen(l, l.x + 0.5, l.y + r + 0.5, &x, &y);
            const int row = static_cast<int>(std::floor(y));
            ASSERT_TRUE(row == l.row0[r] || row == l.row1[r])
                << size.w << "x" << size.h << ", output row " << r << " drawn from " << l.row0[r] << " and "
                << l.row1[r] << ", pointed at " << y;
        }
        if (l.x == 0 && l.y == 0) continue;  // no bars
        double x, y;
        OutputToScreen(l, 0.5, 0.5, &x, &y);
        EXPECT_TRUE(x < 0 || y < 0) << size.w << "x" << size.h << ": the top left corner lies on a bar";
        OutputToScreen(l, size.w - 0.5, size.h - 0.5, &x, &y);
        EXPECT_TRUE(x > ScreenWidth || y > ScreenHeight) << size.w << "x" << size.h << ": so does the bottom right";
    }
}

// Every output pixel of the picture is the mix its layout gives of its four screen
// samples, each channel rounded ((a * (256 - w) + b * w + 128) / 256, across and then
// down), in the shown palette with colour 0 in the background's shade: on a screen of
// random colours (every pair of colours side by side), at sizes whose columns are
// mixed by table look-up and sizes whose are not, with the palette and the background
// changed between the pictures, drawn whole and by random rectangles.
TEST(Display, EveryOutputPixelMixesItsSamples) {
    RunScript("");
    std::mt19937 random(23);
    for (int y = 0; y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x) PutPixel(x, y, static_cast<int>(random() % ColorCount));
    const auto mix = [](uint32_t a, uint32_t b, int w) {
        uint32_t m = 0;
        for (int shift = 0; shift <= 16; shift += 8)
            m |= ((((a >> shift) & 255) * (256 - w) + ((b >> shift) & 255) * w + 128) / 256) << shift;
        return m;
    };
    struct Case { int w, h; PaletteId palette; int background; bool pairs; } cases[] = {
        {1366, 768, kClassicPalette, 0, true},  {1366, 768, kPaperPalette, 0, true}, {1366, 768, kPaperPalette, 4, true},
        {1920, 1080, kProjectorPalette, 0, true}, {1000, 700, kClassicPalette, 1, false}, {3840, 2160, kClassicPalette, 0, false},
        {1280, 960, kPaperPalette, 0, true},
    };
    for (const Case& c : cases) {
        SelectPalette(c.palette);
        SetBackground(c.background);
        DisplayLayout l;
        LayOutDisplayIn(c.w, c.h, ScreenRect{c.w / 8, 0, c.w - c.w / 8, c.h}, &l);
        EXPECT_EQ(!l.colPair.empty(), c.pairs) << c.w << "x" << c.h << ": the columns mixed by look-up";
        uint32_t shade[ColorCount];
        for (int i = 0; i < ColorCount; ++i) shade[i] = ShownPalette()[i == 0 ? c.background : i];
        const uint8_t* screen = ScreenPixels();
        const auto across = [&](int row, int col) {
            return mix(shade[screen[row * ScreenWidth + l.col0[col]]], shade[screen[row * ScreenWidth + l.col1[col]]],
                       l.colWeight[col]);
        };
        for (bool whole : {true, false}) {
            std::vector<uint32_t> out(static_cast<size_t>(c.w) * c.h, 0xDEADBEEF);
            if (whole) {
                DrawDisplay(l, WholeScreen(), out.data(), c.w, nullptr);
            } else {
                // Small rectangles first, as a key's are, until every pixel is drawn.
                for (int i = 0; i < 200; ++i) {
                    const int x = static_cast<int>(random() % ScreenWidth), y = static_cast<int>(random() % ScreenHeight);
                    DrawDisplay(l, ScreenRect{x, y, 1 + static_cast<int>(random() % 24), 1 + static_cast<int>(random() % 12)},
                                out.data(), c.w, nullptr);
                }
                for (int y = 0; y < ScreenHeight; y += 50) DrawDisplay(l, ScreenRect{0, y, ScreenWidth, 50}, out.data(), c.w, nullptr);
            }
            int wrong = 0;
            for (int j = 0; j < l.h && wrong < 3; ++j)
                for (int i = 0; i < l.w && wrong < 3; ++i) {
                    const uint32_t want = mix(across(l.row0[j], i), across(l.row1[j], i), l.rowWeight[j]);
                    const uint32_t got = out[static_cast<size_t>(l.y + j) * c.w + l.x + i];
                    if (got == want) continue;
                    ++wrong;
                    ADD_FAILURE() << c.w << "x" << c.h << " in palette " << c.palette << " on background " << c.background
                                  << (whole ? ", whole" : ", by rectangles") << ": output (" << i << ", " << j << ") is "
                                  << std::hex << got << ", expected " << want << std::dec;
                }
        }
    }
    SelectPalette(kClassicPalette);
    SetBackground(0);
}

// Every changed pixel inside one of the rectangles.
void ExpectCovered(const std::vector<std::pair<int, int>>& changed, const ScreenRect* rects, int n, const char* what) {
    for (auto [x, y] : changed) {
        bool inside = false;
        for (int i = 0; i < n; ++i)
            inside = inside || (x >= rects[i].x && x < rects[i].x + rects[i].w && y >= rects[i].y && y < rects[i].y + rects[i].h);
        ASSERT_TRUE(inside) << what << ": " << x << "," << y << " in none of " << n << " rectangles";
    }
}

TEST(Display, ChangedRectsHoldWhatChangedAndLittleElse) {
    RunScript("");
    ScreenRect rects[kMaxChangedRects];
    EXPECT_EQ(ChangedRects(rects, kMaxChangedRects), 1) << "nothing shown yet: the whole screen";
    MarkPresented();
    EXPECT_EQ(ChangedRects(rects, kMaxChangedRects), 0);
    PutPixel(100, 20, kWhite);
    ASSERT_EQ(ChangedRects(rects, kMaxChangedRects), 1);
    EXPECT_EQ(std::vector<int>({rects[0].x, rects[0].y, rects[0].w, rects[0].h}), std::vector<int>({100, 20, 1, 1}));
    MarkPresented();
    // Drawn again as it stands: nothing to send.
    PutPixel(100, 20, kWhite);
    SetDrawColor(GetPixel(50, 300));
    DrawLine(10, 300, 90, 300);
    SetDrawColor(kWhite);
    EXPECT_EQ(ChangedRects(rects, kMaxChangedRects), 0) << "pixels written with the colours they had";
    MarkPresented();
    // A slanted line: a chain of small boxes, not its bounds (200 x 100).
    std::vector<std::pair<int, int>> line;
    SetDrawColor(kLightMagenta);
    DrawLine(200, 100, 400, 200);
    for (int y = 0; y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x)
            if (GetPixel(x, y) == kLightMagenta) line.push_back({x, y});
    int n = ChangedRects(rects, kMaxChangedRects);
    ExpectCovered(line, rects, n, "a slanted line");
    long area = 0;
    for (int i = 0; i < n; ++i) area += static_cast<long>(rects[i].w) * rects[i].h;
    EXPECT_LE(area, 4 * static_cast<long>(line.size())) << "a line of " << line.size() << " pixels sent as " << area;
    // Random pixels, few rectangles allowed, and more boxes than are kept (the whole
    // screen compared instead).
    std::mt19937 rng(5);
    for (int max : {1, 3, 64}) {
        for (int count : {200, 5000}) {
            RunScript("");
            MarkPresented();
            std::vector<std::pair<int, int>> changed;
            for (int k = 0; k < count; ++k) {
                const int x = static_cast<int>(rng() % ScreenWidth), y = static_cast<int>(rng() % ScreenHeight);
                if (GetPixel(x, y) == kLightMagenta) continue;
                PutPixel(x, y, kLightMagenta);
                changed.push_back({x, y});
            }
            n = ChangedRects(rects, max);
            ASSERT_GE(n, 1);
            ASSERT_LE(n, max);
            const std::string what = std::to_string(count) + " pixels, at most " + std::to_string(max) + " rectangles";
            ExpectCovered(changed, rects, n, what.c_str());
        }
    }
    SetBackground(kBlue);
    ASSERT_EQ(ChangedRects(rects, kMaxChangedRects), 1) << "a new background colour: all of it";
    EXPECT_EQ(rects[0].w * rects[0].h, ScreenWidth * ScreenHeight);
}

// A run along a row is trimmed to exactly its pixels, and presented, whatever its
// place in the 8-pixel words the trim and the copy walk: starting and ending at every
// offset in a word, within one word and across several, at the screen's edges. Drawn
// (with a pixel beside each end, in its words, a row above and below), presented, and
// drawn back: each time ChangedRects must hold every pixel and reach no further.
TEST(Display, ChangedRectsTrimExactlyAtEveryOffsetInAWord) {
    struct Case {
        int x0, x1;
    };
    std::vector<Case> cases = {{0, 0}, {632, 639}, {639, 639}, {0, 639}};
    for (int a = 0; a < 8; ++a)
        for (int w : {1, 2, 7, 8, 9, 17}) cases.push_back({64 + a, 64 + a + w - 1});
    constexpr int y = 40;
    RunScript("");
    SetDrawColor(kBlack);
    for (int row = y - 1; row <= y + 1; ++row) DrawLine(0, row, ScreenWidth - 1, row);
    MarkPresented();
    ScreenRect rects[kMaxChangedRects];
    for (const Case& c : cases) {
        std::vector<std::pair<int, int>> drawn = {{c.x0, y - 1}, {c.x1, y + 1}};
        for (int x = c.x0; x <= c.x1; ++x) drawn.push_back({x, y});
        for (int colour : {kWhite, kBlack}) {
            SetDrawColor(colour);
            DrawLine(c.x0, y, c.x1, y);
            PutPixel(c.x0, y - 1, colour);
            PutPixel(c.x1, y + 1, colour);
            const int n = ChangedRects(rects, kMaxChangedRects);
            const std::string what = "the run " + std::to_string(c.x0) + ".." + std::to_string(c.x1) +
                                     (colour == kWhite ? " drawn" : " drawn back");
            ExpectCovered(drawn, rects, n, what.c_str());
            int left = ScreenWidth, right = -1, top = ScreenHeight, bottom = -1;
            for (int i = 0; i < n; ++i) {
                left = std::min(left, rects[i].x);
                right = std::max(right, rects[i].x + rects[i].w - 1);
                top = std::min(top, rects[i].y);
                bottom = std::max(bottom, rects[i].y + rects[i].h - 1);
            }
            EXPECT_EQ(std::vector<int>({left, right, top, bottom}), std::vector<int>({c.x0, c.x1, y - 1, y + 1}))
                << what << ": the bounds of " << n << " rectangles (left, right, top, bottom)";
            MarkPresented();
        }
    }
}

// The drawing's shortcuts: a text drawn again where it stands is not drawn
// (SetTextRedrawSkip), a glyph is drawn from its gathered pixels (SetGlyphPixelRuns), a
// row or column drawn again is walked only where the screen changed (SetLineRedrawSkip).
// After each step of a lesson, from the same picture presented, the screen and
// ChangedRects with each shortcut are exactly those of drawing every text's strokes and
// every line whole. The steps cross the critical angle both ways, change the index, the palette,
// the language and the media, toggle the normal and the projections, restart, and draw
// the readouts and captions over rays and each other.
void SetShortcuts(bool skip, bool runs, bool lines) {
    SetTextRedrawSkip(skip);
    SetGlyphPixelRuns(runs);
    SetLineRedrawSkip(lines);
}

struct Drawn {
    std::vector<uint8_t> screen;
    std::vector<std::vector<int>> rects;
};

std::vector<std::vector<int>> ChangedSinceMarked() {
    std::vector<std::vector<int>> out;
    ScreenRect rects[kMaxChangedRects];
    const int n = ChangedRects(rects, kMaxChangedRects);
    for (int i = 0; i < n; ++i) out.push_back({rects[i].x, rects[i].y, rects[i].w, rects[i].h});
    return out;
}

Drawn DrawnSinceMarked() {
    return {std::vector<uint8_t>(ScreenPixels(), ScreenPixels() + ScreenWidth * ScreenHeight), ChangedSinceMarked()};
}

TEST(Display, DrawingShortcutsChangeNothing) {
    struct Step { const char* name; const char* keys; };
    const Step steps[] = {
        {"a first key", "left"},
        {"towards the critical angle", "left*40"},
        {"an index below 1", "down*10"},
        {"across the critical angle", "left*12"},
        {"back across it", "right*3"},
        {"to the other side", "right*60"},
        {"the index up, reflection ends", "up*15"},
        {"normal and projections", "N P left"},
        {"both back", "N P right"},
        {"another palette", "palette:paper left"},
        {"another language", "lang:de right"},
        {"media named", "medium:acqua:aria left*5"},
        {"the critical control", "critical"},
        {"a restart", "restart left"},
        {"the first palette again", "palette:classic lang:it right*2"},
    };
    struct Shortcuts { const char* name; bool skip, runs, lines; };
    const Shortcuts shortcuts[] = {{"none", false, false, false},
                                   {"standing texts skipped", true, false, false},
                                   {"glyphs from their pixels", false, true, false},
                                   {"standing lines walked where changed", false, false, true},
                                   {"all", true, true, true}};
    std::vector<Drawn> runs[std::size(shortcuts)];
    for (size_t c = 0; c < std::size(shortcuts); ++c) {
        RunScript("");
        Press("palette:classic lang:it");
        SetShortcuts(shortcuts[c].skip, shortcuts[c].runs, shortcuts[c].lines);
        for (const Step& step : steps) {
            MarkPresented();
            Press(step.keys);
            runs[c].push_back(DrawnSinceMarked());
        }
        SetShortcuts(true, true, true);
    }
    for (size_t c = 1; c < std::size(shortcuts); ++c) {
        for (size_t k = 0; k < std::size(steps); ++k) {
            EXPECT_TRUE(runs[0][k].screen == runs[c][k].screen) << shortcuts[c].name << ", " << steps[k].name << ": the pictures differ";
            EXPECT_EQ(runs[0][k].rects, runs[c][k].rects) << shortcuts[c].name << ", " << steps[k].name << ": the rectangles differ";
            EXPECT_GT(runs[c][k].rects.size(), 0u) << steps[k].name << ": a step that changes the picture";
        }
    }
}

// Glyphs drawn from their pixels as their strokes would draw them, wherever the texts
// stand: random texts (every size, accented letters, ß) at random places, partly off
// the screen too, in few colours so that they land on themselves and on each other
// (every pixel new, none, some), and sometimes drawn again just as they were; the
// screen and ChangedRects after each (presented every fourth), with the glyphs' pixels
// and with their strokes.
TEST(Display, GlyphsFromTheirPixelsAreTheirStrokes) {
    const char letters[] = "AaBgIijl0138.,:;-()/ \xE0\xE8\xE9\xEC\xF2\xF9\xC8\xE4\xF6\xFC\xDF\xE7\xF1\xE2";
    std::vector<std::string> texts;
    std::mt19937 random(23);
    for (int i = 0; i < 60; ++i) {
        std::string t;
        for (int n = 1 + static_cast<int>(random() % 12); n > 0; --n) t += letters[random() % (sizeof letters - 1)];
        texts.push_back(t);
    }
    struct Text { int x, y, size, color; size_t text; };
    std::vector<Text> script;
    for (int i = 0; i < 4000; ++i) {
        if (i > 0 && random() % 4 == 0) {
            script.push_back(script.back());
            continue;
        }
        const int size = 1 + static_cast<int>(random() % 10);
        script.push_back({static_cast<int>(random() % 700) - 30, static_cast<int>(random() % 400) - 30, size,
                          static_cast<int>(random() % 3) * 7, random() % texts.size()});
    }
    // Each step's picture as a digest (FNV-1a) and its rectangles.
    struct Step {
        uint64_t screen;
        std::vector<std::vector<int>> rects;
        bool operator==(const Step& o) const { return screen == o.screen && rects == o.rects; }
    };
    std::vector<Step> runs[2];
    for (int on = 0; on < 2; ++on) {
        RunScript("");
        SetGlyphPixelRuns(on == 1);
        for (size_t k = 0; k < script.size(); ++k) {
            const Text& t = script[k];
            // Presented now and then, so that the drawing lands on pixels changed since too.
            if (k % 4 == 0) MarkPresented();
            SetDrawColor(t.color);
            SetTextStyle(kFontSmall, kHorizDir, t.size);
            DrawText(t.x, t.y, texts[t.text].c_str());
            uint64_t h = 14695981039346656037ull;
            for (int i = 0; i < ScreenWidth * ScreenHeight; i += 8) {
                uint64_t w;
                std::memcpy(&w, ScreenPixels() + i, sizeof w);
                h = (h ^ w) * 1099511628211ull;
            }
            runs[on].push_back({h, ChangedSinceMarked()});
        }
        SetGlyphPixelRuns(true);
    }
    int changed = 0, failed = 0;
    for (size_t k = 0; k < script.size() && failed < 5; ++k) {
        const Text& t = script[k];
        std::string shown;
        for (unsigned char ch : texts[t.text]) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", ch);
            shown += ch < 0x80 ? std::string(1, static_cast<char>(ch)) : std::string(hex);
        }
        const std::string what = "\"" + shown + "\" at (" + std::to_string(t.x) + ", " + std::to_string(t.y) +
                                 "), size " + std::to_string(t.size) + ", colour " + std::to_string(t.color) +
                                 " (step " + std::to_string(k) + ")";
        EXPECT_EQ(runs[0][k].screen, runs[1][k].screen) << what << ": the pictures differ";
        EXPECT_EQ(runs[0][k].rects, runs[1][k].rects) << what << ": the rectangles differ";
        failed += !(runs[0][k] == runs[1][k]);
        changed += !runs[1][k].rects.empty();
    }
    EXPECT_GT(changed, 1000) << "texts that changed the picture";
}

// A row or a column drawn again where it stands, in its colour, puts back a pixel taken
// out of it in any of its change cells, and ChangedRects holds that pixel and nothing
// else; drawn in another colour, or after the screen was cleared, it is drawn whole.
TEST(Display, LinesDrawnAgainPutBackWhatChangedOnThem) {
    struct Case {
        const char* name;
        int x0, y0, x1, y1;  // the line, drawn in yellow
        int px, py;          // a pixel of it turned red before it is drawn again; px < 0: none
        int again;           // the colour it is drawn in again
        bool cleared;        // the screen cleared in between
    };
    const Case cases[] = {
        {"a row, its first cell", 20, 100, 600, 100, 20, 100, kYellow, false},
        {"a row, a middle cell", 20, 100, 600, 100, 330, 100, kYellow, false},
        {"a row drawn from its right end, its last cell", 600, 100, 20, 100, 600, 100, kYellow, false},
        {"a column, its first cell", 50, 10, 50, 340, 50, 10, kYellow, false},
        {"a column, a middle cell", 50, 10, 50, 340, 50, 200, kYellow, false},
        {"a column drawn upwards, its last cell", 50, 340, 50, 10, 50, 340, kYellow, false},
        {"a row, nothing changed", 20, 100, 600, 100, -1, -1, kYellow, false},
        {"a row in another colour", 20, 100, 600, 100, -1, -1, kLightGreen, false},
        {"a column after the screen was cleared", 50, 10, 50, 340, -1, -1, kYellow, true},
    };
    for (const Case& c : cases) {
        std::vector<std::vector<int>> got[2];
        std::vector<uint8_t> screens[2];
        for (int skip = 0; skip < 2; ++skip) {
            RunScript("");
            SetLineRedrawSkip(skip == 1);
            SetDrawColor(kYellow);
            DrawLine(c.x0, c.y0, c.x1, c.y1);
            if (c.px >= 0) PutPixel(c.px, c.py, kLightRed);
            if (c.cleared) {
                ClearGraph();
                MarkPresented();
            }
            MarkPresented();
            SetDrawColor(c.again);
            DrawLine(c.x0, c.y0, c.x1, c.y1);
            got[skip] = ChangedSinceMarked();
            screens[skip] = ScreenCopy();
            SetLineRedrawSkip(true);
        }
        EXPECT_TRUE(screens[0] == screens[1]) << c.name << ": the pictures differ";
        EXPECT_EQ(got[0], got[1]) << c.name << ": the rectangles differ";
        const bool whole = c.again != kYellow || c.cleared;
        const std::vector<std::vector<int>> expected =
            whole ? std::vector<std::vector<int>>{{std::min(c.x0, c.x1), std::min(c.y0, c.y1), std::abs(c.x1 - c.x0) + 1,
                                                   std::abs(c.y1 - c.y0) + 1}}
            : c.px >= 0 ? std::vector<std::vector<int>>{{c.px, c.py, 1, 1}}
                        : std::vector<std::vector<int>>{};
        EXPECT_EQ(got[1], expected) << c.name << ": the rectangles";
        const int x = c.px >= 0 ? c.px : c.x0, y = c.px >= 0 ? c.py : c.y0;
        EXPECT_EQ(GetPixel(x, y), c.again) << c.name << ": the line's pixel at (" << x << ", " << y << ")";
    }
}

// MarkPresented records the picture as it stands, whether or not anything was drawn
// after the last ChangedRects: what was drawn in between is then shown, and drawing it
// again as it stands changes nothing.
TEST(Display, PresentedHoldsWhatWasDrawnAfterTheChangesWereFound) {
    RunScript("");
    ScreenRect rects[kMaxChangedRects];
    MarkPresented();
    const auto draw = [](int colour) {
        SetDrawColor(colour);
        DrawLine(30, 40, 200, 90);
        DrawLine(300, 250, 310, 330);
    };
    SetDrawColor(kYellow);
    DrawLine(500, 20, 600, 20);
    ASSERT_EQ(ChangedRects(rects, kMaxChangedRects), 1);
    draw(kLightRed);
    MarkPresented();
    draw(kLightRed);
    const int n = ChangedRects(rects, kMaxChangedRects);
    EXPECT_EQ(n, 0) << "the lines drawn after ChangedRects were not recorded as presented: first of " << n << " at ("
                    << rects[0].x << ", " << rects[0].y << ")";
}

}  // namespace
