#include "tools/png_file.h"

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Opens a fresh temporary file in the target's directory (so the rename stays on one
// file system); its name is returned in *tmpPath.
std::FILE* OpenTemporary(const std::string& path, std::string* tmpPath, std::string* error) {
    std::string tmpl = path + ".XXXXXX";
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0) {
        *error = "cannot write " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    // mkstemp creates the file private to its owner; give it the mode a new file gets.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    std::FILE* f = fdopen(fd, "wb");
    if (!f) {
        *error = "cannot write " + path + ": " + std::strerror(errno);
        close(fd);
        unlink(name.data());
        return nullptr;
    }
    *tmpPath = name.data();
    return f;
}

bool Finish(std::FILE* f, bool ok, const std::string& tmp, const std::string& path, std::string* error) {
    if (ok && std::fflush(f) != 0) ok = false;
    if (ok && fsync(fileno(f)) != 0 && errno != EINVAL) ok = false;
    if (std::fclose(f) != 0) ok = false;
    if (ok && std::rename(tmp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) {
        if (error->empty()) *error = "cannot write " + path + ": " + std::strerror(errno);
        unlink(tmp.c_str());
    }
    return ok;
}

// Encodes rows with libpng; colorType PNG_COLOR_TYPE_PALETTE, _RGB or _RGB_ALPHA.
bool Encode(std::FILE* f, int width, int height, int colorType, const uint32_t* palette, int paletteSize,
            const std::vector<png_bytep>& rows) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, f);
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
    png_write_image(png, const_cast<png_bytepp>(rows.data()));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool WriteIndexedPng(const std::string& path, const uint8_t* pixels, int width, int height,
                     const uint32_t* palette, int paletteSize, std::string* error) {
    error->clear();
    std::string tmp;
    std::FILE* f = OpenTemporary(path, &tmp, error);
    if (!f) return false;
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        rows[static_cast<size_t>(y)] = const_cast<png_bytep>(pixels + static_cast<size_t>(y) * width);
    const bool ok = Encode(f, width, height, PNG_COLOR_TYPE_PALETTE, palette, paletteSize, rows);
    return Finish(f, ok, tmp, path, error);
}

namespace {

// 0x(AA)RRGGBB pixels as 8-bit RGB (channels 3) or RGBA (channels 4).
bool WritePacked(const std::string& path, const uint32_t* pixels, int width, int height, int channels,
                 std::string* error) {
    error->clear();
    std::string tmp;
    std::FILE* f = OpenTemporary(path, &tmp, error);
    if (!f) return false;
    const size_t count = static_cast<size_t>(width) * height;
    std::vector<png_byte> bytes(count * channels);
    for (size_t i = 0; i < count; ++i) {
        png_byte* b = bytes.data() + i * channels;
        b[0] = static_cast<png_byte>(pixels[i] >> 16);
        b[1] = static_cast<png_byte>(pixels[i] >> 8);
        b[2] = static_cast<png_byte>(pixels[i]);
        if (channels == 4) b[3] = static_cast<png_byte>(pixels[i] >> 24);
    }
    const size_t rowBytes = static_cast<size_t>(width) * channels;
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) rows[static_cast<size_t>(y)] = bytes.data() + y * rowBytes;
    const int type = channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
    const bool ok = Encode(f, width, height, type, nullptr, 0, rows);
    return Finish(f, ok, tmp, path, error);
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
    std::string tmp;
    std::FILE* f = OpenTemporary(path, &tmp, error);
    if (!f) return false;
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return Finish(f, ok, tmp, path, error);
}

bool ReadIndexedPng(const std::string& path, std::vector<uint8_t>* pixels, int* width, int* height,
                    std::string* error) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        *error = "cannot read " + path;
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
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
        *error = "not a readable PNG: " + path;
        return false;
    }
    png_init_io(png, f);
    png_read_info(png, info);
    if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(f);
        *error = "not a palette-indexed PNG: " + path;
        return false;
    }
    if (png_get_bit_depth(png, info) < 8) png_set_packing(png);
    png_read_update_info(png, info);
    *width = static_cast<int>(png_get_image_width(png, info));
    *height = static_cast<int>(png_get_image_height(png, info));
    pixels->assign(static_cast<size_t>(*width) * *height, 0);
    std::vector<png_bytep> rows(static_cast<size_t>(*height));
    for (int y = 0; y < *height; ++y) rows[static_cast<size_t>(y)] = pixels->data() + static_cast<size_t>(y) * *width;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return true;
}
