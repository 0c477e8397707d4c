// font_file.h: font files read safely, and told apart from their earlier selves.
//
// The fonts' only contact with the file system, so that another system's port replaces
// font_file.cpp alone: POSIX there (Emscripten's in-memory file system answers the same
// calls), backends/win32_font_file.cpp for Windows, where only a back end includes
// <windows.h>. Only a regular file is read: a FIFO, a device or a directory in a font's
// place is refused without being opened, and the file is opened so that nothing can
// block. Paths are UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct FileIdentity {
    uint64_t device = 0;   // the file system that holds the file
    uint64_t file = 0;     // the file within it
    uint64_t size = 0;     // bytes
    int64_t modified = 0;  // last change of the contents, nanoseconds since the epoch
    int64_t changed = 0;   // last change of the contents or the attributes, likewise
    // Both times lie well away from the clock's time when the file was examined. A file
    // written again in the clock tick of its last write keeps its times (and often its
    // size), so an identity taken just after a write cannot vouch for the contents.
    bool settled = false;
};

const char* FixedDriverDirectory();
// The fixed directory where the graphics library looks first for its font files: the
// build setting RIFRAZIONE_DRIVER_DIR on POSIX systems; on Windows the folder that holds
// the program, so that it runs from wherever its folder is copied.

bool SameFile(const FileIdentity& a, const FileIdentity& b);
// True when device, file, size and both times agree: the same file, unchanged as far as
// the file system tells (settled is not compared).

bool IdentifyRegularFile(const std::string& path, FileIdentity* id);
// True, with *id, when path names a regular file (symbolic links followed); false for a
// missing name, a directory, a FIFO, a device or a socket. Never opens the file.

bool ReadRegularFile(const std::string& path, size_t limit, std::vector<char>* bytes, FileIdentity* id);
// The whole of a regular file of at most limit bytes in *bytes (symbolic links followed),
// and in *id its identity as opened (left alone when it could not be opened). False,
// with *bytes empty, when path names no regular file, cannot be opened or read, or holds
// more than limit bytes; at most limit + 1 bytes are read whatever it holds.
