// Key mapping from SDL2 events to PC key codes, checked without a window.

#include "keys/sdl_keymap.h"
#include "tests/test_support.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>
#include <vector>

namespace {

// Feeds hand-built SDL key presses to MapKeyDown and strings to MapTextInput, then compares the
// codes, window command and text permission that come back with tables of expected values. Key
// builds a press, taking its place from UsScancode when the row doesn't give one; Mapped turns the
// result into a vector, and CheckRows compares it row by row. A list such as {0, 72} is an
// extended key, zero first and then the second code; {13} is a plain code, and an empty list means
// the press gives no code. The last test joins both functions over whole event sequences, where
// codes and text must not both arrive for one press.
constexpr Uint16 kNone = KMOD_NONE;
constexpr Uint16 kShift = KMOD_LSHIFT;
constexpr Uint16 kCtrl = KMOD_LCTRL;
// Left Alt only. The tests keep it apart from kAltGr because the two can differ: Alt+1 blocks its
// text while AltGr+1 lets it through.
constexpr Uint16 kAlt = KMOD_LALT;
constexpr Uint16 kAltGr = KMOD_RALT;  // X11 reports AltGr (ISO_Level3_Shift) as right Alt
constexpr Uint16 kNum = KMOD_NUM;

SdlKey Key(SDL_Keycode sym, SDL_Scancode scancode, Uint16 mod) { return SdlKey{sym, scancode, mod}; }

// The key's place on a US layout, as SDL reports it there.
SDL_Scancode UsScancode(SDL_Keycode sym) {
    // SDL builds the keycode of a key without a character from its scancode plus this one bit, so
    // clearing the bit gives the place back. SDLK_F1, for example, becomes SDL_SCANCODE_F1.
    if (sym & SDLK_SCANCODE_MASK) return static_cast<SDL_Scancode>(sym & ~SDLK_SCANCODE_MASK);
    if (sym >= 'a' && sym <= 'z') return static_cast<SDL_Scancode>(SDL_SCANCODE_A + (sym - 'a'));
    // Zero is handled in the switch because SDL's scancodes follow the keyboard row, with 0 after
    // 9, while in ASCII '0' comes before '1'.
    if (sym >= '1' && sym <= '9') return static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (sym - '1'));
    switch (sym) {
        case '0': return SDL_SCANCODE_0;
        case SDLK_SPACE: return SDL_SCANCODE_SPACE;
        case SDLK_RETURN: return SDL_SCANCODE_RETURN;
        case SDLK_ESCAPE: return SDL_SCANCODE_ESCAPE;
        case SDLK_BACKSPACE: return SDL_SCANCODE_BACKSPACE;
        case SDLK_TAB: return SDL_SCANCODE_TAB;
        case SDLK_DELETE: return SDL_SCANCODE_DELETE;
        // Punctuation ends here too, so a row about such a key has to pass its scancode itself.
        default: return SDL_SCANCODE_UNKNOWN;
    }
}

// For rows where the keysym and the place agree as on a US keyboard. Rows about other layouts,
// such as AZERTY or Cyrillic, use the three-argument form, since there the two differ.
SdlKey Key(SDL_Keycode sym, Uint16 mod) { return Key(sym, UsScancode(sym), mod); }

std::vector<int> Mapped(const SdlKey& key) {
    const KeyPress press = MapKeyDown(key);
    const int n = press.count;
    // A press holds at most two codes, and a count outside 0 to 2 would make the copy below read
    // past them. A count of 3 gives {-103} and a count of -1 gives {-99}, which match no expected
    // list.
    if (n < 0 || n > 2) return {-100 - n};  // an impossible count shows up as a bad code
    return std::vector<int>(press.codes, press.codes + n);
}

struct KeyRow {
    std::string name;
    SdlKey key;
    std::vector<int> expected;
};

// Uses EXPECT rather than ASSERT, so one wrong row is reported by name and the rows after it are
// still checked.
void CheckRows(const std::vector<KeyRow>& rows) {
    for (const KeyRow& row : rows) {
        std::vector<int> got = Mapped(row.key);
        EXPECT_EQ(got, row.expected) << row.name << ": expected " << ShowCodes(row.expected) << ", got " << ShowCodes(got);
    }
}

// The SDL keysym of a key's place on a US layout: the character it types unshifted, or
// the named key there.
SDL_Keycode NamedSym(const std::string& name) {
    static const std::map<std::string, SDL_Keycode> kNamed = {
        {"Escape", SDLK_ESCAPE}, {"Enter", SDLK_RETURN},   {"Backspace", SDLK_BACKSPACE}, {"Tab", SDLK_TAB},
        {"ArrowUp", SDLK_UP},    {"ArrowDown", SDLK_DOWN}, {"ArrowLeft", SDLK_LEFT},     {"ArrowRight", SDLK_RIGHT},
        {"Home", SDLK_HOME},     {"End", SDLK_END},        {"PageUp", SDLK_PAGEUP},      {"PageDown", SDLK_PAGEDOWN},
        {"Insert", SDLK_INSERT}, {"Delete", SDLK_DELETE},  {"Pause", SDLK_PAUSE},        {"Cancel", SDLK_CANCEL},
        {"Shift", SDLK_LSHIFT},  {"ShiftLeft", SDLK_LSHIFT}, {"Space", SDLK_SPACE},      {"Backquote", SDLK_BACKQUOTE},
    };
    // The letter's distance from 'A' is carried over to lower case, as SDL keysyms are unshifted:
    // "KeyQ" gives 'a' + 16, which is 'q'.
    if (name.size() == 4 && name.compare(0, 3, "Key") == 0) return 'a' + (name[3] - 'A');
    if (name.size() == 6 && name.compare(0, 5, "Digit") == 0) return name[5];
    // The digit test keeps std::stoi from throwing on a name that merely begins with F. "F10"
    // gives SDLK_F1 + 10 - 1, which relies on SDL numbering F1 to F12 consecutively.
    if (name.size() >= 2 && name[0] == 'F' && std::isdigit(static_cast<unsigned char>(name[1])))
        return SDLK_F1 + std::stoi(name.substr(1)) - 1;
    const auto it = kNamed.find(name);
    // An unlisted name gives SDLK_UNKNOWN, which UsScancode turns into SDL_SCANCODE_UNKNOWN, so a
    // misspelt row fails by its codes and not by a crash.
    return it != kNamed.end() ? it->second : SDLK_UNKNOWN;
}

// A row of tests/key_presses.txt as SDL reports it: the key press, with its place, and
// the text X11 sends for it.
TEST(MapKeyDown, EveryDevicesRowsArriveAsTheTableSays) {
    for (const SharedKeyPress& row : SharedKeyPresses()) {
        // A key of more than one character is a name such as "Enter". A single character is what
        // the press types, perhaps shifted, so the keysym is taken from the place instead.
        const SDL_Keycode sym = row.key.size() > 1 ? NamedSym(row.key) : NamedSym(row.place);
        SDL_Scancode scancode = UsScancode(NamedSym(row.place));
        // NamedSym gives the backquote character here, for which UsScancode has no case, so the
        // scancode is set by hand.
        if (row.place == "Backquote") scancode = SDL_SCANCODE_GRAVE;
        const Uint16 mod = (row.shift ? kShift : 0) | (row.ctrl ? kCtrl : 0) | (row.alt ? kAlt : 0);
        const KeyPress press = MapKeyDown(Key(sym, scancode, mod));
        std::vector<int> got(press.codes, press.codes + press.count);
        const int typed = TypedCharacter(row);
        // With a negative typed the array holds a meaningless byte, but the test below checks
        // typed first and never reads it.
        const char text[2] = {static_cast<char>(typed), '\0'};
        // Plays the window's part: the text counts only if the press lets it through and
        // MapTextInput accepts it. A press that gave a code and also let its text through would
        // show up here as an extra code.
        if (typed >= 0 && press.leavesText && MapTextInput(text) >= 0) got.push_back(MapTextInput(text));
        const std::string shown = ShowPress(press.command, got);
        EXPECT_EQ(shown, row.expected) << row.name << ": expected " << row.expected << ", got " << shown;
    }
}

TEST(MapKeyDown, ControlCharactersAndEditingKeys) {
    CheckRows({
        {"keypad Enter", Key(SDLK_KP_ENTER, kNum), {13}},
        {"NumLock does not touch the arrows", Key(SDLK_DOWN, kNum), {0, 80}},
        {"right Ctrl+PgUp", Key(SDLK_PAGEUP, KMOD_RCTRL), {0, 132}},
    });
}

// With NumLock off the keypad keys give the codes of the arrows and editing keys, as KP_8 gives
// {0, 72}. With it on they give nothing here, so that the digit isn't delivered twice, once as a
// code and once as text. Shift turns NumLock's effect round for the press.
TEST(MapKeyDown, KeypadFollowsNumLock) {
    CheckRows({
        {"KP_8 NumLock off", Key(SDLK_KP_8, kNone), {0, 72}},
        {"KP_4 NumLock off", Key(SDLK_KP_4, kNone), {0, 75}},
        {"KP_6 NumLock off", Key(SDLK_KP_6, kNone), {0, 77}},
        {"KP_2 NumLock off", Key(SDLK_KP_2, kNone), {0, 80}},
        {"KP_7 NumLock off", Key(SDLK_KP_7, kNone), {0, 71}},
        {"KP_1 NumLock off", Key(SDLK_KP_1, kNone), {0, 79}},
        {"KP_9 NumLock off", Key(SDLK_KP_9, kNone), {0, 73}},
        {"KP_3 NumLock off", Key(SDLK_KP_3, kNone), {0, 81}},
        {"KP_0 NumLock off", Key(SDLK_KP_0, kNone), {0, 82}},
        {"KP_PERIOD NumLock off", Key(SDLK_KP_PERIOD, kNone), {0, 83}},
        {"Ctrl+KP_4 NumLock off", Key(SDLK_KP_4, kCtrl), {0, 115}},
        {"Shift+KP_4 NumLock on moves as on a PC", Key(SDLK_KP_4, kNum | kShift), {0, 75}},
        {"KP_5 NumLock off has no code", Key(SDLK_KP_5, kNone), {}},
        // With NumLock on the digits and the point arrive as text input.
        {"KP_8 NumLock on", Key(SDLK_KP_8, kNum), {}},
        {"KP_0 NumLock on", Key(SDLK_KP_0, kNum), {}},
        {"KP_PERIOD NumLock on", Key(SDLK_KP_PERIOD, kNum), {}},
        {"KP_PLUS types text", Key(SDLK_KP_PLUS, kNone), {}},
    });
}

TEST(MapKeyDown, FunctionKeysInEachModifierLayer) {
    struct Layer {
        const char* name;
        Uint16 mod;
        // The second code of F1 in this layer; the other nine keys count up from it.
        int f1;
    };
    // The BIOS looks at Alt, then Ctrl, then Shift: the strongest modifier wins.
    const Layer layers[] = {
        {"", kNone, 59},          {"Shift+", kShift, 84},       {"Ctrl+", kCtrl, 94},
        {"Alt+", kAlt, 104},      {"Ctrl+Shift+", kCtrl | kShift, 94},
        {"Alt+Ctrl+", kAlt | kCtrl, 104}, {"NumLock ", kNum, 59},
    };
    std::vector<KeyRow> rows;
    for (const Layer& layer : layers) {
        for (int i = 0; i < 10; ++i) {
            // In the Ctrl layer F3 has i = 2 and so expects {0, 96}. Ctrl+Shift repeats the Ctrl
            // numbers and Alt+Ctrl the Alt ones, which pins down the order of precedence.
            rows.push_back({std::string(layer.name) + "F" + std::to_string(i + 1), Key(SDLK_F1 + i, layer.mod), {0, layer.f1 + i}});
        }
    }
    rows.push_back({"F12 has no code", Key(SDLK_F12, kNone), {}});
    CheckRows(rows);
}

TEST(MapKeyDown, CtrlLettersFollowTheLayout) {
    std::vector<KeyRow> rows;
    for (int i = 0; i < 26; ++i) {
        // Control codes are the letter's position in the alphabet: A gives 1, C gives 3 and Z
        // gives 26.
        rows.push_back({std::string("Ctrl+") + static_cast<char>('A' + i), Key('a' + i, kCtrl), {i + 1}});
    }
    CheckRows(rows);
    // The keysym decides when it is a Latin letter, so AZERTY's A gives 1 though it sits on the Q
    // key. A Cyrillic keysym has no such letter, and the place on the F key gives 6 instead.
    CheckRows({
        {"Ctrl+Shift+A", Key('a', kCtrl | kShift), {1}},
        {"right Ctrl+Z", Key('z', KMOD_RCTRL), {26}},
        {"AZERTY Ctrl+A on the Q key", Key('a', SDL_SCANCODE_Q, kCtrl), {1}},
        {"Cyrillic Ctrl+F key falls back to its place", Key(0x0430, SDL_SCANCODE_F, kCtrl), {6}},
        {"Ctrl+Alt+Q has no code", Key('q', kCtrl | kAlt), {}},
    });
}

// The opposite rule to Ctrl: the place alone counts, so Alt on AZERTY's A key gives Q's code, 16.
TEST(MapKeyDown, AltLettersUseTheKeysPlace) {
    // The PC chart, row by row: each keyboard row's scan codes run consecutively.
    struct ChartRow {
        const char* letters;
        int first;
    };
    const ChartRow chart[] = {{"QWERTYUIOP", 16}, {"ASDFGHJKL", 30}, {"ZXCVBNM", 44}};
    std::vector<KeyRow> rows;
    for (const ChartRow& chartRow : chart) {
        for (int i = 0; chartRow.letters[i] != '\0'; ++i) {
            char letter = chartRow.letters[i];
            auto scancode = static_cast<SDL_Scancode>(SDL_SCANCODE_A + (letter - 'A'));
            // The code is the first one of the row plus the position in it. E is third in its row,
            // so Alt+E expects {0, 18}.
            rows.push_back({std::string("Alt+") + letter, Key(letter - 'A' + 'a', scancode, kAlt), {0, chartRow.first + i}});
        }
    }
    // A letter dropped from the chart would otherwise just go untested.
    ASSERT_EQ(rows.size(), 26u);
    CheckRows(rows);
    CheckRows({
        {"AZERTY Alt+A on the Q key", Key('a', SDL_SCANCODE_Q, kAlt), {0, 16}},
        {"right Alt+M", Key('m', SDL_SCANCODE_M, kAltGr), {0, 50}},
    });
}

// Covers only the codes. The same kinds of press are checked for their command and for their text
// in the two tests that follow, since an empty list alone can't tell a typing key from Alt+Enter.
TEST(MapKeyDown, TypingKeysAndCommandsGiveNoCodes) {
    CheckRows({
        {"a", Key('a', kNone), {}},
        {"Shift+N", Key('n', kShift), {}},
        {"space", Key(SDLK_SPACE, kNone), {}},
        {"1", Key('1', kNum), {}},
        {"Italian e-grave key", Key(0x00E8, SDL_SCANCODE_LEFTBRACKET, kNone), {}},
        {"Super+A", Key('a', KMOD_LGUI), {}},
        {"left Shift alone", Key(SDLK_LSHIFT, kShift), {}},
        {"plain Pause", Key(SDLK_PAUSE, kNone), {}},
        {"F11", Key(SDLK_F11, kNone), {}},
        {"Alt+Enter", Key(SDLK_RETURN, kAlt), {}},
        {"Ctrl+Pause", Key(SDLK_PAUSE, kCtrl), {}},
    });
}

TEST(MapKeyDown, WindowCommandsAndBreak) {
    struct Row {
        const char* name;
        SdlKey key;
        KeyCommand expected;
    };
    // Break must be found from the scancode when the keysym is unknown, and also under the keysym
    // Cancel. The last two rows make sure that Ctrl with Enter or with C isn't taken for a
    // command.
    const Row rows[] = {
        {"right Alt+Enter", Key(SDLK_RETURN, kAltGr), kToggleFullScreen},
        {"Alt+keypad Enter", Key(SDLK_KP_ENTER, kAlt | kNum), kToggleFullScreen},
        {"right Ctrl+Pause", Key(SDLK_PAUSE, KMOD_RCTRL), kBreak},
        {"Ctrl on the Pause key, other keysym", Key(SDLK_UNKNOWN, SDL_SCANCODE_PAUSE, kCtrl), kBreak},
        {"Ctrl+Break named Cancel", Key(SDLK_CANCEL, SDL_SCANCODE_CANCEL, kCtrl), kBreak},
        {"Ctrl+Enter", Key(SDLK_RETURN, kCtrl), kNoCommand},
        {"Ctrl+C", Key('c', kCtrl), kNoCommand},
    };
    for (const Row& row : rows) {
        KeyCommand got = MapKeyDown(row.key).command;
        EXPECT_EQ(got, row.expected) << row.name << ": expected " << row.expected << ", got " << got;
    }
}

TEST(MapKeyDown, OnlyTypingKeysLetTheirTextThrough) {
    struct Row {
        const char* name;
        SdlKey key;
        bool expected;
    };
    // X11 sends text even for some Alt and Ctrl presses, so letting it through would type a "q"
    // after Alt+Q's code. AltGr is settled key by key: on Q it gives Alt+Q's code and blocks the
    // text, while on 1 it gives no code and the text passes.
    const Row rows[] = {
        {"a", Key('a', kNone), true},
        {"Shift+N", Key('n', kShift), true},
        {"KP_8 NumLock on", Key(SDLK_KP_8, kNum), true},
        {"KP_PLUS", Key(SDLK_KP_PLUS, kNone), true},
        {"AltGr on the o-grave key (Italian '@')", Key(0x00F2, SDL_SCANCODE_SEMICOLON, kAltGr), true},
        {"AltGr+1", Key('1', kAltGr), true},
        {"Super+A", Key('a', KMOD_LGUI), true},
        {"Alt+Q (X11 also sends \"q\")", Key('q', SDL_SCANCODE_Q, kAlt), false},
        {"AltGr+Q gives Alt+Q's code", Key('q', SDL_SCANCODE_Q, kAltGr), false},
        {"Alt+1 (X11 also sends \"1\")", Key('1', kAlt), false},
        {"Ctrl+1 (X11 also sends \"1\")", Key('1', kCtrl), false},
        {"Ctrl+Alt+Q", Key('q', kCtrl | kAlt), false},
        {"KP_8 NumLock off", Key(SDLK_KP_8, kNone), false},
        {"Left", Key(SDLK_LEFT, kNone), false},
        {"Esc", Key(SDLK_ESCAPE, kNone), false},
        {"F11", Key(SDLK_F11, kNone), false},
        {"Alt+Enter", Key(SDLK_RETURN, kAlt), false},
        {"Ctrl+Pause", Key(SDLK_PAUSE, kCtrl), false},
    };
    for (const Row& row : rows) {
        bool got = MapKeyDown(row.key).leavesText;
        EXPECT_EQ(got, row.expected) << row.name << ": expected " << row.expected << ", got " << got;
    }
}

TEST(MapTextInput, OnlySinglePrintableAsciiCharacters) {
    struct Row {
        const char* name;
        const char* text;
        int expected;
    };
    // The accepted range is 32 to 126, with both ends tried by space and tilde and DEL just
    // outside. Accented letters fail because they take more than one byte in UTF-8, and a null
    // pointer must give -1 too.
    const Row rows[] = {
        {"N", "N", 'N'},
        {"space", " ", 32},
        {"tilde", "~", 126},
        {"digit", "7", '7'},
        {"e-grave (UTF-8)", "\xC3\xA8", -1},
        {"euro sign (UTF-8)", "\xE2\x82\xAC", -1},
        {"two characters", "ab", -1},
        {"empty", "", -1},
        {"DEL", "\x7F", -1},
        {"tab", "\t", -1},
        {"no text", nullptr, -1},
    };
    for (const Row& row : rows) {
        int got = MapTextInput(row.text);
        EXPECT_EQ(got, row.expected) << row.name << ": expected " << row.expected << ", got " << got;
    }
}

// The window's rule for a stream of events: a key press decides whether the text
// input that follows it is delivered. Each sequence is what SDL 2.26 on X11 sends
// for one press (recorded under Xvfb), and must give the press's codes exactly once.
TEST(KeyPressDelivery, EachPressArrivesOnce) {
    // Either a key press or a text input; isText says which of the other two members is read.
    struct Event {
        bool isText;
        SdlKey key;
        const char* text;
    };
    struct Row {
        const char* name;
        std::vector<Event> events;
        std::vector<int> expected;
    };
    auto down = [](SdlKey key) { return Event{false, key, nullptr}; };
    auto text = [](const char* s) { return Event{true, SdlKey{}, s}; };
    const Row rows[] = {
        {"Shift+N", {down(Key(SDLK_LSHIFT, kShift)), down(Key('n', kShift)), text("N")}, {'N'}},
        {"Alt+Q", {down(Key(SDLK_LALT, kAlt)), down(Key('q', SDL_SCANCODE_Q, kAlt)), text("q")}, {0, 16}},
        {"Alt+space", {down(Key(SDLK_LALT, kAlt)), down(Key(SDLK_SPACE, kAlt)), text(" ")}, {}},
        {"Ctrl+1", {down(Key(SDLK_LCTRL, kCtrl)), down(Key('1', kCtrl)), text("1")}, {}},
        {"Ctrl+A", {down(Key(SDLK_LCTRL, kCtrl)), down(Key('a', kCtrl))}, {1}},
        {"KP_8 NumLock on", {down(Key(SDLK_KP_8, kNum)), text("8")}, {'8'}},
        {"KP_PERIOD NumLock off", {down(Key(SDLK_KP_PERIOD, kNone))}, {0, 83}},
        {"Italian e-grave", {down(Key(0x00E8, SDL_SCANCODE_LEFTBRACKET, kNone)), text("\xC3\xA8")}, {}},
        {"AltGr+o-grave", {down(Key(SDLK_RALT, kAltGr)), down(Key(0x00F2, SDL_SCANCODE_SEMICOLON, kAltGr)), text("@")},
         {'@'}},
        {"held x repeating", {down(Key('x', kNone)), text("x"), down(Key('x', kNone)), text("x")}, {'x', 'x'}},
        {"F11 then a", {down(Key(SDLK_F11, kNone)), down(Key('a', kNone)), text("a")}, {'a'}},
    };
    for (const Row& row : rows) {
        std::vector<int> got;
        bool textAllowed = true;
        for (const Event& e : row.events) {
            if (e.isText) {
                int c = MapTextInput(e.text);
                // The permission isn't used up by the text. It stands until the next key press
                // replaces it.
                if (textAllowed && c >= 0) got.push_back(c);
            } else {
                std::vector<int> codes = Mapped(e.key);
                got.insert(got.end(), codes.begin(), codes.end());
                // Each press overwrites the answer of the one before. In Alt+Q the Alt key comes
                // first, but Q's answer is the one that stands when "q" arrives, and the text is
                // dropped.
                textAllowed = MapKeyDown(e.key).leavesText;
            }
        }
        EXPECT_EQ(got, row.expected) << row.name << ": expected " << ShowCodes(row.expected) << ", got " << ShowCodes(got);
    }
}

}  // namespace
