// The voice driver (voice_driver.h) of a system without speech: the template window's,
// and the place to start a new one. The voice's control still works; nothing is said.
#include "backends/voice_driver.h"

bool VoiceDriverOpen() { return false; }

void VoiceDriverSay(const char*, const char*, VoiceUrgency) {}

void VoiceDriverClose() {}
