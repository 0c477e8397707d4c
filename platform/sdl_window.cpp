// The screen in a desktop window and the keyboard, with SDL2 (2.0.12 or later).

#include "platform/device.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/keymap.h"
#include "platform/pc_keys.h"
#include "platform/screen_rgb.h"
#include "platform/window_icon.h"

#include <SDL.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

constexpr const char* kTitle = "Rifrazione";

// Window class / app ID, so desktops match the window to its .desktop file and icon.
// SDL 2.26 has no hint for it: its X11 and Wayland back ends read these variables.
constexpr const char* kAppId = "io.github.rifrazione.Rifrazione";

constexpr int kQueueSize = 4;  // codes of one key press at most (0 and a scan code)

struct Device {
    bool sdlStarted = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* screen = nullptr;  // the 640 x 350 screen, streamed from ScreenToXrgb
    SDL_Texture* target = nullptr;  // the screen enlarged by whole factors, or none
    int targetWidth = 0;
    int targetHeight = 0;
    SDL_Rect windowed = {0, 0, 640, 480};  // where the window goes when it leaves full screen
    bool needPresent = false;   // the window lost its picture (exposed, resized, reset)
    bool textAllowed = true;    // the last key press lets its text input through
    int queue[kQueueSize] = {};
    int queueHead = 0;
    int queueCount = 0;
    bool sigintInstalled = false;
    struct sigaction oldSigint = {};
};

Device g;

void Push(int code) {
    if (g.queueCount == kQueueSize) return;
    g.queue[(g.queueHead + g.queueCount) % kQueueSize] = code;
    ++g.queueCount;
}

int Pop() {
    int code = g.queue[g.queueHead];
    g.queueHead = (g.queueHead + 1) % kQueueSize;
    --g.queueCount;
    return code;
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

// Drivers that run without anything on screen: keys could never arrive.
bool DriverShowsNothing() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver == nullptr || SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0;
}

// Only async-signal-safe calls: write(2) and _exit(2).
void OnSigint(int) {
    static const char kMessage[] = "^C\n";
    ssize_t written = write(STDOUT_FILENO, kMessage, sizeof kMessage - 1);
    (void)written;  // nothing more can be done about a failed write here
    _exit(255);
}

void InstallSigint() {
    struct sigaction action = {};
    action.sa_handler = OnSigint;
    sigemptyset(&action.sa_mask);
    g.sigintInstalled = sigaction(SIGINT, &action, &g.oldSigint) == 0;
}

void RestoreSigint() {
    if (g.sigintInstalled) sigaction(SIGINT, &g.oldSigint, nullptr);
    g.sigintInstalled = false;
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

void DestroyTextures() {
    if (g.target != nullptr) SDL_DestroyTexture(g.target);
    if (g.screen != nullptr) SDL_DestroyTexture(g.screen);
    g.target = nullptr;
    g.screen = nullptr;
    g.targetWidth = g.targetHeight = 0;
}

bool EnsureScreenTexture() {
    if (g.screen != nullptr) return true;
    g.screen = SDL_CreateTexture(g.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, ScreenWidth,
                                 ScreenHeight);
    if (g.screen == nullptr) return false;
    SDL_SetTextureScaleMode(g.screen, SDL_ScaleModeNearest);
    return true;
}

// Whole-factor enlargement first (nearest neighbour keeps every pixel the same size),
// then a slight linear reduction to the exact rectangle: crisp and even at any size.
// The factors are the smallest that cover w x h, limited by the renderer's texture size.
bool EnsureTarget(int w, int h) {
    if (!SDL_RenderTargetSupported(g.renderer)) return false;
    int kx = SDL_max(1, (w + ScreenWidth - 1) / ScreenWidth);
    int ky = SDL_max(1, (h + ScreenHeight - 1) / ScreenHeight);
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(g.renderer, &info) == 0) {
        while (kx > 1 && info.max_texture_width > 0 && ScreenWidth * kx > info.max_texture_width) --kx;
        while (ky > 1 && info.max_texture_height > 0 && ScreenHeight * ky > info.max_texture_height) --ky;
    }
    int tw = ScreenWidth * kx;
    int th = ScreenHeight * ky;
    if (g.target != nullptr && tw == g.targetWidth && th == g.targetHeight) return true;
    if (g.target != nullptr) SDL_DestroyTexture(g.target);
    g.target = SDL_CreateTexture(g.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, tw, th);
    if (g.target == nullptr) {
        g.targetWidth = g.targetHeight = 0;
        return false;
    }
    SDL_SetTextureScaleMode(g.target, SDL_ScaleModeLinear);
    g.targetWidth = tw;
    g.targetHeight = th;
    return true;
}

// The screen as a 4:3 picture centred on black, in output pixels (HiDPI included).
void Present() {
    if (g.renderer == nullptr || !EnsureScreenTexture()) return;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(g.screen, nullptr, &pixels, &pitch) == 0) {
        ScreenToXrgb(static_cast<uint32_t*>(pixels), pitch / static_cast<int>(sizeof(uint32_t)));
        SDL_UnlockTexture(g.screen);
    }
    int outW = 0;
    int outH = 0;
    SDL_GetRendererOutputSize(g.renderer, &outW, &outH);
    SDL_Rect dst;
    DisplayRect(outW, outH, &dst.x, &dst.y, &dst.w, &dst.h);

    SDL_Texture* picture = g.screen;
    if (dst.w > 0 && EnsureTarget(dst.w, dst.h) && SDL_SetRenderTarget(g.renderer, g.target) == 0) {
        SDL_RenderCopy(g.renderer, g.screen, nullptr, nullptr);
        SDL_SetRenderTarget(g.renderer, nullptr);
        picture = g.target;
    }
    SDL_SetRenderDrawColor(g.renderer, 0, 0, 0, 255);
    SDL_RenderClear(g.renderer);
    if (dst.w > 0) SDL_RenderCopy(g.renderer, picture, nullptr, &dst);
    SDL_RenderPresent(g.renderer);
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

void ToggleFullScreen() {
    bool full = (SDL_GetWindowFlags(g.window) & SDL_WINDOW_FULLSCREEN) != 0;
    if (!full) {
        SDL_GetWindowPosition(g.window, &g.windowed.x, &g.windowed.y);
        SDL_GetWindowSize(g.window, &g.windowed.w, &g.windowed.h);
    }
    if (SDL_SetWindowFullscreen(g.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) == 0) {
        SDL_ShowCursor(full ? SDL_ENABLE : SDL_DISABLE);
        if (full) {
            SDL_SetWindowSize(g.window, g.windowed.w, g.windowed.h);
            SDL_SetWindowPosition(g.window, g.windowed.x, g.windowed.y);
        }
    }
    // No present here: the switch completes later, and its size-changed or expose
    // event brings the one present at the new size.
}

// Ctrl-Break: the run ends at this key read (keyboard.h).
[[noreturn]] void Break() {
    std::fputs("^C\n", stdout);
    std::fflush(stdout);
    throw KeyReadStop{255};
}

void HandleKeyDown(const SDL_Keysym& key) {
    switch (KeyDownCommand(key)) {
        case kToggleFullScreen:
            ToggleFullScreen();
            g.textAllowed = false;
            return;
        case kBreak: Break();
        case kNoCommand: break;
    }
    int codes[2];
    int n = MapKeyDown(key, codes);
    for (int i = 0; i < n; ++i) Push(codes[i]);
    g.textAllowed = KeyDownLeavesText(key);
}

void HandleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT: Push(kKeyEscape); break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE: Push(kKeyEscape); break;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_RESIZED:
                case SDL_WINDOWEVENT_SIZE_CHANGED: g.needPresent = true; break;
                default: break;
            }
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            DestroyTextures();
            g.needPresent = true;
            break;
        case SDL_KEYDOWN: HandleKeyDown(e.key.keysym); break;
        case SDL_TEXTINPUT:
            if (g.textAllowed) {
                int c = MapTextInput(e.text.text);
                if (c >= 0) Push(c);
            }
            break;
        default: break;
    }
}

}  // namespace

bool DeviceOpen() {
    if (g.window != nullptr) return true;
    setenv("SDL_VIDEO_X11_WMCLASS", kAppId, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", kAppId, 0);
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // SIGINT is ours (OnSigint)
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");  // a close is one Esc, not two
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");  // stays up behind other windows
    SDL_SetHint(SDL_HINT_APP_NAME, kTitle);
    if (!ChooseVideoDrivers() || SDL_Init(SDL_INIT_VIDEO) != 0) return false;
    g.sdlStarted = true;
    if (DriverShowsNothing()) {
        DeviceClose();
        return false;
    }

    g.windowed = DefaultWindowRect(0);
    // Created at the desktop's size: without a window manager (a kiosk session) nobody
    // resizes a full-screen window, and SDL 2.26 would leave it at its windowed size
    // while drawing a desktop-sized picture into it. Hidden until the renderer is
    // attached: an OpenGL renderer makes SDL recreate the window, which would flash.
    SDL_Rect rect = g.windowed;
    SDL_Rect desk;
    if (SDL_GetDisplayBounds(0, &desk) == 0 && desk.w > 0 && desk.h > 0) rect = desk;
    g.window = SDL_CreateWindow(kTitle, rect.x, rect.y, rect.w, rect.h,
                                SDL_WINDOW_HIDDEN | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_RESIZABLE |
                                    SDL_WINDOW_ALLOW_HIGHDPI);
    if (g.window != nullptr) {
        SDL_SetWindowMinimumSize(g.window, 320, 240);
        g.renderer = SDL_CreateRenderer(g.window, -1, SDL_RENDERER_ACCELERATED);
        if (g.renderer == nullptr) g.renderer = SDL_CreateRenderer(g.window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (g.renderer == nullptr || !EnsureScreenTexture()) {
        DeviceClose();
        return false;
    }
    // After the renderer: creating it may recreate the window.
    SetWindowIcon();
    SDL_ShowWindow(g.window);
    SDL_RaiseWindow(g.window);
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
    InstallSigint();
    g.queueHead = g.queueCount = 0;
    g.textAllowed = true;
    // Show the cleared screen at once rather than whatever the window holds; ReadKey
    // presents again when the program has drawn.
    Present();
    g.needPresent = false;
    return true;
}

void DeviceClose() {
    RestoreSigint();
    DestroyTextures();
    if (g.renderer != nullptr) SDL_DestroyRenderer(g.renderer);
    g.renderer = nullptr;
    if (g.window != nullptr) {
        SDL_StopTextInput();
        SDL_DestroyWindow(g.window);
    }
    g.window = nullptr;
    if (g.sdlStarted) SDL_Quit();
    g.sdlStarted = false;
    g.queueHead = g.queueCount = 0;
    g.needPresent = false;
}

int ReadKey() {
    for (;;) {
        if (g.queueCount > 0) return Pop();
        // Without a window no key can ever come; Esc lets the program leave.
        if (g.window == nullptr) return kKeyEscape;
        if (ScreenChanged() || g.needPresent) {
            Present();
            MarkPresented();
            g.needPresent = false;
        }
        // Blocks in the display connection: no CPU while waiting. Events already
        // queued are taken in one go, so a burst of resizes costs one present.
        SDL_Event e;
        if (SDL_WaitEvent(&e) == 0) return kKeyEscape;
        do HandleEvent(e);
        while (g.queueCount == 0 && SDL_PollEvent(&e));
    }
}
