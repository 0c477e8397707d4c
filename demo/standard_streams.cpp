#include "demo/standard_streams.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// The length of the well-formed UTF-8 sequence of two or more bytes at text[i] that
// is no control character, or 0.
size_t PrintableSequence(const std::string& text, size_t i) {
    const auto byte = [&](size_t k) { return k < text.size() ? static_cast<unsigned char>(text[k]) : 0u; };
    const unsigned lead = byte(i);
    size_t length;
    unsigned lo = 0x80, hi = 0xBF;  // the second byte's range (RFC 3629, table 3-7 of Unicode)
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        if (lead == 0xC2) lo = 0xA0;  // U+0080..U+009F, the C1 controls
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) lo = 0xA0;  // overlong
        if (lead == 0xED) hi = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) lo = 0x90;  // overlong
        if (lead == 0xF4) hi = 0x8F;  // beyond U+10FFFF
    } else {
        return 0;
    }
    if (byte(i + 1) < lo || byte(i + 1) > hi) return 0;
    for (size_t k = 2; k < length; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    // U+2028 and U+2029 break lines where Unicode is followed.
    if (lead == 0xE2 && byte(i + 1) == 0x80 && (byte(i + 2) == 0xA8 || byte(i + 2) == 0xA9)) return 0;
    return length;
}

}  // namespace

void KeepStandardDescriptors() {
#ifndef _WIN32
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // open() takes the lowest free number, which is fd: the ones below are open.
        const int got = open("/dev/null", (fd == 0 ? O_WRONLY : O_RDONLY) | O_NOCTTY);
        if (got >= 0 && got != fd) close(got);
    }
#endif
}

bool StandardOutputWritten(std::string* error) {
    errno = 0;
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
    const int err = errno;
    *error = "cannot write standard output";
    if (err != 0) *error += std::string(": ") + std::strerror(err);
    return false;
}

std::string QuotedArgument(const std::string& text) {
    static const char kHex[] = "0123456789abcdef";
    std::string q = "'";
    size_t i = 0;
    while (i < text.size() && q.size() - 1 < kQuotedBytes) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (const size_t n = c >= 0x80 ? PrintableSequence(text, i) : 0) {
            q.append(text, i, n);
            i += n;
            continue;
        }
        ++i;
        if (c == '\'' || c == '\\') {
            q += '\\';
            q += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7F) {
            q += static_cast<char>(c);
        } else if (c == '\n') {
            q += "\\n";
        } else if (c == '\r') {
            q += "\\r";
        } else if (c == '\t') {
            q += "\\t";
        } else {
            q += "\\x";
            q += kHex[c >> 4];
            q += kHex[c & 15];
        }
    }
    q += '\'';
    if (i < text.size()) q += "... (" + std::to_string(text.size()) + " bytes)";
    return q;
}
