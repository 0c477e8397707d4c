// The Windows key map: virtual keys, scan codes and WM_CHAR units to PC key codes,
// checked without Windows. The rows name each key as a person presses it; where Windows
// reports a key its own way (the keypad, AltGr, Ctrl-Break) the row says how.

#include "keys/win32_keymap.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kNone = 0;
constexpr int kShift = kWinShift;
constexpr int kCtrl = kWinLeftCtrl;
constexpr int kAlt = kWinLeftAlt;
constexpr int kAltGr = kWinLeftCtrl | kWinRightAlt;  // as Windows reports AltGr

// Virtual keys of punctuation keys on European layouts, which the map does not name.
constexpr int kVkOem1 = 0xBA;  // the Italian layout's e-grave key, US ';'
constexpr int kVkOem3 = 0xC0;  // the Italian layout's o-grave key, US '`'
constexpr int kVkOem6 = 0xDD;  // the French layout's dead circumflex, US ']'

// The set 1 scan code of a key on a US keyboard (its place), with the extended flag of
// the cursor block's keys.
int UsScan(int vk) {
    static const char kRows[][11] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    static const int kFirst[] = {16, 30, 44};
    if (vk >= kVkA && vk <= kVkZ)
        for (int r = 0; r < 3; ++r)
            for (int i = 0; kRows[r][i] != '\0'; ++i)
                if (kRows[r][i] == vk) return kFirst[r] + i;
    if (vk >= '1' && vk <= '9') return 2 + (vk - '1');
    if (vk >= kVkF1 && vk < kVkF1 + 10) return 59 + (vk - kVkF1);
    switch (vk) {
        case '0': return 11;
        case kVkEscape: return 1;
        case kVkBack: return 14;
        case kVkTab: return 15;
        case kVkReturn: return 28;
        case kVkControl: return 29;
        case kVkShift: return 42;
        case kVkMenu: return 56;
        case kVkSpace: return 57;
        case kVkF11: return 87;
        case kVkF12: return 88;
        case kVkUp: return 72;
        case kVkLeft: return 75;
        case kVkRight: return 77;
        case kVkDown: return 80;
        case kVkHome: return 71;
        case kVkEnd: return 79;
        case kVkPrior: return 73;
        case kVkNext: return 81;
        case kVkInsert: return 82;
        case kVkDelete: return 83;
        case kVkCancel:
        case kVkPause: return 69;
        case kVkOem1: return 26;
        case kVkOem3: return 39;
        case kVkOem6: return 27;
        default: return 0;
    }
}

bool UsExtended(int vk) {
    return vk == kVkCancel || (vk >= kVkPrior && vk <= kVkDown) || vk == kVkInsert || vk == kVkDelete;
}

WinKey Key(int vk, int modifiers) { return WinKey{vk, UsScan(vk), UsExtended(vk), modifiers}; }

// A key with its place given: a layout other than US, or the keypad.
WinKey KeyAt(int vk, int scan, bool extended, int modifiers) { return WinKey{vk, scan, extended, modifiers}; }

std::vector<int> Mapped(const WinKey& key) {
    const KeyPress press = MapWinKeyDown(key);
    const int n = press.count;
    if (n < 0 || n > 2) return {-100 - n};  // an impossible count shows up as a bad code
    return std::vector<int>(press.codes, press.codes + n);
}

KeyCommand WinCommand(const WinKey& key) { return MapWinKeyDown(key).command; }

bool WinLeavesText(const WinKey& key) { return MapWinKeyDown(key).leavesText; }

struct KeyRow {
    std::string name;
    WinKey key;
    std::vector<int> expected;
};

void CheckRows(const std::vector<KeyRow>& rows) {
    for (const KeyRow& row : rows) {
        const std::vector<int> got = Mapped(row.key);
        EXPECT_EQ(got, row.expected) << row.name << ": expected " << ShowCodes(row.expected) << ", got " << ShowCodes(got);
    }
}

// A row of a table: the case's name, what goes in, what must come out.
template <typename In, typename Out>
struct Case {
    const char* name;
    In in;
    Out expected;
};

template <typename In, typename Out, size_t N, typename F>
void ExpectEach(const Case<In, Out> (&rows)[N], F f) {
    for (const Case<In, Out>& row : rows) {
        const Out got = f(row.in);
        EXPECT_EQ(got, row.expected) << row.name << ": expected " << row.expected << ", got " << got;
    }
}

// The virtual key of a key's place on a US layout, or of the named key there.
int NamedVk(const std::string& name) {
    static const std::map<std::string, int> kNamed = {
        {"Escape", kVkEscape}, {"Enter", kVkReturn},  {"Backspace", kVkBack},   {"Tab", kVkTab},
        {"ArrowUp", kVkUp},    {"ArrowDown", kVkDown}, {"ArrowLeft", kVkLeft},  {"ArrowRight", kVkRight},
        {"Home", kVkHome},     {"End", kVkEnd},        {"PageUp", kVkPrior},    {"PageDown", kVkNext},
        {"Insert", kVkInsert}, {"Delete", kVkDelete},  {"Pause", kVkPause},     {"Cancel", kVkCancel},
        {"Shift", kVkShift},   {"ShiftLeft", kVkShift}, {"Space", kVkSpace},    {"Backquote", kVkOem3},
    };
    if (name.size() == 4 && name.compare(0, 3, "Key") == 0) return name[3];
    if (name.size() == 6 && name.compare(0, 5, "Digit") == 0) return name[5];
    if (name.size() >= 2 && name[0] == 'F' && std::isdigit(static_cast<unsigned char>(name[1])))
        return kVkF1 + std::stoi(name.substr(1)) - 1;
    const auto it = kNamed.find(name);
    return it != kNamed.end() ? it->second : 0;
}

// A row of tests/key_presses.txt as Windows reports it: the key press, then the WM_CHAR
// it types (WM_SYSCHAR with Alt, which the window drops).
TEST(MapWinKeyDown, EveryDevicesRowsArriveAsTheTableSays) {
    for (const SharedKeyPress& row : SharedKeyPresses()) {
        const int vk = row.key.size() > 1 ? NamedVk(row.key) : NamedVk(row.place);
        const int modifiers = (row.shift ? kShift : 0) | (row.ctrl ? kCtrl : 0) | (row.alt ? kAlt : 0);
        const KeyPress press = MapWinKeyDown(Key(vk, modifiers));
        std::vector<int> got(press.codes, press.codes + press.count);
        const int typed = TypedCharacter(row);
        if (typed >= 0 && !row.alt && press.leavesText && MapWinChar(typed) >= 0) got.push_back(MapWinChar(typed));
        const std::string shown = ShowPress(press.command, got);
        EXPECT_EQ(shown, row.expected) << row.name << ": expected " << row.expected << ", got " << shown;
    }
}

TEST(MapWinKeyDown, ControlCharactersAndEditingKeys) {
    CheckRows({
        {"keypad Enter (extended Return)", KeyAt(kVkReturn, 28, true, kNone), {13}},
        {"Ctrl+Enter (WM_CHAR would say 10)", Key(kVkReturn, kCtrl), {13}},
        {"right Ctrl+PgUp", Key(kVkPrior, kWinRightCtrl), {0, 132}},
        {"AltGr+Left has no code", Key(kVkLeft, kAltGr), {}},
    });
}

TEST(MapWinKeyDown, KeypadAsWindowsReportsItByNumLock) {
    // NumLock off, or on with Shift: Windows sends the cursor keys, not extended.
    CheckRows({
        {"keypad 8 NumLock off", KeyAt(kVkUp, 72, false, kNone), {0, 72}},
        {"keypad 4 NumLock off", KeyAt(kVkLeft, 75, false, kNone), {0, 75}},
        {"keypad 6 NumLock off", KeyAt(kVkRight, 77, false, kNone), {0, 77}},
        {"keypad 2 NumLock off", KeyAt(kVkDown, 80, false, kNone), {0, 80}},
        {"keypad 7 NumLock off", KeyAt(kVkHome, 71, false, kNone), {0, 71}},
        {"keypad 1 NumLock off", KeyAt(kVkEnd, 79, false, kNone), {0, 79}},
        {"keypad 9 NumLock off", KeyAt(kVkPrior, 73, false, kNone), {0, 73}},
        {"keypad 3 NumLock off", KeyAt(kVkNext, 81, false, kNone), {0, 81}},
        {"keypad 0 NumLock off", KeyAt(kVkInsert, 82, false, kNone), {0, 82}},
        {"keypad point NumLock off", KeyAt(kVkDelete, 83, false, kNone), {0, 83}},
        {"Ctrl+keypad 4 NumLock off", KeyAt(kVkLeft, 75, false, kCtrl), {0, 115}},
        {"keypad 5 NumLock off (Clear) has no code", KeyAt(kVkClear, 76, false, kNone), {}},
        // NumLock on: the digits and the point arrive as WM_CHAR.
        {"keypad 8 NumLock on", KeyAt(kVkNumpad0 + 8, 72, false, kNone), {}},
        {"keypad 0 NumLock on", KeyAt(kVkNumpad0, 82, false, kNone), {}},
        {"keypad point NumLock on", KeyAt(kVkDecimal, 83, false, kNone), {}},
    });
}

TEST(MapWinKeyDown, FunctionKeysInEachModifierLayer) {
    struct Layer {
        const char* name;
        int modifiers;
        int f1;
    };
    // The BIOS looks at Alt, then Ctrl, then Shift: the strongest modifier wins.
    const Layer layers[] = {
        {"", kNone, 59},        {"Shift+", kShift, 84},           {"Ctrl+", kCtrl, 94},
        {"Alt+", kAlt, 104},    {"Ctrl+Shift+", kCtrl | kShift, 94}, {"Alt+Ctrl+", kAlt | kCtrl, 104},
        {"right Alt+", kWinRightAlt, 104},
    };
    std::vector<KeyRow> rows;
    for (const Layer& layer : layers) {
        for (int i = 0; i < 10; ++i) {
            // Alt+F4 alone is Windows' close (a command, no codes).
            if (i == 3 && (layer.modifiers & (kWinLeftAlt | kWinRightAlt)) && !(layer.modifiers & kCtrl)) continue;
            rows.push_back({std::string(layer.name) + "F" + std::to_string(i + 1), Key(kVkF1 + i, layer.modifiers),
                            {0, layer.f1 + i}});
        }
    }
    rows.push_back({"F12 has no code", Key(kVkF12, kNone), {}});
    rows.push_back({"Alt+F4 closes, no code", Key(kVkF4, kAlt), {}});
    CheckRows(rows);
}

TEST(MapWinKeyDown, CtrlLettersFollowTheLayout) {
    std::vector<KeyRow> rows;
    for (int i = 0; i < 26; ++i) rows.push_back({std::string("Ctrl+") + static_cast<char>('A' + i), Key(kVkA + i, kCtrl), {i + 1}});
    CheckRows(rows);
    CheckRows({
        {"Ctrl+Shift+A", Key(kVkA, kCtrl | kShift), {1}},
        {"right Ctrl+Z", Key(kVkZ, kWinRightCtrl), {26}},
        {"AZERTY Ctrl+A on the Q key", KeyAt(kVkA, 16, false, kCtrl), {1}},
        {"Ctrl+space has no code", Key(kVkSpace, kCtrl), {}},
        {"Ctrl+Alt+Q has no code", Key('Q', kCtrl | kAlt), {}},
        {"AltGr+Q (German '@') has no code", Key('Q', kAltGr), {}},
    });
}

TEST(MapWinKeyDown, AltLettersUseTheKeysPlace) {
    // The PC chart, row by row: each keyboard row's scan codes run consecutively.
    struct ChartRow {
        const char* letters;
        int first;
    };
    const ChartRow chart[] = {{"QWERTYUIOP", 16}, {"ASDFGHJKL", 30}, {"ZXCVBNM", 44}};
    std::vector<KeyRow> rows;
    for (const ChartRow& chartRow : chart)
        for (int i = 0; chartRow.letters[i] != '\0'; ++i)
            rows.push_back({std::string("Alt+") + chartRow.letters[i], Key(chartRow.letters[i], kAlt), {0, chartRow.first + i}});
    ASSERT_EQ(rows.size(), 26u);
    CheckRows(rows);
    CheckRows({
        {"AZERTY Alt+A on the Q key", KeyAt(kVkA, 16, false, kAlt), {0, 16}},
        {"AZERTY Alt+comma on the M key's place", KeyAt(0xBC, 50, false, kAlt), {0, 50}},
        {"right Alt+M (no AltGr on the layout)", Key('M', kWinRightAlt), {0, 50}},
        {"Alt+Italian e-grave key has no code", Key(kVkOem1, kAlt), {}},
        {"Alt+media key on scan 16 (extended) is no letter", KeyAt(0xB1, 16, true, kAlt), {}},
    });
}

TEST(MapWinKeyDown, TypingKeysAndCommandsGiveNoCodes) {
    CheckRows({
        {"a", Key(kVkA, kNone), {}},
        {"Shift+N", Key('N', kShift), {}},
        {"space", Key(kVkSpace, kNone), {}},
        {"1", Key('1', kNone), {}},
        {"Italian e-grave key", Key(kVkOem1, kNone), {}},
        {"left Shift alone", Key(kVkShift, kShift), {}},
        {"Ctrl alone", Key(kVkControl, kCtrl), {}},
        {"plain Pause", Key(kVkPause, kNone), {}},
        {"F11", Key(kVkF11, kNone), {}},
        {"Alt+Enter", Key(kVkReturn, kAlt), {}},
        {"Ctrl+Break", Key(kVkCancel, kCtrl), {}},
    });
}

TEST(MapWinKeyDown, WindowCommandsBreakAndClose) {
    const Case<WinKey, KeyCommand> rows[] = {
        {"right Alt+Enter", Key(kVkReturn, kWinRightAlt), kToggleFullScreen},
        {"AltGr+Enter", Key(kVkReturn, kAltGr), kToggleFullScreen},
        {"Alt+keypad Enter", KeyAt(kVkReturn, 28, true, kAlt), kToggleFullScreen},
        {"right Ctrl+Break", Key(kVkCancel, kWinRightCtrl), kBreak},
        {"Alt+F4", Key(kVkF4, kAlt), kCloseWindow},
        {"Shift+Alt+F4", Key(kVkF4, kAlt | kShift), kCloseWindow},
        {"Ctrl+Alt+F4 is a function key", Key(kVkF4, kAlt | kCtrl), kNoCommand},
        {"F4", Key(kVkF4, kNone), kNoCommand},
        {"Ctrl+Enter", Key(kVkReturn, kCtrl), kNoCommand},
        {"Ctrl+C", Key('C', kCtrl), kNoCommand},
    };
    ExpectEach(rows, WinCommand);
}

TEST(MapWinKeyDown, OnlyTypingKeysLetTheirCharacterThrough) {
    const Case<WinKey, bool> rows[] = {
        {"a", Key(kVkA, kNone), true},
        {"Shift+N", Key('N', kShift), true},
        {"keypad 8 NumLock on", KeyAt(kVkNumpad0 + 8, 72, false, kNone), true},
        {"AltGr on the o-grave key (Italian '@')", Key(kVkOem3, kAltGr), true},
        {"AltGr+Q (German '@')", Key('Q', kAltGr), true},
        {"dead circumflex", Key(kVkOem6, kNone), true},
        {"Ctrl+space", Key(kVkSpace, kCtrl), false},
        {"Ctrl+1", Key('1', kCtrl), false},
        {"Ctrl+A gives 1 from the key, not from WM_CHAR", Key(kVkA, kCtrl), false},
        {"Alt+Q", Key('Q', kAlt), false},
        {"Alt+space", Key(kVkSpace, kAlt), false},
        {"keypad 8 NumLock off", KeyAt(kVkUp, 72, false, kNone), false},
        {"Esc", Key(kVkEscape, kNone), false},
        {"Enter", Key(kVkReturn, kNone), false},
        {"F11", Key(kVkF11, kNone), false},
        {"Alt+Enter", Key(kVkReturn, kAlt), false},
        {"Ctrl+Break", Key(kVkCancel, kCtrl), false},
    };
    ExpectEach(rows, WinLeavesText);
}

TEST(MapWinChar, OnlyPrintableAsciiUnits) {
    const Case<int, int> rows[] = {
        {"N", 'N', 'N'},        {"space", 32, 32},        {"tilde", 126, 126},
        {"digit", '7', '7'},    {"e-grave", 0xE8, -1},    {"euro sign", 0x20AC, -1},
        {"high surrogate", 0xD83D, -1}, {"DEL (Ctrl+Backspace)", 127, -1}, {"Esc", 27, -1},
        {"Ctrl+A", 1, -1},      {"NUL (Ctrl+2)", 0, -1},   {"line feed (Ctrl+Enter)", 10, -1},
    };
    ExpectEach(rows, MapWinChar);
}

// The window's rule for a stream of messages: a key press decides whether the WM_CHAR
// that TranslateMessage posts after it is delivered; WM_SYSCHAR (Alt held) never is.
// Each sequence is what Windows sends for one press, and must give its codes once.
TEST(WinKeyPressDelivery, EachPressArrivesOnce) {
    enum Kind { kDown, kChar, kSysChar };
    struct Message {
        Kind kind;
        WinKey key;
        int unit;
    };
    struct Row {
        const char* name;
        std::vector<Message> messages;
        std::vector<int> expected;
    };
    auto down = [](WinKey key) { return Message{kDown, key, 0}; };
    auto chr = [](int unit) { return Message{kChar, WinKey{}, unit}; };
    auto sys = [](int unit) { return Message{kSysChar, WinKey{}, unit}; };
    const Row rows[] = {
        {"Shift+N", {down(Key(kVkShift, kShift)), down(Key('N', kShift)), chr('N')}, {'N'}},
        {"Esc", {down(Key(kVkEscape, kNone)), chr(27)}, {27}},
        {"Enter", {down(Key(kVkReturn, kNone)), chr(13)}, {13}},
        {"Tab", {down(Key(kVkTab, kNone)), chr(9)}, {9}},
        {"Ctrl+A", {down(Key(kVkControl, kCtrl)), down(Key(kVkA, kCtrl)), chr(1)}, {1}},
        {"Ctrl+space", {down(Key(kVkControl, kCtrl)), down(Key(kVkSpace, kCtrl)), chr(' ')}, {}},
        {"Alt+Q", {down(Key(kVkMenu, kAlt)), down(Key('Q', kAlt)), sys('q')}, {0, 16}},
        {"Alt+space", {down(Key(kVkMenu, kAlt)), down(Key(kVkSpace, kAlt)), sys(' ')}, {}},
        {"AltGr+o-grave (Italian '@')",
         {down(Key(kVkControl, kCtrl)), down(KeyAt(kVkMenu, 56, true, kAltGr)), down(Key(kVkOem3, kAltGr)), chr('@')},
         {'@'}},
        {"keypad 8 NumLock on", {down(KeyAt(kVkNumpad0 + 8, 72, false, kNone)), chr('8')}, {'8'}},
        {"keypad point NumLock off", {down(KeyAt(kVkDelete, 83, false, kNone))}, {0, 83}},
        {"Italian e-grave", {down(Key(kVkOem1, kNone)), chr(0xE8)}, {}},
        {"French circumflex, then space", {down(Key(kVkOem6, kNone)), down(Key(kVkSpace, kNone)), chr('^')}, {'^'}},
        {"held x repeating", {down(Key('X', kNone)), chr('x'), down(Key('X', kNone)), chr('x')}, {'x', 'x'}},
        {"Ctrl+Break", {down(Key(kVkCancel, kCtrl)), chr(3)}, {}},
        {"F11 then a", {down(Key(kVkF11, kNone)), down(Key(kVkA, kNone)), chr('a')}, {'a'}},
    };
    for (const Row& row : rows) {
        std::vector<int> got;
        bool textAllowed = true;
        for (const Message& m : row.messages) {
            if (m.kind == kDown) {
                const std::vector<int> codes = Mapped(m.key);
                got.insert(got.end(), codes.begin(), codes.end());
                textAllowed = WinLeavesText(m.key);
            } else if (m.kind == kChar) {
                const int c = MapWinChar(m.unit);
                if (textAllowed && c >= 0) got.push_back(c);
            }
        }
        EXPECT_EQ(got, row.expected) << row.name << ": expected " << ShowCodes(row.expected) << ", got " << ShowCodes(got);
    }
}

}  // namespace
