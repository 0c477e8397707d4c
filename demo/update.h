// update.h: the update that follows every change, and the keyboard commands.
//
// Left and right arrows step the incidence by one degree up to +-89; up and down
// arrows step the index by 0.05 between 0.2 and about 3.05; N and P toggle the normal
// and the projections. Each command changes at most one of Incidence, Index,
// ShowNormal, ShowProjections.
#pragma once

void UpdateScene();
// Redraws the frame, erases the displayed rays and readouts, decides between refraction
// and total reflection (|Incidence| >= Critical reflects), writes the matching caption,
// draws both rays and readouts, records the angles as displayed, and then, while the
// projections are shown, redraws the boundary and the projections of the new angles.

void ArrowCommand(unsigned char extKey);
// The command of an upper-cased scan code: "K" (75) left, "M" (77) right, "H" (72) up,
// "P" (80) down, each within its limit; any other code does nothing.

void LetterCommand(unsigned char key);
// The command of an upper-cased character: "N" toggles the normal, "P" the projections;
// any other code does nothing.
