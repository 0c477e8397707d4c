// voice.h: the state in words (state_words.h) handed on, as it changes, to the words
// device (words_device.h): what the page's live region shows for a screen reader, and
// what the program says aloud while the voice ("Voce" on the panel) is on.
//
// Usage (the command loop, before each read):
//     PublishWords();            // the device told what changed since the last call
//     SetVoiceOn(!VoiceOn());    // the panel's Voce
#pragma once

constexpr int kWordsSettleMs = 500;  // the state is said once the commands have stopped this long

bool VoiceOn();
// The voice is on: the state is spoken aloud as well as written. Off at start.

void SetVoiceOn(bool on);
// The voice on or off from now on; the device is told (WordsDeviceVoice) when it changes.

void PublishWords();
// Gives the device the state in words when they differ from those it was last given
// (WordsDeviceState), after the start or the end of total reflection to be said at once
// (WordsDeviceAtOnce). The first call after ResetWords gives the state whatever it is.

void ResetWords();
// Forgets what the device was given, the voice left as it is: the next PublishWords gives
// the whole state again (a start-up, a new screen, a test).
