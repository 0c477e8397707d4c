// png_file.h: PNG and text files that appear whole or not at all.
//
// Given a regular file or a new name, each writer writes to a temporary file in the same
// directory and renames it over the name only when every byte is written, so a reader
// never sees a partial file and a failed write leaves nothing behind; an existing file
// keeps its mode (and its owner, where the system permits). A symbolic link is followed:
// its target is written that way and the link stays. A device, a FIFO or "-" (standard
// output) is written straight through, as the bytes come, and never replaced. A writer
// takes its buffers before it opens the output, so one that runs out of memory (the
// exception passes to the caller) leaves no file; PNG rows are encoded one at a time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

bool WriteIndexedPng(const std::string& path, const uint8_t* pixels, int width, int height,
                     const uint32_t* palette, int paletteSize, std::string* error);
// 8-bit palette-indexed PNG of width x height colour numbers (row-major), palette given as
// 0xRRGGBB. False, with a message in *error, when the file cannot be written.

bool WriteRgbPng(const std::string& path, const uint32_t* pixels, int width, int height, std::string* error);
// 8-bit RGB PNG of 0x00RRGGBB pixels (row-major). False, with *error, on failure.

bool WriteRgbaPng(const std::string& path, const uint32_t* pixels, int width, int height, std::string* error);
// 8-bit RGBA PNG of 0xAARRGGBB pixels (straight alpha, row-major). False, with *error, on failure.

bool WriteTextFile(const std::string& path, const std::string& text, std::string* error);
// The text as a file. False, with *error, on failure.

bool ReadIndexedPng(const std::string& path, std::vector<uint8_t>* pixels, int* width, int* height,
                    std::string* error);
// Reads an 8-bit (or smaller) palette-indexed PNG back as colour numbers.

bool ReadRgbPng(const std::string& path, std::vector<uint32_t>* pixels, int* width, int* height, std::string* error);
// Reads an 8-bit RGB PNG (as WriteRgbPng writes) back as 0x00RRGGBB words.
