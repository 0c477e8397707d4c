// gestures.h: everything the user does, as every device reports it (keys/input.h), as
// the commands it stands for. The gestures only translate: the command loop (program.h)
// alone carries the commands out, one after the other, each when it is its turn.
//
// A key is a key command (its codes, as typed). A gesture of the pointer becomes the
// codes of the keys it stands for, one by one, so the picture after a gesture is the
// picture after those keys:
//   - a press inside the disc, then a drag: in the upper medium the incident ray turns
//     to point at the pointer, to the nearest whole degree on the 4:3 picture, within
//     +-89; in the lower one the outgoing ray is the refracted ray nearest the pointer
//     (past the last one, that last one: never total reflection): the left or right
//     arrow, one degree at a time;
//   - the legend is a row of buttons: "N_ormale" and "P_roiezioni" are N and P;
//     "Sinistra", "Destra", "Su" and "Giu" are the left, right, up and down arrows, and
//     held they repeat like a held key (after kRepeatDelayMs, every kRepeatMs);
//     "U_scita" is U only once held kEndHoldMs, so that a stray touch ends nothing, and
//     is lit while held (kCommandEndLit);
//   - the wheel steps the index, a notch a step (up arrow for a notch up), at most
//     kMaxWheelNotches from one turn, more than the index's whole range of 57 steps:
//     however far a device says it turned, the index goes at most to its end;
//   - the panel's controls (input.h): its board keys are the legend's arrow and letter
//     buttons, held as they are; the critical control the arrow commands to
//     CriticalIncidence (update.h) from where the ray stands when it is read; a choice
//     of media, Ricomincia, a palette, a language and Aiuto are commands of their own;
//   - while the help is shown over the picture (HelpShown, update.h), a press of the
//     pointer anywhere but on the panel's controls only closes it: it starts no drag
//     and presses no button of the legend, which the help covers.
//
// Usage (the command loop):
//     const Command c = ReadCommand();
//     if (c.kind == kCommandKey) ...        // c.argument: a code 0..255, as typed
//     else ...                              // a command of the panel
#pragma once

#include "screen/graphics.h"

constexpr int kRepeatDelayMs = 500;
constexpr int kRepeatMs = 100;
constexpr int kEndHoldMs = 900;
constexpr int kMaxWheelNotches = 100;

enum ButtonId { kButtonLeft, kButtonRight, kButtonUp, kButtonDown, kButtonNormal, kButtonProjections, kButtonEnd,
                kButtonCount };

enum CommandKind {
    kCommandKey,       // argument: a key code 0..255; a key without a character code is two,
                       // 0 and then its scan code, the second always the very next command
    kCommandMedia,     // argument: upper * kPanelMediaBase + lower (input.h), as given
    kCommandUpperMedium,  // argument: the upper medium; the lower as the state names it then
    kCommandLowerMedium,  // argument: the lower medium; the upper likewise
    kCommandRestart,   // the start state and picture again
    kCommandPalette,   // argument: a PaletteId, as given
    kCommandLanguage,  // argument: a language's index, as given
    kCommandEndLit,    // argument: 1 while "U_scita" is held down, 0 once let go before it ended
    kCommandView,      // argument: a ViewChoice (input.h), as given
    kCommandHelp,      // argument: kHelpToggle (Aiuto) or kHelpDismiss (a tap while it is shown)
    kCommandVoice,     // argument: a VoiceChoice (input.h), as given
};

enum HelpArgument { kHelpDismiss, kHelpToggle };

// A command: what it is and its one argument. Arguments come as the device gave them;
// the loop that carries a command out checks them.
struct Command {
    CommandKind kind;
    int argument;
};

Command ReadCommand();
// The next command for the command loop: of a key read from the device (ReadInput), or
// the next of what a gesture stands for. Blocks as ReadInput does; KeyReadStop passes
// through.

ScreenRect ButtonArea(ButtonId button);
// Where a press is that button: its text in the legend (a half of "Sinistra-Destra" or
// "Su-Giu", parted at the hyphen), grown to at least 24 x 16 pixels.

int PointedIncidence(double x, double y);
// The incidence a drag to the screen point (x, y) asks for (see input.h for the
// coordinates): in the upper medium and on the boundary, the one whose incident ray
// points at it, nearest whole degree, halves away from zero, within -89..89; below the
// boundary, RefractedIncidence of the point's angle from the downward normal on the
// 4:3 picture (positive to the right). The current incidence for the centre itself
// and for a point that is not finite.

int RefractedIncidence(double angle);
// The whole incidence that refracts (|a| < Critical) whose refracted ray lies nearest
// the outgoing angle `angle` (degrees, signed as the incidence), a tie to the larger:
// past the last refracted ray, the last degree that refracts on that side (89 where
// every degree does), so that only the upper medium leads a drag into total
// reflection. Incidence for a NaN.

void ResetGestures();
// Forgets a gesture under way and the codes it has still to give (a new run).
