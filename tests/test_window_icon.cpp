// The window's icon as the build compiles it into the window.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "backends/window_icon.h"
#include "tests/test_support.h"
#include "tools/icon_image.h"

namespace {

std::string Hex(uint32_t p) {
    char s[16];
    std::snprintf(s, sizeof s, "0x%08X", static_cast<unsigned>(p));
    return s;
}

// The build draws the window icon at the icons' incidence of 30 degrees (CMakeLists.txt).
TEST(WindowIcon, IsTheIconOfTheBuildPicture) {
    RunScript("left*30");
    std::vector<uint32_t> icon;
    RenderIcon(WindowIconSize, &icon);
    const uint32_t* pixels = WindowIconPixels();
    int mismatches = 0;
    for (size_t i = 0; i < icon.size(); ++i) {
        if (pixels[i] != icon[i] && mismatches++ < 3)
            ADD_FAILURE() << "pixel " << i << ": expected " << Hex(icon[i]) << ", got " << Hex(pixels[i]);
    }
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
