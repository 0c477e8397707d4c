// The window driver (window_driver.h) for SDL2 (2.0.12 or later): a desktop window
// and its keyboard and pointer, on X11 or Wayland. The window core composes the
// picture on the CPU into the window's own surface, which on X11 is shared memory with
// the X server: no GPU, no OpenGL, and only the parts of the picture that changed are
// drawn and sent.

#include "backends/window_core.h"
#include "backends/window_driver.h"
#include "backends/posix_signals.h"
#include "backends/window_icon.h"
#include "keys/sdl_keymap.h"
#include "screen/present.h"

#include <SDL.h>
#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xproto.h>
#endif

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include <unistd.h>

namespace {

static_assert(kSdlkBackspace == SDLK_BACKSPACE && kSdlkTab == SDLK_TAB && kSdlkReturn == SDLK_RETURN &&
                  kSdlkEscape == SDLK_ESCAPE && kSdlkDelete == SDLK_DELETE && kSdlScancodeMask == SDLK_SCANCODE_MASK &&
                  kSdlScancodeA == SDL_SCANCODE_A && kSdlScancodeZ == SDL_SCANCODE_Z &&
                  kSdlScancodeF1 == SDL_SCANCODE_F1 && kSdlScancodeF12 == SDL_SCANCODE_F12 &&
                  SdlKeycodeOf(kSdlScancodeF1) == SDLK_F1 && SdlKeycodeOf(kSdlScancodeF12) == SDLK_F12 &&
                  kSdlScancodePause == SDL_SCANCODE_PAUSE && SdlKeycodeOf(kSdlScancodePause) == SDLK_PAUSE &&
                  kSdlScancodeInsert == SDL_SCANCODE_INSERT && kSdlScancodeHome == SDL_SCANCODE_HOME &&
                  kSdlScancodePageUp == SDL_SCANCODE_PAGEUP && kSdlScancodeDelete == SDL_SCANCODE_DELETE &&
                  kSdlScancodeEnd == SDL_SCANCODE_END && kSdlScancodePageDown == SDL_SCANCODE_PAGEDOWN &&
                  kSdlScancodeRight == SDL_SCANCODE_RIGHT && kSdlScancodeLeft == SDL_SCANCODE_LEFT &&
                  kSdlScancodeDown == SDL_SCANCODE_DOWN && kSdlScancodeUp == SDL_SCANCODE_UP &&
                  SdlKeycodeOf(kSdlScancodeUp) == SDLK_UP && SdlKeycodeOf(kSdlScancodeInsert) == SDLK_INSERT &&
                  kSdlScancodeKpEnter == SDL_SCANCODE_KP_ENTER && SdlKeycodeOf(kSdlScancodeKpEnter) == SDLK_KP_ENTER &&
                  kSdlScancodeKp1 == SDL_SCANCODE_KP_1 && SdlKeycodeOf(kSdlScancodeKp1 + 8) == SDLK_KP_9 &&
                  kSdlScancodeKp0 == SDL_SCANCODE_KP_0 && kSdlScancodeKpPeriod == SDL_SCANCODE_KP_PERIOD &&
                  SdlKeycodeOf(kSdlScancodeKpPeriod) == SDLK_KP_PERIOD && kSdlScancodeCancel == SDL_SCANCODE_CANCEL &&
                  SdlKeycodeOf(kSdlScancodeCancel) == SDLK_CANCEL && kSdlModLShift == KMOD_LSHIFT &&
                  kSdlModRShift == KMOD_RSHIFT && kSdlModLCtrl == KMOD_LCTRL && kSdlModRCtrl == KMOD_RCTRL &&
                  kSdlModLAlt == KMOD_LALT && kSdlModRAlt == KMOD_RALT && kSdlModNum == KMOD_NUM,
              "the key map's values are SDL's own");

constexpr const char* kTitle = "Rifrazione";

// Window class / app ID, so desktops match the window to its .desktop file and icon.
// SDL 2.26 has no hint for it: its X11 and Wayland back ends read these variables.
constexpr const char* kAppId = "io.github.rifrazione.Rifrazione";

struct Device {
    bool sdlStarted = false;
    SDL_Window* window = nullptr;
    // A window manager places the window: full screen is asked of it. Without one (a
    // kiosk session started straight into the program) the window is its own full
    // screen, borderless at the desktop's size, and nobody waits for an answer.
    bool managed = true;
    SDL_Rect desktop = {0, 0, 640, 480};
    SDL_Rect windowed = {0, 0, 640, 480};  // where the window goes when it leaves full screen
    // The surface being drawn (DriverFrame to DriverPresent), and the picture for
    // surfaces of another pixel format than the core's 0x00RRGGBB words.
    SDL_Surface* surface = nullptr;
    bool direct = true;
    std::vector<uint32_t> staging;
    bool mouseDown = false;        // the left button is held
    bool fingerDown = false;       // a finger is on the screen (the first one; others are ignored)
    SDL_FingerID finger = 0;
    bool mouseKnown = false;       // where the mouse is has been reported (mouseX, mouseY)
    int mouseX = 0, mouseY = 0;
#if defined(SDL_VIDEO_DRIVER_X11)
    Display* x11 = nullptr;  // the window's display connection, under X11
#endif
    // The modifiers of the key press the system reported last, valid until its next
    // event: SDL's key event for that press follows it.
    bool pressHeldKnown = false;
    HeldModifiers pressHeld;
    bool waiting = false;  // in DriverWait: the next event taken wakes it
};

Device g;

// Window points (SDL's mouse coordinates) to surface pixels, which differ on screens
// that scale windows.
double PixelsPerPoint() {
    int w = 0, h = 0, outW = 0, outH = 0;
    SDL_GetWindowSize(g.window, &w, &h);
    WindowFrameSize(&outW, &outH);
    return w > 0 && outW > 0 ? static_cast<double>(outW) / w : 1;
}

bool HasValue(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && value[0] != '\0';
}

// Offers SDL only the back ends that can show a window in this session: SDL 2.26
// would otherwise end up in its invisible offscreen driver when there is no display,
// and probing Wayland without a session makes libwayland print to stderr. False when
// there is none. A user's own SDL_VIDEODRIVER takes precedence over the hint.
bool ChooseVideoDrivers() {
    if (HasValue("SDL_VIDEODRIVER")) return true;
    bool x11 = HasValue("DISPLAY");
    bool wayland = HasValue("WAYLAND_DISPLAY") || HasValue("WAYLAND_SOCKET");
    if (!x11 && !wayland) return false;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, x11 && wayland ? "x11,wayland" : x11 ? "x11" : "wayland");
    return true;
}

bool VideoDriverIs(const char* name) {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && SDL_strcmp(driver, name) == 0;
}

// Drivers that run without anything on screen: keys could never arrive.
bool VideoDriverShowsNothing() { return SDL_GetCurrentVideoDriver() == nullptr || VideoDriverIs("offscreen") || VideoDriverIs("dummy"); }

#if defined(SDL_VIDEO_DRIVER_X11)
// The window's X11 connection, when SDL drives X11.
void FindX11() {
    g.x11 = nullptr;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(g.window, &info) && info.subsystem == SDL_SYSWM_X11) g.x11 = info.info.x11.display;
}
// SDL wakes its own wait by sending the window an event from a second display
// connection. The X server may carry out the main connection's DestroyWindow first,
// so the last wakeup can find the window gone; Xlib's default handler would then end
// the program with code 1 after it ended well. Only that error is passed over: every
// other goes to the handler there was before (Xlib's: a message and code 1).
XErrorHandler PreviousXErrorHandler = nullptr;

int OnXError(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
    return PreviousXErrorHandler != nullptr ? PreviousXErrorHandler(display, error) : 0;
}

// Installed before SDL starts, so that SDL's own handler chains to it, and left in place
// after SDL_Quit, when its second connection is closed and its errors arrive.
void HandleXErrors() {
    if (PreviousXErrorHandler == nullptr) PreviousXErrorHandler = XSetErrorHandler(OnXError);
}
#else
void FindX11() {}
void HandleXErrors() {}
#endif

// Whether a window manager runs: on X11, whether anyone owns the WM_S0 selection, as
// every ICCCM window manager of screen 0 does; under Wayland the compositor always does.
bool WindowManagerRuns() {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (g.x11 != nullptr) return XGetSelectionOwner(g.x11, XInternAtom(g.x11, "WM_S0", False)) != None;
#endif
    return true;
}

// The largest 640k x 480k window within 3/4 of the usable desktop, centred on it.
SDL_Rect DefaultWindowRect(int display) {
    SDL_Rect usable = {0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0 || usable.w <= 0 || usable.h <= 0) {
        usable = {0, 0, 640, 480};
    }
    int k = 1;
    while (4 * 640 * (k + 1) <= 3 * usable.w && 4 * 480 * (k + 1) <= 3 * usable.h) ++k;
    SDL_Rect r;
    r.w = 640 * k;
    r.h = 480 * k;
    r.x = usable.x + SDL_max(0, (usable.w - r.w) / 2);
    r.y = usable.y + SDL_max(0, (usable.h - r.h) / 2);
    return r;
}

// The application's icon on the title bar and in the task switcher, for desktops that
// take it from the window (X11) rather than from the menu entry. SDL keeps a copy.
void SetWindowIcon() {
    SDL_Surface* icon = SDL_CreateRGBSurfaceFrom(const_cast<uint32_t*>(WindowIconPixels()), WindowIconSize,
                                                 WindowIconSize, 32, WindowIconSize * 4, 0x00FF0000, 0x0000FF00,
                                                 0x000000FF, 0xFF000000);
    if (icon == nullptr) return;
    SDL_SetWindowIcon(g.window, icon);
    SDL_FreeSurface(icon);
}

// The press with the modifiers it was made with, where the system says so.
void HandleKeyDown(const SDL_Keysym& key) {
    const int mod = g.pressHeldKnown ? SdlModAsHeld(key.mod, g.pressHeld) : key.mod;
    WindowKeyPress(MapKeyDown(SdlKey{key.sym, key.scancode, mod}), 1);
}

// The system's own events, each just before SDL's events made of it.
void HandleSystemEvent(const SDL_SysWMmsg& msg) {
    g.pressHeldKnown = false;
#if defined(SDL_VIDEO_DRIVER_X11)
    if (msg.subsystem != SDL_SYSWM_X11 || msg.msg.x11.event.type != KeyPress) return;
    const unsigned state = msg.msg.x11.event.xkey.state;
    g.pressHeld.shift = (state & ShiftMask) != 0;
    g.pressHeld.ctrl = (state & ControlMask) != 0;
    g.pressHeld.alt = (state & Mod1Mask) != 0;
    g.pressHeld.altGr = (state & Mod5Mask) != 0;
    g.pressHeldKnown = true;
#else
    (void)msg;
#endif
}

// The finger's place, as fractions of the window, in pixels of the window's buffer.
void FingerAt(InputKind kind, double x, double y) {
    int outW = 0, outH = 0;
    WindowFrameSize(&outW, &outH);
    WindowPointer(kind, x * outW, y * outH, kind != kInputRelease, true);
}
void HandleEvent(const SDL_Event& e) {
    const double scale = PixelsPerPoint();
    switch (e.type) {
        case SDL_QUIT: WindowClosed(); break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE: WindowClosed(); break;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_RESIZED:
                case SDL_WINDOWEVENT_SIZE_CHANGED: WindowLostPicture(); break;
                default: break;
            }
            break;
        case SDL_KEYDOWN: HandleKeyDown(e.key.keysym); break;
        case SDL_TEXTINPUT: WindowText(MapTextInput(e.text.text), 1); break;
        // The mouse and the pen; a finger comes as SDL_FINGER events, and SDL's mouse
        // events made from it are left out, so that nothing is taken twice.
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            g.mouseDown = e.type == SDL_MOUSEBUTTONDOWN;
            WindowMouseUsed();
            WindowPointer(g.mouseDown ? kInputPress : kInputRelease, (e.button.x + 0.5) * scale,
                          (e.button.y + 0.5) * scale, g.mouseDown, false);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            // The window's appearing under a still mouse reports where it is: that is
            // no move, and shows no cursor.
            if (g.mouseKnown && (e.motion.x != g.mouseX || e.motion.y != g.mouseY)) WindowMouseUsed();
            g.mouseKnown = true;
            g.mouseX = e.motion.x;
            g.mouseY = e.motion.y;
            if (g.mouseDown) WindowPointer(kInputMove, (e.motion.x + 0.5) * scale, (e.motion.y + 0.5) * scale, true, false);
            break;
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID || e.wheel.y == 0) break;
            const int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
            WindowWheel(notches);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (e.type == SDL_FINGERDOWN && !g.fingerDown) {
                g.fingerDown = true;
                g.finger = e.tfinger.fingerId;
            } else if (!g.fingerDown || e.tfinger.fingerId != g.finger) {
                break;
            }
            const InputKind kind = e.type == SDL_FINGERDOWN ? kInputPress : e.type == SDL_FINGERUP ? kInputRelease : kInputMove;
            if (kind == kInputRelease) g.fingerDown = false;
            FingerAt(kind, e.tfinger.x, e.tfinger.y);
            break;
        }
        default: break;
    }
}

// Events the program never looks at are not made; the system's own are, for the
// modifiers of each key press.
void ChooseEvents() {
    for (Uint32 type : {SDL_KEYUP, SDL_TEXTEDITING, SDL_KEYMAPCHANGED, SDL_MULTIGESTURE, SDL_DOLLARGESTURE})
        SDL_EventState(type, SDL_IGNORE);
#if SDL_VERSION_ATLEAST(2, 0, 22)
    SDL_EventState(SDL_POLLSENTINEL, SDL_IGNORE);
#endif
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

// SDL's event filter: every event is handled as SDL makes it, in the order the system
// reported them, and none is left in SDL's queue (which drops events past 65,535),
// but for the one that wakes DriverWait, already handled.
int TakeEvent(void*, SDL_Event* e) {
    if (e->type == SDL_SYSWMEVENT) {
        if (e->syswm.msg != nullptr) HandleSystemEvent(*e->syswm.msg);
        return 0;
    }
    HandleEvent(*e);
    if (!g.waiting) return 0;
    g.waiting = false;
    return 1;
}

}  // namespace

bool DriverOpen() {
    if (g.window != nullptr) return true;
    setenv("SDL_VIDEO_X11_WMCLASS", kAppId, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", kAppId, 0);
    // Xlib's input method reads the locale's whole table of compose sequences as SDL
    // starts (some 15 ms, a quarter of the way to the first picture). The program takes
    // ASCII keys only, none of which needs composing; a table the user chose is kept.
    setenv("XCOMPOSEFILE", "/dev/null", 0);
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // SIGINT is ours (posix_signals.h)
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");  // a close is one Esc, not two
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");  // stays up behind other windows
    SDL_SetHint(SDL_HINT_APP_NAME, kTitle);
    if (!ChooseVideoDrivers()) return false;
    HandleXErrors();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
    g.sdlStarted = true;
    InstallSignals();  // from here every way out passes DriverClose
    SDL_SetEventFilter(TakeEvent, nullptr);
    if (VideoDriverShowsNothing()) {
        DriverClose();
        return false;
    }
    // X11 gives the surface in shared memory; SDL would otherwise stream it through an
    // OpenGL texture, with the GL driver's start-up, memory and threads.
    if (VideoDriverIs("x11")) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");

    g.windowed = DefaultWindowRect(0);
    g.desktop = g.windowed;
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(0, &bounds) == 0 && bounds.w > 0 && bounds.h > 0) g.desktop = bounds;
    // Created hidden at the desktop's size, and shown with its first picture.
    g.window = SDL_CreateWindow(kTitle, g.desktop.x, g.desktop.y, g.desktop.w, g.desktop.h,
                                SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (g.window == nullptr) {
        DriverClose();
        return false;
    }
    FindX11();
    g.managed = WindowManagerRuns();
    if (g.managed) {
        SDL_SetWindowFullscreen(g.window, SDL_WINDOW_FULLSCREEN_DESKTOP);  // applied when shown
    } else {
        SDL_SetWindowBordered(g.window, SDL_FALSE);
    }
    SDL_SetWindowMinimumSize(g.window, 320, 240);
    SetWindowIcon();
    ChooseEvents();
    g.mouseDown = g.fingerDown = false;
    g.mouseKnown = false;
    g.pressHeldKnown = g.waiting = false;
    return true;
}

void DriverClose() {
    RestoreSignals();
    if (g.sdlStarted) SDL_SetEventFilter(nullptr, nullptr);  // the window's last events go to no one
    if (g.window != nullptr) {
        SDL_StopTextInput();
        SDL_DestroyWindow(g.window);
    }
    g.window = nullptr;
#if defined(SDL_VIDEO_DRIVER_X11)
    g.x11 = nullptr;
#endif
    if (g.sdlStarted) SDL_Quit();
    g.sdlStarted = false;
    g.surface = nullptr;
    g.staging.clear();
    g.staging.shrink_to_fit();
}

uint64_t DriverNowMs() { return SDL_GetTicks64(); }

// Every event the display connection has brought, each handled by TakeEvent.
void DriverTakeEvents() { SDL_PumpEvents(); }

// Blocks in the display connection until an event or the time; the event that wakes
// it was handled as it came (TakeEvent).
bool DriverWait(int timeoutMs) {
    SDL_Event e;
    g.waiting = true;
    const int got = timeoutMs < 0 ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, timeoutMs);
    g.waiting = false;
    return got != 0 || timeoutMs >= 0;
}

void DriverShowWindow() {
    SDL_ShowWindow(g.window);
    SDL_RaiseWindow(g.window);
    SDL_StartTextInput();
}

// 0x00RRGGBB words straight into the surface when that is its layout (X11's usual
// 24-bit visual); else into a picture of its own, converted rectangle by rectangle.
bool DriverFrame(uint32_t** pixels, int* pitchPixels, int* width, int* height) {
    SDL_Surface* surface = SDL_GetWindowSurface(g.window);  // a new one after a resize
    if (surface == nullptr || surface->w <= 0 || surface->h <= 0) return false;
    const Uint32 format = surface->format->format;
    g.direct = format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
    if (!g.direct) g.staging.resize(static_cast<size_t>(surface->w) * surface->h);
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    g.surface = surface;
    *pixels = g.direct ? static_cast<uint32_t*>(surface->pixels) : g.staging.data();
    *pitchPixels = g.direct ? surface->pitch / 4 : surface->w;
    *width = surface->w;
    *height = surface->h;
    return true;
}

void DriverPresent(const ScreenRect* rects, int count) {
    SDL_Surface* surface = g.surface;
    SDL_Rect sent[kMaxChangedRects];
    int sending = 0;
    for (int i = 0; i < count && sending < kMaxChangedRects; ++i) {
        const ScreenRect& r = rects[i];
        sent[sending++] = {r.x, r.y, r.w, r.h};
        if (!g.direct) {
            const uint32_t* from = g.staging.data() + static_cast<size_t>(r.y) * surface->w + r.x;
            uint8_t* to = static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(r.y) * surface->pitch +
                          static_cast<size_t>(r.x) * surface->format->BytesPerPixel;
            SDL_ConvertPixels(r.w, r.h, SDL_PIXELFORMAT_RGB888, from, surface->w * 4, surface->format->format, to,
                              surface->pitch);
        }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (sending > 0) SDL_UpdateWindowSurfaceRects(g.window, sent, sending);
    g.surface = nullptr;
}

bool DriverSetFullScreen(bool full) {
    if (full) {
        // Leaving the window: it comes back to this place.
        SDL_GetWindowPosition(g.window, &g.windowed.x, &g.windowed.y);
        SDL_GetWindowSize(g.window, &g.windowed.w, &g.windowed.h);
    }
    if (g.managed) {
        if (SDL_SetWindowFullscreen(g.window, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return false;
        if (!full) {
            SDL_SetWindowSize(g.window, g.windowed.w, g.windowed.h);
            SDL_SetWindowPosition(g.window, g.windowed.x, g.windowed.y);
        }
    } else {
        // Nobody manages the window: it takes the place asked of it at once.
        const SDL_Rect& r = full ? g.desktop : g.windowed;
        SDL_SetWindowSize(g.window, r.w, r.h);
        SDL_SetWindowPosition(g.window, r.x, r.y);
        if (full) SDL_RaiseWindow(g.window);
    }
    return true;
}

void DriverShowCursor(bool shown) { SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE); }

void DriverWriteBreak() {
    std::fputs("^C\n", stdout);
    std::fflush(stdout);
}
