// The fonts' file access on Windows (screen/font_file.h): the wide-character calls, so that a
// folder may have any name a teacher types, with the paths converted from UTF-8 at this
// boundary only.
#include "screen/font_file.h"

#include <windows.h>

#include <algorithm>
#include <string>

#include "backends/win32_utf8.h"

namespace {

// File systems keep times to a clock tick (two seconds on FAT, the usual USB stick's),
// so a time this close to the clock may yet be shared by a write that follows.
constexpr int64_t kSettleNanoseconds = 2000000000;

// FILETIME counts 100 ns from 1601; the identity counts ns from 1970.
constexpr int64_t kFileTimeOfEpoch = 116444736000000000;

int64_t Nanoseconds(int64_t fileTime) { return (fileTime - kFileTimeOfEpoch) * 100; }

int64_t Nanoseconds(const FILETIME& t) {
    return Nanoseconds(static_cast<int64_t>((static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime));
}

bool FarFrom(int64_t t, int64_t now) { return t < now - kSettleNanoseconds || t > now + kSettleNanoseconds; }

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// A UTF-8 path as Windows takes it: UTF-16, every '/' a '\' (paths with the \\?\ prefix
// take no other), and runs of separators past the start (which a UNC name keeps) as
// one. False for text that is not UTF-8.
bool WidePath(const std::string& path, std::wstring* wide) {
    wide->clear();
    if (path.empty()) return false;
    const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), static_cast<int>(path.size()),
                                      nullptr, 0);
    if (n <= 0) return false;
    std::wstring w(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), static_cast<int>(path.size()), &w[0], n);
    for (size_t i = 0; i < w.size(); ++i) {
        if (!IsSeparator(w[i])) {
            wide->push_back(w[i]);
        } else if (i < 2 || wide->empty() || wide->back() != L'\\') {
            wide->push_back(L'\\');
        }
    }
    return true;
}

// The path names something that may be a regular file: it exists and is neither a
// directory nor a device. Asks the file system only; nothing is opened.
bool LooksRegular(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    return GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) &&
           (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The identity of an open file; false unless it is a file on a disk (not a pipe, a
// console or another device).
bool IdentityOf(HANDLE file, FileIdentity* id) {
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return false;
    id->device = info.dwVolumeSerialNumber;
    id->file = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    id->size = (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    id->modified = Nanoseconds(info.ftLastWriteTime);
    // The change time (contents or attributes) where the file system keeps one.
    FILE_BASIC_INFO basic;
    id->changed = GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic) && basic.ChangeTime.QuadPart != 0
                      ? Nanoseconds(basic.ChangeTime.QuadPart)
                      : id->modified;
    // A time far ahead of the clock (a file from a machine whose clock runs fast) is
    // settled too: a later write gives a time near the clock, which differs from it.
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    id->settled = FarFrom(id->modified, Nanoseconds(now)) && FarFrom(id->changed, Nanoseconds(now));
    return true;
}

}  // namespace

const char* FixedDriverDirectory() {
    // The folder of the program's own file, found once.
    static const std::string folder = [] {
        std::wstring path(MAX_PATH, L'\0');
        for (;;) {
            const DWORD n = GetModuleFileNameW(nullptr, &path[0], static_cast<DWORD>(path.size()));
            if (n == 0) return std::string();
            if (n < path.size()) {
                path.resize(n);
                break;
            }
            path.resize(path.size() * 2);  // cut short: a longer path than the buffer
        }
        const size_t slash = path.find_last_of(L"\\/");
        if (slash == std::wstring::npos) return std::string();
        // A drive's root keeps its separator: "E:" alone is the drive's current folder.
        path.resize(slash > 0 && path[slash - 1] == L':' ? slash + 1 : slash);
        return Utf8(path);
    }();
    return folder.c_str();
}

bool SameFile(const FileIdentity& a, const FileIdentity& b) {
    return a.device == b.device && a.file == b.file && a.size == b.size && a.modified == b.modified &&
           a.changed == b.changed;
}

bool IdentifyRegularFile(const std::string& path, FileIdentity* id) {
    std::wstring wide;
    if (!WidePath(path, &wide) || !LooksRegular(wide)) return false;
    // Opened for its attributes alone, which reads nothing of the file.
    const HANDLE file = CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    FileIdentity found;
    const bool regular = IdentityOf(file, &found);
    CloseHandle(file);
    if (regular) *id = found;
    return regular;
}

bool ReadRegularFile(const std::string& path, size_t limit, std::vector<char>* bytes, FileIdentity* id) {
    bytes->clear();
    std::wstring wide;
    // Looked at before it is opened: opening a device can act on it.
    if (!WidePath(path, &wide) || !LooksRegular(wide)) return false;
    // Shared with writers and with deletion, so the program never stands in the way of
    // a teacher replacing the font.
    const HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    FileIdentity found;
    const bool regular = IdentityOf(file, &found);
    if (regular) *id = found;
    bool ok = regular && found.size <= limit;
    if (ok) {
        // One byte past the limit shows a file that holds more than its size said.
        bytes->reserve(static_cast<size_t>(found.size) + 1);
        while (bytes->size() <= limit) {
            const size_t have = bytes->size();
            const size_t want = std::min<size_t>(16384, limit + 1 - have);
            bytes->resize(have + want);
            DWORD got = 0;
            const bool read = ReadFile(file, bytes->data() + have, static_cast<DWORD>(want), &got, nullptr);
            bytes->resize(have + got);
            if (!read) ok = false;
            if (!read || got == 0) break;
        }
        if (bytes->size() > limit) ok = false;
    }
    CloseHandle(file);
    if (!ok) bytes->clear();
    return ok;
}
