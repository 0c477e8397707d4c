#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include "demo/demo_state.h"
#include "demo/program.h"
#include "screen/graphics.h"
#include "backends/headless_script.h"
#include "keys/input.h"
#include "keys/pc_key_press.h"
#include "tools/key_tokens.h"

RunResult RunScript(const std::string& keys) {
    ResetDemoState();
    ClearKeyScript();
    std::istringstream in(keys);
    std::string tok;
    while (in >> tok) {
        KeyToken t;
        std::string error;
        if (!ParseKeyToken(tok, &t, &error)) {
            ADD_FAILURE() << error;
            continue;
        }
        AppendToken(t);
    }
    CloseGraph();
    RunResult r{0, false};
    try {
        StartUp();
        CommandLoop();
        r.ended = true;
    } catch (const KeyReadStop& stop) {
        r.exitCode = stop.exitCode;
    }
    return r;
}

std::vector<uint8_t> ScreenCopy() {
    const uint8_t* p = ScreenPixels();
    return std::vector<uint8_t>(p, p + ScreenWidth * ScreenHeight);
}

int CountColor(int color) {
    const uint8_t* p = ScreenPixels();
    int n = 0;
    for (int i = 0; i < ScreenWidth * ScreenHeight; ++i) n += p[i] == color;
    return n;
}

std::string SourcePath(const std::string& relative) { return std::string(RIFRA_SOURCE_DIR) + "/" + relative; }

std::string ShowCodes(const std::vector<int>& codes) {
    std::string s = "{";
    for (size_t i = 0; i < codes.size(); ++i) s += (i ? "," : "") + std::to_string(codes[i]);
    return s + "}";
}

namespace {

std::string Trimmed(const std::string& s) {
    const size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

}  // namespace

std::vector<SharedKeyPress> SharedKeyPresses() {
    std::vector<SharedKeyPress> rows;
    std::ifstream in(SourcePath("tests/key_presses.txt"));
    EXPECT_TRUE(in.good()) << "tests/key_presses.txt cannot be read";
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (Trimmed(line).empty() || line[0] == '#') continue;
        std::vector<std::string> fields;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, '|');) fields.push_back(Trimmed(cell));
        if (fields.size() < 5 || fields.size() > 6) {
            ADD_FAILURE() << "tests/key_presses.txt:" << number << ": expected 5 or 6 fields, got " << fields.size();
            continue;
        }
        SharedKeyPress row{fields[0], fields[1] == "(space)" ? " " : fields[1], fields[2], false, false, false,
                           fields[4]};
        std::istringstream held(fields[3]);
        for (std::string m; std::getline(held, m, '+');) {
            if (m == "shift") row.shift = true;
            else if (m == "ctrl") row.ctrl = true;
            else if (m == "alt") row.alt = true;
            else ADD_FAILURE() << "tests/key_presses.txt:" << number << ": unknown modifier \"" << m << "\"";
        }
        rows.push_back(row);
    }
    EXPECT_FALSE(rows.empty()) << "tests/key_presses.txt has no rows";
    return rows;
}

std::string ShowPress(int command, const std::vector<int>& codes) {
    switch (command) {
        case kToggleFullScreen: return "fullscreen";
        case kBreak: return "break";
        case kCloseWindow: return "close";
        default: break;
    }
    if (codes.empty()) return "-";
    std::string s;
    for (size_t i = 0; i < codes.size(); ++i) s += (i ? " " : "") + std::to_string(codes[i]);
    return s;
}

int TypedCharacter(const SharedKeyPress& row) {
    return row.key.size() == 1 ? static_cast<unsigned char>(row.key[0]) : -1;
}

int EightConnectedPieces(const std::vector<std::pair<int, int>>& ink) {
    std::set<std::pair<int, int>> left(ink.begin(), ink.end());
    int pieces = 0;
    while (!left.empty()) {
        ++pieces;
        std::vector<std::pair<int, int>> stack = {*left.begin()};
        left.erase(left.begin());
        while (!stack.empty()) {
            const auto [x, y] = stack.back();
            stack.pop_back();
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const auto it = left.find({x + dx, y + dy});
                    if (it == left.end()) continue;
                    stack.push_back(*it);
                    left.erase(it);
                }
        }
    }
    return pieces;
}

namespace {

// An sRGB channel 0..255 as linear light.
double Linear(int channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(uint32_t rgb) {
    return 0.2126 * Linear(rgb >> 16 & 255) + 0.7152 * Linear(rgb >> 8 & 255) + 0.0722 * Linear(rgb & 255);
}

}  // namespace

double Contrast(uint32_t a, uint32_t b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

void CieLab(uint32_t c, double lab[3]) {
    const double r = Linear(c >> 16 & 255), g = Linear(c >> 8 & 255), b = Linear(c & 255);
    const double xyz[3] = {(0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047, 0.2126 * r + 0.7152 * g + 0.0722 * b,
                           (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883};
    double f[3];
    for (int i = 0; i < 3; ++i) f[i] = xyz[i] > 216.0 / 24389 ? std::cbrt(xyz[i]) : (24389.0 / 27 * xyz[i] + 16) / 116;
    lab[0] = 116 * f[1] - 16;
    lab[1] = 500 * (f[0] - f[1]);
    lab[2] = 200 * (f[1] - f[2]);
}
