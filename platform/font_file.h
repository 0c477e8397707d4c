// font_file.h: font files read safely.
//
// The fonts' only contact with the file system, so that another system's port replaces
// font_file.cpp alone (POSIX here; Emscripten's in-memory file system answers the same
// calls). Only a regular file is read: a FIFO, a device or a directory in a font's place
// is refused without being opened, and the file is opened so that nothing can block.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

bool ReadRegularFile(const std::string& path, size_t limit, std::vector<char>* bytes);
// The whole of a regular file of at most limit bytes in *bytes (symbolic links followed).
// False, with *bytes empty, when path names no regular file, cannot be opened or read,
// or holds more than limit bytes; at most limit + 1 bytes are read whatever it holds.
