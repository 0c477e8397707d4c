// Key mapping from X11 key events to PC key codes, checked without a display.

#include "keys/x11_keymap.h"
#include "tests/test_support.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>  // before X11's keysyms, which are macros only

#include <cctype>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr unsigned kNone = 0;
constexpr unsigned kShift = kXShiftMask;
constexpr unsigned kCtrl = kXControlMask;
constexpr unsigned kAlt = kXMod1Mask;
constexpr unsigned kNum = kXMod2Mask;
constexpr unsigned kSuper = 1u << 6;   // Mod4Mask
constexpr unsigned kAltGr = 1u << 7;   // Mod5Mask: ISO_Level3_Shift on the usual layouts
constexpr unsigned long kNoSymbol = 0;

// The evdev keycodes (+ 8) of a US keyboard's places, by KeyboardEvent.code.
unsigned UsKeycode(const std::string& place) {
    static const std::map<std::string, unsigned> kPlaces = {
        {"Escape", 9},    {"Enter", 36},     {"Backspace", 22}, {"Tab", 23},      {"Space", 65},
        {"Backquote", 49}, {"ShiftLeft", 50}, {"ArrowUp", 111},  {"ArrowDown", 116}, {"ArrowLeft", 113},
        {"ArrowRight", 114}, {"Home", 110},  {"End", 115},      {"PageUp", 112},  {"PageDown", 117},
        {"Insert", 118},  {"Delete", 119},   {"Pause", 127},    {"F11", 95},      {"F12", 96},
    };
    static const char* const kRows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    static const unsigned kFirst[] = {24, 38, 52};
    if (place.size() == 4 && place.compare(0, 3, "Key") == 0) {
        for (int row = 0; row < 3; ++row)
            for (int i = 0; kRows[row][i] != '\0'; ++i)
                if (kRows[row][i] == place[3]) return kFirst[row] + static_cast<unsigned>(i);
    }
    if (place.size() == 6 && place.compare(0, 5, "Digit") == 0) return place[5] == '0' ? 19 : 10 + static_cast<unsigned>(place[5] - '1');
    if (place.size() >= 2 && place[0] == 'F' && place != "F11" && place != "F12") return 66 + static_cast<unsigned>(std::stoi(place.substr(1)));
    const auto it = kPlaces.find(place);
    return it != kPlaces.end() ? it->second : 0;
}

// The keysym at a place's first level on a US layout, or of a named key.
unsigned long NamedKeysym(const std::string& name) {
    static const std::map<std::string, unsigned long> kNamed = {
        {"Escape", XK_Escape}, {"Enter", XK_Return},    {"Backspace", XK_BackSpace}, {"Tab", XK_Tab},
        {"ArrowUp", XK_Up},    {"ArrowDown", XK_Down},  {"ArrowLeft", XK_Left},      {"ArrowRight", XK_Right},
        {"Home", XK_Home},     {"End", XK_End},         {"PageUp", XK_Prior},        {"PageDown", XK_Next},
        {"Insert", XK_Insert}, {"Delete", XK_Delete},   {"Pause", XK_Pause},         {"Cancel", XK_Cancel},
        {"Shift", XK_Shift_L}, {"ShiftLeft", XK_Shift_L}, {"Space", XK_space},       {"Backquote", XK_grave},
    };
    if (name.size() == 4 && name.compare(0, 3, "Key") == 0) return static_cast<unsigned long>('a' + (name[3] - 'A'));
    if (name.size() == 6 && name.compare(0, 5, "Digit") == 0) return static_cast<unsigned long>(name[5]);
    if (name.size() >= 2 && name[0] == 'F' && std::isdigit(static_cast<unsigned char>(name[1])))
        return XK_F1 + static_cast<unsigned long>(std::stoi(name.substr(1)) - 1);
    const auto it = kNamed.find(name);
    return it != kNamed.end() ? it->second : kNoSymbol;
}

X11Key Key(unsigned long keysym, unsigned keycode, unsigned state) { return X11Key{keysym, keycode, state}; }

struct Row {
    const char* name;
    X11Key key;
    std::string expected;  // as the shared table writes it
    int text;              // the character XLookupString gives for the press, or -1
};

std::string Arrived(const X11Key& key, int text) {
    const KeyPress press = MapX11KeyDown(key);
    std::vector<int> got(press.codes, press.codes + press.count);
    const char typed[2] = {static_cast<char>(text), '\0'};
    if (text >= 0 && press.leavesText && MapX11Text(typed, 1) >= 0) got.push_back(MapX11Text(typed, 1));
    return ShowPress(press.command, got);
}

void CheckRows(const std::vector<Row>& rows) {
    for (const Row& row : rows) {
        const std::string got = Arrived(row.key, row.text);
        EXPECT_EQ(got, row.expected) << row.name << ": expected " << row.expected << ", got " << got;
    }
}

// A row of tests/key_presses.txt as X11 reports it: the key's first-level keysym and
// its place, with the event's state, then the text the layout types for it.
TEST(MapX11KeyDown, EveryDevicesRowsArriveAsTheTableSays) {
    for (const SharedKeyPress& row : SharedKeyPresses()) {
        const unsigned long keysym = row.key.size() > 1 && row.key != "Cancel" ? NamedKeysym(row.place)
                                     : row.key == "Cancel"                     ? XK_Cancel
                                                                               : NamedKeysym(row.place);
        const unsigned state = (row.shift ? kShift : 0) | (row.ctrl ? kCtrl : 0) | (row.alt ? kAlt : 0);
        const std::string got = Arrived(Key(keysym, UsKeycode(row.place), state), TypedCharacter(row));
        EXPECT_EQ(got, row.expected) << row.name << ": expected " << row.expected << ", got " << got;
    }
}

TEST(MapX11KeyDown, KeypadFollowsNumLockAndShift) {
    CheckRows({
        {"KP_8 NumLock off", Key(XK_KP_Up, 80, kNone), "0 72", -1},
        {"KP_4 NumLock off", Key(XK_KP_Left, 83, kNone), "0 75", -1},
        {"KP_7 NumLock off", Key(XK_KP_Home, 79, kNone), "0 71", -1},
        {"KP_3 NumLock off", Key(XK_KP_Next, 89, kNone), "0 81", -1},
        {"KP_0 NumLock off", Key(XK_KP_Insert, 90, kNone), "0 82", -1},
        {"KP_point NumLock off", Key(XK_KP_Delete, 91, kNone), "0 83", -1},
        {"Ctrl+KP_4 NumLock off", Key(XK_KP_Left, 83, kCtrl), "0 115", -1},
        {"KP_8 NumLock on types its digit", Key(XK_KP_Up, 80, kNum), "56", '8'},
        {"Shift+KP_4 NumLock on moves as on a PC", Key(XK_KP_Left, 83, kNum | kShift), "0 75", -1},
        {"keypad Enter", Key(XK_KP_Enter, 104, kNum), "13", '\r'},
        {"NumLock does not touch the arrows", Key(XK_Down, 116, kNum), "0 80", -1},
        {"right Ctrl+PgUp", Key(XK_Prior, 112, kCtrl), "0 132", -1},
    });
}

TEST(MapX11KeyDown, LettersByTheLayoutAndByThePlace) {
    CheckRows({
        {"AZERTY Ctrl+A on the Q key", Key('a', 24, kCtrl), "1", 1},
        {"AZERTY Alt+A on the Q key gives Alt+Q", Key('a', 24, kAlt), "0 16", 'a'},
        {"Cyrillic Ctrl on the F key falls back to its place", Key(XK_Cyrillic_a, 41, kCtrl), "6", -1},
        {"Cyrillic letter alone types nothing ASCII", Key(XK_Cyrillic_a, 41, kNone), "-", -1},
        {"AltGr on the Italian o-grave key types '@'", Key(XK_ograve, 47, kAltGr), "64", '@'},
        {"AltGr+Q leaves its text", Key('q', 24, kAltGr), "64", '@'},
        {"Super+A types a", Key('a', 38, kSuper), "97", 'a'},
        {"Ctrl+Alt+Q has no code and no text", Key('q', 24, kCtrl | kAlt), "-", 'q'},
    });
}

TEST(MapX11KeyDown, WindowCommandsAndBreak) {
    CheckRows({
        {"Alt+keypad Enter", Key(XK_KP_Enter, 104, kAlt | kNum), "fullscreen", -1},
        {"Ctrl+Pause named Break", Key(XK_Break, 127, kCtrl), "break", -1},
        {"Ctrl on the Pause key, another keysym", Key(kNoSymbol, 127, kCtrl), "break", -1},
        {"Ctrl+Enter is Enter", Key(XK_Return, 36, kCtrl), "13", '\n'},
        {"Ctrl+C is 3", Key('c', 54, kCtrl), "3", 3},
    });
}

TEST(MapX11Text, OnlySinglePrintableAsciiCharacters) {
    EXPECT_EQ(MapX11Text("a", 1), 'a');
    EXPECT_EQ(MapX11Text("~", 1), '~');
    EXPECT_EQ(MapX11Text("\r", 1), -1);
    EXPECT_EQ(MapX11Text("\xe8", 1), -1);  // Latin-1 e-grave
    EXPECT_EQ(MapX11Text("ab", 2), -1);
    EXPECT_EQ(MapX11Text("", 0), -1);
    EXPECT_EQ(MapX11Text(nullptr, 1), -1);
}

}  // namespace
