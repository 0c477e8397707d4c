// memcmp eight bytes at a time, for the page: Emscripten's C library compares byte by
// byte, and the screen's change tracking compares its tiles' rows with memcmp at every
// present (a third of a key's time in the page). Linked as an object file of the page,
// so that it stands in for the C library's.

#include <cstddef>
#include <cstdint>

extern "C" int memcmp(const void* a, const void* b, size_t n) {
    const unsigned char* p = static_cast<const unsigned char*>(a);
    const unsigned char* q = static_cast<const unsigned char*>(b);
    // Whole words while they are equal; the first differing word is compared byte by byte.
    while (n >= 8) {
        uint64_t x, y;
        __builtin_memcpy(&x, p, 8);
        __builtin_memcpy(&y, q, 8);
        if (x != y) break;
        p += 8;
        q += 8;
        n -= 8;
    }
    for (; n > 0; ++p, ++q, --n)
        if (*p != *q) return *p - *q;
    return 0;
}
