/* gdi_floor.c: the least a Win32 program does to show rifrazione's picture and follow
 * its arrow keys with GDI, the floor the Windows program's cost per key is set against
 * (bench/wine_bench.py, under Wine).
 *
 *     rifra-gdi-floor.exe FIRST NEXT WIDTH HEIGHT
 *
 * FIRST and NEXT are two pictures of the whole screen, WIDTH x HEIGHT 32-bit pixels
 * (blue, green, red, unused), bottom row first: the program's picture as it starts and
 * after one press of the left arrow. A full-screen popup window shows FIRST; the left
 * arrow puts NEXT, the right arrow FIRST again, each by sending exactly the pixels in
 * which the two differ (the changed span of every kBand rows, found once at start) with
 * SetDIBitsToDevice. Esc or the window's close ends it. */
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { kBand = 8 }; /* rows of a changed span: finer costs more calls than pixels it saves */

typedef struct {
    int x, y, w, h; /* top-down window coordinates */
} Span;

static int width, height;
static unsigned* frames[2];
static int shown;  /* which frame the window shows */
static Span* spans;
static int spanCount;
static BITMAPINFO info;

static unsigned* ReadFrame(const char* path) {
    size_t bytes = (size_t)width * (size_t)height * 4;
    unsigned* pixels = (unsigned*)malloc(bytes);
    FILE* f = fopen(path, "rb");
    if (pixels == NULL || f == NULL || fread(pixels, 1, bytes, f) != bytes) {
        if (f != NULL) fclose(f);
        free(pixels);
        return NULL;
    }
    fclose(f);
    return pixels;
}

/* The spans of rows in which the frames differ, each a band of kBand rows (fewer at the
 * bottom) from its first to its last differing column. */
static void FindSpans(void) {
    int bands = (height + kBand - 1) / kBand;
    spans = (Span*)malloc(sizeof(Span) * (size_t)bands);
    for (int band = 0; band < bands; ++band) {
        int top = band * kBand, rows = height - top < kBand ? height - top : kBand;
        int left = width, right = -1;
        for (int r = top; r < top + rows; ++r) {
            /* bottom-up rows: window row r is stored at height - 1 - r */
            const unsigned* a = frames[0] + (size_t)(height - 1 - r) * (size_t)width;
            const unsigned* b = frames[1] + (size_t)(height - 1 - r) * (size_t)width;
            for (int x = 0; x < width; ++x)
                if (a[x] != b[x]) {
                    if (x < left) left = x;
                    if (x > right) right = x;
                }
        }
        if (right >= left) {
            Span s = {left, top, right - left + 1, rows};
            spans[spanCount++] = s;
        }
    }
}

static void Put(HDC dc, const unsigned* pixels, int x, int y, int w, int h) {
    /* A bottom-up DIB's source rows count from its bottom row. */
    SetDIBitsToDevice(dc, x, y, (DWORD)w, (DWORD)h, x, height - y - h, 0, (UINT)height, pixels, &info, DIB_RGB_COLORS);
}

static void Show(HWND window, int frame) {
    if (frame == shown) return;
    shown = frame;
    HDC dc = GetDC(window);
    for (int i = 0; i < spanCount; ++i) Put(dc, frames[frame], spans[i].x, spans[i].y, spans[i].w, spans[i].h);
    ReleaseDC(window, dc);
}

static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ERASEBKGND: return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(window, &ps);
            Put(dc, frames[shown], ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right - ps.rcPaint.left,
                ps.rcPaint.bottom - ps.rcPaint.top);
            EndPaint(window, &ps);
            return 0;
        }
        case WM_KEYDOWN:
            if (wParam == VK_LEFT) Show(window, 1);
            if (wParam == VK_RIGHT) Show(window, 0);
            if (wParam == VK_ESCAPE) DestroyWindow(window);
            return 0;
        case WM_DESTROY: PostQuitMessage(0); return 0;
        default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

int main(int argc, char** argv) {
    if (argc != 5) {
        fprintf(stderr, "usage: rifra-gdi-floor FIRST NEXT WIDTH HEIGHT\n");
        return 2;
    }
    width = atoi(argv[3]);
    height = atoi(argv[4]);
    if (width <= 0 || height <= 0 || (frames[0] = ReadFrame(argv[1])) == NULL ||
        (frames[1] = ReadFrame(argv[2])) == NULL) {
        fprintf(stderr, "rifra-gdi-floor: two pictures of %s x %s pixels expected\n", argv[3], argv[4]);
        return 1;
    }
    FindSpans();
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;

    HINSTANCE instance = GetModuleHandleW(NULL);
    WNDCLASSW wc;
    memset(&wc, 0, sizeof wc);
    wc.lpfnWndProc = Procedure;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(NULL, (LPCWSTR)IDC_ARROW);
    wc.lpszClassName = L"RifraGdiFloor";
    RegisterClassW(&wc);
    HWND window = CreateWindowExW(0, wc.lpszClassName, L"GDI floor", WS_POPUP | WS_VISIBLE, 0, 0,
                                  GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), NULL, NULL, instance, NULL);
    if (window == NULL) return 1;
    SetForegroundWindow(window);
    MSG msg;
    while (GetMessageW(&msg, NULL, 0, 0) > 0) DispatchMessageW(&msg);
    return 0;
}
