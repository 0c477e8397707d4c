// The window driver (window_driver.h) of no system at all: the place to start a new
// back end (Wayland, Cocoa, a kiosk's framebuffer). Copy this file, name it for its
// system, and replace each call's body with the system's own; the window core
// (window_core.h) does the rest: the queue, the waiting read, full screen, the cursor's
// timer, Ctrl-Break, close as Esc, composing the picture and mapping the pointer.
//
// Its "window" is a 1280 x 960 buffer in memory; its "keyboard" is standard input, as a
// terminal types: printable characters, Esc, Enter, Tab, Shift+Tab as ESC [ Z, and the
// arrows as ESC [ A..D, one key press each time the core waits, so that the core
// presents the picture before each.
// When the input runs out the window is taken as closed.
// At the end it writes the window's last picture to standard output as a binary PPM,
// so that the tests can run it (tests/CMakeLists.txt) and compare what it showed.
//
// Build a program of it as every windowed one is built: demo/main.cpp, this file, the
// window core and the core library (CMakeLists.txt, rifra-template-window).

#include "backends/window_core.h"
#include "backends/window_driver.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1280, kHeight = 960;

struct Device {
    bool open = false;
    std::vector<uint32_t> frame;  // what the window shows
    std::string input;            // standard input, read whole at the first look
    size_t next = 0;              // the first byte of input not yet pressed
    bool inputRead = false;
};

Device g;

// A key press as this system reports it, given to the core with its typed text.
void Press(const PcKey& key, int text) {
    WindowKeyPress(PcKeyPress(key), 1);
    WindowText(text, 1);
}

// The key press at the start of the input left, as a terminal sends it: ESC [ A..D is
// an arrow, ESC [ Z Shift+Tab, ESC alone is Esc; returns how many bytes it took.
size_t PressNextKey(const std::string& in, size_t at) {
    const unsigned char c = static_cast<unsigned char>(in[at]);
    PcKey key;
    if (c == 0x1B && at + 2 < in.size() && in[at + 1] == '[' && in[at + 2] == 'Z') {
        key.kind = kCharacterKey;
        key.value = '\t';
        key.shift = true;
        Press(key, -1);
        return 3;
    }
    if (c == 0x1B && at + 2 < in.size() && in[at + 1] == '[' && in[at + 2] >= 'A' && in[at + 2] <= 'D') {
        static constexpr PcCursorKey kArrows[] = {kPcUp, kPcDown, kPcRight, kPcLeft};
        key.kind = kCursorKey;
        key.value = kArrows[in[at + 2] - 'A'];
        Press(key, -1);
        return 3;
    }
    if (c == 0x1B || c == '\r' || c == '\b' || c == '\t') {
        key.kind = kCharacterKey;
        key.value = c;
        Press(key, -1);
    } else {
        Press(key, c >= 32 && c <= 126 ? c : -1);  // an ordinary key: its text
    }
    return 1;
}

void WritePicture() {
    std::printf("P6\n%d %d\n255\n", kWidth, kHeight);
    for (uint32_t p : g.frame) {
        const unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                                      static_cast<unsigned char>(p)};
        std::fwrite(rgb, 1, 3, stdout);
    }
    std::fflush(stdout);
}

}  // namespace

bool DriverOpen() {
    g = Device{};
    g.frame.assign(static_cast<size_t>(kWidth) * kHeight, 0);
    g.open = true;
    return true;
}

void DriverClose() {
    if (g.open) WritePicture();
    g = Device{};
}

uint64_t DriverNowMs() { return 0; }  // a real system's clock; here time stands still

// A real system reports here every event it holds; this one's come only as it waits.
void DriverTakeEvents() {
    if (g.inputRead) return;
    g.inputRead = true;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) g.input.append(buffer, n);
}

// A real system sleeps here until an event or the time; this one's next key press
// comes at once.
bool DriverWait(int) {
    if (g.next < g.input.size()) {
        g.next += PressNextKey(g.input, g.next);
    } else {
        WindowClosed();  // no more input can come: as if the window were closed
    }
    return true;
}

void DriverShowWindow() {}

bool DriverFrame(uint32_t** pixels, int* pitchPixels, int* width, int* height) {
    *pixels = g.frame.data();
    *pitchPixels = kWidth;
    *width = kWidth;
    *height = kHeight;
    return true;
}

void DriverPresent(const ScreenRect*, int) {}  // a real system sends the rectangles to the screen

// A real system resizes its window here; the core then draws it whole.
bool DriverSetFullScreen(bool) { return true; }

void DriverShowCursor(bool) {}

void DriverWriteBreak() { std::fputs("^C\n", stderr); }  // standard output carries the picture
