#include "platform/font_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

bool ReadRegularFile(const std::string& path, size_t limit, std::vector<char>* bytes) {
    bytes->clear();
    // Looked at before it is opened: opening a device can act on it (a tape rewinds).
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    // Non-blocking, should a FIFO or a device take the file's place after the look: the
    // open then returns at once instead of waiting for a writer, and fstat refuses it.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) <= limit;
    if (ok) {
        // A regular file never blocks; its reads become ordinary ones.
        const int flags = fcntl(fd, F_GETFL);
        if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
        // One byte past the limit shows a file that holds more than its size said (one
        // growing, or one of the kernel's, whose size reads 0).
        bytes->reserve(static_cast<size_t>(st.st_size) + 1);
        while (bytes->size() <= limit) {
            const size_t have = bytes->size();
            const size_t want = std::min<size_t>(16384, limit + 1 - have);
            bytes->resize(have + want);
            const ssize_t n = read(fd, bytes->data() + have, want);
            bytes->resize(have + (n > 0 ? static_cast<size_t>(n) : 0));
            if (n == 0) break;
            if (n < 0 && errno != EINTR) {
                ok = false;
                break;
            }
        }
        if (bytes->size() > limit) ok = false;
    }
    close(fd);
    if (!ok) bytes->clear();
    return ok;
}
