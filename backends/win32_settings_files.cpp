// The settings files where Windows keeps a program's data: %ProgramData%\Rifrazione
// for every user of the PC (the MSI writes its properties there), then
// %APPDATA%\Rifrazione for one, each holding rifrazione.ini. The folders are the
// environment's, which Windows sets for every process from the known folders.
#include "demo/settings_files.h"

#include <windows.h>

#include <string>

#include "backends/win32_utf8.h"
#include "screen/font_file.h"

namespace {

constexpr wchar_t kFile[] = L"\\Rifrazione\\rifrazione.ini";

std::wstring Variable(const wchar_t* name) {
    std::wstring value(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetEnvironmentVariableW(name, &value[0], static_cast<DWORD>(value.size()));
        if (n == 0) return std::wstring();
        if (n < value.size()) {
            value.resize(n);
            return value;
        }
        value.resize(n);  // n is the size needed, its terminating NUL included
    }
}

// The system's own words for an error ("Accesso negato"), in the user's language.
std::string ErrorText(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring said = n > 0 && text ? std::wstring(text, n) : std::wstring();
    if (text) LocalFree(text);
    while (!said.empty() && (said.back() == L'\r' || said.back() == L'\n' || said.back() == L'.' || said.back() == L' '))
        said.pop_back();
    return said.empty() ? "Windows error " + std::to_string(error) : Utf8(said);
}

SettingsFileText Read(const std::wstring& wide) {
    SettingsFileText file;
    file.path = Utf8(wide);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) {
            file.state = SettingsFileText::kRefused;
            file.why = ErrorText(error);
        }
        return file;
    }
    file.state = SettingsFileText::kRefused;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        file.why = "is a folder";
        return file;
    }
    std::vector<char> bytes;
    FileIdentity id;
    SetLastError(0);
    if (ReadRegularFile(file.path, kSettingsFileLimit, &bytes, &id)) {
        file.state = SettingsFileText::kRead;
        file.text.assign(bytes.begin(), bytes.end());
    } else if (id.size > kSettingsFileLimit) {
        file.why = "is longer than " + std::to_string(kSettingsFileLimit) + " bytes";
    } else {
        const DWORD error = GetLastError();
        file.why = error ? ErrorText(error) : "is not a file that can be read";
    }
    return file;
}

}  // namespace

std::vector<SettingsFileText> ReadSettingsFiles() {
    std::vector<SettingsFileText> files;
    const std::wstring system = Variable(L"ProgramData"), user = Variable(L"APPDATA");
    if (!system.empty()) files.push_back(Read(system + kFile));
    if (!user.empty() && user != system) files.push_back(Read(user + kFile));
    return files;
}

bool SystemAsksForMoreContrast() {
    HIGHCONTRASTW contrast{};
    contrast.cbSize = sizeof contrast;
    return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0) && (contrast.dwFlags & HCF_HIGHCONTRASTON);
}
