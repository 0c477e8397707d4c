// update.h: the update that follows every change, and the keyboard commands.
//
// Left and right arrows step the incidence by one degree up to +-89; up and down
// arrows step the index by 0.05 between 0.2 and about 3.05; N and P toggle the normal
// and the projections. Each command changes at most one of Incidence, Index,
// ShowNormal, ShowProjections.
#pragma once

void UpdateScene();
// Erases the displayed rays and readouts, decides between refraction and total
// reflection (|Incidence| >= Critical reflects), writes the matching caption, records
// the angles as displayed, redraws the frame (the projections of the new angles) with
// both new rays over it, and writes both readouts.

void ArrowCommand(unsigned char extKey);
// The command of an upper-cased scan code: the left, right, up and down arrows' ("K",
// "M", "H", "P": kScanLeft ... in keys/pc_keys.h), each within its limit; any
// other code does nothing. Lower-case letters upper-case onto them: 107 "k" acts as
// the left arrow.

void LetterCommand(unsigned char key);
// The command of an upper-cased character: "N" toggles the normal, "P" the projections,
// and the frame is redrawn under the displayed rays; any other code does nothing.
