// voice_driver.h: what the window core (window_core.h) asks of the system's speech, and
// nothing else. One implementation is linked into each windowed program:
// voice_speechd.cpp (speech-dispatcher through its C library, libspeechd, loaded when
// the voice is first turned on: the Linux program), voice_sapi.cpp (SAPI's ISpVoice:
// Windows), voice_null.cpp (no speech: the template window, and a system without one).
//
// The core decides what is said and when (the state once the keys have stopped, total
// reflection's start and end at once); the driver only hands it to the system. No call
// may wait on the speech service: a driver whose system answers slowly, or not at all,
// does its talking on a thread of its own. A system that has no speech, or whose
// speech service cannot be reached, says nothing, and the program runs as without it.
//
// Usage (the window core):
//     if (VoiceDriverOpen()) ...                            // the voice turned on
//     VoiceDriverSay("incidenza 30 gradi, ...", "it", kVoiceReplace);
//     VoiceDriverSay("riflessione totale", "it", kVoiceAtOnce);
//     VoiceDriverClose();                                   // the voice off, the window closed
#pragma once

// How a text goes with what the voice is saying.
enum VoiceUrgency {
    kVoiceQueue,    // after what is being said (a state after words said at once)
    kVoiceReplace,  // in place of what is being said and of anything waiting (a newer state)
    kVoiceAtOnce,   // the same, and ahead of anything said after it (speech-dispatcher's
                    // "important" priority: a later text waits until it has been said)
};

bool VoiceDriverOpen();
// Gets the system's speech ready (a connection to its service may still be under way);
// false when this system has none that can be used. Safe when already open.

void VoiceDriverSay(const char* utf8, const char* language, VoiceUrgency urgency);
// Says a text in a language (an ISO 639-1 code: "it", "de", ...; the system's own voice
// for it where it has one). Nothing when not open, or when the service is not there.

void VoiceDriverClose();
// Stops what is being said, drops anything waiting and gives back everything the driver
// took; safe when never opened. It waits for the speech service a bounded time at most
// (about a second), never without end.
