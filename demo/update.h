// update.h: the update that follows every change, and the keyboard commands.
//
// Left and right arrows step the incidence by one degree up to +-89; up and down
// arrows step the index by 0.05 between 0.2 and about 3.05; N and P toggle the normal
// and the projections. Each command changes at most one of Incidence, Index,
// ShowNormal, ShowProjections.
#pragma once

void UpdateScene();
// Erases the displayed rays and readouts, decides between refraction and total
// reflection (|Incidence| >= Critical reflects) and sets CriticalText from Critical,
// writes the matching caption, records the angles as displayed, redraws the frame (the
// projections of the new angles) with both new rays over it, and writes both readouts.

void ArrowCommand(unsigned char extKey);
// The command of an upper-cased scan code: the left, right, up and down arrows' ("K",
// "M", "H", "P": kScanLeft ... in keys/pc_keys.h), each within its limit; any
// other code does nothing. Lower-case letters upper-case onto them: 107 "k" acts as
// the left arrow.

void LetterCommand(unsigned char key);
// The command of an upper-cased character: "N" toggles the normal, "P" the projections,
// and the frame is redrawn under the displayed rays; any other code does nothing.

void LightEnd(bool lit);
// "U_scita" lit (EndHeld) while the legend's button is held down, as a toggle that is
// on, and dark again once let go before it ended the run; the legend redrawn.

void ChooseMedia(int upper, int lower);
// Sets Index to RelativeIndex(upper, lower) (media.h) through the same update as an
// index step, and names both media (Upper, Lower). The up and down arrows step on from
// there and name none. Anything but two media does nothing.

int CriticalIncidence();
// The incidence the panel's critical control brings the ray to: the last whole degree
// below 90 that still refracts (|a| < Critical), on the side of Incidence (the left,
// positive, at 0). Incidence itself when Index >= 1, as nothing reflects there.

void FormatCriticalText(char* out, unsigned cap);
// What the panel says of the critical angle in the language spoken (language.h):
// "angolo limite 40.5°" (one decimal, halves away from zero) while Index < 1, else
// "nessuna riflessione totale"; UTF-8.

void ShowHelp(bool shown);
// The help shown over the picture, or not: a look of the output beside the state, which
// it never changes (the screen's pixels neither); PublishPanel tells the panel.

bool HelpShown();
// As last set; false at first.

void PublishLesson();
// Gives the lesson view (screen/lesson_view.h) what it shows of the state while the
// teacher has it shown: the angles, the share of the light reflected (Fresnel's
// equations), the exact critical angle, the normal, the media named and their indices,
// the texts in the language spoken. Nothing while it is not shown.

void PublishPanel();
// Gives the panel (screen/panel.h) what it shows of the state, in the language spoken:
// its labels, the media's names, the media named, CriticalText and every form it takes,
// whether the critical control acts (Index < 1), the languages with the one spoken, and
// whether the help is shown, with its texts (the page's help, PAGE rows of language.h),
// the lesson view and the voice (voice.h) on or not.
