// input.h: what the user does, as each device reports it: the keys, as a PC keyboard
// reports them, and the pointer (mouse, pen or finger) on the picture.
//
// Usage (the program's reading of its input, demo/gestures.cpp, which turns it into the
// commands the command loop carries out):
//     InputEvent e;
//     if (!ReadInput(&e, 500)) ...          // half a second passed with nothing done
//     else if (e.kind == kInputKey) ...     // e.code
//     else if (e.kind == kInputPanel) ...   // a control of the panel beside the picture
//     else ...                              // the pointer at (e.x, e.y), or the wheel
//
// Every key press arrives as one character code 1..255, or as the code 0 followed by
// the key's scan code (keys/pc_keys.h names them), one event each; the second code
// of such a pair comes without waiting. Implemented by each device: window_core.cpp
// (every window, whatever its driver), web_canvas.cpp (the page), headless_script.cpp
// (a script).
//
// A run of the program ends at a read in one way only: ReadInput throws KeyReadStop,
// and the program's entry, which catches it, decides what follows (the desktop
// program closes the screen and ends with the code; the page offers a restart; the
// snapshot tool and the tests look at the picture as it stands).
#pragma once

#include <cstdint>

struct KeyReadStop {
    int exitCode;  // 255: Ctrl-Break; 0: no input can come any more (a script ran out)
};

enum InputKind {
    kInputKey,      // code
    kInputPress,    // the pointer goes down at (x, y): a button, a pen or a finger
    kInputMove,     // it moves, down or not (a mouse moves while up)
    kInputRelease,  // it comes up at (x, y)
    kInputWheel,    // notches, up positive
    kInputPanel,    // a control of the teacher's panel: control, argument, down
};

// The panel's controls, as its hit test (screen/panel.h), the page and the snapshot
// tool's tokens report them. A tap on one of the two lists of media names its medium
// alone: the other is taken as it stands when the tap is carried out, however many taps
// came before it unread.
enum PanelControl {
    kPanelBoardKey,  // argument: a BoardKey; down on the press, not down when let go
    kPanelMedia,     // argument: upper * kPanelMediaBase + lower, in the media table's order
    kPanelCritical,  // the incidence to the last whole degree that still refracts
    kPanelRestart,   // the start picture and state again
    kPanelPalette,   // argument: a PaletteId (screen/palette.h)
    kPanelLanguage,  // argument: a language's index in the languages' table (demo/language.h)
    kPanelUpperMedium,  // argument: a medium, the upper one; the lower one stays as the panel
                        // names it when the choice is carried out (aria when it names none)
    kPanelLowerMedium,  // argument: a medium, the lower one; likewise with the upper
    kPanelView,         // argument: a ViewChoice, the picture's look (the lesson view or not)
    kPanelHelp,         // the help over the picture shown, or closed when it is
    kPanelVoice,        // argument: a VoiceChoice, the state spoken aloud (demo/voice.h) or not
};

// The look the view control asks for: one of the two, or the other one than shown when
// it is carried out (the panel's toggle).
enum ViewChoice { kViewClassic, kViewLesson, kViewToggle };

// Likewise for the voice: off, on, or the other one than it is (the panel's toggle).
enum VoiceChoice { kVoiceOff, kVoiceOn, kVoiceToggle };

// The board keys, in the order of the legend's buttons (demo/gestures.h).
enum BoardKey { kBoardLeft, kBoardRight, kBoardUp, kBoardDown, kBoardNormal, kBoardProjections, kBoardKeyCount };

constexpr int kPanelMediaBase = 16;

struct InputEvent {
    InputKind kind;
    int code;              // kInputKey: a code 0..255
    double x, y;           // the pointer in screen pixels of the picture, 0..640 across and
                           // 0..350 down (pixel (i, j) covers [i, i + 1) x [j, j + 1)),
                           // beyond them where it lies off the picture
    bool down;             // kInputMove: the pointer is down; kInputPanel: pressed
    bool finger;           // a finger on a touch screen, which shows no cursor
    int notches;           // kInputWheel
    uint64_t timeMs;       // when it happened, in milliseconds of the device's clock
    int control = 0;       // kInputPanel: a PanelControl
    int argument = 0;      // kInputPanel: the control's argument
};

bool ReadInput(InputEvent* event, int timeoutMs);
// Waits for the next thing the user does, at most timeoutMs milliseconds (without end
// when negative), and returns it in *event; false when the time ran out first, with
// event->timeMs the time then. Before waiting, the device shows the screen if it
// changed. Ctrl-Break (Ctrl+Pause) writes "^C" and a line break to standard output
// (the headless script leaves that to its caller) and throws KeyReadStop{255}; a
// device that can give no more input throws KeyReadStop{0}. SIGINT from a terminal
// ends the desktop program at once, after the same "^C", with exit code 255.
