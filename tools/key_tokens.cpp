#include "tools/key_tokens.h"

#include "platform/pc_keys.h"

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

}  // namespace

bool ParseKeyToken(const std::string& text, KeyToken* token, std::string* error) {
    std::string base = text;
    long count = 1;
    const size_t star = text.rfind('*');
    if (star != std::string::npos && star > 0) {
        base = text.substr(0, star);
        if (!ParseNumber(text.substr(star + 1), 1, kMaxCount, &count)) {
            *error = "bad repeat count in key token '" + text + "' (expected *1 to *100000)";
            return false;
        }
    }
    KeyToken t{0, -1, false, count};
    long n = 0;
    if (base == "left") {
        t = {0, kScanLeft, false, count};
    } else if (base == "right") {
        t = {0, kScanRight, false, count};
    } else if (base == "up") {
        t = {0, kScanUp, false, count};
    } else if (base == "down") {
        t = {0, kScanDown, false, count};
    } else if (base == "esc") {
        t = {kKeyEscape, -1, false, count};
    } else if (base == "ctrl-break") {
        t = {0, -1, true, count};
    } else if (base.compare(0, 5, "code:") == 0) {
        if (!ParseNumber(base.substr(5), 0, 255, &n)) {
            *error = "bad character code in key token '" + text + "' (expected code:0 to code:255)";
            return false;
        }
        t = {static_cast<int>(n), -1, false, count};
    } else if (base.compare(0, 4, "ext:") == 0) {
        if (!ParseNumber(base.substr(4), 0, 255, &n)) {
            *error = "bad scan code in key token '" + text + "' (expected ext:0 to ext:255)";
            return false;
        }
        t = {0, static_cast<int>(n), false, count};
    } else if (base.size() == 1 && base[0] >= 32 && base[0] <= 126) {
        t = {static_cast<unsigned char>(base[0]), -1, false, count};
    } else {
        *error = "unknown key token '" + text + "'";
        return false;
    }
    *token = t;
    return true;
}
