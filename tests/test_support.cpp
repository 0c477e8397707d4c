#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <sstream>

#include "demo/demo_state.h"
#include "demo/program.h"
#include "screen/graphics.h"
#include "backends/headless_script.h"
#include "keys/input.h"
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
