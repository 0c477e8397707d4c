// Number texts: fixed notation, halves away from zero, right-aligned, never cut.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "maths/number_text.h"
#include "optics/optics_math.h"

namespace {

std::string Fmt(double v, int width, int decimals) {
    char buf[256];
    FormatNumber(v, width, decimals, buf, sizeof buf);
    return buf;
}

TEST(NumberText, FormatsAsTheReadoutsShowThem) {
    struct Case { double v; int width, decimals; const char* expected; } cases[] = {
        {0, 4, 0, "   0"},
        {0, 6, 3, " 0.000"},
        {0.6, 7, 3, "  0.600"},
        {37, 4, 0, "  37"},
        {DegToRad(37), 6, 3, " 0.646"},
        {56.443, 4, 0, "  56"},
        {DegToRad(56.443), 6, 3, " 0.985"},
        {78.419, 4, 0, "  78"},
        {DegToRad(78.419), 6, 3, " 1.369"},
        {DegToRad(89), 6, 3, " 1.553"},
        {3.0, 7, 3, "  3.000"},
        {0.2, 7, 3, "  0.200"},
        {3.0499999999999998, 7, 3, "  3.050"},
        {0.19999999999999984, 7, 3, "  0.200"},
        // Exact halves go away from zero (printf would give 0, 2, 0.062 and 0.125).
        {0.5, 4, 0, "   1"},
        {2.5, 4, 0, "   3"},
        {0.0625, 6, 3, " 0.063"},
        {0.1255, 6, 3, " 0.126"},  // 0.1255 is stored a little above the half
        {0.1245, 6, 3, " 0.124"},  // and 0.1245 a little below it
        {-2.5, 4, 0, "  -3"},
        {-0.0004, 6, 3, " 0.000"},
        // Never cut when longer than the width.
        {12345.5, 4, 0, "12346"},
        {123.4567, 6, 3, "123.457"},
        {1e20, 4, 0, "100000000000000000000"},
        {89.5, 2, 0, "90"},
        {7, 0, 0, "7"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Fmt(c.v, c.width, c.decimals), c.expected) << "value " << c.v << " width " << c.width;
}

TEST(NumberText, RespectsTheBufferSize) {
    char buf[4];
    std::memset(buf, 'x', sizeof buf);
    FormatNumber(12345, 8, 0, buf, sizeof buf);
    EXPECT_STREQ(buf, "   ");
    char tiny[1] = {'x'};
    FormatNumber(1, 4, 0, tiny, 1);
    EXPECT_EQ(tiny[0], '\0');
}

}  // namespace
