#include "screen/font_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

#ifndef RIFRAZIONE_DRIVER_DIR
#define RIFRAZIONE_DRIVER_DIR "/usr/share/hershey-fonts"
#endif

namespace {

// File systems keep times to a clock tick (two seconds on FAT), so a time this close to
// the clock may yet be shared by a write that follows.
constexpr int64_t kSettleNanoseconds = 2000000000;

int64_t Nanoseconds(const struct timespec& t) { return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec; }

bool FarFrom(int64_t t, int64_t now) { return t < now - kSettleNanoseconds || t > now + kSettleNanoseconds; }

FileIdentity IdentityOf(const struct stat& st) {
    FileIdentity id;
    id.device = static_cast<uint64_t>(st.st_dev);
    id.file = static_cast<uint64_t>(st.st_ino);
    id.size = static_cast<uint64_t>(st.st_size);
    id.modified = Nanoseconds(st.st_mtim);
    id.changed = Nanoseconds(st.st_ctim);
    // A time far ahead of the clock (a file from a machine whose clock runs fast) is
    // settled too: a later write gives a time near the clock, which differs from it.
    struct timespec now;
    id.settled = clock_gettime(CLOCK_REALTIME, &now) == 0 && FarFrom(id.modified, Nanoseconds(now)) &&
                 FarFrom(id.changed, Nanoseconds(now));
    return id;
}

}  // namespace

const char* FixedDriverDirectory() { return RIFRAZIONE_DRIVER_DIR; }

bool SameFile(const FileIdentity& a, const FileIdentity& b) {
    return a.device == b.device && a.file == b.file && a.size == b.size && a.modified == b.modified &&
           a.changed == b.changed;
}

bool IdentifyRegularFile(const std::string& path, FileIdentity* id) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    *id = IdentityOf(st);
    return true;
}

bool ReadRegularFile(const std::string& path, size_t limit, std::vector<char>* bytes, FileIdentity* id) {
    bytes->clear();
    // Looked at before it is opened: opening a device can act on it (a tape rewinds).
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    // Non-blocking, should a FIFO or a device take the file's place after the look: the
    // open then returns at once instead of waiting for a writer, and fstat refuses it.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (regular) *id = IdentityOf(st);
    bool ok = regular && static_cast<uint64_t>(st.st_size) <= limit;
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
