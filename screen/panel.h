// panel.h: the teacher's panel, large controls beside the 640 x 350 picture, drawn on
// the CPU into the same output as the scaler's picture (display_scaler.h), at the
// output's own resolution, so that every device and the snapshot tool show one panel.
//
// Usage (a device showing an outW x outH output):
//     PanelLayout panel;
//     DisplayLayout display;
//     LayOutOutput(outW, outH, &panel, &display);        // again whenever the size changes
//     DrawDisplay(display, WholeScreen(), pixels, pitch, nullptr);
//     DrawPanel(&panel, true, pixels, pitch, nullptr, 0); // and after each present, with
//                                                        // whole false: what changed only
//     PanelHit hit;
//     if (HitPanel(panel, x, y, &hit)) ...               // a press at output pixel (x, y)
//
// The layout is a function of the output's size and of the texts it shows. Where the
// 4:3 picture leaves bars of kPanelColumn design pixels or more beside it (16:9, 16:10),
// it keeps its size and place and the panel's two columns stand in the bars; on a
// narrower output the picture shrinks to leave two columns of 160 design pixels room, and
// is never covered. Design pixels are pixels of a 1080-line output and grow with its
// height: every control is at least 48 of them on its short side. Text is the Hershey
// face's strokes, antialiased (output_text.h), read from the back of a classroom: its
// capitals 21 design pixels tall (1.9 % of the height), the critical angle's 30 (2.7 %);
// where the columns are too narrow for that (16:10, 5:4) as large as their widest word
// allows, never smaller than 18, and where a word needs more room even then the picture
// gives it. A text breaks into lines at spaces and soft hyphens (U+00AD, shown as a
// hyphen where the line breaks), each line's dots and accents clear of the line above.
// The left column holds what a lesson at the board reaches for together: the upper
// medium's list level with the upper half of the disc, the lower medium's with the lower
// half, and between them, at the boundary, the board keys and "Al limite"; the right
// one the critical angle, Ricomincia, Aiuto, Lezione (the lesson view, lesson.h), Voce
// (the state said aloud, demo/voice.h), the palettes, the languages and the control
// that hides the panel, after which a small handle in a corner brings it back. Aiuto
// shows the help over the picture until a tap dismisses it (HelpText, panel_view.h): a
// look of the output, no pixel of the screen. Its texts are the program's (PanelView),
// in the language it speaks.
//
// By keyboard (PanelRingKey): Tab shows a ring on the first control and moves it on
// through the controls in their reading order (the left column, then the right one),
// Shift+Tab back, each wrapping round; Enter or Space then presses the control in the
// ring, as a tap on it does. The ring is drawn inside its control, in the words' shade
// with a band of the panel's background inside it, so that it stands out from the
// panel and from a lit face alike; a press of the pointer anywhere hides it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "keys/pc_key_press.h"
#include "screen/graphics.h"
#include "screen/panel_view.h"

constexpr int kPanelColumn = 144;  // a column's width in design pixels, where it takes room from the picture

enum PanelRole {
    kRoleTitle, kRoleMedium, kRoleBoardKey, kRoleCriticalText, kRoleCritical, kRolePalette, kRoleRestart,
    kRoleHide, kRoleHandle, kRoleLanguage, kRoleLesson, kRoleHelp, kRoleVoice,
    kRoleHelpCard,  // the help over the picture: no control, a tap on it is the picture's
};

struct PanelItem {
    ScreenRect r;     // in output pixels
    PanelRole role;
    int argument;     // kRoleMedium: the medium (upper column below kPanelMediaBase, lower
                      // column that plus kPanelMediaBase); kRoleBoardKey: a BoardKey;
                      // kRolePalette: a PaletteId; kRoleLanguage: the language's index
    const char* text; // kRoleTitle: the title; the fixed label of a button, if any
};

struct PanelLayout {
    int outW = 0, outH = 0;
    bool shown = false;       // the panel's controls are drawn
    double unit = 1;          // output pixels per design pixel
    double text = 1;          // output pixels per Hershey unit of its texts (the critical angle's may be larger)
    ScreenRect picture{0, 0, 0, 0};  // the area the picture is centred in
    std::vector<PanelItem> items;
    std::vector<std::string> drawn;  // each item's look as last drawn, "" before
    std::string texts;               // every text it was laid out for (media, labels, languages)
    bool enabled = true, hidden = false;  // the panel as it was laid out
    // The view's generation (panel.cpp) `texts` was taken at, and the view, ring, palette
    // and background shade every item was last drawn in: a present with none changed
    // compares nothing more.
    unsigned long textsGeneration = 0, drawnGeneration = 0, drawnRing = 0;
    int drawnPalette = -1;
    uint32_t drawnShade = 0;
};

void LayOutPanel(int outW, int outH, PanelLayout* layout);
// The panel's items and the picture's area on an outW x outH output, with the panel
// enabled or not, hidden or not, as they stand. An output too small for the columns
// (under 240 rows, or no room for a picture beside them) shows the picture alone.

void LayOutOutput(int outW, int outH, PanelLayout* panel, struct DisplayLayout* display);
// LayOutPanel, then the picture laid out in its area (LayOutDisplayIn).

bool PanelLayoutCurrent(const PanelLayout& layout);
// Whether the layout still holds for what the panel shows: the same texts (a window may
// be laid out before the program first sets them, and a language changes them all),
// enabled and hidden as it was laid out. False: lay it out again.

int DrawPanel(PanelLayout* layout, bool whole, uint32_t* out, int pitchPixels, ScreenRect* drawn, int maxDrawn);
// Draws into out (0x00RRGGBB, rows pitchPixels apart) the items whose look differs from
// the one last drawn, or every item when whole (after DrawDisplay drew the whole output:
// the bars under the items), in the shown palette's shades; returns how many rectangles
// it wrote into drawn (at most maxDrawn, the last one grown to hold any more).

bool PanelStale(const PanelLayout& layout);
// Whether DrawPanel would draw anything when not drawing whole: some item's look changed.

enum PanelAction { kActionEvent, kActionHide, kActionShow };

struct PanelHit {
    PanelAction action;  // kActionEvent: give the program the control below
    int control;         // a PanelControl (input.h)
    int argument;
    int item;            // index into layout.items
};

bool HitPanel(const PanelLayout& layout, double x, double y, PanelHit* hit);
// Whether output point (x, y) (pixel (i, j) covers [i, i + 1) x [j, j + 1)) is on a
// control, and which: a medium is the upper or the lower one alone (input.h). The help
// card is none: a tap on it goes to the picture, whose gestures close it.

enum RingKey {
    kRingKeyPicture,  // not the panel's: the key goes to the program as it always does
    kRingKeyMoved,    // Tab or Shift+Tab moved the ring: nothing more to do
    kRingKeyPressed,  // Enter or Space: *hit is the control in the ring, as HitPanel gives it
};

RingKey PanelRingKey(const PanelLayout& layout, RingKeyKind key, PanelHit* hit);
// One of the ring's keys (pc_key_press.h) as the panel takes it: Tab moves the ring while
// the layout shows a control, on to the next (Shift+Tab: back to the one before), from
// none to the first (Shift+Tab: the last); Enter or the space bar presses the control in
// the ring while it is shown there. The ring follows a press of Nascondi to the handle
// that brings the panel back, and the handle's to Nascondi. Otherwise the key is the
// picture's (kNotRingKey always).

void HidePanelRing();
// The ring goes (a press of the pointer, anywhere): the next Tab starts again at the
// first control.

bool PanelRingShown();
// Whether a Tab has shown the ring and nothing has hidden it since (whether its control
// is on the layout shown is PanelRingKey's to find): without it Enter and Space are
// the picture's whatever the layout.

void PanelRepaintOver(PanelLayout* layout, const ScreenRect* drawn, int count);
// The output rectangles drawn[0 .. count) were drawn over (the picture under the help):
// the next DrawPanel draws again every item one of them overlaps.

double PanelTextScale(const PanelLayout& layout);
// Output pixels per Hershey unit of the panel's texts on that layout (output_text.h).

struct PanelLines {
    std::vector<std::string> lines;  // as drawn, a break at a soft hyphen ending in "-"
    std::vector<double> x;           // each line's pen position, in output pixels
    std::vector<int> baselines;      // and its baseline row
    double scale;                    // output pixels per Hershey unit
    ScreenRect room;                 // where the lines must stand: the item less its borders
};

PanelLines PanelItemLines(const PanelLayout& layout, const PanelItem& item);
// The lines of an item's text as DrawPanel draws them (none for the arrows and the
// handle); the help card's are its title, paragraphs and close word, key caps as their
// keys' text.

int PanelExtraButtons(const PanelLayout& layout, const char* label);
// How many more buttons with that label the right column holds below its last control,
// as its own would stand.
