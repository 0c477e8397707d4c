// The screen on a web page's canvas, and the page's keys and pointer (Emscripten). The
// page's script (web/page.js) keeps the canvas and a queue of input filled from its
// keydown events (web/keymap.js), its buttons and the pointer on the canvas; the
// waiting read suspends the program with Asyncify until input arrives or its time
// runs out, so the page never polls.

#include "backends/web_input.h"
#include "screen/device.h"
#include "screen/graphics.h"
#include "screen/lesson_view.h"
#include "screen/output_compose.h"
#include "screen/present.h"
#include "keys/input.h"
#include "screen/palette.h"
#include "screen/panel_view.h"
#include "keys/pc_keys.h"
#include "screen/screen_rgb.h"
#include "screen/stroke_font.h"

#include <emscripten.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// The font file's bytes, written into a source of the page's build (web/CMakeLists.txt).
extern const unsigned char kPageFont[];
extern const size_t kPageFontSize;

namespace {

constexpr int kFields = kPageInputFields;  // an input as page.js writes it (web_input.h)

// The inputs page.js handed over and ReadInput has not returned yet: every input it
// holds, up to kBatch, comes in one call, so that a key's two codes cost one call out
// of the program, not one each. Empty whenever the program waits.
constexpr int kBatch = 8;
double Pending[kBatch * kFields];
int PendingCount = 0, PendingAt = 0;

// Where Asyncify keeps the frames of the sleeping read (page.js's rifraWaitInput): the
// same block at every sleep, so that a key allocates nothing.
constexpr int kSleepBytes = 4096;
alignas(8) unsigned char SleepData[kSleepBytes];

// The screen as the canvas takes it, R, G, B, A bytes per pixel: the picture last
// presented, every pixel of it (the first present after the screen opens, and any
// after a change of shade, is of the whole screen; every later one converts each pixel
// that differs from what was shown).
uint32_t Rgba[ScreenWidth * ScreenHeight];
bool IsOpen = false;

// The lesson view: the canvas at its own device pixels, composed as a window's output is
// (output_compose.h; the page's panel is its own, beside the canvas), in 0x00RRGGBB and
// then as the canvas takes its bytes. The classic picture keeps the 640 x 350 canvas.
OutputLayout Output;
std::vector<uint32_t> Frame, FrameRgba;
bool LessonCanvas = false;  // the canvas shows the lesson view, at Output's size

EM_JS(int, PageOpen, (), { return rifraOpen(); });
EM_JS(void, PageClose, (), { rifraClose(); });
EM_JS(void, PagePresent, (const uint32_t* rgba, int width, int height, const int32_t* rects, int count),
      { rifraPresent(rgba, width, height, rects, count); });
// The canvas's size on the screen in device pixels, into w and h (0 while it has none).
EM_JS(void, PageCanvasPixels, (int* w, int* h), {
    var size = rifraCanvasPixels();
    HEAP32[w >> 2] = size[0];
    HEAP32[h >> 2] = size[1];
});
// The words (demo/words_device.h), for page.js's live region and the browser's voice.
EM_JS(void, PageWordsState, (const char* utf8), {
    if (typeof rifraWordsState === "function") rifraWordsState(UTF8ToString(utf8));
});
EM_JS(void, PageWordsAtOnce, (const char* utf8), {
    if (typeof rifraWordsAtOnce === "function") rifraWordsAtOnce(UTF8ToString(utf8));
});
EM_JS(void, PageWordsVoice, (int on), {
    if (typeof rifraWordsVoice === "function") rifraWordsVoice(on != 0);
});
EM_JS(int, PageTakeInput, (double* fields, int max), { return rifraTakeInput(fields, max); });
EM_JS(void, PageShowPanel, (const char* media, int upper, int lower, const char* critical, int acts, int language,
                            int palette, int normal, int projections, int lesson),
      {
          rifraShowPanel(UTF8ToString(media), upper, lower, UTF8ToString(critical), acts, language, palette,
                         normal != 0, projections != 0, lesson != 0);
      });
// Sleeps (Asyncify, its frames kept in sleep[0..sleepBytes)) until page.js hands in
// input, and returns how many inputs it wrote at fields (at most max), 0 with the time
// in its time field when timeoutMs (when not negative) ran out first, or -1 when the
// page woke it with no input to look again at what it shows (the canvas took another size). The input that
// wakes the program runs it on at once, inside the browser event that gave it.
EM_JS(int, PageWaitInput, (double* fields, int max, int timeoutMs, unsigned char* sleep, int sleepBytes),
      { return rifraWaitInput(fields, max, timeoutMs, sleep, sleepBytes); });

// A canvas write costs about as much as writing a few hundred pixels more, so
// rectangles whose bounds add no more than this many pixels to the two are written as
// one.
constexpr int kMergeSlackPixels = 512;

// Folds rects[0..count) into fewer where one write of their bounds is cheaper than two
// (the boxes of a glyph, a line drawn over itself); returns how many remain. Each box
// in turn absorbs every kept one it merges with, so the work follows the few kept, and
// overlaps go too: no pixel is written twice.
int Coalesce(ScreenRect* rects, int count) {
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        ScreenRect r = rects[i];
        for (int j = 0; j < kept;) {
            const ScreenRect& k = rects[j];
            const int x0 = r.x < k.x ? r.x : k.x, y0 = r.y < k.y ? r.y : k.y;
            const int x1 = r.x + r.w > k.x + k.w ? r.x + r.w : k.x + k.w;
            const int y1 = r.y + r.h > k.y + k.h ? r.y + r.h : k.y + k.h;
            if ((x1 - x0) * (y1 - y0) > r.w * r.h + k.w * k.h + kMergeSlackPixels) {
                ++j;
                continue;
            }
            r = {x0, y0, x1 - x0, y1 - y0};
            rects[j] = rects[--kept];
            j = 0;  // the larger box may now take one it did not
        }
        rects[kept++] = r;  // kept <= i: no box yet to be read is overwritten
    }
    return kept;
}

// Writes rects[0..count) to the canvas, of an image of width x height.
void Send(const uint32_t* image, int width, int height, const ScreenRect* rects, int count) {
    static int32_t fields[kMaxChangedRects * 4];
    for (int i = 0; i < count; ++i) {
        fields[4 * i] = rects[i].x;
        fields[4 * i + 1] = rects[i].y;
        fields[4 * i + 2] = rects[i].w;
        fields[4 * i + 3] = rects[i].h;
    }
    if (count > 0) PagePresent(image, width, height, fields, count);
}

// The lesson view composed at the canvas's device pixels: whole when the canvas takes
// that size anew, else what changed; each rectangle then as the canvas takes its bytes.
// False, nothing done, while the canvas has no size to draw at.
bool PresentLesson() {
    int w = 0, h = 0;
    PageCanvasPixels(&w, &h);
    if (w <= 0 || h <= 0) return false;
    const bool whole = !LessonCanvas || !OutputLayoutCurrent(Output, w, h);
    if (whole) {
        Output.withPanel = false;
        LayOutOutputWhole(w, h, &Output);
        Frame.assign(static_cast<size_t>(w) * h, 0);
        FrameRgba.assign(static_cast<size_t>(w) * h, 0);
    }
    static ScreenRect drawn[kMaxChangedRects];
    int count = ComposeOutput(&Output, whole, Frame.data(), w, drawn, kMaxChangedRects);
    for (int i = 0; i < count; ++i) {
        const ScreenRect& r = drawn[i];
        for (int y = r.y; y < r.y + r.h; ++y) {
            const uint32_t* from = Frame.data() + static_cast<size_t>(y) * w + r.x;
            uint32_t* to = FrameRgba.data() + static_cast<size_t>(y) * w + r.x;
            for (int x = 0; x < r.w; ++x) {
                const uint32_t p = from[x];  // 0x00RRGGBB to R, G, B, A bytes
                to[x] = 0xFF000000u | (p & 0x0000FF00u) | (p >> 16 & 0xFFu) | (p & 0xFFu) << 16;
            }
        }
    }
    count = Coalesce(drawn, count);
    Send(FrameRgba.data(), w, h, drawn, count);
    LessonCanvas = true;
    return true;
}

// The screen's changed rectangles converted, then written to the canvas fewer where
// that is cheaper, and the screen marked as shown: a key costs what it changed, not the
// whole picture. Only the changed rectangles are converted: outside them Rgba holds
// the picture last shown already (see Rgba), so the merged bounds are current whole.
// In the lesson view, the output at the canvas's own size instead.
void Present() {
    if (LessonShown() && PresentLesson()) {
        MarkPresented();
        return;
    }
    if (LessonCanvas) {
        // Back to the 640 x 350 canvas, which starts anew.
        LessonCanvas = false;
        MarkWholeScreenChanged();
    }
    static ScreenRect changed[kMaxChangedRects];
    int count = ChangedRects(changed, kMaxChangedRects);
    for (int i = 0; i < count; ++i) ScreenToRgba(changed[i], Rgba, ScreenWidth);
    count = Coalesce(changed, count);
    Send(Rgba, ScreenWidth, ScreenHeight, changed, count);
    MarkPresented();
}

// Whether what the canvas shows is behind: the screen changed, the look chosen is not
// the canvas's, or the lesson view over it has something new.
bool Behind() {
    return ScreenChanged() || LessonShown() != LessonCanvas || (LessonCanvas && OutputStale(Output));
}

// The words not yet handed to the page (words_device.h): the words at once before the
// state, as the program gave them. They go to the page after the picture is written, as
// the page says them only after its script has run (and a state once the keys stop), so
// that a key's picture does not wait for its words.
std::string WordsState, WordsAtOnce;
bool StatePending = false, AtOncePending = false;

void SendWords() {
    if (AtOncePending) PageWordsAtOnce(WordsAtOnce.c_str());
    if (StatePending) PageWordsState(WordsState.c_str());
    AtOncePending = StatePending = false;
}

// The page's own panel (page.js) shows what the program's panel would: the media's
// names, one a line, the media named, the critical angle's text, the language spoken,
// the palette shown, and what its N, P and Lezione say they show (the normal, the
// projections, the lesson view); sent when it changed, which a key seldom does: compared
// field by field with what was sent, no text built and no allocation while nothing changed.
void ShowPanel() {
    const PanelView& v = ShownPanelView();
    static bool sentAny = false;
    static int sentCount, sentUpper, sentLower, sentLanguage, sentPalette;
    static bool sentActs, sentNormal, sentProjections, sentLesson;
    static std::string sentCritical, sentMedia[kPanelMaxMedia];
    const int palette = SelectedPalette();
    bool same = sentAny && v.mediaCount == sentCount && v.upper == sentUpper && v.lower == sentLower &&
                v.language == sentLanguage && v.criticalActs == sentActs && palette == sentPalette &&
                v.normal == sentNormal && v.projections == sentProjections && v.lesson == sentLesson &&
                sentCritical == v.critical;
    for (int i = 0; same && i < v.mediaCount; ++i) same = sentMedia[i] == v.media[i];
    if (same) return;
    sentAny = true;
    sentCount = v.mediaCount;
    sentUpper = v.upper;
    sentLower = v.lower;
    sentLanguage = v.language;
    sentActs = v.criticalActs;
    sentPalette = palette;
    sentNormal = v.normal;
    sentProjections = v.projections;
    sentLesson = v.lesson;
    sentCritical = v.critical;
    static std::string media;
    media.clear();
    for (int i = 0; i < v.mediaCount; ++i) {
        sentMedia[i] = v.media[i];
        (i ? media += '\n' : media) += v.media[i];
    }
    PageShowPanel(media.c_str(), v.upper, v.lower, v.critical, v.criticalActs ? 1 : 0, v.language, palette,
                  sentNormal ? 1 : 0, sentProjections ? 1 : 0, sentLesson ? 1 : 0);
}

}  // namespace

// The page's start in the palette its address names (page.js, ?palette=NAME, in any of
// the names FindPalette takes), as a command line chooses it: before the program runs,
// never after (the page's control is a command of the panel, through the queue). The
// palette's own name ("paper" for "Carta"), or null (nothing changed) when name names
// none or the program runs already.
// The page's start in the look its address names (?view=NAME: classic or lesson, in any
// letter case), as --view chooses it: before the program runs. 1 when it names one, 0
// (nothing changed) when not or when the program runs already.
extern "C" EMSCRIPTEN_KEEPALIVE int rifra_start_view(const char* name) {
    bool lesson = false;
    if (IsOpen || !FindView(name, &lesson)) return 0;
    SetLessonShown(lesson);
    return 1;
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* rifra_start_palette(const char* name) {
    PaletteId id;
    if (IsOpen || !FindPalette(name, &id)) return nullptr;
    SelectPalette(id);
    return PaletteNames[id];
}

void WordsDeviceState(const std::string& utf8) {
    WordsState = utf8;  // in the same buffer at every key, once it is long enough
    StatePending = true;
}

void WordsDeviceAtOnce(const char* utf8) {
    if (AtOncePending || StatePending) SendWords();  // each said at once, and in order
    WordsAtOnce = utf8;
    AtOncePending = true;
}

void WordsDeviceVoice(bool on) {
    SendWords();
    PageWordsVoice(on ? 1 : 0);
}

bool DeviceOpen() {
    if (IsOpen) return true;
    if (!PageOpen()) return false;
    IsOpen = true;
    PendingCount = PendingAt = 0;  // the page's queue starts empty too
    // The page's font is compiled into it, as nothing ever changes it: given once, every
    // text skips the look at a font file and the clock read (a call out to the page's
    // script) that StrokeFontReady makes for a found one, and the page needs no file
    // system.
    static bool fontGiven = false;
    if (!fontGiven) fontGiven = LoadStrokeFontData(reinterpret_cast<const char*>(kPageFont), kPageFontSize);
    // The canvas is black already (new, or closed by PageClose): the first picture is
    // the first the program has drawn, presented by ReadInput.
    return true;
}

void DeviceClose() {
    SendWords();
    PageClose();
    IsOpen = false;
}

bool ReadInput(InputEvent* event, int timeoutMs) {
    // Without a canvas nothing can ever come; Esc lets the program leave.
    if (!IsOpen) {
        *event = InputEvent{kInputKey, kKeyEscape, 0, 0, false, false, 0, 0};
        return true;
    }
    if (PendingAt == PendingCount) {
        PendingAt = 0;
        PendingCount = PageTakeInput(Pending, kBatch);
        if (PendingCount == 0) {
            // What the page shows is brought up to date only before it waits: the page's
            // script runs, and the browser paints, only then. The canvas first, then the
            // words and the panel's texts, which seldom change with a key. A wake of no
            // input (the canvas took another size) draws again and waits on.
            do {
                if (Behind()) Present();
                SendWords();
                ShowPanel();
                PendingCount = PageWaitInput(Pending, kBatch, timeoutMs, SleepData, kSleepBytes);
            } while (PendingCount < 0);
            if (PendingCount == 0) {
                event->timeMs = static_cast<uint64_t>(Pending[kPageFieldTime]);
                return false;
            }
        }
    }
    const double* f = Pending + kFields * PendingAt++;
    if (f[kPageFieldKind] == kPageBreak) {
        std::fputs("^C\n", stdout);
        std::fflush(stdout);
        throw KeyReadStop{255};
    }
    *event = InputEvent{static_cast<InputKind>(static_cast<int>(f[kPageFieldKind])),
                        static_cast<int>(f[kPageFieldCode]),
                        f[kPageFieldX],
                        f[kPageFieldY],
                        f[kPageFieldDown] != 0,
                        f[kPageFieldFinger] != 0,
                        static_cast<int>(f[kPageFieldNotches]),
                        static_cast<uint64_t>(f[kPageFieldTime]),
                        static_cast<int>(f[kPageFieldControl]),
                        static_cast<int>(f[kPageFieldArgument])};
    return true;
}
