// The settings files where the XDG Base Directory Specification puts them: each of
// $XDG_CONFIG_DIRS (by default /etc/xdg) for every user of the computer, then
// $XDG_CONFIG_HOME (by default ~/.config) for one, each holding rifrazione/rifrazione.conf.
#include "demo/settings_files.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "screen/font_file.h"

namespace {

constexpr char kFile[] = "/rifrazione/rifrazione.conf";

// The variable's value, or "" when it is unset or empty.
std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The specification's rule: a relative path in these variables is invalid and ignored.
bool Absolute(const std::string& path) { return !path.empty() && path[0] == '/'; }

// The directories, the least important first: $XDG_CONFIG_DIRS lists the most
// important first, and the user's own comes after them all.
std::vector<std::string> Directories() {
    std::vector<std::string> dirs;
    std::string system = Variable("XDG_CONFIG_DIRS");
    if (system.empty()) system = "/etc/xdg";
    for (size_t at = 0; at <= system.size();) {
        size_t colon = system.find(':', at);
        if (colon == std::string::npos) colon = system.size();
        const std::string dir = system.substr(at, colon - at);
        if (Absolute(dir)) dirs.insert(dirs.begin(), dir);
        at = colon + 1;
    }
    std::string user = Variable("XDG_CONFIG_HOME");
    if (!Absolute(user)) user = Absolute(Variable("HOME")) ? Variable("HOME") + "/.config" : "";
    if (!user.empty()) dirs.push_back(user);
    // A directory named twice is read once, at its most important place.
    std::vector<std::string> once;
    for (size_t i = 0; i < dirs.size(); ++i) {
        bool later = false;
        for (size_t j = i + 1; j < dirs.size(); ++j) later = later || dirs[j] == dirs[i];
        if (!later) once.push_back(dirs[i]);
    }
    return once;
}

SettingsFileText Read(const std::string& path) {
    SettingsFileText file;
    file.path = path;
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        if (errno != ENOENT) {
            file.state = SettingsFileText::kRefused;
            file.why = std::strerror(errno);
        }
        return file;
    }
    file.state = SettingsFileText::kRefused;
    if (S_ISDIR(st.st_mode)) {
        file.why = "is a directory";
    } else if (!S_ISREG(st.st_mode)) {
        file.why = "is not a regular file";
    } else if (static_cast<uint64_t>(st.st_size) > kSettingsFileLimit) {
        file.why = "is longer than " + std::to_string(kSettingsFileLimit) + " bytes";
    } else {
        std::vector<char> bytes;
        FileIdentity id;
        errno = 0;
        if (ReadRegularFile(path, kSettingsFileLimit, &bytes, &id)) {
            file.state = SettingsFileText::kRead;
            file.text.assign(bytes.begin(), bytes.end());
        } else {
            file.why = errno ? std::strerror(errno) : "could not be read";
        }
    }
    return file;
}

}  // namespace

std::vector<SettingsFileText> ReadSettingsFiles() {
    std::vector<SettingsFileText> files;
    for (const std::string& dir : Directories()) files.push_back(Read(dir + kFile));
    return files;
}

bool SystemAsksForMoreContrast() { return false; }
