// rifrazione-snapshot: the demonstration without a window. Runs the real start-up,
// feeds key tokens to the command loop, and writes the picture as it then stands.
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "demo/demo_state.h"
#include "demo/media.h"
#include "demo/command_line.h"
#include "demo/language.h"
#include "demo/program.h"
#include "demo/standard_streams.h"
#include "demo/voice.h"
#include "screen/graphics.h"
#include "backends/headless_script.h"
#include "keys/input.h"
#include "screen/lesson_view.h"
#include "screen/palette.h"
#include "screen/panel.h"
#include "tools/display_image.h"
#include "tools/icon_image.h"
#include "tools/key_tokens.h"
#include "tools/png_file.h"

namespace {

// A printf format, not plain text: Run fills its five %s, in order, with the palette names, the
// Italian palette names, the language codes, the view names and the medium tokens. A new %s needs
// its argument at the same place in that call, and a literal percent sign must be doubled.
constexpr const char* kUsage =
    "usage: rifrazione-snapshot [--state] [--trace] [--palette NAME] [--lang CODE] [--view VIEW]\n"
    "                           [--display | --display-size WxH] [--no-panel | --panel-hidden] [--controls]\n"
    "                           --out FILE.png [TOKEN ...]\n"
    "       rifrazione-snapshot {--icon SIZE | --svg | --icon-source SIZE} --out FILE [TOKEN ...]\n"
    "FILE: a file name, or - for standard output (then without --state and --trace)\n"
    "NAME: %s (the first is the default), in any case, or %s\n"
    "CODE: the captions' language: %s (the first is the default)\n"
    "keys: left right up down esc tab shift-tab enter space ctrl-break, one printable character,\n"
    "      code:N, ext:N (tab, shift-tab, enter, space: the panel's keyboard ring, as in the window)\n"
    "gestures, in pixels of the 640 x 350 picture: tap:X,Y hold:X,Y drag:X1,Y1:X2,Y2 wheel:N\n"
    "VIEW: %s (the first is the default; lesson shows the lesson view over the picture)\n"
    "the panel: medium:UPPER:LOWER critical restart help palette:NAME lang:CODE view:VIEW lesson voice\n"
    "MEDIUM: %s\n"
    "any token may end in *COUNT (1..100000)\n";

// Returns the exit code so that a caller can report and leave in one statement. Bad command lines,
// failed writes and lack of memory all end in 2, which keeps them apart from the 0 of a normal
// end.
int Fail(const std::string& message) {
    std::fprintf(stderr, "rifrazione-snapshot: %s\n", message.c_str());
    return 2;
}

constexpr int kMaxDisplaySide = 8192;  // 8192 x 8192 pixels hold 256 MiB

// A decimal number 1..max, digits only, up to the end of text or a stop character.
bool ParseSide(const char* text, int max, int* value, const char** end = nullptr) {
    long v = 0;
    const char* c = text;
    for (; *c >= '0' && *c <= '9'; ++c) {
        v = v * 10 + (*c - '0');
        // Tested after each digit, so a long string of digits cannot overflow: with max 8192, v is
        // at most 8192 * 10 + 9 = 81929 when it is refused.
        if (v > max) return false;
    }
    // Refuses text without digits and a value of zero; leading zeros pass, so "007" is 7. Without
    // `end` the number must fill the whole text; with it, the caller judges what follows. *value
    // is untouched on failure.
    if (c == text || v < 1 || (end == nullptr && *c != '\0')) return false;
    if (end) *end = c;
    *value = static_cast<int>(v);
    return true;
}

// "WxH", each side 1..kMaxDisplaySide.
bool ParseDisplaySize(const char* text, int* w, int* h) {
    const char* x = nullptr;
    // For "1280x720" the first call stops at the x with *w = 1280, and the second reads 720 up to
    // the end of the text. When the height is bad *w is already changed, so a caller must not use
    // the size after false.
    return ParseSide(text, kMaxDisplaySide, w, &x) && *x == 'x' && ParseSide(x + 1, kMaxDisplaySide, h);
}

enum class Output { kIndexed, kDisplay, kIcon, kSvg, kIconSource };

// Filled by ReadOptions, then passed as const to the run and the writers. The two panel switches
// are missing here because ReadOptions applies them to the panel directly.
struct Options {
    bool state = false;  // --state
    bool trace = false;  // --trace
    bool controls = false;  // --controls
    Output output = Output::kIndexed;
    // A count, not a flag, so that ReadOptions can refuse a second choice once all arguments are
    // read. The same option given twice counts as two as well.
    int outputs = 0;     // how many of --display, --icon, --svg, --icon-source were given
    int iconSize = 0;    // --icon, --icon-source: the side in pixels
    // Used without --display too: RunKeys hands this size to the script whatever the output is.
    int displayWidth = DisplayWidth, displayHeight = DisplayHeight;
    PaletteId palette = kClassicPalette;
    const char* lang = kDefaultLanguage;  // --lang
    bool lesson = false;                  // --view
    std::string out;     // --out; "-" for standard output
    std::vector<KeyToken> keys;
};

// The command line into *o; on a bad one, false with the one-line reason in *error, and
// *help true for --help.
bool ReadOptions(int argc, char** argv, Options* o, std::string* error, bool* help) {
    bool haveOut = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Only a look ahead, null at the last argument. A branch that accepts it must move i past
        // it, or the value would be read again as an option or a key token.
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        bool missing = false;  // --lang without its code
        if (arg == "--state") {
            o->state = true;
        } else if (arg == "--trace") {
            o->trace = true;
        } else if (arg == "--no-panel") {
            SetPanelEnabled(false);
        } else if (arg == "--panel-hidden") {
            SetPanelHidden(true);
        } else if (arg == "--controls") {
            o->controls = true;
        } else if (arg == "--display" || arg == "--display-size") {
            if (arg == "--display-size" && (value == nullptr || !ParseDisplaySize(value, &o->displayWidth, &o->displayHeight))) {
                *error = "--display-size needs a size WxH, each side from 1 to " + std::to_string(kMaxDisplaySide);
                return false;
            }
            // --display has no value and keeps the default size, so nothing is skipped for it.
            if (arg == "--display-size") ++i;
            o->output = Output::kDisplay;
            ++o->outputs;
        } else if (arg == "--icon" || arg == "--icon-source") {
            if (value == nullptr || !ParseSide(value, IconMaxSize, &o->iconSize)) {
                *error = arg + " needs a size from 1 to " + std::to_string(IconMaxSize);
                return false;
            }
            ++i;
            o->output = arg == "--icon" ? Output::kIcon : Output::kIconSource;
            ++o->outputs;
        } else if (arg == "--svg") {
            o->output = Output::kSvg;
            ++o->outputs;
        } else if (arg == "--palette") {
            if (value == nullptr || !FindPalette(value, &o->palette)) {
                *error = "--palette needs one of the palettes: " + std::string(PaletteNameList());
                return false;
            }
            ++i;
        } else if (const char* code = OptionValue("--lang", argc, argv, &i, &missing); code != nullptr || missing) {
            // OptionValue gives null with `missing` set when the code is absent; the null test
            // comes first so that FindLanguage is not called without a code.
            if (code == nullptr || FindLanguage(code) < 0) {
                *error = "unknown language " + QuotedArgument(code ? code : "") + "; the languages are " +
                         LanguageCodeList();
                return false;
            }
            o->lang = code;
        } else if (const char* view = OptionValue("--view", argc, argv, &i, &missing); view != nullptr || missing) {
            if (!FindView(view, &o->lesson)) {
                *error = "--view needs one of the views: " + std::string(ViewNameList());
                return false;
            }
        } else if (arg == "--out") {
            if (value == nullptr || value[0] == '\0') {
                *error = "--out needs a file name";
                return false;
            }
            o->out = argv[++i];
            haveOut = true;
        } else if (arg == "--help" || arg == "-h") {
            *help = true;
            // False with an empty *error: Run looks at *help to tell this from a bad command line.
            // Arguments after --help are not read, but a bad one before it has already been
            // reported.
            return false;
        } else if (arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
            *error = "unknown option " + QuotedArgument(arg);
            return false;
        } else {
            // Whatever does not start with "--" and something more is taken as a token, so "-" and
            // "--" come here too. Tokens may stand between options and keep their order.
            KeyToken t;
            if (!ParseKeyToken(arg, &t, error)) return false;
            o->keys.push_back(t);
        }
    }
    // The checks on combinations wait until the loop is over, since options come in any order:
    // --controls may stand before the --display it needs.
    if (!haveOut) {
        *error = "missing --out FILE.png";
        return false;
    }
    if (o->outputs > 1) {
        *error = "--display, --icon, --icon-source and --svg exclude one another";
        return false;
    }
    // With "--out -" standard output carries the file and nothing else.
    if (o->out == "-" && (o->state || o->trace || o->controls)) {
        *error = "--out - (standard output) excludes --state, --trace and --controls";
        return false;
    }
    if (o->controls && o->output != Output::kDisplay) {
        *error = "--controls needs --display or --display-size";
        return false;
    }
    return true;
}

// The real start-up and command loop on the keys; the exit code of the run, and
// whether the program ended by itself (U, u, Esc).
int RunKeys(const Options& o, bool* ended) {
    // The script and the choices of size, palette, language, view and trace are all set before
    // StartUp, so that the start-up already runs with them.
    ClearKeyScript();
    for (const KeyToken& t : o.keys) {
        AppendToken(t);
    }
    SetScriptOutputSize(o.displayWidth, o.displayHeight);
    SelectPalette(o.palette);
    SelectLanguage(o.lang);
    SetLessonShown(o.lesson);
    SetGraphTrace(o.trace);
    *ended = false;
    // There are two ways out. If CommandLoop returns, *ended is true and the code is 0; a
    // KeyReadStop leaves *ended false and brings its own code. Other exceptions, such as lack of
    // memory, go on to main.
    try {
        StartUp();
        CommandLoop();
        *ended = true;
    } catch (const KeyReadStop& stop) {
        return stop.exitCode;
    }
    return 0;
}

// The picture (or icon) as it stands, to o.out.
bool WriteOutput(const Options& o, std::string* error) {
    // Every case returns except kIndexed, which breaks to the write below the switch.
    switch (o.output) {
        case Output::kIconSource: return WriteTextFile(o.out, IconSource(o.iconSize), error);
        case Output::kIcon: {
            std::vector<uint32_t> icon;
            RenderIcon(o.iconSize, &icon);
            return WriteRgbaPng(o.out, icon.data(), o.iconSize, o.iconSize, error);
        }
        case Output::kSvg: return WriteTextFile(o.out, IconSvg(), error);
        case Output::kDisplay: {
            // The whole image is made before the writer opens the output, so running out of memory
            // here leaves no file. At the largest size it takes 8192 * 8192 * 4 bytes.
            std::vector<uint32_t> image;
            RenderDisplayImage(o.displayWidth, o.displayHeight, &image);
            return WriteRgbPng(o.out, image.data(), o.displayWidth, o.displayHeight, error);
        }
        case Output::kIndexed: break;
    }
    // The picture at its own size, as colour numbers with the palette beside them; displayWidth
    // and displayHeight play no part. The palette is asked for now instead of taken from
    // o.palette, because a palette token may have changed it during the run.
    return WriteIndexedPng(o.out, ScreenPixels(), ScreenWidth, ScreenHeight, ShownPalette(), ColorCount, error);
}

// Seventeen significant digits are enough to read the same double back, so states can be compared
// exactly as text; 0.1 prints as 0.10000000000000001.
void PrintReal(const char* name, double v) { std::printf("%s=%.17g\n", name, v); }
void PrintInt(const char* name, int v) { std::printf("%s=%d\n", name, v); }
void PrintBool(const char* name, bool v) { std::printf("%s=%s\n", name, v ? "true" : "false"); }

// The panel's controls on the display, for tests that press them in a window:
// "control ROLE ARGUMENT X Y W H", in output pixels.
void PrintControls(const Options& o) {
    // Indexed by the role's value, so the names must follow the order of the roles. The assertion
    // below checks their number, not their order.
    static const char* const kRoles[] = {"title", "medium", "key", "text", "critical", "palette", "restart", "hide", "handle",
                                         "language", "lesson", "help", "voice", "card"};
    static_assert(sizeof kRoles / sizeof kRoles[0] == kRoleHelpCard + 1, "a name for every role of the panel");
    PanelLayout panel;
    // Laid out anew for the size WriteOutput has just drawn, so the rectangles belong to that
    // image; this is why --controls is refused without a display output.
    LayOutPanel(o.displayWidth, o.displayHeight, &panel);
    for (const PanelItem& it : panel.items) {
        // These roles are left out of the list but keep their names in kRoles, where they hold the
        // later names in place.
        if (it.role == kRoleTitle || it.role == kRoleCriticalText || it.role == kRoleHelpCard) continue;
        std::printf("control %s %d %d %d %d %d\n", kRoles[it.role], it.argument, it.r.x, it.r.y, it.r.w, it.r.h);
    }
}

void PrintState() {
    const DemoState& s = Demo;
    PrintReal("PrevIncidence", s.PrevIncidence);
    PrintReal("PrevOutgoing", s.PrevOutgoing);
    PrintReal("Incidence", s.Incidence);
    PrintReal("Outgoing", s.Outgoing);
    PrintReal("Index", s.Index);
    PrintReal("Critical", s.Critical);
    PrintReal("RayLength", s.RayLength);
    PrintInt("MediumColor1", s.MediumColor1);
    PrintInt("MediumColor2", s.MediumColor2);
    PrintInt("IncidentColor", s.IncidentColor);
    PrintInt("OutgoingColor", s.OutgoingColor);
    PrintInt("AxisColor", s.AxisColor);
    PrintInt("IndexColor", s.IndexColor);
    PrintInt("BackColor", s.BackColor);
    PrintInt("Key", s.Key);
    PrintInt("ExtKey", s.ExtKey);
    PrintBool("ShowNormal", s.ShowNormal);
    PrintBool("TotalReflection", s.TotalReflection);
    PrintBool("ShowProjections", s.ShowProjections);
    PrintBool("EndHeld", s.EndHeld);
    // kNoMedium stands for no entry of Media, so it is tested before the lookup and printed as
    // "-".
    std::printf("Upper=%s\n", s.Upper == kNoMedium ? "-" : Media[s.Upper].token);
    std::printf("Lower=%s\n", s.Lower == kNoMedium ? "-" : Media[s.Lower].token);
    std::printf("CriticalText=\"%s\"\n", s.CriticalText);
    std::printf("View=%s\n", LessonShown() ? kLessonViewName : kClassicViewName);
    std::printf("Voice=%s\n", VoiceOn() ? "on" : "off");
    // The state in words as the program last gave it (what the voice says once it settles).
    std::string words;
    // The last entry not marked atOnce wins. After a settling text A and an at-once text B the
    // result is A; with no settling text it stays empty.
    for (const GivenWords& w : WordsGiven())
        if (!w.atOnce) words = w.text;
    std::printf("Words=\"%s\"\n", words.c_str());
}

// The tool: its command line, the run, the picture and what it prints; the exit code.
int Run(int argc, char** argv) {
    Options options;
    std::string error;
    bool help = false;
    if (!ReadOptions(argc, argv, &options, &error, &help)) {
        if (!help) return Fail(error);
        std::printf(kUsage, PaletteNameList(), ItalianPaletteNameList(), LanguageCodeList(), ViewNameList(),
                    MediumTokenList());
        return StandardOutputWritten(&error) ? 0 : Fail(error);
    }
    bool ended = false;
    const int code = RunKeys(options, &ended);
    // Sends out what the run has printed before the ^C, which may go to standard error instead.
    std::fflush(stdout);
    // With the file on standard output the ^C must not mix with its bytes, so it goes to standard
    // error. The picture is still written, and 255 is still returned if nothing fails.
    if (code == 255) std::fputs("^C\n", options.out == "-" ? stderr : stdout);
    const bool written = WriteOutput(options, &error);
    // Comes after WriteOutput, which needs the screen as the run left it, and before the test of
    // `written`, so that a failed write does not skip it. A run stopped by KeyReadStop is not shut
    // down here.
    if (ended) ShutDown();
    if (!written) {
        std::fflush(stdout);
        return Fail(error);
    }
    if (options.state) PrintState();
    if (options.controls) PrintControls(options);
    // A trace, a state or a ^C that never reached standard output is a failed write.
    if (!StandardOutputWritten(&error)) return Fail(error);
    // The run's own code: 0 when the program ended by itself, otherwise the one KeyReadStop
    // carried.
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    // Must come before any file is opened. If the tool is started with standard output closed, the
    // system would otherwise give that free descriptor to the next file opened, and printed text
    // would land in it.
    KeepStandardDescriptors();
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc&) {
        // Raised before any output was opened (png_file.h), so no file was made.
        return Fail("not enough memory");
    }
}
