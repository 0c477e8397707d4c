// The screen: its state, opening and closing it on its device, colours and pixels.
// Lines, the fill and texts are drawn in line.cpp, fill.cpp and text.cpp.
#include "platform/graphics.h"

#include <cstring>

#include "platform/device.h"
#include "platform/screen_state.h"

// Entries are 0xRRGGBB. DrawDisplay shows pixels of value 0 in the background's entry instead of
// entry 0.
const uint32_t Palette[ColorCount] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

ScreenState TheScreen = {{}, false, true, false, "", 0, 15, 15, kFontBitmap, 1, 0};

// On a screen already open this returns 0 early, keeping its picture and colours.
int OpenGraph(int driver, int mode, const char* driverDir) {
    if (driver != kDriverEga || mode != kModeEgaHigh) return -2;
    if (TheScreen.open) return 0;
    // The reset comes before the device opens, so even a failed open (-3) erases the previous
    // picture.
    std::memset(TheScreen.pixels, 0, sizeof TheScreen.pixels);
    ++TheScreen.writes;
    TheScreen.driverDir = driverDir ? driverDir : "";
    TheScreen.background = 0;
    TheScreen.color = 15;
    TheScreen.fillColor = 15;
    TheScreen.textFont = kFontBitmap;
    TheScreen.textSize = 1;
    TheScreen.changed = true;
    if (!DeviceOpen()) {
        // CloseGraph would return at once here, since open is still false, so the device is closed
        // directly.
        DeviceClose();
        return -3;
    }
    TheScreen.open = true;
    return 0;
}

// A second call does nothing; the pixels stay readable after closing.
void CloseGraph() {
    if (!TheScreen.open) return;
    DeviceClose();
    TheScreen.open = false;
}

bool GraphIsOpen() { return TheScreen.open; }

const char* GraphDriverDirectory() { return TheScreen.driverDir.c_str(); }

// No pixel is rewritten, so writes stays as it is; changed alone makes the new colour due for
// display.
void SetBackground(int c) {
    TheScreen.background = ColorNumber(c);
    TheScreen.changed = true;
}

int Background() { return TheScreen.background; }

void SetDrawColor(int c) { TheScreen.color = ColorNumber(c); }

void SetLineStyle(int, unsigned, int) {}

// Outside the screen the result is -1, distinct from colour 0.
int GetPixel(int x, int y) {
    if (x < 0 || x >= ScreenWidth || y < 0 || y >= ScreenHeight) return -1;
    return TheScreen.pixels[y * ScreenWidth + x];
}

// Points off the screen are dropped without touching writes or changed; storing the same colour
// again still counts.
void PutPixel(int x, int y, int c) {
    if (x < 0 || x >= ScreenWidth || y < 0 || y >= ScreenHeight) return;
    TheScreen.pixels[y * ScreenWidth + x] = static_cast<uint8_t>(ColorNumber(c));
    ++TheScreen.writes;
    TheScreen.changed = true;
}

const uint8_t* ScreenPixels() { return TheScreen.pixels; }

bool ScreenChanged() { return TheScreen.changed; }

void MarkPresented() { TheScreen.changed = false; }

void SetGraphTrace(bool on) { TheScreen.trace = on; }
