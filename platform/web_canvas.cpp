// The screen on a web page's canvas and the page's keyboard (Emscripten). The page's
// script (web/page.js) keeps the canvas and a queue of PC key codes filled from
// keydown events (web/keymap.js); the blocking key read suspends the program with
// Asyncify until a key arrives, so the page never polls.

#include "platform/device.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/pc_keys.h"
#include "platform/screen_rgb.h"

#include <emscripten.h>

#include <cstdint>
#include <cstdio>

namespace {

constexpr int kBreakCode = -1;  // page.js: RIFRA_BREAK
constexpr int kNoCode = -2;     // page.js: RIFRA_NO_CODE

// The screen as the canvas takes it, R, G, B, A bytes per pixel.
uint32_t Rgba[ScreenWidth * ScreenHeight];
bool IsOpen = false;

EM_JS(int, PageOpen, (), { return rifraOpen(); });
EM_JS(void, PageClose, (), { rifraClose(); });
EM_JS(void, PagePresent, (const uint32_t* rgba), { rifraPresent(rgba); });
EM_JS(int, PageTakeCode, (), { return rifraTakeCode(); });
EM_ASYNC_JS(int, PageWaitCode, (), { return await rifraNextCode(); });

// 0x00RRGGBB words turned into the bytes R, G, B, 255 of a little-endian word.
void Present() {
    ScreenToXrgb(Rgba, ScreenWidth);
    for (uint32_t& p : Rgba) p = 0xFF000000u | (p & 0xFFu) << 16 | (p & 0xFF00u) | (p >> 16 & 0xFFu);
    PagePresent(Rgba);
}

}  // namespace

bool DeviceOpen() {
    if (IsOpen) return true;
    if (!PageOpen()) return false;
    IsOpen = true;
    // The cleared screen at once rather than what the canvas held; ReadKey presents
    // again when the program has drawn.
    Present();
    return true;
}

void DeviceClose() {
    PageClose();
    IsOpen = false;
}

int ReadKey() {
    // Without a canvas no key can ever come; Esc lets the program leave.
    if (!IsOpen) return kKeyEscape;
    int code = PageTakeCode();
    if (code == kNoCode) {
        if (ScreenChanged()) {
            Present();
            MarkPresented();
        }
        code = PageWaitCode();
    }
    if (code == kBreakCode) {
        std::fputs("^C\n", stdout);
        std::fflush(stdout);
        throw KeyReadStop{255};
    }
    return code;
}
