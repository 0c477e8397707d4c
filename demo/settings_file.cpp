#include "demo/settings_file.h"

#include <cstring>

#include "demo/command_line.h"
#include "demo/standard_streams.h"

namespace {

// The files' keys, each standing for an option of the command line. A key with an
// option takes any value, written after it as --option=VALUE for the command line to
// check; a key without one is a yes/no key, standing for ifYes or ifNo (nullptr: the
// command line's default, no option). A new key is a new row.
struct SettingKey {
    const char* key;
    const char* option;
    const char* ifYes;
    const char* ifNo;
};
constexpr SettingKey kKeys[] = {
    {"language", "--lang", nullptr, nullptr},
    {"palette", "--palette", nullptr, nullptr},
    {"panel", nullptr, nullptr, "--no-panel"},
    {"view", "--view", nullptr, nullptr},
    {"voice", nullptr, "--voice", nullptr},
};
constexpr int kKeyCount = sizeof kKeys / sizeof kKeys[0];

// The answers a yes/no key takes, in any letter case.
constexpr const char* kYes[] = {"yes", "on", "true", "1"};
constexpr const char* kNo[] = {"no", "off", "false", "0"};

constexpr char kPrefix[] = "rifrazione: ";

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string Trimmed(const std::string& s) {
    const char* const blank = " \t\r";
    const size_t first = s.find_first_not_of(blank);
    if (first == std::string::npos) return std::string();
    return s.substr(first, s.find_last_not_of(blank) - first + 1);
}

template <size_t N>
bool OneOf(const std::string& word, const char* const (&words)[N]) {
    for (const char* w : words)
        if (word == w) return true;
    return false;
}

std::string YesNoList() {
    std::string list;
    for (size_t i = 0; i < sizeof kYes / sizeof kYes[0]; ++i)
        list += std::string(list.empty() ? "" : ", ") + kYes[i] + " or " + kNo[i];
    return list;
}

// The complaint the command line makes of this option alone, without its "rifrazione: "
// and its line end; empty when the command line takes it.
std::string CommandLineComplaint(const std::string& option) {
    const char* const argv[] = {"rifrazione", option.c_str()};
    const CommandLine line = ReadCommandLine(2, argv);
    if (line.exitCode < 0) return std::string();
    std::string said = line.lines;
    if (said.compare(0, sizeof kPrefix - 1, kPrefix) == 0) said.erase(0, sizeof kPrefix - 1);
    while (!said.empty() && said.back() == '\n') said.pop_back();
    return said;
}

// One line of a file taken into *settings; the complaint when it cannot be taken.
std::string TakeLine(const std::string& raw, Settings* settings) {
    const std::string line = Trimmed(raw);
    if (line.empty() || line[0] == '#' || line[0] == ';') return std::string();
    // A NUL would end the option early: "paper\0x" would be taken as "paper".
    if (line.find('\0') != std::string::npos) return "a NUL byte in " + QuotedArgument(line);
    if (line.front() == '[' && line.back() == ']') return std::string();
    const size_t equals = line.find('=');
    if (equals == std::string::npos) return "not a 'key = value' line: " + QuotedArgument(line);
    const std::string key = Lower(Trimmed(line.substr(0, equals)));
    const std::string value = Trimmed(line.substr(equals + 1));
    for (int k = 0; k < kKeyCount; ++k) {
        if (key != kKeys[k].key) continue;
        std::string option;
        if (kKeys[k].option) {
            option = std::string(kKeys[k].option) + "=" + value;
            const std::string complaint = CommandLineComplaint(option);
            if (!complaint.empty()) return complaint;
        } else {
            const std::string answer = Lower(value);
            const bool yes = OneOf(answer, kYes);
            if (!yes && !OneOf(answer, kNo))
                return key + " takes " + YesNoList() + ", not " + QuotedArgument(value);
            const char* chosen = yes ? kKeys[k].ifYes : kKeys[k].ifNo;
            option = chosen ? chosen : "";
        }
        settings->options[k] = option;
        return std::string();
    }
    return "unknown key " + QuotedArgument(Trimmed(line.substr(0, equals))) + "; the keys are " + SettingsKeyList();
}

}  // namespace

const char* SettingsKeyList() {
    static const std::string list = [] {
        std::string s;
        for (const SettingKey& k : kKeys) s += std::string(s.empty() ? "" : ", ") + k.key;
        return s;
    }();
    return list.c_str();
}

void TakeSettingsText(const std::string& text, const std::string& where, Settings* settings) {
    settings->options.resize(kKeyCount);
    // UTF-16, as Notepad writes "Unicode", would read as a line of NULs and letters.
    if (text.compare(0, 2, "\xFF\xFE") == 0 || text.compare(0, 2, "\xFE\xFF") == 0) {
        settings->complaints += kPrefix + where + ": written in UTF-16; save it as UTF-8; not read\n";
        return;
    }
    const size_t start = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    int number = 0;
    for (size_t at = start; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        ++number;
        const std::string complaint = TakeLine(text.substr(at, end - at), settings);
        if (!complaint.empty())
            settings->complaints += kPrefix + where + ":" + std::to_string(number) + ": " + complaint + "; line ignored\n";
        at = end + 1;
    }
}

void TakeSettingsFiles(const std::vector<SettingsFileText>& files, Settings* settings) {
    settings->options.resize(kKeyCount);
    for (const SettingsFileText& file : files) {
        if (file.state == SettingsFileText::kRead)
            TakeSettingsText(file.text, file.path, settings);
        else if (file.state == SettingsFileText::kRefused)
            settings->complaints += kPrefix + file.path + ": " + file.why + "; not read\n";
    }
}

std::vector<const char*> WithSettings(const Settings& settings, int argc, const char* const* argv) {
    std::vector<const char*> args;
    if (argc > 0) args.push_back(argv[0]);
    for (const std::string& option : settings.options)
        if (!option.empty()) args.push_back(option.c_str());
    for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
    return args;
}
