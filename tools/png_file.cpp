#include "tools/png_file.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "demo/standard_streams.h"

namespace {

// Where a writer's bytes go. A regular file or a new name is written whole or not at
// all: into a temporary file in the same directory (so the rename stays on one file
// system), renamed over `target` once every byte is down. Anything else that exists (a
// device, a FIFO, standard output) is written straight through, as a shell redirection
// would: renaming over it would take its place, a device node included.
struct Output {
    std::FILE* file = nullptr;
    std::string name;       // as given, for messages
    std::string target;     // the name the temporary file replaces; empty when straight through
    std::string temporary;  // the temporary file's name

    Output() = default;
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;
    // Left unfinished (an exception on the way): the temporary file goes with it.
    ~Output() {
        if (!file) return;
        std::fclose(file);
        if (!temporary.empty()) unlink(temporary.c_str());
    }
};

bool Fail(const std::string& name, int err, std::string* error) {
    if (error->empty()) *error = "cannot write " + QuotedArgument(name) + ": " + std::strerror(err);
    return false;
}

// The directory part of a path, as rename and mkstemp need it.
std::string Parent(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Follows symbolic links from path to the first name that is not one (which may not
// exist: a dangling link's target is created), so the link stays and what it points
// to is replaced. False with errno set on a loop or an unreadable link.
bool FollowLinks(const std::string& path, std::string* resolved) {
    std::string p = path;
    for (int hops = 0; hops <= 40; ++hops) {
        struct stat st;
        if (lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            *resolved = p;
            return true;
        }
        std::vector<char> text(4096);
        const ssize_t n = readlink(p.c_str(), text.data(), text.size());
        if (n < 0) return false;
        if (static_cast<size_t>(n) == text.size()) {
            errno = ENAMETOOLONG;
            return false;
        }
        const std::string link(text.data(), static_cast<size_t>(n));
        if (link.empty() || link[0] == '/') {
            p = link;
        } else {
            const std::string dir = Parent(p);
            p = (dir == "/" ? "" : dir) + "/" + link;
        }
    }
    errno = ELOOP;
    return false;
}

bool OpenStraight(Output* out, int fd, std::string* error) {
    out->file = fdopen(fd, "wb");
    if (out->file) return true;
    const int err = errno;
    close(fd);
    return Fail(out->name, err, error);
}

// Opens the output for `name`: `-` is standard output.
bool OpenOutput(const std::string& name, Output* out, std::string* error) {
    out->name = name;
    if (name == "-") {
        // A standard output that was closed holds the null device, opened for reading
        // (standard_streams.h): it cannot be written, as a closed one could not.
        const int flags = fcntl(STDOUT_FILENO, F_GETFL);
        if (flags == -1 || (flags & O_ACCMODE) == O_RDONLY) return Fail(name, EBADF, error);
        const int fd = dup(STDOUT_FILENO);
        if (fd < 0) return Fail(name, errno, error);
        return OpenStraight(out, fd, error);
    }
    struct stat st;
    const bool exists = stat(name.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) return Fail(name, errno, error);
    if (exists && S_ISDIR(st.st_mode)) return Fail(name, EISDIR, error);
    std::string target;
    struct stat tst;
    bool replace = !exists || S_ISREG(st.st_mode);
    if (replace) {
        if (!FollowLinks(name, &target)) return Fail(name, errno, error);
        const bool targetExists = lstat(target.c_str(), &tst) == 0;
        if (!targetExists && errno != ENOENT) return Fail(name, errno, error);
        // A link the file system makes up (/proc/self/fd/N, /dev/stdout) may name no
        // path of its own; only a path that leads to the same file is replaced.
        if (exists && (!targetExists || tst.st_dev != st.st_dev || tst.st_ino != st.st_ino)) replace = false;
        if (!exists && targetExists) return Fail(name, EEXIST, error);
    }
    if (!replace) {
        const int fd = open(name.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) return Fail(name, errno, error);
        struct stat fst;
        if (fstat(fd, &fst) == 0 && S_ISREG(fst.st_mode) && ftruncate(fd, 0) != 0) {
            const int err = errno;
            close(fd);
            return Fail(name, err, error);
        }
        return OpenStraight(out, fd, error);
    }

    // A short name, whatever the length of the target's: a target's name may be as long
    // as the file system allows.
    const std::string dir = Parent(target);
    std::string tmpl = (dir == "/" ? "" : dir) + "/.rifrazione-XXXXXX";
    std::vector<char> tmp(tmpl.begin(), tmpl.end());
    tmp.push_back('\0');
    const int fd = mkstemp(tmp.data());
    if (fd < 0) return Fail(name, errno, error);
    // mkstemp makes the file private to its owner: give it the existing file's owner and
    // mode (the owner where permitted), or the mode a new file gets.
    mode_t mode;
    if (exists) {
        if (tst.st_uid != geteuid() || tst.st_gid != getegid()) {
            // Refused for others' files unless root: the new file then keeps its maker as owner.
            const int kept = fchown(fd, tst.st_uid, tst.st_gid);
            static_cast<void>(kept);
        }
        mode = tst.st_mode & 07777;
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    if (fchmod(fd, mode) != 0 || !(out->file = fdopen(fd, "wb"))) {
        const int err = errno;
        close(fd);
        unlink(tmp.data());
        return Fail(name, err, error);
    }
    out->target = target;
    out->temporary = tmp.data();
    return true;
}

// Closes the output; on success a temporary file takes the target's place, on failure
// it goes. `ok` is false when writing failed (with errno from the failed write, unless
// *error already says why).
bool Finish(Output* out, bool ok, std::string* error) {
    int err = ok ? 0 : errno;
    const bool replace = !out->target.empty();
    if (ok && std::fflush(out->file) != 0) ok = false, err = errno;
    if (ok && replace && fsync(fileno(out->file)) != 0 && errno != EINVAL) ok = false, err = errno;
    if (std::fclose(out->file) != 0 && ok) ok = false, err = errno;
    out->file = nullptr;
    if (ok && replace) {
        // Checked again just before the rename: whatever took the target's place since
        // it was opened, only a regular file (or nothing) is ever replaced.
        struct stat st;
        if (lstat(out->target.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
            ok = false, err = EEXIST;
        else if (std::rename(out->temporary.c_str(), out->target.c_str()) != 0)
            ok = false, err = errno;
    }
    if (!ok) {
        if (replace) unlink(out->temporary.c_str());
        return Fail(out->name, err, error);
    }
    return true;
}

// libpng reports here instead of printing, so its message (or the errno of a failed
// write) becomes part of the writer's one error line.
struct PngSink {
    std::FILE* file = nullptr;
    int writeErrno = 0;      // of the write that failed, 0 when libpng failed otherwise
    char message[128] = "";  // libpng's own words
};

[[noreturn]] void OnPngError(png_structp png, png_const_charp message) {
    PngSink* sink = static_cast<PngSink*>(png_get_error_ptr(png));
    std::snprintf(sink->message, sizeof sink->message, "%s", message ? message : "");
    png_longjmp(png, 1);
}

// Warnings (a doubtful chunk in a file read back, say) change nothing that is returned.
void OnPngWarning(png_structp, png_const_charp) {}

void WritePngBytes(png_structp png, png_bytep data, size_t n) {
    PngSink* sink = static_cast<PngSink*>(png_get_io_ptr(png));
    if (std::fwrite(data, 1, n, sink->file) != n) {
        sink->writeErrno = errno;
        png_error(png, "write failed");
    }
}

void FlushPngBytes(png_structp png) {
    PngSink* sink = static_cast<PngSink*>(png_get_io_ptr(png));
    if (std::fflush(sink->file) != 0) {
        sink->writeErrno = errno;
        png_error(png, "write failed");
    }
}

// The pixels to encode: colour numbers as they stand, or 0x(AA)RRGGBB words made into
// bytes a row at a time in `row` (width * channels bytes, allocated by the caller before
// the output is opened, so that a picture too large for memory leaves no file).
struct Pixels {
    const uint8_t* indexed = nullptr;
    const uint32_t* packed = nullptr;
    int channels = 1;
    png_byte* row = nullptr;
};

png_bytep RowOf(const Pixels& p, int width, int y) {
    const size_t start = static_cast<size_t>(y) * width;
    if (p.indexed) return const_cast<png_bytep>(p.indexed + start);
    for (int x = 0; x < width; ++x) {
        const uint32_t v = p.packed[start + x];
        png_byte* b = p.row + static_cast<size_t>(x) * p.channels;
        b[0] = static_cast<png_byte>(v >> 16);
        b[1] = static_cast<png_byte>(v >> 8);
        b[2] = static_cast<png_byte>(v);
        if (p.channels == 4) b[3] = static_cast<png_byte>(v >> 24);
    }
    return p.row;
}

// Encodes the pixels with libpng, row by row; colorType PNG_COLOR_TYPE_PALETTE, _RGB or
// _RGB_ALPHA. On failure *error says why.
bool Encode(const Output& out, int width, int height, int colorType, const uint32_t* palette, int paletteSize,
            const Pixels& pixels, std::string* error) {
    PngSink sink;
    sink.file = out.file;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, OnPngError, OnPngWarning);
    if (!png) return Fail(out.name, ENOMEM, error);
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return Fail(out.name, ENOMEM, error);
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        if (sink.writeErrno != 0) return Fail(out.name, sink.writeErrno, error);
        *error = "cannot write " + QuotedArgument(out.name) + ": " + sink.message;
        return false;
    }
    png_set_write_fn(png, &sink, WritePngBytes, FlushPngBytes);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, colorType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color pal[256];
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        for (int i = 0; i < paletteSize; ++i) {
            pal[i].red = static_cast<png_byte>(palette[i] >> 16);
            pal[i].green = static_cast<png_byte>(palette[i] >> 8);
            pal[i].blue = static_cast<png_byte>(palette[i]);
        }
        png_set_PLTE(png, info, pal, paletteSize);
    }
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) png_write_row(png, RowOf(pixels, width, y));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool WriteIndexedPng(const std::string& path, const uint8_t* pixels, int width, int height,
                     const uint32_t* palette, int paletteSize, std::string* error) {
    error->clear();
    Output out;
    if (!OpenOutput(path, &out, error)) return false;
    Pixels p;
    p.indexed = pixels;
    const bool ok = Encode(out, width, height, PNG_COLOR_TYPE_PALETTE, palette, paletteSize, p, error);
    return Finish(&out, ok, error);
}

namespace {

// 0x(AA)RRGGBB pixels as 8-bit RGB (channels 3) or RGBA (channels 4).
bool WritePacked(const std::string& path, const uint32_t* pixels, int width, int height, int channels,
                 std::string* error) {
    error->clear();
    std::vector<png_byte> row(static_cast<size_t>(width) * channels);
    Output out;
    if (!OpenOutput(path, &out, error)) return false;
    Pixels p;
    p.packed = pixels;
    p.channels = channels;
    p.row = row.data();
    const int type = channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
    const bool ok = Encode(out, width, height, type, nullptr, 0, p, error);
    return Finish(&out, ok, error);
}

}  // namespace

bool WriteRgbPng(const std::string& path, const uint32_t* pixels, int width, int height, std::string* error) {
    return WritePacked(path, pixels, width, height, 3, error);
}

bool WriteRgbaPng(const std::string& path, const uint32_t* pixels, int width, int height, std::string* error) {
    return WritePacked(path, pixels, width, height, 4, error);
}

bool WriteTextFile(const std::string& path, const std::string& text, std::string* error) {
    error->clear();
    Output out;
    if (!OpenOutput(path, &out, error)) return false;
    const bool ok = std::fwrite(text.data(), 1, text.size(), out.file) == text.size();
    return Finish(&out, ok, error);
}

namespace {

// The rows of a PNG of colour type `type` (palette, 8 bits an index, or RGB, 8 bits a
// channel), `channels` bytes a pixel, into *bytes.
bool ReadPngBytes(const std::string& path, int type, int channels, std::vector<uint8_t>* bytes, int* width,
                  int* height, std::string* error) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        *error = "cannot read " + path;
        return false;
    }
    PngSink sink;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &sink, OnPngError, OnPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(f);
        *error = "out of memory";
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(f);
        *error = "not a readable PNG: " + path + ": " + sink.message;
        return false;
    }
    png_init_io(png, f);
    png_read_info(png, info);
    if (png_get_color_type(png, info) != type || (type == PNG_COLOR_TYPE_RGB && png_get_bit_depth(png, info) != 8)) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(f);
        *error = std::string(type == PNG_COLOR_TYPE_PALETTE ? "not a palette-indexed PNG: " : "not an 8-bit RGB PNG: ") + path;
        return false;
    }
    if (png_get_bit_depth(png, info) < 8) png_set_packing(png);
    png_read_update_info(png, info);
    *width = static_cast<int>(png_get_image_width(png, info));
    *height = static_cast<int>(png_get_image_height(png, info));
    const size_t stride = static_cast<size_t>(*width) * channels;
    bytes->assign(stride * *height, 0);
    std::vector<png_bytep> rows(static_cast<size_t>(*height));
    for (int y = 0; y < *height; ++y) rows[static_cast<size_t>(y)] = bytes->data() + static_cast<size_t>(y) * stride;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return true;
}

}  // namespace

bool ReadIndexedPng(const std::string& path, std::vector<uint8_t>* pixels, int* width, int* height,
                    std::string* error) {
    return ReadPngBytes(path, PNG_COLOR_TYPE_PALETTE, 1, pixels, width, height, error);
}

bool ReadRgbPng(const std::string& path, std::vector<uint32_t>* pixels, int* width, int* height, std::string* error) {
    std::vector<uint8_t> bytes;
    if (!ReadPngBytes(path, PNG_COLOR_TYPE_RGB, 3, &bytes, width, height, error)) return false;
    pixels->resize(bytes.size() / 3);
    for (size_t i = 0; i < pixels->size(); ++i)
        (*pixels)[i] = static_cast<uint32_t>(bytes[3 * i]) << 16 | static_cast<uint32_t>(bytes[3 * i + 1]) << 8 | bytes[3 * i + 2];
    return true;
}
