// The window driver (window_driver.h) for Windows, with plain Win32 and GDI: the window
// and its keyboard and pointer. The window core composes the picture on the CPU into a
// DIB section, whose pixels are the core's 0x00RRGGBB words as they stand, and only the
// parts that changed are copied to the window. Full screen is a borderless window at its monitor's size; the
// program's manifest makes it aware of each monitor's DPI, so that every pixel of the
// window is a pixel of the screen and Windows never stretches the picture.

#include "backends/window_core.h"
#include "backends/window_driver.h"
#include "keys/win32_keymap.h"

#include <windows.h>
#include <windowsx.h>

#include <cstdint>

namespace {

static_assert(kVkCancel == VK_CANCEL && kVkBack == VK_BACK && kVkTab == VK_TAB && kVkClear == VK_CLEAR &&
                  kVkReturn == VK_RETURN && kVkShift == VK_SHIFT && kVkControl == VK_CONTROL &&
                  kVkMenu == VK_MENU && kVkPause == VK_PAUSE && kVkEscape == VK_ESCAPE && kVkSpace == VK_SPACE &&
                  kVkPrior == VK_PRIOR && kVkNext == VK_NEXT && kVkEnd == VK_END && kVkHome == VK_HOME &&
                  kVkLeft == VK_LEFT && kVkUp == VK_UP && kVkRight == VK_RIGHT && kVkDown == VK_DOWN &&
                  kVkInsert == VK_INSERT && kVkDelete == VK_DELETE && kVkNumpad0 == VK_NUMPAD0 &&
                  kVkDecimal == VK_DECIMAL && kVkF1 == VK_F1 && kVkF4 == VK_F4 && kVkF11 == VK_F11 &&
                  kVkF12 == VK_F12 && kVkF24 == VK_F24,
              "the key map's virtual keys are Windows' own");

constexpr wchar_t kClassName[] = L"Rifrazione";
constexpr wchar_t kTitle[] = L"Rifrazione";
constexpr int kIconResource = 1;  // the program's icon in its resources (rifrazione.rc)

constexpr DWORD kFullScreenStyle = WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kWindowStyle = WS_OVERLAPPEDWINDOW;
constexpr int kMinWidth = 320, kMinHeight = 240;  // the smallest client area in a window

// Mouse messages that Windows makes from a pen or a finger carry this signature in
// their extra information (MI_WP_SIGNATURE), and a finger's this bit too.
constexpr LPARAM kPenOrTouchMask = 0xFFFFFF00, kPenOrTouchSignature = 0xFF515700, kTouchBit = 0x80;

// Calls of Windows 8 and 10, looked up at start so that the program still starts on an
// older Windows, where they are missing.
using GetPointerTypeCall = BOOL(WINAPI*)(UINT32, POINTER_INPUT_TYPE*);
using AdjustForDpiCall = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
using GetDpiForWindowCall = UINT(WINAPI*)(HWND);

struct Device {
    HINSTANCE instance = nullptr;
    bool classRegistered = false;
    HWND window = nullptr;
    RECT windowed = {};           // the window's place out of full screen
    bool windowedKnown = false;
    // The picture as the window shows it: a top-down 32-bit DIB section of the client
    // area's size, selected into a memory DC for copying to the window.
    HDC memory = nullptr;
    HDC dc = nullptr;             // the window's own DC (CS_OWNDC), kept while it lives
    HBITMAP bitmap = nullptr;
    HGDIOBJ formerBitmap = nullptr;
    uint32_t* pixels = nullptr;
    int width = 0, height = 0;    // the DIB section's
    bool mouseDown = false;       // the left button is held
    POINT lastMouse = {-1, -1};
    bool contact = false;         // a pen or finger is down (the first; others are ignored)
    UINT32 contactId = 0;
    bool contactFinger = false;
    int wheelRest = 0;            // wheel turns short of a notch, WHEEL_DELTA to a notch
    bool cursorShown = true;      // as the core last asked (DriverShowCursor)
    GetPointerTypeCall getPointerType = nullptr;
    AdjustForDpiCall adjustForDpi = nullptr;
    GetDpiForWindowCall getDpiForWindow = nullptr;
};

Device g;

// The centre of a client pixel, as the pointer's place.
void PushPointerAt(InputKind kind, POINT p, bool down, bool finger) {
    WindowPointer(kind, p.x + 0.5, p.y + 0.5, down, finger);
}

HMODULE User32() { return GetModuleHandleW(L"user32.dll"); }

void FindNewerCalls() {
    const HMODULE user32 = User32();
    g.getPointerType = reinterpret_cast<GetPointerTypeCall>(
        reinterpret_cast<void (*)()>(GetProcAddress(user32, "GetPointerType")));
    g.adjustForDpi = reinterpret_cast<AdjustForDpiCall>(
        reinterpret_cast<void (*)()>(GetProcAddress(user32, "AdjustWindowRectExForDpi")));
    g.getDpiForWindow = reinterpret_cast<GetDpiForWindowCall>(
        reinterpret_cast<void (*)()>(GetProcAddress(user32, "GetDpiForWindow")));
}

// The monitor the window is on (the primary one before there is a window): all of it,
// or the part the taskbar leaves.
RECT MonitorArea(bool work) {
    const HMONITOR monitor = g.window != nullptr ? MonitorFromWindow(g.window, MONITOR_DEFAULTTONEAREST)
                                                 : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(monitor, &info)) return RECT{0, 0, 640, 480};
    return work ? info.rcWork : info.rcMonitor;
}

// The window's outer rectangle for a client rectangle, with the frame at the window's DPI.
RECT OuterRect(RECT client) {
    if (g.adjustForDpi != nullptr && g.getDpiForWindow != nullptr)
        g.adjustForDpi(&client, kWindowStyle, FALSE, 0, g.getDpiForWindow(g.window));
    else
        AdjustWindowRectEx(&client, kWindowStyle, FALSE, 0);
    return client;
}

// A client area of the largest 640k x 480k within 3/4 of the monitor's work area,
// centred on it, as the desktop's window opens.
RECT DefaultWindowRect() {
    const RECT work = MonitorArea(true);
    const int workW = work.right - work.left, workH = work.bottom - work.top;
    int k = 1;
    while (4 * 640 * (k + 1) <= 3 * workW && 4 * 480 * (k + 1) <= 3 * workH) ++k;
    RECT client;
    client.left = work.left + (workW - 640 * k > 0 ? (workW - 640 * k) / 2 : 0);
    client.top = work.top + (workH - 480 * k > 0 ? (workH - 480 * k) / 2 : 0);
    client.right = client.left + 640 * k;
    client.bottom = client.top + 480 * k;
    return OuterRect(client);
}

void FreePicture() {
    if (g.memory != nullptr) {
        SelectObject(g.memory, g.formerBitmap);
        DeleteDC(g.memory);
    }
    if (g.bitmap != nullptr) DeleteObject(g.bitmap);
    g.memory = nullptr;
    g.bitmap = nullptr;
    g.formerBitmap = nullptr;
    g.pixels = nullptr;
    g.width = g.height = 0;
}

// A picture of the client area's size; false when the client area is empty (minimized)
// or there is no memory for it.
bool FitPicture() {
    RECT client;
    if (!GetClientRect(g.window, &client)) return false;
    const int w = client.right - client.left, h = client.bottom - client.top;
    if (w <= 0 || h <= 0) return false;
    if (g.pixels != nullptr && g.width == w && g.height == h) return true;
    FreePicture();
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;  // top row first, as the scaler writes it
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;  // blue, green, red, unused: 0x00RRGGBB in memory
    void* bits = nullptr;
    g.bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    g.memory = g.bitmap != nullptr ? CreateCompatibleDC(nullptr) : nullptr;
    if (g.memory == nullptr) {
        FreePicture();
        return false;
    }
    g.formerBitmap = SelectObject(g.memory, g.bitmap);
    g.pixels = static_cast<uint32_t*>(bits);
    g.width = w;
    g.height = h;
    return true;
}

// What Windows asks to be painted again comes from the picture as last presented; a
// client area of another size (a resize under way) gets the whole picture first.
void Paint() {
    RECT client;
    GetClientRect(g.window, &client);
    if (g.pixels == nullptr || g.width != client.right || g.height != client.bottom) WindowRedraw();
    PAINTSTRUCT ps;
    const HDC dc = BeginPaint(g.window, &ps);
    if (dc != nullptr && g.pixels != nullptr)
        BitBlt(dc, ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right - ps.rcPaint.left,
               ps.rcPaint.bottom - ps.rcPaint.top, g.memory, ps.rcPaint.left, ps.rcPaint.top, SRCCOPY);
    EndPaint(g.window, &ps);
}

void FitToMonitor() {
    const RECT m = MonitorArea(false);
    SetWindowPos(g.window, HWND_TOP, m.left, m.top, m.right - m.left, m.bottom - m.top,
                 SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
}

// The modifiers held at this key message, from one read of the thread's key state (the
// state GetKeyState reads, key by key, each a call into the system under Wine).
int HeldModifiers() {
    BYTE state[256];
    if (!GetKeyboardState(state)) return 0;
    const auto down = [&state](int vk) { return (state[vk] & 0x80) != 0; };
    int held = 0;
    if (down(VK_SHIFT)) held |= kWinShift;
    if (down(VK_LCONTROL)) held |= kWinLeftCtrl;
    if (down(VK_RCONTROL)) held |= kWinRightCtrl;
    if (down(VK_LMENU)) held |= kWinLeftAlt;
    if (down(VK_RMENU)) held |= kWinRightAlt;
    return held;
}

// How many presses a key message stands for: Windows counts typematic repeats it could
// not deliver one by one into a single message.
int Repeats(LPARAM lParam) {
    const int n = static_cast<int>(lParam & 0xFFFF);
    return n > 0 ? n : 1;
}

void KeyDown(WPARAM wParam, LPARAM lParam) {
    const WinKey key = {static_cast<int>(wParam), static_cast<int>((lParam >> 16) & 0xFF), ((lParam >> 24) & 1) != 0,
                        HeldModifiers()};
    WindowKeyPress(MapWinKeyDown(key), Repeats(lParam));
}

bool FromPenOrTouch() { return (GetMessageExtraInfo() & kPenOrTouchMask) == kPenOrTouchSignature; }

bool FromTouch() { return FromPenOrTouch() && (GetMessageExtraInfo() & kTouchBit) != 0; }

// Mouse messages that a pen or a finger made are taken as the pen or finger only where
// Windows has no pointer messages (before Windows 8); otherwise those came first.
bool TakeMouseMessage() { return g.getPointerType == nullptr || !FromPenOrTouch(); }

POINT ClientPoint(LPARAM lParam) { return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

void MouseButton(bool down, LPARAM lParam) {
    const POINT p = ClientPoint(lParam);
    const bool finger = FromTouch();
    g.lastMouse = p;
    if (down) {
        SetCapture(g.window);  // the release comes even off the window
        g.mouseDown = true;
    } else {
        g.mouseDown = false;
        ReleaseCapture();
    }
    if (!finger) WindowMouseUsed();
    PushPointerAt(down ? kInputPress : kInputRelease, p, down, finger);
}

void MouseMove(LPARAM lParam) {
    const POINT p = ClientPoint(lParam);
    // Windows also sends a move when the window under a still mouse changes.
    if (p.x == g.lastMouse.x && p.y == g.lastMouse.y) return;
    g.lastMouse = p;
    const bool finger = FromTouch();
    if (!finger) WindowMouseUsed();
    if (g.mouseDown) PushPointerAt(kInputMove, p, true, finger);
}

void Wheel(WPARAM wParam) {
    g.wheelRest += GET_WHEEL_DELTA_WPARAM(wParam);
    const int notches = g.wheelRest / WHEEL_DELTA;  // towards zero: what is left waits for more
    g.wheelRest -= notches * WHEEL_DELTA;
    if (notches != 0) WindowWheel(notches);
}

// WM_POINTERDOWN, WM_POINTERUPDATE, WM_POINTERUP of a pen or a finger (their point is on
// the screen); false for other pointers, which Windows reports as the mouse.
bool Pointer(UINT message, WPARAM wParam, LPARAM lParam) {
    const UINT32 id = GET_POINTERID_WPARAM(wParam);
    POINTER_INPUT_TYPE type = PT_POINTER;
    if (g.getPointerType == nullptr || !g.getPointerType(id, &type) || (type != PT_PEN && type != PT_TOUCH))
        return false;
    const bool finger = type == PT_TOUCH;
    POINT p = ClientPoint(lParam);
    ScreenToClient(g.window, &p);
    if (!finger) WindowMouseUsed();
    if (message == WM_POINTERDOWN) {
        if (g.contact) return true;
        g.contact = true;
        g.contactId = id;
        g.contactFinger = finger;
        PushPointerAt(kInputPress, p, true, finger);
    } else if (g.contact && id == g.contactId) {
        const bool up = message == WM_POINTERUP;
        if (up) g.contact = false;
        PushPointerAt(up ? kInputRelease : kInputMove, p, !up, finger);
    }
    return true;
}

// A press whose release Windows will never send (the capture taken away): it ends here.
void LoseMouse() {
    if (!g.mouseDown) return;
    g.mouseDown = false;
    PushPointerAt(kInputRelease, g.lastMouse, false, false);
}

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window != g.window) return DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
        case WM_CLOSE: WindowClosed(); return 0;  // the close box, the taskbar: like Esc
        case WM_ERASEBKGND: return 1;                    // the picture covers it all
        case WM_PAINT: Paint(); return 0;
        case WM_SIZE:
            WindowLostPicture();
            InvalidateRect(window, nullptr, FALSE);  // painted at once while a resize runs
            return 0;
        case WM_GETMINMAXINFO: {
            RECT least = OuterRect(RECT{0, 0, kMinWidth, kMinHeight});
            auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
            info->ptMinTrackSize = POINT{least.right - least.left, least.bottom - least.top};
            return 0;
        }
        case WM_DPICHANGED:
            // Moved to a monitor of another DPI: a window takes the size Windows suggests,
            // full screen the new monitor.
            if (WindowFullScreen()) {
                FitToMonitor();
            } else {
                const RECT* r = reinterpret_cast<const RECT*>(lParam);
                SetWindowPos(window, nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
                             SWP_NOZORDER | SWP_NOACTIVATE);
            }
            return 0;
        case WM_DISPLAYCHANGE:
            if (WindowFullScreen()) FitToMonitor();
            return 0;
        case WM_SYSCOMMAND:
            // No menu mode on F10 or a lone Alt (the next key would go to it), and no
            // screen saver or monitor sleep during a lesson.
            switch (wParam & 0xFFF0) {
                case SC_KEYMENU:
                case SC_SCREENSAVE:
                case SC_MONITORPOWER: return 0;
                default: break;
            }
            break;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN: KeyDown(wParam, lParam); return 0;
        case WM_CHAR: WindowText(MapWinChar(static_cast<int>(wParam)), Repeats(lParam)); return 0;
        case WM_SYSCHAR: return 0;  // Alt+key: the key press gave its codes (no beep either)
        case WM_SETCURSOR:
            if (LOWORD(lParam) == HTCLIENT) {
                SetCursor(g.cursorShown ? LoadCursorW(nullptr, IDC_ARROW) : nullptr);
                return TRUE;
            }
            break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
            if (TakeMouseMessage()) MouseButton(message == WM_LBUTTONDOWN, lParam);
            return 0;
        case WM_MOUSEMOVE:
            if (TakeMouseMessage()) MouseMove(lParam);
            return 0;
        case WM_CAPTURECHANGED: LoseMouse(); return 0;
        case WM_MOUSEWHEEL: Wheel(wParam); return 0;
        case WM_POINTERDOWN:
        case WM_POINTERUPDATE:
        case WM_POINTERUP:
            if (Pointer(message, wParam, lParam)) return 0;
            break;
        case WM_POINTERCAPTURECHANGED:
            if (g.contact && GET_POINTERID_WPARAM(wParam) == g.contactId) {
                g.contact = false;
                WindowPointer(kInputRelease, -1, -1, false, g.contactFinger);
            }
            return 0;
        default: break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

bool RegisterWindowClass() {
    if (g.classRegistered) return true;
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    // A DC of its own, taken once: no DC fetched and given back at every present.
    wc.style = CS_OWNDC;
    wc.lpfnWndProc = WindowProcedure;
    wc.hInstance = g.instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hIcon = static_cast<HICON>(LoadImageW(g.instance, MAKEINTRESOURCEW(kIconResource), IMAGE_ICON,
                                             GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
    wc.hIconSm = static_cast<HICON>(LoadImageW(g.instance, MAKEINTRESOURCEW(kIconResource), IMAGE_ICON,
                                               GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    wc.lpszClassName = kClassName;
    g.classRegistered = RegisterClassExW(&wc) != 0;
    return g.classRegistered;
}

}  // namespace

bool DriverOpen() {
    g.instance = GetModuleHandleW(nullptr);
    FindNewerCalls();
    if (!RegisterWindowClass()) return false;
    // Created hidden at the primary monitor's size, and shown with its first picture.
    const RECT m = MonitorArea(false);
    g.window = CreateWindowExW(0, kClassName, kTitle, kFullScreenStyle, m.left, m.top, m.right - m.left,
                               m.bottom - m.top, nullptr, nullptr, g.instance, nullptr);
    if (g.window == nullptr) return false;
    // No right click from a pen or finger held still: holding "U_scita" ends the lesson.
    SetPropW(g.window, L"MicrosoftTabletPenServiceProperty", reinterpret_cast<HANDLE>(1));
    g.windowedKnown = false;
    g.mouseDown = g.contact = false;
    g.lastMouse = POINT{-1, -1};
    g.wheelRest = 0;
    g.cursorShown = true;
    SetThreadExecutionState(ES_CONTINUOUS | ES_DISPLAY_REQUIRED);  // no screen saver, as on the desktop
    return true;
}

void DriverClose() {
    if (g.window != nullptr) {
        const HWND window = g.window;
        if (g.dc != nullptr) ReleaseDC(window, g.dc);
        g.dc = nullptr;
        DestroyWindow(window);
        g.window = nullptr;
        SetThreadExecutionState(ES_CONTINUOUS);
    }
    FreePicture();
}

uint64_t DriverNowMs() { return GetTickCount64(); }

// Every message waiting, through the window procedure, to the core.
void DriverTakeEvents() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);  // posts WM_CHAR for a key that types, taken in this same loop
        DispatchMessageW(&msg);
    }
}

// Sleeps until a message or the time; the core takes the messages at its next look.
bool DriverWait(int timeoutMs) {
    MsgWaitForMultipleObjectsEx(0, nullptr, timeoutMs < 0 ? INFINITE : static_cast<DWORD>(timeoutMs), QS_ALLINPUT,
                                MWMO_INPUTAVAILABLE);
    return true;
}

void DriverShowWindow() {
    WindowRedraw();  // into the hidden window's picture, which the first paint shows
    ShowWindow(g.window, SW_SHOW);
    SetForegroundWindow(g.window);
}

bool DriverFrame(uint32_t** pixels, int* pitchPixels, int* width, int* height) {
    if (!FitPicture()) return false;
    GdiFlush();  // GDI is done with the bits before they are written
    *pixels = g.pixels;
    *pitchPixels = g.width;
    *width = g.width;
    *height = g.height;
    return true;
}

void DriverPresent(const ScreenRect* rects, int count) {
    if (g.dc == nullptr) g.dc = GetDC(g.window);
    if (g.dc == nullptr) return;
    for (int i = 0; i < count; ++i)
        BitBlt(g.dc, rects[i].x, rects[i].y, rects[i].w, rects[i].h, g.memory, rects[i].x, rects[i].y, SRCCOPY);
}

bool DriverSetFullScreen(bool full) {
    const LONG_PTR visible = GetWindowLongPtrW(g.window, GWL_STYLE) & WS_VISIBLE;
    if (full) {
        // Leaving the window: it comes back to this place.
        if (!IsIconic(g.window) && GetWindowRect(g.window, &g.windowed)) g.windowedKnown = true;
        SetWindowLongPtrW(g.window, GWL_STYLE, static_cast<LONG_PTR>(kFullScreenStyle) | visible);
        FitToMonitor();
    } else {
        SetWindowLongPtrW(g.window, GWL_STYLE, static_cast<LONG_PTR>(kWindowStyle) | visible);
        if (!g.windowedKnown) {
            g.windowed = DefaultWindowRect();
            g.windowedKnown = true;
        }
        const RECT& r = g.windowed;
        SetWindowPos(g.window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
    }
    return true;
}

// The cursor over the client area is set at each WM_SETCURSOR; this sets it at once
// when the mouse is over the window. A finger shows none.
void DriverShowCursor(bool shown) {
    g.cursorShown = shown;
    POINT p;
    if (GetCursorPos(&p) && WindowFromPoint(p) == g.window) SetCursor(shown ? LoadCursorW(nullptr, IDC_ARROW) : nullptr);
}

// "^C" and a line break on standard output, or on the console the program was started
// from when it has no standard output of its own (a windowed program started from a
// prompt has none).
void DriverWriteBreak() {
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    HANDLE opened = INVALID_HANDLE_VALUE;
    if ((out == nullptr || out == INVALID_HANDLE_VALUE) && AttachConsole(ATTACH_PARENT_PROCESS)) {
        opened = CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                             nullptr);
        out = opened;
    }
    static const char kMessage[] = "^C\n";
    DWORD written = 0;
    if (out != nullptr && out != INVALID_HANDLE_VALUE) WriteFile(out, kMessage, sizeof kMessage - 1, &written, nullptr);
    if (opened != INVALID_HANDLE_VALUE) CloseHandle(opened);
}
