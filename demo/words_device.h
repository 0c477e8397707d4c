// words_device.h: what the words (voice.h) ask of the device that says them. The voice
// module is the only caller; one back end implements it in each program, chosen at link
// time: backends/web_canvas.cpp (the page's live region and the browser's speech),
// backends/window_core.cpp (the desktop's speech driver) and backends/headless_script.cpp
// (the words kept for the tests and the snapshot tool).
#pragma once

#include <string>

void WordsDeviceState(const std::string& utf8);
// The state in words as it now stands, in the language spoken. The device shows or says it
// once no newer state has come for kWordsSettleMs (a run of keys is said once, at its end).

void WordsDeviceAtOnce(const char* utf8);
// Words said at once, ahead of a state not yet said: total reflection began or ended.

void WordsDeviceVoice(bool on);
// The voice is on (speak the words aloud) or off (keep quiet; a page still writes them).
