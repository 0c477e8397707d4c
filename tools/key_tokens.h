// key_tokens.h: the snapshot tool's key tokens.
//
// A token names one key press: left, right, up, down, esc, ctrl-break, one printable
// ASCII character (a key with that character code), code:N (character code N, 0..255)
// or ext:N (a key without character code: 0, then scan code N, 0..255). Any token may
// end in *COUNT, COUNT 1..100000 presses; "*" alone is the character '*'.
#pragma once

#include <string>

struct KeyToken {
    int first;       // first code
    int second;      // second code, -1 when the key has one code
    bool ctrlBreak;  // Ctrl-Break (first and second unused)
    long count;      // presses
};

bool ParseKeyToken(const std::string& text, KeyToken* token, std::string* error);
// Parses one token; on failure false, with a one-line reason naming the token in *error.
