// rifrazione-snapshot: the demonstration without a window. Runs the real start-up,
// feeds key tokens to the command loop, and writes the picture as it then stands.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "demo/demo_state.h"
#include "demo/program.h"
#include "platform/graphics.h"
#include "platform/headless.h"
#include "platform/keyboard.h"
#include "tools/display_image.h"
#include "tools/icon_image.h"
#include "tools/key_tokens.h"
#include "tools/png_file.h"

namespace {

constexpr const char* kUsage =
    "usage: rifrazione-snapshot [--state] [--trace] [--display] --out FILE.png [KEY ...]\n"
    "       rifrazione-snapshot {--icon SIZE | --svg | --icon-source SIZE} --out FILE [KEY ...]\n"
    "FILE: a file name, or - for standard output (then without --state and --trace)\n"
    "keys: left right up down esc ctrl-break, one printable character, code:N, ext:N;\n"
    "      any key may end in *COUNT (1..100000)\n";

int Fail(const std::string& message) {
    std::fprintf(stderr, "rifrazione-snapshot: %s\n", message.c_str());
    return 2;
}

// A decimal number 1..IconMaxSize, digits only.
bool ParseIconSize(const char* text, int* size) {
    long v = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9' || v > IconMaxSize) return false;
        v = v * 10 + (*c - '0');
    }
    if (v < 1 || v > IconMaxSize) return false;
    *size = static_cast<int>(v);
    return true;
}

void PrintReal(const char* name, double v) { std::printf("%s=%.17g\n", name, v); }
void PrintInt(const char* name, int v) { std::printf("%s=%d\n", name, v); }
void PrintBool(const char* name, bool v) { std::printf("%s=%s\n", name, v ? "true" : "false"); }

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
    std::printf("NumText=\"%s\"\n", s.NumText);
    PrintBool("ShowNormal", s.ShowNormal);
    PrintBool("TotalReflection", s.TotalReflection);
    PrintBool("ShowProjections", s.ShowProjections);
}

}  // namespace

int main(int argc, char** argv) {
    bool state = false, trace = false, display = false;
    std::string out;
    bool haveOut = false;
    std::vector<KeyToken> keys;
    int iconSize = 0;    // --icon: the PNG icon's side in pixels
    int sourceSize = 0;  // --icon-source: the window icon's side in pixels
    bool svg = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--state") {
            state = true;
        } else if (arg == "--trace") {
            trace = true;
        } else if (arg == "--display") {
            display = true;
        } else if (arg == "--icon" || arg == "--icon-source") {
            int size = 0;
            if (i + 1 >= argc || !ParseIconSize(argv[i + 1], &size))
                return Fail(arg + " needs a size from 1 to " + std::to_string(IconMaxSize));
            if (arg == "--icon")
                iconSize = size;
            else
                sourceSize = size;
            ++i;
        } else if (arg == "--svg") {
            svg = true;
        } else if (arg == "--out") {
            if (i + 1 >= argc || argv[i + 1][0] == '\0') return Fail("--out needs a file name");
            out = argv[++i];
            haveOut = true;
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
            return Fail("unknown option '" + arg + "'");
        } else {
            KeyToken t;
            std::string error;
            if (!ParseKeyToken(arg, &t, &error)) return Fail(error);
            keys.push_back(t);
        }
    }
    if (!haveOut) return Fail("missing --out FILE.png");
    if ((display ? 1 : 0) + (iconSize > 0 ? 1 : 0) + (sourceSize > 0 ? 1 : 0) + (svg ? 1 : 0) > 1)
        return Fail("--display, --icon, --icon-source and --svg exclude one another");
    // With "--out -" standard output carries the file and nothing else.
    const bool toStdout = out == "-";
    if (toStdout && (state || trace)) return Fail("--out - (standard output) excludes --state and --trace");

    ClearKeyScript();
    for (const KeyToken& t : keys) {
        if (t.ctrlBreak)
            AppendBreak();
        else
            AppendKeys(t.first, t.second, t.count);
    }
    SetGraphTrace(trace);
    int code = 0;
    bool ended = false;
    try {
        StartUp();
        CommandLoop();
        ended = true;
    } catch (const KeyReadStop& stop) {
        code = stop.exitCode;
    }
    std::fflush(stdout);
    if (code == 255) std::fputs("^C\n", toStdout ? stderr : stdout);

    std::string error;
    bool written;
    if (sourceSize > 0) {
        written = WriteTextFile(out, IconSource(sourceSize), &error);
    } else if (iconSize > 0) {
        std::vector<uint32_t> icon;
        RenderIcon(iconSize, &icon);
        written = WriteRgbaPng(out, icon.data(), iconSize, iconSize, &error);
    } else if (svg) {
        written = WriteTextFile(out, IconSvg(), &error);
    } else if (display) {
        std::vector<uint32_t> image;
        RenderDisplayImage(&image);
        written = WriteRgbPng(out, image.data(), DisplayWidth, DisplayHeight, &error);
    } else {
        written = WriteIndexedPng(out, ScreenPixels(), ScreenWidth, ScreenHeight, Palette, ColorCount, &error);
    }
    if (ended) ShutDown();
    if (!written) {
        std::fflush(stdout);
        return Fail(error);
    }
    if (state) PrintState();
    return code;
}
