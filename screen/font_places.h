// font_places.h: where the small stroked font (stroke_font.h) is found, and when its
// files are looked at again: the graphics library's rule of the driver directory first,
// then the current one, with a font file that appears, changes or goes noticed by the
// next text. The files are read through font_file.h, the system's part.
#pragma once

#include <string>

bool StrokeFontReady(const char* driverDir);
// True when a font is loaded after a look at its files: a font given to LoadStrokeFontFile
// or LoadStrokeFontData stays; otherwise the first of driverDir/rowmans.jhf and
// rowmans.jhf in the current directory that holds a font is loaded (kept when it is the
// loaded font's file, unchanged), and without one the font is unloaded. A file is read
// only when its identity (file, size, times) differs from the one last read there.
// While a found font is loaded, its files are looked at again at most every 0.1 s.

bool LoadStrokeFontFile(const std::string& path);
// Loads the font from one file; false (and the font left unloaded) when the file is
// missing, not a regular file (a FIFO, a device or a directory is never opened for
// reading, and nothing blocks), unreadable, larger than 1 MiB, or not a complete,
// well-formed font.
