// program.h: start-up, the command loop and shutdown of the demonstration.
//
// Usage (the program's entry):
//     StartUp();       // screen opened (or exit 1), state set, picture and rays drawn
//     CommandLoop();   // keys until U, u or Esc
//     ShutDown();      // screen closed
#pragma once

void StartUp();
// Opens the screen through the turtle (exit code 1 if it cannot), gives the state its
// start values, composes the picture and draws the rays and readouts for the start.

void Restart();
// The start state and picture again on the open screen, by the start-up's own steps;
// the palette stays.

void SwitchLanguage(int language);
// The captions and the panel in language (an index of language.h's table) from now on,
// the picture drawn again for the state as it stands: the picture of a start in that
// language brought to the same state. An index that names no language does nothing.

void CommandLoop();
// The one place commands are carried out: reads them (gestures.h), each in turn, until
// Key is Esc (27) or "U". A key's code is upper-cased into Key (and its scan code into
// ExtKey after a 0), typed or standing for a gesture, and the arrow and letter commands
// applied; a panel's command is run as its control names it (a medium, Ricomincia, a
// palette, a language, "U_scita" lit, Aiuto). While the help is shown, a key, a choice
// of media, Ricomincia and "U_scita" close it and then do what they always do; a
// palette and a language leave it open. Before each read the panel is given the state
// (PublishPanel).

void ShutDown();
// Closes the graphics screen.

unsigned char UpperCase(int code);
// a..z to A..Z; every other code unchanged (taken modulo 256).
