// standard_streams.h: what every program of the demonstration does with its standard
// streams: descriptors a parent left closed, output that could not be written, and
// the words of its command line quoted in its one-line messages.
#pragma once

#include <cstddef>
#include <string>

void KeepStandardDescriptors();
// Gives each of the descriptors 0, 1 and 2 that is closed the null device, opened in the
// other direction, so that no file or connection opened later (the X server's, a
// picture's) takes its number and receives what the program writes to its standard
// output, while a write to a standard output that was closed still fails, as it would
// have. Call first in main, before anything opens a file. Does nothing on Windows,
// where the program's files and window are handles, never C descriptors.

bool StandardOutputWritten(std::string* error);
// Flushes standard output; true when everything written to it went out, else false
// with the one-line reason in *error.

std::string QuotedArgument(const std::string& text);
// The text between single quotes, fit for a one-line message: printable ASCII and
// well-formed UTF-8 as they are, a quote or backslash after a backslash, every control
// byte (C0, DEL, C1, the Unicode line and paragraph separators) and every byte of a
// malformed sequence as \n, \r, \t or \xHH; cut once kQuotedBytes bytes stand between
// the quotes, with "..." and the text's length in bytes after the closing quote.

constexpr size_t kQuotedBytes = 200;
