#include "tools/key_tokens.h"

#include <cmath>
#include <cstdlib>

#include "backends/headless_script.h"
#include "demo/language.h"
#include "demo/media.h"
#include "screen/lesson_view.h"
#include "screen/palette.h"
#include "demo/gestures.h"
#include "demo/standard_streams.h"
#include "keys/pc_keys.h"

namespace {

constexpr long kMaxCount = 100000;

// A decimal number of at most `digits` digits, nothing else, within [lo, hi].
bool ParseNumber(const std::string& s, long lo, long hi, long* value) {
    if (s.empty() || s.size() > 6) return false;
    long v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    if (v < lo || v > hi) return false;
    *value = v;
    return true;
}

// "X,Y" within the picture.
bool ParsePoint(const std::string& s, int* x, int* y) {
    const size_t comma = s.find(',');
    long vx = 0, vy = 0;
    if (comma == std::string::npos || !ParseNumber(s.substr(0, comma), 0, 639, &vx) ||
        !ParseNumber(s.substr(comma + 1), 0, 349, &vy))
        return false;
    *x = static_cast<int>(vx);
    *y = static_cast<int>(vy);
    return true;
}

bool StartsWith(const std::string& s, const char* prefix) { return s.compare(0, std::char_traits<char>::length(prefix), prefix) == 0; }

}  // namespace

bool ParseKeyToken(const std::string& text, KeyToken* token, std::string* error) {
    std::string base = text;
    long count = 1;
    const size_t star = text.rfind('*');
    if (star != std::string::npos && star > 0) {
        base = text.substr(0, star);
        if (!ParseNumber(text.substr(star + 1), 1, kMaxCount, &count)) {
            *error = "bad repeat count in key token " + QuotedArgument(text) + " (expected *1 to *100000)";
            return false;
        }
    }
    KeyToken t{TokenKind::kKey, 0, -1, 0, 0, 0, 0, 0, 0, 0, count};
    long n = 0;
    if (base == "left") {
        t.second = kScanLeft;
    } else if (base == "right") {
        t.second = kScanRight;
    } else if (base == "up") {
        t.second = kScanUp;
    } else if (base == "down") {
        t.second = kScanDown;
    } else if (base == "esc") {
        t.first = kKeyEscape;
    } else if (base == "tab" || base == "shift-tab" || base == "backtab") {
        t.first = kKeyTab;
        t.ring = base == "tab" ? kRingNext : kRingBack;
    } else if (base == "enter") {
        t.first = kKeyEnter;
        t.ring = kRingPress;
    } else if (base == "space") {
        t.first = ' ';
        t.ring = kRingPress;
    } else if (base == "ctrl-break") {
        t.kind = TokenKind::kBreak;
    } else if (StartsWith(base, "code:")) {
        if (!ParseNumber(base.substr(5), 0, 255, &n)) {
            *error = "bad character code in key token " + QuotedArgument(text) + " (expected code:0 to code:255)";
            return false;
        }
        t.first = static_cast<int>(n);
    } else if (StartsWith(base, "ext:")) {
        if (!ParseNumber(base.substr(4), 0, 255, &n)) {
            *error = "bad scan code in key token " + QuotedArgument(text) + " (expected ext:0 to ext:255)";
            return false;
        }
        t.second = static_cast<int>(n);
    } else if (StartsWith(base, "tap:") || StartsWith(base, "hold:")) {
        const bool tap = StartsWith(base, "tap:");
        if (!ParsePoint(base.substr(tap ? 4 : 5), &t.x1, &t.y1)) {
            *error = "bad point in token " + QuotedArgument(text) + " (expected " + (tap ? "tap" : "hold") +
                     ":X,Y, X 0 to 639, Y 0 to 349)";
            return false;
        }
        t.kind = tap ? TokenKind::kTap : TokenKind::kHold;
    } else if (StartsWith(base, "drag:")) {
        const size_t colon = base.find(':', 5);
        if (colon == std::string::npos || !ParsePoint(base.substr(5, colon - 5), &t.x1, &t.y1) ||
            !ParsePoint(base.substr(colon + 1), &t.x2, &t.y2)) {
            *error = "bad points in token " + QuotedArgument(text) + " (expected drag:X1,Y1:X2,Y2, X 0 to 639, Y 0 to 349)";
            return false;
        }
        t.kind = TokenKind::kDrag;
    } else if (StartsWith(base, "wheel:")) {
        const std::string v = base.substr(6);
        const bool down = !v.empty() && v[0] == '-';
        if (!ParseNumber(down ? v.substr(1) : v, 1, kMaxWheelNotches, &n)) {
            const std::string most = std::to_string(kMaxWheelNotches);
            *error = "bad number of notches in token " + QuotedArgument(text) + " (expected wheel:1 to wheel:" + most +
                     ", or -1 to -" + most + ")";
            return false;
        }
        t.kind = TokenKind::kWheel;
        t.notches = static_cast<int>(down ? -n : n);
    } else if (StartsWith(base, "medium:")) {
        const size_t colon = base.find(':', 7);
        int upper = 0, lower = 0;
        if (colon == std::string::npos || !FindMedium(base.substr(7, colon - 7), &upper) ||
            !FindMedium(base.substr(colon + 1), &lower)) {
            *error = "bad media in token " + QuotedArgument(text) + " (expected medium:UPPER:LOWER, each one of " +
                     MediumTokenList() + ")";
            return false;
        }
        t.kind = TokenKind::kPanel;
        t.control = kPanelMedia;
        t.argument = upper * kPanelMediaBase + lower;
    } else if (base == "critical" || base == "restart" || base == "help") {
        t.kind = TokenKind::kPanel;
        t.control = base == "critical" ? kPanelCritical : base == "restart" ? kPanelRestart : kPanelHelp;
    } else if (StartsWith(base, "palette:")) {
        PaletteId id = kClassicPalette;
        if (!FindPalette(base.substr(8).c_str(), &id)) {
            *error = "bad palette in token " + QuotedArgument(text) + " (expected palette:NAME, NAME one of " +
                     PaletteNameList() + ")";
            return false;
        }
        t.kind = TokenKind::kPanel;
        t.control = kPanelPalette;
        t.argument = id;
    } else if (StartsWith(base, "lang:")) {
        const int language = FindLanguage(base.substr(5).c_str());
        if (language < 0) {
            *error = "bad language in token " + QuotedArgument(text) + " (expected lang:CODE, CODE one of " +
                     LanguageCodeList() + ")";
            return false;
        }
        t.kind = TokenKind::kPanel;
        t.control = kPanelLanguage;
        t.argument = language;
    } else if (StartsWith(base, "view:")) {
        bool lesson = false;
        if (!FindView(base.substr(5).c_str(), &lesson)) {
            *error = "bad view in token " + QuotedArgument(text) + " (expected view:NAME, NAME one of " + ViewNameList() +
                     ")";
            return false;
        }
        t.kind = TokenKind::kPanel;
        t.control = kPanelView;
        t.argument = lesson ? kViewLesson : kViewClassic;
    } else if (base == "lesson") {
        // The panel's own button: the other look than shown.
        t.kind = TokenKind::kPanel;
        t.control = kPanelView;
        t.argument = kViewToggle;
    } else if (base == "voice") {
        t.kind = TokenKind::kPanel;
        t.control = kPanelVoice;
        t.argument = kVoiceToggle;
    } else if (base.size() == 1 && base[0] >= 32 && base[0] <= 126) {
        t.first = static_cast<unsigned char>(base[0]);
    } else {
        *error = "unknown key token " + QuotedArgument(text);
        return false;
    }
    *token = t;
    return true;
}

void AppendToken(const KeyToken& t) {
    const double x1 = t.x1 + 0.5, y1 = t.y1 + 0.5, x2 = t.x2 + 0.5, y2 = t.y2 + 0.5;
    switch (t.kind) {
        case TokenKind::kKey: AppendKeys(t.first, t.second, t.count, t.ring); return;
        case TokenKind::kBreak: AppendBreak(); return;
        default: break;
    }
    // The gesture once, played t.count times: the script's size does not grow with the count.
    const size_t mark = ScriptMark();
    switch (t.kind) {
        case TokenKind::kTap:
        case TokenKind::kHold:
            AppendPointer(kInputPress, x1, y1, 0);
            AppendPointer(kInputRelease, x1, y1, t.kind == TokenKind::kTap ? kTapMs : kHoldMs);
            break;
        case TokenKind::kDrag: {
            AppendPointer(kInputPress, x1, y1, 0);
            const double length = std::hypot(x2 - x1, y2 - y1);
            const int steps = static_cast<int>(std::ceil(length / kDragStepPixels));
            for (int s = 1; s <= steps; ++s)
                AppendPointer(kInputMove, x1 + (x2 - x1) * s / steps, y1 + (y2 - y1) * s / steps, kDragStepMs);
            AppendPointer(kInputRelease, x2, y2, kDragStepMs);
            break;
        }
        case TokenKind::kWheel: AppendWheel(t.notches); break;
        case TokenKind::kPanel: AppendPanel(t.control, t.argument, true, 0); break;
        default: break;
    }
    RepeatSince(mark, t.count);
}
