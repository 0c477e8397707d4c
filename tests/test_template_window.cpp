// The window core through the template driver, as a process: keys typed on its
// standard input go through the core's queue and key path, and the picture it last
// presented is the headless program's for the same keys, as the window shows it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "screen/panel_view.h"
#include "tests/test_support.h"
#include "tools/display_image.h"

namespace {

struct TemplateRun {
    int code;
    std::string picture;  // standard output: a binary PPM
};

TemplateRun RunTemplate(const std::string& input, const std::string& dir) {
    const std::string in = dir + "/in.txt", out = dir + "/out.ppm";
    std::ofstream(in, std::ios::binary) << input;
    // Settings files of this machine's or this user's would change the picture: none.
    const std::string cmd = "XDG_CONFIG_DIRS='" + dir + "' XDG_CONFIG_HOME='" + dir + "' '" + RIFRA_TEMPLATE_WINDOW +
                            "' <" + in + " >" + out + " 2>/dev/null";
    const int status = std::system(cmd.c_str());
    std::ifstream picture(out, std::ios::binary);
    std::ostringstream bytes;
    bytes << picture.rdbuf();
    return TemplateRun{WIFEXITED(status) ? WEXITSTATUS(status) : -1, bytes.str()};
}

// The pixels of a 1280 x 960 binary PPM as 0x00RRGGBB words; empty when it is not one.
std::vector<uint32_t> PpmPixels(const std::string& ppm) {
    const std::string header = "P6\n1280 960\n255\n";
    if (ppm.size() != header.size() + 1280u * 960u * 3u || ppm.compare(0, header.size(), header) != 0) return {};
    std::vector<uint32_t> pixels(1280u * 960u);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(ppm.data()) + header.size();
    for (uint32_t& px : pixels) {
        px = static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
        p += 3;
    }
    return pixels;
}

TEST(TemplateWindow, ShowsThePictureOfTheKeysTypedAndEndsWithExitCodeZero) {
    struct Row {
        const char* name;
        std::string typed;   // as a terminal sends it: ESC [ D is the left arrow
        const char* keys;    // the same presses as snapshot tokens
    };
    std::string left30;
    for (int i = 0; i < 30; ++i) left30 += "\x1b[D";
    const Row rows[] = {
        {"30 left arrows, N and P, then the input runs out", left30 + "NP", "left*30 N P"},
        {"up and right, then Esc", "\x1b[A\x1b[A\x1b[C\x1b", "up up right esc"},
        {"u ends it: the keys after it are never read", "\x1b[B\x1b[Bu\x1b[D\x1b[DN", "down down u"},
        // The panel by keyboard: the ring drawn where the snapshot tool draws it, and its
        // control pressed by Enter or Space as a tap presses it.
        {"Tab three times: the ring on the third control", "\t\t\t", "tab*3"},
        {"Shift+Tab from none: the last control; Enter folds the panel, the ring on its handle", "\x1b[Z\r",
         "shift-tab enter"},
        {"Tab to the upper list's water, Enter, then on to the board's N and Space", "\t\t\r\t\t\t\t\t\t ",
         "tab*2 enter tab*6 space"},
        {"Enter and Space without a Tab are the picture's, and keep it", "\r \x1b[D", "enter space left"},
    };
    char tmpl[] = "/tmp/rifra-template-XXXXXX";
    const char* dir = mkdtemp(tmpl);
    ASSERT_NE(dir, nullptr);
    for (const Row& row : rows) {
        const TemplateRun run = RunTemplate(row.typed, dir);
        EXPECT_EQ(run.code, 0) << row.name << ": expected exit code 0, got " << run.code;
        const std::vector<uint32_t> got = PpmPixels(run.picture);
        SetPanelHidden(false);  // as every run of the window starts; a row's Enter may fold it
        RunScript(row.keys);
        std::vector<uint32_t> expected;
        RenderDisplayImage(1280, 960, &expected);
        if (got.size() != expected.size()) {
            ADD_FAILURE() << row.name << ": expected a 1280 x 960 PPM, got " << run.picture.size() << " bytes";
            continue;
        }
        long differing = 0;
        for (size_t i = 0; i < got.size(); ++i) differing += got[i] != expected[i];
        EXPECT_EQ(differing, 0) << row.name << ": expected the picture of \"" << row.keys << "\", got " << differing
                                << " pixels otherwise";
    }
    SetPanelHidden(false);
    EXPECT_EQ(std::system(("rm -rf '" + std::string(dir) + "'").c_str()), 0);
}

}  // namespace
