// console_run: runs a program as a command prompt runs a windowed one, and prints what
// the prompt's console then shows. Built for Windows, run under Wine (run_wine.py).
//
//     console_run.exe SECONDS PROGRAM [ARGUMENT ...]
//
// Makes a console of its own, starts PROGRAM with no handles of its own (a windowed
// program started from a prompt gets none: what it writes must reach the console some
// other way), waits up to SECONDS for it to end, and writes on its standard output, in
// UTF-8, "exit N" and then the console's text, each row with its trailing blanks cut.
// Exit codes: 0 the program ended; 1 it did not start or did not end in time; 2 bad
// arguments.
#include <windows.h>

#include <cstdlib>
#include <string>

namespace {

void Write(HANDLE out, const std::wstring& text) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                      nullptr);
    std::string bytes(n > 0 ? n : 0, '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), &bytes[0], n, nullptr, nullptr);
    DWORD written = 0;
    WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

// An argument quoted as CommandLineToArgvW reads it back.
std::wstring Quote(const wchar_t* arg) {
    std::wstring q = L"\"";
    int slashes = 0;
    for (const wchar_t* c = arg; *c; ++c) {
        if (*c == L'\\') {
            ++slashes;
            continue;
        }
        q.append(*c == L'"' ? 2 * slashes + 1 : slashes, L'\\');
        slashes = 0;
        q += *c;
    }
    q.append(2 * slashes, L'\\');
    return q + L"\"";
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) return 2;
    const DWORD seconds = static_cast<DWORD>(std::wcstoul(argv[1], nullptr, 10));
    const HANDLE report = GetStdHandle(STD_OUTPUT_HANDLE);
    std::wstring command;
    for (int i = 2; i < argc; ++i) command += (i > 2 ? L" " : L"") + Quote(argv[i]);

    FreeConsole();
    if (!AllocConsole()) return 1;
    SetStdHandle(STD_INPUT_HANDLE, nullptr);
    SetStdHandle(STD_OUTPUT_HANDLE, nullptr);
    SetStdHandle(STD_ERROR_HANDLE, nullptr);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) return 1;
    const bool ended = WaitForSingleObject(process.hProcess, seconds * 1000) == WAIT_OBJECT_0;
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);

    const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       nullptr, OPEN_EXISTING, 0, nullptr);
    CONSOLE_SCREEN_BUFFER_INFO info = {};
    std::wstring shown = L"exit " + std::to_wstring(code) + L"\n";
    if (GetConsoleScreenBufferInfo(console, &info)) {
        std::wstring row(info.dwSize.X, L' ');
        for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
            DWORD read = 0;
            ReadConsoleOutputCharacterW(console, &row[0], info.dwSize.X, COORD{0, y}, &read);
            std::wstring line = row.substr(0, read);
            line.erase(line.find_last_not_of(L' ') + 1);
            shown += line + L"\n";
        }
    }
    Write(report, shown);
    return ended ? 0 : 1;
}
