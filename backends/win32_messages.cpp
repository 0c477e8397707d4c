// The user's messages on Windows, where a windowed program started from a shortcut or
// by a double-click has no standard output or error anyone sees: the text in a message
// box, and the lines on the program's standard output or error when it was given one
// (redirected to a file or a pipe), else on the console it was started from, if any
// (a command prompt; Windows gives a windowed program none of its own).
#include "demo/user_message.h"

#include <windows.h>

#include <cstring>
#include <string>

#include "backends/win32_utf8.h"

namespace {

constexpr wchar_t kTitle[] = L"Rifrazione";

bool Usable(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }

// The lines on the standard handle `which`, or on the parent's console. A process
// already on a console (Wine puts a windowed program started from a console program
// there) cannot attach again (ERROR_ACCESS_DENIED) and writes to that one.
void WriteLines(DWORD which, const char* lines) {
    HANDLE out = GetStdHandle(which);
    HANDLE opened = INVALID_HANDLE_VALUE;
    if (!Usable(out) && (AttachConsole(ATTACH_PARENT_PROCESS) || GetLastError() == ERROR_ACCESS_DENIED)) {
        opened = CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                             nullptr);
        out = opened;
    }
    DWORD written = 0;
    if (Usable(out)) WriteFile(out, lines, static_cast<DWORD>(std::strlen(lines)), &written, nullptr);
    if (Usable(opened)) CloseHandle(opened);
}

}  // namespace

void TellUser(MessageKind kind, const char* lines, const char* text) {
    const bool error = kind == kMessageError;
    WriteLines(error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE, lines);
    MessageBoxW(nullptr, Wide(text).c_str(), kTitle,
                MB_OK | MB_SETFOREGROUND | (error ? MB_ICONERROR : MB_ICONINFORMATION));
}

void TellUserAside(const char* lines) { WriteLines(STD_ERROR_HANDLE, lines); }
