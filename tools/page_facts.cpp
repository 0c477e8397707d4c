// rifra-page-facts: the program's facts that the page's script (web/page.js) needs, as
// JavaScript, written at build time, so that no number of the program is typed again
// in the page:
//
//     rifra-page-facts OUT
//
// The kinds of input, the panel's controls and board keys (keys/input.h), how an input
// is handed over (backends/web_input.h), the wheel's limit (demo/gestures.h), the
// cursor's timer (backends/window_core.h), the screen's size (screen/graphics.h) and the
// palettes' names (screen/palette.h). Exit code 0, or 1 with one line on standard error.
#include <cstdio>
#include <string>

#include "backends/web_input.h"
#include "backends/window_core.h"
#include "demo/gestures.h"
#include "demo/voice.h"
#include "keys/input.h"
#include "screen/graphics.h"
#include "screen/palette.h"

namespace {

struct Named {
    const char* name;
    int value;
};

// Each enumerator the page names, by the page's name for it.
constexpr Named kInputKinds[] = {
    {"RIFRA_KEY", kInputKey},         {"RIFRA_PRESS", kInputPress}, {"RIFRA_MOVE", kInputMove},
    {"RIFRA_RELEASE", kInputRelease}, {"RIFRA_WHEEL", kInputWheel}, {"RIFRA_PANEL", kInputPanel},
};
static_assert(sizeof kInputKinds / sizeof kInputKinds[0] == kInputPanel + 1, "every kind of input named");

constexpr Named kPanelControls[] = {
    {"RIFRA_PANEL_BOARD_KEY", kPanelBoardKey}, {"RIFRA_PANEL_MEDIA", kPanelMedia},
    {"RIFRA_PANEL_CRITICAL", kPanelCritical},  {"RIFRA_PANEL_RESTART", kPanelRestart},
    {"RIFRA_PANEL_PALETTE", kPanelPalette},    {"RIFRA_PANEL_LANGUAGE", kPanelLanguage},
    {"RIFRA_PANEL_UPPER_MEDIUM", kPanelUpperMedium}, {"RIFRA_PANEL_LOWER_MEDIUM", kPanelLowerMedium},
    {"RIFRA_PANEL_VIEW", kPanelView}, {"RIFRA_PANEL_HELP", kPanelHelp},
    {"RIFRA_PANEL_VOICE", kPanelVoice},
};
static_assert(sizeof kPanelControls / sizeof kPanelControls[0] == kPanelVoice + 1, "every control named");

// The arguments of the view and voice controls.
constexpr Named kChoices[] = {
    {"RIFRA_VIEW_CLASSIC", kViewClassic}, {"RIFRA_VIEW_LESSON", kViewLesson}, {"RIFRA_VIEW_TOGGLE", kViewToggle},
    {"RIFRA_VOICE_OFF", kVoiceOff},       {"RIFRA_VOICE_ON", kVoiceOn},       {"RIFRA_VOICE_TOGGLE", kVoiceToggle},
};

// The board's buttons by their data-board names (web/shell.html).
constexpr Named kBoardKeys[] = {
    {"left", kBoardLeft}, {"right", kBoardRight}, {"up", kBoardUp}, {"down", kBoardDown},
    {"normal", kBoardNormal}, {"projections", kBoardProjections},
};
static_assert(sizeof kBoardKeys / sizeof kBoardKeys[0] == kBoardKeyCount, "every board key named");

std::string Var(const char* name, long value) { return "var " + std::string(name) + " = " + std::to_string(value) + ";\n"; }

std::string Facts() {
    std::string js = "// pagefacts.js: the program's facts for page.js, written by tools/page_facts.cpp.\n";
    js += Var("RIFRA_WIDTH", ScreenWidth) + Var("RIFRA_HEIGHT", ScreenHeight);
    for (const Named& n : kInputKinds) js += Var(n.name, n.value);
    for (const Named& n : kPanelControls) js += Var(n.name, n.value);
    for (const Named& n : kChoices) js += Var(n.name, n.value);
    js += Var("RIFRA_WORDS_SETTLE_MS", kWordsSettleMs);
    js += "var RIFRA_BOARD_KEYS = {";
    for (const Named& n : kBoardKeys) js += std::string(n.value ? ", " : "") + n.name + ": " + std::to_string(n.value);
    js += "};\n";
    js += Var("RIFRA_WHEEL_MAX_NOTCHES", kMaxWheelNotches);
    js += Var("RIFRA_CURSOR_STILL_MS", static_cast<long>(kCursorStillMs));
    js += Var("RIFRA_FIELDS", kPageInputFields) + Var("RIFRA_FIELD_TIME", kPageFieldTime) + Var("RIFRA_BREAK", kPageBreak);
    js += "var RIFRA_PALETTES = [";
    for (int p = 0; p < kPaletteCount; ++p) js += std::string(p ? ", " : "") + "\"" + PaletteNames[p] + "\"";
    js += "];\n";
    return js;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: rifra-page-facts OUT\n");
        return 1;
    }
    std::FILE* out = std::fopen(argv[1], "w");
    const std::string js = Facts();
    if (out == nullptr || std::fwrite(js.data(), 1, js.size(), out) != js.size() || std::fclose(out) != 0) {
        std::fprintf(stderr, "rifra-page-facts: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
