// message_box: reads the message box another program shows and closes it, as a person
// reading it and pressing its OK button would. Built for Windows, run under Wine beside
// the program tested (run_wine.py).
//
//     message_box.exe TITLE SECONDS
//
// Waits up to SECONDS for a top-level dialog box (class #32770) titled TITLE that holds
// its text (Wine's message box takes its title before its text), writes the text on
// standard output in UTF-8, then presses OK. Exit codes: 0 read and closed; 1 no such
// box with its text in time, and on standard error which of the two was missing;
// 2 bad arguments.
#include <windows.h>

#include <cstdlib>
#include <string>

namespace {

constexpr int kMessageTextId = 0xFFFF;  // the static control of a message box's text

std::wstring Wide(const char* s) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, s, -1, nullptr, 0);
    std::wstring w(n > 0 ? n - 1 : 0, L'\0');
    if (n > 1) MultiByteToWideChar(CP_UTF8, 0, s, -1, &w[0], n);
    return w;
}

void Write(HANDLE out, const std::wstring& text) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                      nullptr);
    std::string bytes(n > 0 ? n : 0, '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), &bytes[0], n, nullptr, nullptr);
    DWORD written = 0;
    WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const std::wstring title = Wide(argv[1]);
    const DWORD deadline = GetTickCount() + static_cast<DWORD>(std::atoi(argv[2]) * 1000);
    HWND box = nullptr;
    wchar_t text[4096] = L"";
    for (;;) {
        box = FindWindowW(L"#32770", title.c_str());
        if (box != nullptr && GetDlgItemTextW(box, kMessageTextId, text, sizeof text / sizeof text[0]) > 0) break;
        if (static_cast<LONG>(GetTickCount() - deadline) > 0) {
            Write(GetStdHandle(STD_ERROR_HANDLE),
                  box == nullptr ? L"no dialog box with that title" : L"a dialog box with that title but no text");
            return 1;
        }
        Sleep(50);
    }
    Write(GetStdHandle(STD_OUTPUT_HANDLE), text);
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
    return 0;
}
