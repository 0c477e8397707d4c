// accented.h: the accented letters of Latin-1 (ISO 8859-1) as a base letter and a mark.
//
// Texts on the screen are Latin-1: a byte 32..126 is its ASCII character, and the
// bytes 0xC0..0xFF of the accented letters below are drawn as their base letter with
// its mark (stroke_font.cpp), or as the base letter alone in the bitmap font.
#pragma once

enum AccentMark { kNoMark, kGrave, kAcute, kCircumflex, kTilde, kDiaeresis, kCedilla };

struct AccentedLetter {
    char base;        // the ASCII letter under the mark; 0 when the byte is not one
    AccentMark mark;
};

AccentedLetter Accented(unsigned char c);
// The base letter and mark of Latin-1 letter c: A..Y and a..y with grave, acute,
// circumflex, tilde, diaeresis or cedilla (À Á Â Ã Ä Ç È É Ê Ë Ì Í Î Ï Ñ Ò Ó Ô Õ Ö
// Ù Ú Û Ü Ý, their lowercase, ÿ); {0, kNoMark} for every other byte.

int Utf8ToLatin1(const char* utf8, char* out, int size);
// Converts the UTF-8 text utf8 into Latin-1 in out (size bytes, 0-terminated, cut to
// fit); a sequence outside Latin-1 or malformed becomes '?'. The bytes written, 0 excluded.

int Latin1ToUtf8(const char* latin1, int n, char* out, int size);
// The first n bytes of latin1 as UTF-8 in out (size bytes, 0-terminated, cut on a
// character's boundary); the bytes written, 0 excluded.
