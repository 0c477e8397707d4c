// win32_utf8.h: Windows' UTF-16 text as the program's UTF-8, for the back ends that
// take names from Windows (a module's path, a folder from the environment), and the
// program's UTF-8 as UTF-16 for those that hand it to Windows (a message box, a voice).
#pragma once

#include <windows.h>

#include <cstring>
#include <string>

// UTF-8 as UTF-16. Bytes that are no UTF-8 (a name typed in the ANSI code page) become
// U+FFFD.
inline std::wstring Wide(const char* text) {
    const int size = static_cast<int>(std::strlen(text));
    const int n = MultiByteToWideChar(CP_UTF8, 0, text, size, nullptr, 0);
    std::wstring wide(n > 0 ? n : 0, L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, text, size, &wide[0], n);
    return wide;
}

inline std::string Utf8(const std::wstring& wide) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr,
                                      nullptr);
    if (n <= 0) return std::string();
    std::string s(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), &s[0], n, nullptr, nullptr);
    return s;
}
