// The window driver (window_driver.h) for X11, on Xlib and MIT-SHM: one display
// connection, the window core's picture composed straight into an image in memory
// shared with the X server, and only the rectangles that changed sent. The events are
// read from the connection once each time the program waits; a put is awaited only
// when the next drawing would touch the image, so presenting never blocks on a round
// trip.

#include "backends/window_core.h"
#include "backends/window_driver.h"
#include "backends/posix_signals.h"
#include "backends/window_icon.h"
#include "keys/x11_keymap.h"
#include "screen/output.h"
#include "screen/present.h"

// After the key map, whose names X11's macros would take.
#include "backends/x11_start_up.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/Xutil.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XShm.h>
#include <X11/keysym.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

static_assert(kXkBackSpace == XK_BackSpace && kXkTab == XK_Tab && kXkReturn == XK_Return && kXkPause == XK_Pause &&
                  kXkEscape == XK_Escape && kXkHome == XK_Home && kXkLeft == XK_Left && kXkUp == XK_Up &&
                  kXkRight == XK_Right && kXkDown == XK_Down && kXkPrior == XK_Prior && kXkNext == XK_Next &&
                  kXkEnd == XK_End && kXkInsert == XK_Insert && kXkCancel == XK_Cancel && kXkBreak == XK_Break &&
                  kXkKpEnter == XK_KP_Enter && kXkKpHome == XK_KP_Home && kXkKpLeft == XK_KP_Left &&
                  kXkKpUp == XK_KP_Up && kXkKpRight == XK_KP_Right && kXkKpDown == XK_KP_Down &&
                  kXkKpPrior == XK_KP_Prior && kXkKpNext == XK_KP_Next && kXkKpEnd == XK_KP_End &&
                  kXkKpInsert == XK_KP_Insert && kXkKpDelete == XK_KP_Delete && kXkF1 == XK_F1 &&
                  kXkF12 == XK_F12 && kXkDelete == XK_Delete && kXShiftMask == ShiftMask &&
                  kXControlMask == ControlMask && kXMod1Mask == Mod1Mask && kXMod2Mask == Mod2Mask,
              "the key map's values are X11's own");

constexpr const char* kTitle = "Rifrazione";
// WM_CLASS, so desktops match the window to its .desktop file and icon.
constexpr const char* kAppId = "io.github.rifrazione.Rifrazione";

struct Rect {
    int x, y, w, h;
};

enum AtomName { kWmS0, kWmProtocols, kWmDelete, kNetWmState, kNetWmFullScreen, kNetActiveWindow, kNetWmIcon,
                kNetWmName, kUtf8String, kNetWmPid, kNetWmBypassCompositor, kAtomCount };
const char* const kAtomNames[kAtomCount] = {"WM_S0", "WM_PROTOCOLS", "WM_DELETE_WINDOW", "_NET_WM_STATE",
                                            "_NET_WM_STATE_FULLSCREEN", "_NET_ACTIVE_WINDOW", "_NET_WM_ICON",
                                            "_NET_WM_NAME", "UTF8_STRING", "_NET_WM_PID", "_NET_WM_BYPASS_COMPOSITOR"};

struct Device {
    Display* display = nullptr;
    int screen = 0;
    Window window = 0;
    GC gc = nullptr;
    Cursor blank = 0;
    Atom atoms[kAtomCount] = {};  // kAtomNames's, asked for in one round trip
    // A window manager places the window: full screen is asked of it. Without one (a
    // kiosk session started straight into the program) the window is its own full
    // screen, at the screen's size, and nobody waits for an answer.
    bool managed = true;
    Rect desktop = {0, 0, 640, 480};
    Rect windowed = {0, 0, 640, 480};  // where the window goes when it leaves full screen
    int width = 0, height = 0;         // the window's size, as the server last said
    bool exposed = false;              // mapped and shown once: puts reach the screen
    // The image the core draws into, in shared memory when the server can read it
    // there (XShmPutImage), else in ours (XPutImage copies it into the request).
    XImage* image = nullptr;
    XShmSegmentInfo shm = {};
    bool shared = false;
    bool imageWhole = false;  // the image holds a whole picture at its size
    // The request number of the last shared put. The server handles a client's requests
    // in order and reads a shared image while it handles the put, so the image is free
    // once the server has told of handling this request or a later one (an event's or
    // a reply's sequence number): no completion event, no second wakeup a key.
    unsigned long lastPut = 0;
    bool putSent = false;     // a shared put has been sent since the image was made
    // The visual's layout is 0x00RRGGBB in 32-bit words (direct), else the core draws
    // into `staging` and each rectangle is converted into the image as it is sent.
    bool direct = true;
    std::vector<uint32_t> staging;
    int redShift = 0, greenShift = 0, blueShift = 0;
    unsigned long redMask = 0, greenMask = 0, blueMask = 0;
    int xiOpcode = -1;             // XInput 2.2's, for touch; -1 without it
    bool touchesAsked = false;     // SelectTouches ran (after the first picture was put)
    bool mouseDown = false;        // the left button is held
    bool fingerDown = false;       // a finger is on the screen (the first one; others are ignored)
    int finger = 0;
    bool mouseKnown = false;       // where the mouse is has been reported (mouseX, mouseY)
    int mouseX = 0, mouseY = 0;
};

Device g;

// The window destroyed by another client: the screen is gone, and the run ends as when
// none can be opened, with code 1 and nothing printed. Whichever news of it comes
// first ends it: its DestroyNotify, or the error of a request sent before that was
// read (a put, or the cursor hidden, while a board button is held), which the server
// answers after the event but Xlib hands to its error handler as it reads it, before
// the event queued with it is taken.
[[noreturn]] void WindowDestroyed() { std::exit(1); }

// X errors: a failed MIT-SHM attach (a server on another machine cannot read our memory)
// is noted, and the image is then sent in requests; a focus asked for a window that a
// window manager unmapped meanwhile is passed over; a request naming the window after
// another client destroyed it ends the run (WindowDestroyed). Every other error goes to
// the handler there was before (Xlib's: a message and code 1).
XErrorHandler PreviousXErrorHandler = nullptr;
bool shmAttachFailed = false;
unsigned long shmAttachSerial = 0;  // the attach's request number: its error names it

int OnXError(Display* display, XErrorEvent* error) {
    if (error->request_code == X_SetInputFocus) return 0;
    if ((error->error_code == BadWindow || error->error_code == BadDrawable) && g.window != 0 &&
        error->resourceid == g.window)
        WindowDestroyed();
    if (shmAttachSerial != 0 && error->serial == shmAttachSerial) {
        shmAttachFailed = true;
        return 0;
    }
    return PreviousXErrorHandler != nullptr ? PreviousXErrorHandler(display, error) : 0;
}

// The connection broke (the server ended, or its machine): the run ends with code 1
// and Xlib's one line for it, whichever way the socket said so (a reset read, a
// broken pipe written).
int OnXIOError(Display* display) {
    std::fprintf(stderr, "X connection to %s broken (explicit kill or server shutdown).\n", DisplayString(display));
    std::exit(1);
}

// The largest 640k x 480k window within 3/4 of the desktop, centred on it.
Rect DefaultWindowRect(const Rect& desktop) {
    int k = 1;
    while (4 * 640 * (k + 1) <= 3 * desktop.w && 4 * 480 * (k + 1) <= 3 * desktop.h) ++k;
    Rect r{0, 0, 640 * k, 480 * k};
    r.x = desktop.x + (desktop.w > r.w ? (desktop.w - r.w) / 2 : 0);
    r.y = desktop.y + (desktop.h > r.h ? (desktop.h - r.h) / 2 : 0);
    return r;
}

int LowBit(unsigned long mask) {
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

void FreeImage() {
    if (g.image == nullptr) return;
    if (g.shared) {
        XShmDetach(g.display, &g.shm);
        AwaitSharedPages();
        shmdt(g.shm.shmaddr);
        g.image->data = nullptr;
    }
    XDestroyImage(g.image);  // frees the data of an image that is not shared
    g.image = nullptr;
    g.shared = false;
    g.imageWhole = false;
    g.putSent = false;  // the detach comes after the puts: the server has read them before
    g.staging.clear();
    g.staging.shrink_to_fit();
}

// An image of the window's size, in shared memory when the server takes it. The
// attach is the one round trip (XSync) the driver makes: its failure must be known
// before the first put.
bool MakeImage(int w, int h) {
    FreeImage();
    Visual* visual = DefaultVisual(g.display, g.screen);
    const unsigned depth = static_cast<unsigned>(DefaultDepth(g.display, g.screen));
    if (XShmQueryExtension(g.display)) {
        g.image = XShmCreateImage(g.display, visual, depth, ZPixmap, nullptr, &g.shm, static_cast<unsigned>(w),
                                  static_cast<unsigned>(h));
        if (g.image != nullptr) {
            g.shm.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(g.image->bytes_per_line) * h, IPC_CREAT | 0600);
            g.shm.shmaddr = g.shm.shmid < 0 ? reinterpret_cast<char*>(-1) : static_cast<char*>(shmat(g.shm.shmid, nullptr, 0));
            if (g.shm.shmaddr != reinterpret_cast<char*>(-1)) {
                PopulateSharedPages(g.shm.shmaddr, static_cast<size_t>(g.image->bytes_per_line) * h);
                g.image->data = g.shm.shmaddr;
                g.shm.readOnly = False;
                shmAttachFailed = false;
                shmAttachSerial = NextRequest(g.display);
                const bool attached = XShmAttach(g.display, &g.shm) && (XSync(g.display, False), !shmAttachFailed);
                shmAttachSerial = 0;
                shmctl(g.shm.shmid, IPC_RMID, nullptr);  // gone once both sides let go of it
                if (attached) {
                    g.shared = true;
                } else {
                    AwaitSharedPages();
                    shmdt(g.shm.shmaddr);
                }
            } else if (g.shm.shmid >= 0) {
                shmctl(g.shm.shmid, IPC_RMID, nullptr);
            }
            if (!g.shared) {
                g.image->data = nullptr;
                XDestroyImage(g.image);
                g.image = nullptr;
            }
        }
    }
    if (g.image == nullptr) {
        g.image = XCreateImage(g.display, visual, depth, ZPixmap, 0, nullptr, static_cast<unsigned>(w),
                               static_cast<unsigned>(h), 32, 0);
        if (g.image == nullptr) return false;
        g.image->data = static_cast<char*>(std::malloc(static_cast<size_t>(g.image->bytes_per_line) * h));
        if (g.image->data == nullptr) {
            XDestroyImage(g.image);
            g.image = nullptr;
            return false;
        }
    }
    g.direct = g.image->bits_per_pixel == 32 && g.image->red_mask == 0xFF0000 && g.image->green_mask == 0xFF00 &&
               g.image->blue_mask == 0xFF && g.image->byte_order == LSBFirst;
    if (!g.direct) {
        g.redMask = g.image->red_mask, g.greenMask = g.image->green_mask, g.blueMask = g.image->blue_mask;
        g.redShift = LowBit(g.redMask), g.greenShift = LowBit(g.greenMask), g.blueShift = LowBit(g.blueMask);
        g.staging.assign(static_cast<size_t>(w) * h, 0);
    }
    return true;
}

// An 8-bit channel scaled to a visual's channel mask.
unsigned long Channel(uint32_t value8, unsigned long mask, int shift) {
    const unsigned long top = mask >> shift;
    return ((value8 * top + 127) / 255) << shift;
}

// The staging picture's rectangle into the image, in the visual's layout.
void Convert(const Rect& r) {
    for (int y = r.y; y < r.y + r.h; ++y) {
        const uint32_t* from = g.staging.data() + static_cast<size_t>(y) * g.image->width;
        for (int x = r.x; x < r.x + r.w; ++x) {
            const uint32_t c = from[x];
            XPutPixel(g.image, x, y,
                      Channel(c >> 16 & 255, g.redMask, g.redShift) | Channel(c >> 8 & 255, g.greenMask, g.greenShift) |
                          Channel(c & 255, g.blueMask, g.blueShift));
        }
    }
}

// Sends a rectangle of the image to the window; a shared put's request number is kept
// for AwaitPuts.
void Put(const Rect& r) {
    if (g.shared) {
        g.lastPut = NextRequest(g.display);
        g.putSent = true;
        XShmPutImage(g.display, g.window, g.gc, g.image, r.x, r.y, r.x, r.y, static_cast<unsigned>(r.w),
                     static_cast<unsigned>(r.h), False);
    } else {
        XPutImage(g.display, g.window, g.gc, g.image, r.x, r.y, r.x, r.y, static_cast<unsigned>(r.w),
                  static_cast<unsigned>(r.h));
    }
}

// The window's place on the screen and its size (a round trip: only when F11 asks).
Rect WindowPlace() {
    Rect r{0, 0, g.width, g.height};
    Window child;
    XTranslateCoordinates(g.display, g.window, RootWindow(g.display, g.screen), 0, 0, &r.x, &r.y, &child);
    return r;
}

void SendToWindowManager(Atom type, long a, long b, long c, long d) {
    XEvent e = {};
    e.xclient.type = ClientMessage;
    e.xclient.window = g.window;
    e.xclient.message_type = type;
    e.xclient.format = 32;
    e.xclient.data.l[0] = a;
    e.xclient.data.l[1] = b;
    e.xclient.data.l[2] = c;
    e.xclient.data.l[3] = d;
    XSendEvent(g.display, RootWindow(g.display, g.screen), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
}

// The window takes the keyboard once it can be seen: from the window manager when
// one runs (_NET_ACTIVE_WINDOW, from an application), else straight from the server.
void TakeFocus() {
    if (g.managed) {
        SendToWindowManager(g.atoms[kNetActiveWindow], 1, CurrentTime, 0, 0);
    } else {
        XSetInputFocus(g.display, g.window, RevertToParent, CurrentTime);
    }
}

void HandleKey(XKeyEvent& key) {
    const X11Key pressed{XLookupKeysym(&key, 0), key.keycode, key.state};
    WindowKeyPress(MapX11KeyDown(pressed), 1);
    char text[8];
    const int length = XLookupString(&key, text, sizeof text, nullptr, nullptr);
    WindowText(MapX11Text(text, length), 1);
}

// The first finger's touches, from XInput 2.2; the pointer events the server would
// make of them are not sent to a window that takes touches.
void HandleTouch(XGenericEventCookie* cookie) {
    if (!XGetEventData(g.display, cookie)) return;
    const XIDeviceEvent* e = static_cast<const XIDeviceEvent*>(cookie->data);
    InputKind kind = kInputMove;
    bool take = true;
    if (cookie->evtype == XI_TouchBegin) {
        if (g.fingerDown) {
            take = false;
        } else {
            g.fingerDown = true;
            g.finger = e->detail;
            kind = kInputPress;
        }
    } else if (!g.fingerDown || e->detail != g.finger) {
        take = false;
    } else if (cookie->evtype == XI_TouchEnd) {
        g.fingerDown = false;
        kind = kInputRelease;
    }
    if (take) WindowPointer(kind, e->event_x, e->event_y, kind != kInputRelease, true);
    XFreeEventData(g.display, cookie);
}

void SelectTouches();

void HandleEvent(XEvent& e) {
    switch (e.type) {
        case KeyPress: HandleKey(e.xkey); break;
        case ButtonPress:
        case ButtonRelease: {
            const unsigned button = e.xbutton.button;
            WindowMouseUsed();
            if (button == Button1) {
                g.mouseDown = e.type == ButtonPress;
                WindowPointer(g.mouseDown ? kInputPress : kInputRelease, e.xbutton.x + 0.5, e.xbutton.y + 0.5,
                              g.mouseDown, false);
            } else if (e.type == ButtonPress && (button == Button4 || button == Button5)) {
                WindowWheel(button == Button4 ? 1 : -1);
            }
            break;
        }
        case MotionNotify:
            // A report of the place the mouse already had is no move, and shows no cursor.
            if (g.mouseKnown && (e.xmotion.x != g.mouseX || e.xmotion.y != g.mouseY)) WindowMouseUsed();
            g.mouseKnown = true;
            g.mouseX = e.xmotion.x;
            g.mouseY = e.xmotion.y;
            if (g.mouseDown) WindowPointer(kInputMove, e.xmotion.x + 0.5, e.xmotion.y + 0.5, true, false);
            break;
        case Expose:
            // The image still holds the picture: what was exposed is put again from it.
            if (g.image != nullptr && g.imageWhole && g.image->width == g.width && g.image->height == g.height) {
                g.exposed = true;
                Put(Rect{e.xexpose.x, e.xexpose.y, e.xexpose.width, e.xexpose.height});
            } else {
                g.exposed = true;
                WindowLostPicture();
            }
            SelectTouches();
            break;
        case MapNotify: TakeFocus(); break;
        case UnmapNotify: g.exposed = false; break;
        case DestroyNotify:
            if (e.xdestroywindow.window == g.window) WindowDestroyed();
            break;
        case ConfigureNotify:
            if (e.xconfigure.width != g.width || e.xconfigure.height != g.height) {
                g.width = e.xconfigure.width;
                g.height = e.xconfigure.height;
                WindowLostPicture();
            }
            break;
        case ClientMessage:
            if (e.xclient.message_type == g.atoms[kWmProtocols] && static_cast<Atom>(e.xclient.data.l[0]) == g.atoms[kWmDelete])
                WindowClosed();
            break;
        case GenericEvent:
            if (e.xcookie.extension == g.xiOpcode) HandleTouch(&e.xcookie);
            break;
        default: break;
    }
}

// Every event already read from the connection; none is read here.
void TakeQueued() {
    while (XEventsQueued(g.display, QueuedAlready) > 0) {
        XEvent e;
        XNextEvent(g.display, &e);
        HandleEvent(e);
    }
}

// Sends what is waiting (the flush reads what the connection already holds), sleeps
// until the connection brings something or the time (without end when negative), and
// reads it once. False when the connection failed.
bool ReadConnection(int timeoutMs) {
    XFlush(g.display);
    if (XEventsQueued(g.display, QueuedAlready) > 0) return true;
    pollfd p = {ConnectionNumber(g.display), POLLIN, 0};
    const int got = poll(&p, 1, timeoutMs);
    if (got < 0) return errno == EINTR;
    if (got > 0) XEventsQueued(g.display, QueuedAfterReading);
    return true;
}

// Whether the server has handled the request numbered `request`. Sequence numbers
// wrap: compared by their unsigned difference, as half the range apart at most.
bool RequestHandled(unsigned long request) {
    return static_cast<long>(LastKnownRequestProcessed(g.display) - request) >= 0;
}

// Waits until the server has read the image for every put sent, so that the core may
// draw into it. Mostly an event read since (the key that asks for the drawing) already
// tells so; else what the connection holds is read, and only then a round trip is
// made (XSync), whose reply comes once the put is handled. Events read meanwhile stay
// queued for TakeQueued.
void AwaitPuts() {
    if (!g.putSent || RequestHandled(g.lastPut)) return;
    XEventsQueued(g.display, QueuedAfterReading);
    if (!RequestHandled(g.lastPut)) XSync(g.display, False);
    g.putSent = false;
}

void SetIcon() {
    std::vector<unsigned long> icon(2 + WindowIconSize * WindowIconSize);
    icon[0] = icon[1] = WindowIconSize;
    const uint32_t* pixels = WindowIconPixels();
    for (int i = 0; i < WindowIconSize * WindowIconSize; ++i) icon[2 + i] = pixels[i];
    XChangeProperty(g.display, g.window, g.atoms[kNetWmIcon], XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(icon.data()), static_cast<int>(icon.size()));
}

void SetNames() {
    XStoreName(g.display, g.window, kTitle);
    XChangeProperty(g.display, g.window, g.atoms[kNetWmName],
                    g.atoms[kUtf8String], 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(kTitle), static_cast<int>(std::strlen(kTitle)));
    XClassHint hint;
    hint.res_name = const_cast<char*>(kAppId);
    hint.res_class = const_cast<char*>(kAppId);
    XSetClassHint(g.display, g.window, &hint);
    const long pid = getpid();
    XChangeProperty(g.display, g.window, g.atoms[kNetWmPid], XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
    // A compositor leaves a full-screen window to the screen as it is drawn.
    const long bypass = 1;
    XChangeProperty(g.display, g.window, g.atoms[kNetWmBypassCompositor], XA_CARDINAL,
                    32, PropModeReplace, reinterpret_cast<const unsigned char*>(&bypass), 1);
    XSizeHints* size = XAllocSizeHints();
    if (size != nullptr) {
        size->flags = PMinSize;
        size->min_width = 320;
        size->min_height = 240;
        XSetWMNormalHints(g.display, g.window, size);
        XFree(size);
    }
    XWMHints* hints = XAllocWMHints();
    if (hints != nullptr) {
        hints->flags = InputHint | StateHint;
        hints->input = True;
        hints->initial_state = NormalState;
        XSetWMHints(g.display, g.window, hints);
        XFree(hints);
    }
}

// Touches as XInput 2.2 reports them, where the server has it: asked once the first
// picture is on its way (its round trips would delay it, x11_start_up.h), so a finger
// put down in the first instant comes as the pointer the server makes of it.
void SelectTouches() {
    if (g.touchesAsked) return;
    g.touchesAsked = true;
    int event = 0, error = 0, major = 2, minor = 2;
    if (!XQueryExtension(g.display, "XInputExtension", &g.xiOpcode, &event, &error) ||
        XIQueryVersion(g.display, &major, &minor) != Success || major < 2 || (major == 2 && minor < 2)) {
        g.xiOpcode = -1;
        return;
    }
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_TouchBegin);
    XISetMask(bits, XI_TouchUpdate);
    XISetMask(bits, XI_TouchEnd);
    XIEventMask mask;
    mask.deviceid = XIAllMasterDevices;
    mask.mask_len = sizeof bits;
    mask.mask = bits;
    XISelectEvents(g.display, g.window, &mask, 1);
}

}  // namespace

bool DriverOpen() {
    if (g.window != 0) return true;
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || name[0] == '\0') return false;
    if (PreviousXErrorHandler == nullptr) PreviousXErrorHandler = XSetErrorHandler(OnXError);
    XSetIOErrorHandler(OnXIOError);
    g = Device{};
    g.display = XOpenDisplay(nullptr);
    if (g.display == nullptr) return false;
    InstallSignals();  // from here every way out passes DriverClose
    g.screen = DefaultScreen(g.display);
    // The picture is sent as the channel values of a TrueColor visual (Convert). On a
    // screen whose pixels index a colour map (PseudoColor, GrayScale, StaticColor or
    // StaticGray at a depth of 8 or below, or DirectColor's map per channel) it would
    // show black or in false colours: that is no screen for it.
    if (DefaultVisual(g.display, g.screen)->c_class != TrueColor) {
        DriverClose();
        return false;
    }
    const Window root = RootWindow(g.display, g.screen);
    g.desktop = Rect{0, 0, DisplayWidth(g.display, g.screen), DisplayHeight(g.display, g.screen)};
    g.windowed = DefaultWindowRect(g.desktop);
    XInternAtoms(g.display, const_cast<char**>(kAtomNames), kAtomCount, False, g.atoms);
    // Whether anyone owns the WM_S0 selection, as every ICCCM window manager of screen
    // 0 does.
    g.managed = XGetSelectionOwner(g.display, g.atoms[kWmS0]) != None;

    // No background: the server paints nothing before the picture is put.
    XSetWindowAttributes attributes = {};
    attributes.background_pixmap = None;
    attributes.bit_gravity = NorthWestGravity;
    attributes.event_mask = KeyPressMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | ExposureMask |
                            StructureNotifyMask;
    g.width = g.desktop.w;
    g.height = g.desktop.h;
    g.window = XCreateWindow(g.display, root, 0, 0, static_cast<unsigned>(g.width), static_cast<unsigned>(g.height), 0,
                             CopyFromParent, InputOutput, CopyFromParent, CWBackPixmap | CWBitGravity | CWEventMask,
                             &attributes);
    if (g.window == 0) {
        DriverClose();
        return false;
    }
    g.gc = XCreateGC(g.display, g.window, 0, nullptr);
    SetNames();
    SetIcon();
    XSetWMProtocols(g.display, g.window, &g.atoms[kWmDelete], 1);
    // Full screen is asked of the window manager as the window is mapped.
    if (g.managed)
        XChangeProperty(g.display, g.window, g.atoms[kNetWmState], XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&g.atoms[kNetWmFullScreen]), 1);
    g.blank = CreateBlankCursor(g.display, g.window);
    WindowKeepsPicture();
    return true;
}

void DriverClose() {
    RestoreSignals();
    if (g.display != nullptr) {
        FreeImage();
        if (g.blank != 0) XFreeCursor(g.display, g.blank);
        if (g.gc != nullptr) XFreeGC(g.display, g.gc);
        if (g.window != 0) XDestroyWindow(g.display, g.window);
        XCloseDisplay(g.display);
    }
    g = Device{};
}

uint64_t DriverNowMs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<uint64_t>(t.tv_sec) * 1000 + static_cast<uint64_t>(t.tv_nsec) / 1000000;
}

// The events already read; the connection itself is read only in DriverWait, once.
void DriverTakeEvents() { TakeQueued(); }

bool DriverWait(int timeoutMs) {
    const bool read = ReadConnection(timeoutMs);
    TakeQueued();
    return read || timeoutMs >= 0;
}

void DriverShowWindow() { XMapRaised(g.display, g.window); }

// The image itself when its layout is the core's, once the server has read it for
// the puts before; a new one after a resize.
bool DriverFrame(uint32_t** pixels, int* pitchPixels, int* width, int* height) {
    AwaitPuts();
    if (g.width <= 0 || g.height <= 0) return false;
    if ((g.image == nullptr || g.image->width != g.width || g.image->height != g.height) && !MakeImage(g.width, g.height))
        return false;
    *pixels = g.direct ? reinterpret_cast<uint32_t*>(g.image->data) : g.staging.data();
    *pitchPixels = g.direct ? g.image->bytes_per_line / 4 : g.image->width;
    *width = g.image->width;
    *height = g.image->height;
    return true;
}

// Many small rectangles (a slanted ray is a chain of them) go in one put of their
// bounds, clipped to them: the server writes only their pixels, for one request.
// A clip rectangle more costs the X server about as much as copying this many pixels
// more (under Xvfb, a key's rectangles merged at this cost took about a third less of
// the server's time for them than apart, and larger costs no less).
constexpr int kPutRectPixels = 512;

void DriverPresent(const ScreenRect* drawn, int count) {
    static XRectangle clip[kMaxChangedRects];
    // The image holds the whole window as the core composed it: a put may take pixels
    // beside those drawn, which the window shows already.
    static ScreenRect rects[kMaxChangedRects];
    std::copy(drawn, drawn + count, rects);
    count = MergeNearRects(rects, count, kPutRectPixels);
    int x0 = g.image->width, y0 = g.image->height, x1 = 0, y1 = 0;
    for (int i = 0; i < count; ++i) {
        const Rect r{rects[i].x, rects[i].y, rects[i].w, rects[i].h};
        if (r.w == g.image->width && r.h == g.image->height) g.imageWhole = true;
        if (!g.direct) Convert(r);
        clip[i] = XRectangle{static_cast<short>(r.x), static_cast<short>(r.y), static_cast<unsigned short>(r.w),
                             static_cast<unsigned short>(r.h)};
        x0 = std::min(x0, r.x), y0 = std::min(y0, r.y);
        x1 = std::max(x1, r.x + r.w), y1 = std::max(y1, r.y + r.h);
    }
    // Before the window is seen, its Expose puts the picture.
    if (!g.exposed || count == 0) return;
    if (count == 1) {
        Put(Rect{x0, y0, x1 - x0, y1 - y0});
    } else {
        XSetClipRectangles(g.display, g.gc, 0, 0, clip, count, Unsorted);
        Put(Rect{x0, y0, x1 - x0, y1 - y0});
        XSetClipMask(g.display, g.gc, None);
    }
    // Sent by the flush of the wait that follows every presentation (ReadConnection):
    // Xlib reads the connection at each flush, and one read a key is enough.
}

bool DriverSetFullScreen(bool full) {
    // Leaving the window: it comes back to this place. A burst of requests can come
    // while the window manager has not yet taken the window out of full screen; its
    // place is then still the screen's, and the window keeps the one it had.
    if (full) {
        const Rect place = WindowPlace();
        if (place.w < g.desktop.w || place.h < g.desktop.h) g.windowed = place;
    }
    if (g.managed) {
        SendToWindowManager(g.atoms[kNetWmState], full ? 1 : 0, static_cast<long>(g.atoms[kNetWmFullScreen]), 0, 1);
        if (!full) XMoveResizeWindow(g.display, g.window, g.windowed.x, g.windowed.y, static_cast<unsigned>(g.windowed.w),
                                     static_cast<unsigned>(g.windowed.h));
    } else {
        // Nobody manages the window: it takes the place asked of it at once.
        const Rect& r = full ? g.desktop : g.windowed;
        XMoveResizeWindow(g.display, g.window, r.x, r.y, static_cast<unsigned>(r.w), static_cast<unsigned>(r.h));
        if (full) XRaiseWindow(g.display, g.window);
    }
    XFlush(g.display);
    return true;
}

void DriverShowCursor(bool shown) {
    if (shown) {
        XUndefineCursor(g.display, g.window);
    } else {
        XDefineCursor(g.display, g.window, g.blank);
    }
    XFlush(g.display);
}

void DriverWriteBreak() {
    std::fputs("^C\n", stdout);
    std::fflush(stdout);
}
