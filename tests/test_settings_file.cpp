// The settings files: what their lines give the command line, what they complain of,
// which file wins, and where this system's back end looks for them and how it reads
// what it finds there (XDG's places; a missing file, a directory, an unreadable one).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "demo/settings_files.h"
#include "demo/command_line.h"
#include "demo/language.h"
#include "demo/settings_file.h"
#include "screen/palette.h"

namespace {

// The options the settings give, joined: "--lang=de --no-panel".
std::string Options(const Settings& s) {
    // An empty string in s.options is a key that asks for nothing, as after "panel = no" and then
    // "panel = yes". Skipping it keeps stray spaces out of the joined text.
    std::string joined;
    for (const std::string& o : s.options)
        if (!o.empty()) joined += (joined.empty() ? "" : " ") + o;
    return joined;
}

// Makes a case's text fit for a failure message: a newline becomes \n, and other bytes outside
// 0x20 to 0x7E become \x and two hex digits, so ESC shows as \x1b.
std::string Printable(const std::string& s) {
    std::string out;
    // The bytes are taken as unsigned char because 0xEF in a signed char would be negative, and c
    // >> 4 would then index before the start of the hex digits.
    for (unsigned char c : s) {
        if (c == '\n') out += "\\n";
        else if (c < 0x20 || c >= 0x7F) out += "\\x" + std::string(1, "0123456789abcdef"[c >> 4]) + "0123456789abcdef"[c & 15];
        else out += static_cast<char>(c);
    }
    return out;
}

// The tail shared by the complaints about an unknown palette. An empty palette name is answered in
// other words, so that row spells its complaint out.
const std::string kPalettes = "the palettes are classic, projector, paper (or classici, proiettore, carta)";

// The options come out in a fixed order, whatever the order of the lines: a text giving palette,
// language, panel still yields "--lang=en --palette=paper --no-panel". A value equal to the
// default, such as "panel = yes", yields no option at all.
TEST(SettingsFile, EachLineGivesItsOptionOrOneComplaint) {
    struct Case {
        // A std::string can hold a NUL byte, but only when built with a length: a plain literal
        // stops at its first NUL. Hence the 18 in the NUL row: 15 characters of "palette = paper",
        // the NUL, the x and the newline.
        std::string text;
        std::string options;     // what the lines give
        std::string complaints;  // exactly, each after "rifrazione: school.conf:"
    } cases[] = {
        {"", "", ""},
        {"language = de\n", "--lang=de", ""},
        {"palette=projector", "--palette=projector", ""},
        {"  Palette\t=  Carta  \r\n", "--palette=Carta", ""},
        {"PANEL = no\n", "--no-panel", ""},
        {"panel = Off\npanel = 0\npanel = FALSE\n", "--no-panel", ""},
        {"panel = no\npanel = yes\n", "", ""},
        {"panel = on\npanel = true\npanel = 1\n", "", ""},
        {"language = de\nlanguage = fr\n", "--lang=fr", ""},
        {"view = lesson\n", "--view=lesson", ""},
        {"View = LESSON\nview = classic\n", "--view=classic", ""},
        {"view = lezione\n", "", "1: unknown view 'lezione'; the views are classic, lesson; line ignored\n"},
        {"voice = yes\n", "--voice", ""},
        {"Voice = ON\nvoice = 0\n", "", ""},
        {"voice = loud\n", "", "1: voice takes yes or no, on or off, true or false, 1 or 0, not 'loud'; line ignored\n"},
        {"palette = paper\nlanguage = en\npanel = no\n", "--lang=en --palette=paper --no-panel", ""},
        {"# comment\n; comment\n\n   \n[rifrazione]\n[Impostazioni]\nlanguage=es\n", "--lang=es", ""},
        {"\xEF\xBB\xBFlanguage = de\n", "--lang=de", ""},
        {"colour = red\n", "", "1: unknown key 'colour'; the keys are language, palette, panel, view, voice; line ignored\n"},
        {"lang = de\n", "", "1: unknown key 'lang'; the keys are language, palette, panel, view, voice; line ignored\n"},
        {"palette = sepia\n", "", "1: unknown palette 'sepia'; " + kPalettes + "; line ignored\n"},
        {"palette =\n", "", "1: --palette needs a name: classic, projector, paper (or classici, proiettore, carta); line ignored\n"},
        {"language = xx\n", "", "1: unknown language 'xx'; the languages are it, de, en, es, fr; line ignored\n"},
        {"language = \"de\"\n", "", "1: unknown language '\"de\"'; the languages are it, de, en, es, fr; line ignored\n"},
        {"palette = paper # for the room\n", "",
         "1: unknown palette 'paper # for the room'; " + kPalettes + "; line ignored\n"},
        {"panel = maybe\n", "",
         "1: panel takes yes or no, on or off, true or false, 1 or 0, not 'maybe'; line ignored\n"},
        {"panel =\n", "", "1: panel takes yes or no, on or off, true or false, 1 or 0, not ''; line ignored\n"},
        {"projector\n", "", "1: not a 'key = value' line: 'projector'; line ignored\n"},
        {"[rifrazione\n", "", "1: not a 'key = value' line: '[rifrazione'; line ignored\n"},
        {"= de\n", "", "1: unknown key ''; the keys are language, palette, panel, view, voice; line ignored\n"},
        {std::string("palette = paper\0x\n", 18), "",
         "1: a NUL byte in 'palette = paper\\x00x'; line ignored\n"},
        {"palette = \x1b[2J\n", "", "1: unknown palette '\\x1b[2J'; " + kPalettes + "; line ignored\n"},
        // A bad line leaves the key as the lines before it gave it, and the rest goes on.
        {"palette = paper\npalette = sepia\nlanguage = de\n", "--lang=de --palette=paper",
         "2: unknown palette 'sepia'; " + kPalettes + "; line ignored\n"},
        {"x\ny\n", "", "1: not a 'key = value' line: 'x'; line ignored\nrifrazione: school.conf:2: "
                       "not a 'key = value' line: 'y'; line ignored\n"},
        {"\xFF\xFEl\0a\0", "", "UTF-16"},
        {"\xFE\xFF\0l\0a", "", "UTF-16"},
    };
    for (const Case& c : cases) {
        // A new Settings for each row, so that no options or complaints carry over from the row
        // before.
        Settings got;
        TakeSettingsText(c.text, "school.conf", &got);
        const std::string row = "'" + Printable(c.text) + "'";
        EXPECT_EQ(Options(got), c.options) << row;
        // "UTF-16" in the table is a marker, not the expected text. That complaint is about the
        // whole file, so it has no line number, and the prefix ending in "school.conf:" used for
        // the other rows would not fit it.
        if (c.complaints == "UTF-16")
            EXPECT_EQ(got.complaints, "rifrazione: school.conf: written in UTF-16; save it as UTF-8; not read\n") << row;
        else
            EXPECT_EQ(got.complaints, c.complaints.empty() ? "" : "rifrazione: school.conf:" + c.complaints) << row;
    }
}

// Every option a line gives is one the command line takes, and means there what the
// key says.
TEST(SettingsFile, TheCommandLineTakesWhatTheLinesGiveAndWinsOverThem) {
    struct Case {
        std::string text;
        // The arguments after the program name, which is put in front of them below.
        std::vector<const char*> args;
        PaletteId palette;
        std::string lang;  // "" for none asked for
        bool panel;
    } cases[] = {
        {"", {}, kClassicPalette, "", true},
        {"language = de\npalette = proiettore\npanel = no\n", {}, kProjectorPalette, "de", false},
        {"language = de\npalette = proiettore\n", {"--palette=paper"}, kPaperPalette, "de", true},
        {"language = de\n", {"--lang=fr"}, kClassicPalette, "fr", true},
        {"panel = yes\n", {"--no-panel"}, kClassicPalette, "", false},
    };
    for (const Case& c : cases) {
        Settings settings;
        TakeSettingsText(c.text, "f", &settings);
        std::vector<const char*> argv = {"rifrazione"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        // args holds bare pointers, so settings, argv and the strings behind them have to stay
        // alive until the last check on line. All of them are locals of this loop body.
        const std::vector<const char*> args = WithSettings(settings, static_cast<int>(argv.size()), argv.data());
        const CommandLine line = ReadCommandLine(static_cast<int>(args.size()), args.data());
        const std::string row = "'" + Printable(c.text) + "' then " + std::to_string(c.args.size()) + " argument(s)";
        // An exitCode of -1 is what an accepted command line gives here. line.lines goes into the
        // message so that a refusal shows its own explanation.
        EXPECT_EQ(line.exitCode, -1) << row << ": " << line.lines;
        EXPECT_EQ(line.palette, c.palette) << row;
        // line.lang is null when no language was asked for, and becomes "" to match the table.
        // c.lang is a std::string, so the comparison is of the text and not of two pointers.
        EXPECT_EQ(line.lang ? line.lang : "", c.lang) << row;
        EXPECT_EQ(line.panel, c.panel) << row;
    }
    // The settings stand before the command line's own arguments, argv[0] first.
    Settings settings;
    TakeSettingsText("palette = paper\n", "f", &settings);
    const char* const argv[] = {"prog", "--help"};
    const std::vector<const char*> args = WithSettings(settings, 2, argv);
    // This has to be an ASSERT: with fewer elements the indexing below would run past the end.
    ASSERT_EQ(args.size(), 3u);
    EXPECT_STREQ(args[0], "prog");
    EXPECT_STREQ(args[1], "--palette=paper");
    EXPECT_STREQ(args[2], "--help");
}

// The files in turn: a later one's key wins, a refused one is one complaint, a missing
// one none.
TEST(SettingsFile, ALaterFileWinsKeyByKey) {
    // The entries are filled in by hand, so merging is tested without touching the disk. They
    // stand in the order ReadSettingsFiles gives, the least important first.
    std::vector<SettingsFileText> files(4);
    files[0] = {"/etc/xdg/rifrazione/rifrazione.conf", SettingsFileText::kRead,
                "language = de\npalette = paper\npanel = no\n", ""};
    files[1] = {"/etc/xdg/other/rifrazione/rifrazione.conf", SettingsFileText::kMissing, "", ""};
    files[2] = {"/home/t/.config/rifrazione/rifrazione.conf", SettingsFileText::kRead, "palette = projector\nx\n", ""};
    files[3] = {"/home/u/.config/rifrazione/rifrazione.conf", SettingsFileText::kRefused, "", "is a directory"};
    Settings got;
    TakeSettingsFiles(files, &got);
    // Files are merged key by key, not replaced whole: projector from the third file displaces
    // paper, while the language and the panel setting of the first survive because no later file
    // names them.
    EXPECT_EQ(Options(got), "--lang=de --palette=projector --no-panel");
    // The complaints follow the order of the files. The 2 counts lines within its own file, and a
    // refused file is named without a line number.
    EXPECT_EQ(got.complaints,
              "rifrazione: /home/t/.config/rifrazione/rifrazione.conf:2: not a 'key = value' line: 'x'; line ignored\n"
              "rifrazione: /home/u/.config/rifrazione/rifrazione.conf: is a directory; not read\n");
}

// The example the package ships: every line it suggests, its # taken off, is taken
// without a complaint, and it names every language and palette there is.
TEST(SettingsFile, TheShippedExampleIsTakenWhole) {
    std::ifstream in(RIFRA_SOURCE_DIR "/packaging/rifrazione.conf");
    ASSERT_TRUE(in) << "packaging/rifrazione.conf";
    std::stringstream whole;
    whole << in.rdbuf();
    // The text is used twice: with its # signs taken off for the parser, and as shipped for the
    // name searches at the end.
    const std::string text = whole.str();
    std::string uncommented;
    int suggested = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // A suggestion is a # directly followed by something other than a space, with an =
        // somewhere in the line: "#key = value" counts, "# a remark" stays a comment. The size
        // test comes first because line[1] is read after it.
        if (line.size() > 1 && line[0] == '#' && line[1] != ' ' && line.find('=') != std::string::npos) {
            line.erase(0, 1);
            ++suggested;
        }
        // Every line is kept, comments too, so a line number in a complaint is also the line
        // number in the shipped file.
        uncommented += line + "\n";
    }
    Settings got;
    TakeSettingsText(uncommented, "example", &got);
    EXPECT_EQ(got.complaints, "");
    const std::string keys = SettingsKeyList();
    // The key list is separated by commas, so keys are commas plus one: "language, palette, panel,
    // view, voice" has four commas and needs five suggested lines.
    EXPECT_EQ(suggested, 1 + static_cast<int>(std::count(keys.begin(), keys.end(), ',')))
        << "a line for each of " << keys;
    // The count alone would let one key be suggested twice and another left out. An empty option
    // also shows up when a suggested value is only the default, so the example has to suggest
    // values that change something.
    for (const std::string& option : got.options) EXPECT_FALSE(option.empty()) << "a key the example leaves out";
    // The code is searched for with a space before it and " (" after it, as in " de (", since two
    // letters alone would turn up inside ordinary words.
    for (int l = 0; l < LanguageCount(); ++l)
        EXPECT_NE(text.find(std::string(" ") + LanguageCode(l) + " ("), std::string::npos) << LanguageCode(l);
    for (int p = 0; p < kPaletteCount; ++p) {
        EXPECT_NE(text.find(PaletteNames[p]), std::string::npos) << PaletteNames[p];
        EXPECT_NE(text.find(ItalianPaletteNames[p]), std::string::npos) << ItalianPaletteNames[p];
    }
}

// The back end: XDG's places in the order to be taken, and each file as found there.
class XdgPlaces : public ::testing::Test {
protected:
    // Saves the three variables before anything that can fail, because TearDown also runs after a
    // fatal failure here and restores whatever saved_ holds.
    void SetUp() override {
        for (const char* name : kVariables) {
            const char* value = std::getenv(name);
            // nullopt keeps "unset" apart from "set but empty", so that TearDown can put back
            // exactly what was there.
            saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
        }
        // mkdtemp overwrites the six X's in place with a name of its own, so it needs a writable
        // buffer, and pattern holds the real path afterwards.
        std::string pattern = std::string(RIFRA_SCRATCH) + "/xdg-XXXXXX";
        // The result is not checked: the folder is usually there from an earlier test, and if it
        // cannot be made, mkdtemp fails on the next line.
        mkdir(RIFRA_SCRATCH, 0777);
        ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
        root_ = pattern;
    }
    void TearDown() override {
        for (size_t i = 0; i < saved_.size(); ++i) {
            if (saved_[i]) setenv(kVariables[i], saved_[i]->c_str(), 1);
            else unsetenv(kVariables[i]);
        }
        // rm removes symbolic links themselves and does not follow them, so the link to
        // /proc/self/mem goes and its target is left alone.
        std::system(("rm -rf '" + root_ + "'").c_str());
    }
    // A settings file under dir (made, with its folders) holding text.
    std::string Write(const std::string& dir, const std::string& text) {
        std::system(("mkdir -p '" + root_ + dir + "/rifrazione'").c_str());
        const std::string path = root_ + dir + "/rifrazione/rifrazione.conf";
        // The stream is a temporary, closed at the end of this statement, so the text is in the
        // file before the path is returned.
        std::ofstream(path) << text;
        return path;
    }
    static void Set(const char* name, const std::string& value) { setenv(name, value.c_str(), 1); }

    // saved_ runs parallel to this array: entry i there is the old value of name i here.
    static constexpr const char* kVariables[] = {"XDG_CONFIG_DIRS", "XDG_CONFIG_HOME", "HOME"};
    std::vector<std::optional<std::string>> saved_;
    std::string root_;
};

// The scratch folder has a different name in each run, so it is written as ROOT to allow fixed
// expectations. Paths outside it, such as those under /etc/xdg, stay as they are.
std::string Paths(const std::vector<SettingsFileText>& files, const std::string& root) {
    std::string joined;
    for (const SettingsFileText& f : files) {
        std::string p = f.path;
        if (p.compare(0, root.size(), root) == 0) p = "ROOT" + p.substr(root.size());
        joined += (joined.empty() ? "" : " ") + p;
    }
    return joined;
}

// XDG_CONFIG_DIRS names the most important folder first, so the list is read backwards:
// "ROOT/a:ROOT/b" gives b, then a, then the user's place. Empty and relative entries are dropped,
// and a folder named more than once is read once, at its most important place: "a:b:a" with a as
// the user's gives b, a.
TEST_F(XdgPlaces, TheSystemsPlacesTheLeastImportantFirstThenTheUsers) {
    const std::string file = "/rifrazione/rifrazione.conf";
    struct Case {
        const char* dirs;  // XDG_CONFIG_DIRS, ROOT standing for the scratch folder; nullptr: unset
        const char* home;  // XDG_CONFIG_HOME; nullptr: unset
        std::string want;  // the paths read, in order
    } cases[] = {
        {nullptr, nullptr, "/etc/xdg" + file + " ROOT/home/.config" + file},
        {"", "", "/etc/xdg" + file + " ROOT/home/.config" + file},
        {"ROOT/a:ROOT/b", "ROOT/c", "ROOT/b" + file + " ROOT/a" + file + " ROOT/c" + file},
        {"relative:ROOT/a::", "also/relative", "ROOT/a" + file + " ROOT/home/.config" + file},
        {"ROOT/a:ROOT/b:ROOT/a", "ROOT/a", "ROOT/b" + file + " ROOT/a" + file},
    };
    for (const Case& c : cases) {
        const auto rooted = [&](const char* v) {
            std::string s = v;
            for (size_t at; (at = s.find("ROOT")) != std::string::npos;) s.replace(at, 4, root_);
            return s;
        };
        // HOME is set for every row because the user's place falls back to $HOME/.config when
        // XDG_CONFIG_HOME is unset, empty or relative.
        Set("HOME", root_ + "/home");
        if (c.dirs) Set("XDG_CONFIG_DIRS", rooted(c.dirs)); else unsetenv("XDG_CONFIG_DIRS");
        if (c.home) Set("XDG_CONFIG_HOME", rooted(c.home)); else unsetenv("XDG_CONFIG_HOME");
        const std::vector<SettingsFileText> files = ReadSettingsFiles();
        EXPECT_EQ(Paths(files, root_), c.want) << "XDG_CONFIG_DIRS=" << (c.dirs ? c.dirs : "(unset)")
                                               << " XDG_CONFIG_HOME=" << (c.home ? c.home : "(unset)");
    }
    // Without a home, only the system's.
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("HOME");
    Set("XDG_CONFIG_DIRS", root_ + "/a");
    EXPECT_EQ(Paths(ReadSettingsFiles(), root_), "ROOT/a" + file);
}

TEST_F(XdgPlaces, EachFileReadMissingOrRefusedWithWhy) {
    const std::string read = Write("/read", "language = de\n");
    Write("/dir", "");
    // Write has made the folders and a plain file; the file then gives way to a directory of the
    // same name.
    std::system(("rm '" + root_ + "/dir/rifrazione/rifrazione.conf' && mkdir '" + root_ + "/dir/rifrazione/rifrazione.conf'").c_str());
    Write("/loop", "");
    const std::string loop = root_ + "/loop/rifrazione/rifrazione.conf";
    // symlink fails if the name exists, so the file goes first. The link then points to itself,
    // which no open can resolve.
    unlink(loop.c_str());
    ASSERT_EQ(symlink(loop.c_str(), loop.c_str()), 0);
    // A file whose reading fails: the kernel's own, which a read at its start refuses.
    Write("/ioerror", "");
    const std::string ioerror = root_ + "/ioerror/rifrazione/rifrazione.conf";
    unlink(ioerror.c_str());
    ASSERT_EQ(symlink("/proc/self/mem", ioerror.c_str()), 0);
    const std::string fifo = root_ + "/fifo/rifrazione/rifrazione.conf";
    Write("/fifo", "");
    unlink(fifo.c_str());
    // Opening a FIFO for reading normally waits for a writer, and none comes here, so a reader
    // that did not rule it out would hang the test.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // One byte over the limit, the smallest size that is refused.
    Write("/long", std::string(kSettingsFileLimit + 1, '#'));
    // Exactly at the limit: "\npanel = no\n" is 12 bytes, so 65524 # signs and those 12 make
    // 65536. The setting stands in the last line, so --no-panel below shows that the file was read
    // to its end.
    Write("/limit", std::string(kSettingsFileLimit - 12, '#') + "\npanel = no\n");
    std::string dirs;
    // The folders are listed in the reverse of want, because the places are read from the last
    // entry to the first.
    for (const char* d : {"/limit", "/long", "/fifo", "/ioerror", "/loop", "/dir", "/missing", "/read"})
        dirs += (dirs.empty() ? "" : ":") + root_ + d;
    std::vector<std::pair<std::string, std::string>> want = {
        {"/read", "read"}, {"/missing", "missing"}, {"/dir", "refused: is a directory"},
        {"/loop", "refused: Too many levels of symbolic links"}, {"/ioerror", "refused: *"},
        {"/fifo", "refused: is not a regular file"},
        {"/long", "refused: is longer than 65536 bytes"}, {"/limit", "read"}};
    // As root every mode reads; as anyone else a file without read permission is refused.
    if (geteuid() != 0) {
        const std::string locked = Write("/locked", "panel = no\n");
        chmod(locked.c_str(), 0);
        // Put at the front of the list, the locked folder is read last of the system's places,
        // which is why its expectation goes at the back of want.
        dirs = root_ + "/locked:" + dirs;
        want.push_back({"/locked", "refused: Permission denied"});
    }
    Set("XDG_CONFIG_DIRS", dirs);
    Set("XDG_CONFIG_HOME", root_ + "/nowhere");
    const std::vector<SettingsFileText> files = ReadSettingsFiles();
    // One more than want, for the user's own file, which comes last. The loop below indexes files
    // by want's size, so a wrong count has to stop the test here.
    ASSERT_EQ(files.size(), want.size() + 1) << Paths(files, root_);
    for (size_t i = 0; i < want.size(); ++i) {
        const SettingsFileText& f = files[i];
        const std::string got = f.state == SettingsFileText::kRead      ? "read"
                                : f.state == SettingsFileText::kMissing ? "missing"
                                                                        : "refused: " + f.why;
        EXPECT_EQ(f.path, root_ + want[i].first + "/rifrazione/rifrazione.conf");
        if (want[i].second == "refused: *")  // the reason is the kernel's (EIO, or EACCES in a sandbox)
            EXPECT_TRUE(f.state == SettingsFileText::kRefused && !f.why.empty()) << f.path << ": " << got;
        else
            EXPECT_EQ(got, want[i].second) << f.path;
    }
    EXPECT_EQ(files[0].text, "language = de\n");
    EXPECT_EQ(files.back().state, SettingsFileText::kMissing) << "the user's, under a folder that is not there";
    // Taken together: the program starts with what could be read, and says why not the rest.
    Settings settings;
    TakeSettingsFiles(files, &settings);
    // The language comes from /read, the first file, and --no-panel from /limit; the refused and
    // missing files between them do not disturb either.
    EXPECT_EQ(Options(settings), "--lang=de --no-panel");
    int lines = 0;
    for (char c : settings.complaints) lines += c == '\n';
    // Each refused file gives one line. The three entries of want that give none are /read,
    // /missing and /limit: 8 - 3 = 5 lines as root, 9 - 3 = 6 with the locked file. The user's
    // missing file is not in want and adds nothing.
    EXPECT_EQ(lines, static_cast<int>(want.size()) - 3) << settings.complaints;
}

}  // namespace
