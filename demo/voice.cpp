#include "demo/voice.h"

#include <string>

#include "demo/demo_state.h"
#include "demo/state_words.h"
#include "demo/words_device.h"

namespace {

bool Voice = false;
bool Given = false;       // the device holds Said
std::string Said;
bool WasTotal = false;    // total reflection as the device was last told

}  // namespace

bool VoiceOn() { return Voice; }

void SetVoiceOn(bool on) {
    if (on == Voice) return;
    Voice = on;
    WordsDeviceVoice(on);
}

void PublishWords() {
    if (!Given) {
        WasTotal = Demo.TotalReflection;
    } else if (const char* change = TotalReflectionChange(&WasTotal)) {
        WordsDeviceAtOnce(change);
    }
    std::string now = StateInWords();
    if (Given && now == Said) return;
    Said = std::move(now);
    Given = true;
    WordsDeviceState(Said);
}

void ResetWords() { Given = false; }
