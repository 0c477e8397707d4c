// test_support.h: the program run headless on a key script, and screen helpers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct RunResult {
    int exitCode;   // 0: ended by U/Esc or the script ran out; 255: Ctrl-Break
    bool ended;     // the command loop ended by itself (U, u, Esc)
};

RunResult RunScript(const std::string& keys);
// Resets the state, runs the real start-up and feeds the space-separated snapshot key
// tokens (e.g. "left*36 down N") to the command loop. The screen stays as it stood.

std::vector<uint8_t> ScreenCopy();
// The 640 x 350 colour numbers as they stand.

int CountColor(int color);
// Number of screen pixels of one colour.

std::string SourcePath(const std::string& relative);
// A path inside the source tree.

std::string ShowCodes(const std::vector<int>& codes);
// Key codes as "{0,75}", for a failing row's message.
