// test_support.h: the program run headless on a key script, and screen helpers.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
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

int EightConnectedPieces(const std::vector<std::pair<int, int>>& ink);
// The pieces of a set of pixels (x, y) in which pixels touching by a side or a corner
// belong to one piece.

std::string ShowCodes(const std::vector<int>& codes);
// Key codes as "{0,75}", for a failing row's message.

// A row of tests/key_presses.txt: a key press on a US keyboard and what the program
// receives for it, the same on every device.
struct SharedKeyPress {
    std::string name;
    std::string key;    // as a browser names it (KeyboardEvent.key): a named key, or the character it types
    std::string place;  // the key's place (KeyboardEvent.code): "KeyA", "Digit1", "ArrowLeft", ...
    bool shift, ctrl, alt;
    std::string expected;  // the codes as "0 115", "-" for none, or "fullscreen", "break"
};

std::vector<SharedKeyPress> SharedKeyPresses();
// Every row of tests/key_presses.txt; a row it cannot read fails the test that asked.

std::string ShowPress(int command, const std::vector<int>& codes);
// What arrived for a press, written as the table's expected column: the window command
// (a KeyCommand: "fullscreen", "break", "close"), else the codes ("-" for none).

int TypedCharacter(const SharedKeyPress& row);
// The character a row's key types (its key when that is one character), or -1.

double Contrast(uint32_t a, uint32_t b);
// The WCAG 2 contrast ratio of two 0xRRGGBB shades, 1 to 21.

void CieLab(uint32_t rgb, double lab[3]);
// A 0xRRGGBB sRGB shade in CIE 1976 L*a*b* (D65): lab[0] is its lightness L*, 0 to 100,
// what is left of it printed in grey.
