// rifra-ico: packs PNG images into a Windows icon file, for the Windows program's
// resources (cmake/windows.cmake). The build tool of that build, run on the machine
// that builds.
//
//     rifra-ico OUT.ico IN.png ...
//
// Each input is an 8-bit RGBA PNG of at most 256 x 256 pixels (rifrazione-snapshot
// --icon SIZE); the icon holds them as they are, in the order given, as Windows since
// Vista reads them. A bad input or an output that cannot be written: one line on
// standard error, exit code 2, no file.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Image {
    std::vector<unsigned char> png;
    uint32_t width = 0, height = 0;
};

uint32_t BigEndian32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}

void Put16(std::string* out, unsigned v) {
    out->push_back(static_cast<char>(v & 255));
    out->push_back(static_cast<char>((v >> 8) & 255));
}

void Put32(std::string* out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// The PNG's size from its first chunk, which the format makes the header (IHDR).
bool ReadImage(const std::string& path, Image* image, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = path + ": cannot be read";
        return false;
    }
    image->png.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const std::vector<unsigned char>& p = image->png;
    if (p.size() < 33 || !std::equal(kSignature, kSignature + 8, p.begin()) ||
        std::string(p.begin() + 12, p.begin() + 16) != "IHDR") {
        *error = path + ": not a PNG file";
        return false;
    }
    image->width = BigEndian32(&p[16]);
    image->height = BigEndian32(&p[20]);
    const int depth = p[24], colourType = p[25];
    if (depth != 8 || colourType != 6) {
        *error = path + ": not an 8-bit RGBA PNG";
        return false;
    }
    if (image->width < 1 || image->width > 256 || image->height < 1 || image->height > 256) {
        *error = path + ": larger than 256 x 256";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: rifra-ico OUT.ico IN.png ...\n", stderr);
        return 2;
    }
    std::vector<Image> images(static_cast<size_t>(argc - 2));
    std::string error;
    for (size_t i = 0; i < images.size(); ++i) {
        if (!ReadImage(argv[i + 2], &images[i], &error)) {
            std::fprintf(stderr, "rifra-ico: %s\n", error.c_str());
            return 2;
        }
    }
    // ICONDIR, then an ICONDIRENTRY per image (a size of 256 is written 0), then the images.
    std::string ico;
    Put16(&ico, 0);
    Put16(&ico, 1);  // an icon, not a cursor
    Put16(&ico, static_cast<unsigned>(images.size()));
    uint32_t offset = static_cast<uint32_t>(6 + 16 * images.size());
    for (const Image& image : images) {
        ico.push_back(static_cast<char>(image.width & 255));
        ico.push_back(static_cast<char>(image.height & 255));
        ico.push_back(0);  // no palette
        ico.push_back(0);
        Put16(&ico, 1);   // planes
        Put16(&ico, 32);  // bits per pixel
        Put32(&ico, static_cast<uint32_t>(image.png.size()));
        Put32(&ico, offset);
        offset += static_cast<uint32_t>(image.png.size());
    }
    for (const Image& image : images) ico.append(image.png.begin(), image.png.end());

    const std::string out = argv[1];
    const std::string temporary = out + ".part";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(ico.data(), static_cast<std::streamsize>(ico.size()));
        if (!file.flush()) error = out + ": cannot be written";
    }
    if (error.empty() && std::rename(temporary.c_str(), out.c_str()) != 0) error = out + ": cannot be written";
    if (!error.empty()) {
        std::remove(temporary.c_str());
        std::fprintf(stderr, "rifra-ico: %s\n", error.c_str());
        return 2;
    }
    return 0;
}
