// The snapshot tool as a process: exit codes, its output, and its errors.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/test_support.h"
#include "demo/standard_streams.h"
#include "tools/png_file.h"

namespace {

// What one run of the tool left behind, as handed back by the three launchers Snapshot, SnapshotIn
// and SnapshotWith. The last of these leaves out empty, since it does not capture standard output.
struct Outcome {
    // The exit status, 0 to 255, or -1 when the shell did not exit normally. As -1 lies outside
    // that range, it cannot match a code a test expects.
    int code;
    std::string out, err;
};

// Wraps s in single quotes, where the shell leaves every character alone. A single quote inside
// has to close the string, add an escaped quote and open it again: it's becomes 'it'\''s'. This
// lets tokens with spaces, tabs, newlines or backslashes reach the tool unchanged.
std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Returns the whole file, or an empty string when it cannot be opened, so a missing file and an
// empty one look the same to the caller.
std::string Slurp(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string TempDir() {
    // A writable array and not a string literal, because mkdtemp puts the unique name in place of
    // the X's. It lives on the stack, so the return below copies it into a string.
    char tmpl[] = "/tmp/rifra-snapshot-XXXXXX";
    const char* d = mkdtemp(tmpl);
    return d ? d : "/tmp";
}

// Runs the tool through the shell and waits for it, with each argument quoted separately. Tests
// look at the files it makes and at the outcome returned here.
Outcome Snapshot(const std::vector<std::string>& args) {
    // Made once and shared by all calls. Each call overwrites the same two capture files and reads
    // them before returning, so calls must not overlap. Being apart from the tests' own
    // directories, the captures do not show up in their EntriesIn counts.
    static const std::string dir = TempDir();
    std::string cmd = Quote(RIFRA_SNAPSHOT);
    for (const std::string& a : args) cmd += " " + Quote(a);
    cmd += " >" + dir + "/out.txt 2>" + dir + "/err.txt </dev/null";
    const int status = std::system(cmd.c_str());
    // std::system returns a wait status and not the exit code itself, so it has to be unpacked: an
    // exit with 2 is stored shifted and comes out as 2 only through WEXITSTATUS.
    Outcome o{WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(dir + "/out.txt"), Slurp(dir + "/err.txt")};
    return o;
}

// count bytes of every value but 0 (an argument cannot hold one), in a fixed order.
std::string BinaryToken(size_t count) {
    std::string t(count, ' ');
    // 37 and 255 share no factor, so the first 255 bytes take each value from 1 to 255 once, and
    // then the sequence repeats. It starts 1, 38, 75; at i = 7, 259 % 255 is 4, which gives 5.
    for (size_t i = 0; i < count; ++i) t[i] = static_cast<char>(1 + (i * 37) % 255);
    return t;
}

// stat follows symbolic links, so a link whose target is missing counts as not existing. KindOf
// looks at the link itself.
bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Files in a directory other than . and ..
int EntriesIn(const std::string& dir) {
    // The count comes from the lines ls prints, with -A so that hidden names, such as a temporary
    // file starting with a dot, are counted too. A directory that cannot be listed gives 0, and
    // output that is not a number gives -1.
    int n = 0;
    if (std::FILE* p = popen(("ls -A " + Quote(dir) + " | wc -l").c_str(), "r")) {
        if (std::fscanf(p, "%d", &n) != 1) n = -1;
        pclose(p);
    }
    return n;
}

// With no key tokens the tool shows its starting state, so the text can be compared whole; a field
// added, renamed or moved in the dump means changing this test.
TEST(SnapshotTool, StartStateAndIndexedPicture) {
    const std::string dir = TempDir();
    const Outcome o = Snapshot({"--state", "--out", dir + "/start.png"});
    ASSERT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(o.err, "");
    // The index is 0.6 printed with 17 significant digits, and the critical angle is its arcsine
    // in degrees, 36.8699, which the caption rounds to 36.9. The bytes c2 b0 are the degree sign
    // in UTF-8.
    const std::string expected =
        "PrevIncidence=0\nPrevOutgoing=0\nIncidence=0\nOutgoing=0\nIndex=0.59999999999999998\n"
        "Critical=36.869897639299033\nRayLength=196\nMediumColor1=1\nMediumColor2=2\nIncidentColor=14\n"
        "OutgoingColor=15\nAxisColor=8\nIndexColor=11\nBackColor=0\nKey=0\nExtKey=0\n"
        "ShowNormal=false\nTotalReflection=false\nShowProjections=false\nEndHeld=false\nUpper=-\nLower=-\n"
        "CriticalText=\"angolo limite 36.9\xc2\xb0\"\n"
        "View=classic\n"
        "Voice=off\n"
        "Words=\"incidenza 0 gradi, rifrazione 0 gradi, indice 0.600\"\n";
    EXPECT_EQ(o.out, expected);
    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
    std::string error;
    // An assertion and not an expectation, because the pixel checks below index into the vector
    // and need it filled.
    ASSERT_TRUE(ReadIndexedPng(dir + "/start.png", &pixels, &w, &h, &error)) << error;
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 350);
    // Pixels are stored row by row, so the index is y * 640 + x. Row 175 is half the height, and
    // column 124 is the middle, 320, less the RayLength of 196. The values 8, 1 and 2 are palette
    // indices: AxisColor, MediumColor1 and MediumColor2 in the state above.
    EXPECT_EQ(pixels[175 * 640 + 124], 8) << "the boundary's left end";
    EXPECT_EQ(pixels[100 * 640 + 250], 1) << "the upper medium";
    EXPECT_EQ(pixels[250 * 640 + 250], 2) << "the lower medium";
    EXPECT_EQ(EntriesIn(dir), 1) << "no temporary file left behind";
}

TEST(SnapshotTool, ExitCodesOfTheRun) {
    const std::string dir = TempDir();
    // The last row shows that ctrl-break ends the run with 255 and prints ^C, though a token still
    // follows it. The picture is expected there as well.
    struct Case { std::vector<std::string> keys; int code; const char* out; } cases[] = {
        {{"esc"}, 0, ""},
        {{"U"}, 0, ""},
        {{"left*5", "u"}, 0, ""},
        {{"left*5"}, 0, ""},
        {{"left", "ctrl-break", "left"}, 255, "^C\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--out", dir + "/k.png"};
        // Key tokens go after the options, in their given order.
        args.insert(args.end(), c.keys.begin(), c.keys.end());
        const Outcome o = Snapshot(args);
        EXPECT_EQ(o.code, c.code) << c.keys[0];
        EXPECT_EQ(o.out, c.out) << c.keys[0];
        EXPECT_TRUE(Exists(dir + "/k.png")) << c.keys[0];
    }
}

TEST(SnapshotTool, BadArgumentsFailWithOneLineAndNoFile) {
    const std::string dir = TempDir();
    const std::string png = dir + "/bad.png";
    // Each row is one bad command line and a piece of text its message must contain. Some numbers
    // sit just past an edge: tap:640,10 is one beyond the last column, 639, of the 640 by 350
    // picture, hold:10,350 one beyond the last row, 349, and code:256 one beyond the largest byte.
    struct Case { std::vector<std::string> args; std::string mentions; } cases[] = {
        {{"--out", png, "sideways"}, "sideways"},
        {{"--out", png, "left*0"}, "left*0"},
        {{"--out", png, "left*abc"}, "left*abc"},
        {{"--out", png, "left*100001"}, "left*100001"},
        {{"--out", png, "left*"}, "left*"},
        {{"--out", png, "code:256"}, "code:256"},
        {{"--out", png, "code:-1"}, "code:-1"},
        {{"--out", png, "ext:x"}, "ext:x"},
        {{"--out", png, "code:"}, "code:"},
        {{"--out", png, "ab"}, "ab"},
        {{"--out", png, "\t"}, "unknown key token"},
        {{"--out", png, "--frobnicate"}, "--frobnicate"},
        {{"left"}, "--out"},
        {{"--out"}, "--out"},
        {{"--out", dir + "/no/such/dir/x.png"}, "no/such/dir/x.png"},
        {{"--out", "/dev/null/x.png"}, "/dev/null/x.png"},  // the parent is not a directory, even for root
        {{"--out", "/proc/x.png"}, "/proc/x.png"},
        {{"--out", dir + "/" + std::string(252, 'n') + ".png"}, "File name too long"},  // 256 characters
        {{"--out", dir}, "Is a directory"},
        {{"--state", "--out", "-"}, "--state"},
        {{"--trace", "--out", "-"}, "--trace"},
        {{"--out", png, "--display-size", "0x350"}, "--display-size"},
        {{"--out", png, "--display-size", "1280"}, "--display-size"},
        {{"--out", png, "--display-size", "1280x"}, "--display-size"},
        {{"--out", png, "--display-size", "9000x10"}, "--display-size"},
        {{"--out", png, "--display-size"}, "--display-size"},
        {{"--out", png, "--display-size", "100x100", "--svg"}, "exclude"},
        {{"--out", png, "--palette", "sepia"}, "classic, projector, paper"},
        {{"--out", png, "--palette", "Papers"}, "--palette"},
        {{"--out", png, "--palette"}, "--palette"},
        {{"--out", png, "--lang", "xx"}, "it, de, en, es, fr"},
        {{"--out", png, "--lang=ita"}, "'ita'"},
        {{"--out", png, "--lang="}, "unknown language ''"},
        {{"--out", png, "--lang"}, "unknown language"},
        {{"--out", png, "tap:640,10"}, "tap:640,10"},
        {{"--out", png, "hold:10,350"}, "hold:10,350"},
        {{"--out", png, "tap:-1,10"}, "tap:-1,10"},
        {{"--out", png, "tap:10"}, "tap:10"},
        {{"--out", png, "drag:1,2"}, "drag:1,2"},
        {{"--out", png, "drag:1,2:3"}, "drag:1,2:3"},
        {{"--out", png, "wheel:0"}, "wheel:0"},
        {{"--out", png, "wheel:101"}, "wheel:101"},
        {{"--out", png, "wheel:up"}, "wheel:up"},
        {{"--out", png, "medium:aria:acciaio"}, "medium:aria:acciaio"},
        {{"--out", png, "medium:aria"}, "medium:aria"},
        {{"--out", png, "medium:Aria:vetro"}, "aria, acqua, ghiaccio"},
        {{"--out", png, "medium:aria:vetro:acqua"}, "medium:aria:vetro:acqua"},
        {{"--out", png, "medium:alcol etilico:aria"}, "medium:alcol etilico:aria"},
        {{"--out", png, "palette:sepia"}, "palette:sepia"},
        {{"--out", png, "palette:"}, "palette:"},
        {{"--out", png, "critical:1"}, "critical:1"},
        {{"--out", png, "restarts"}, "restarts"},
        {{"--out", png, "--controls"}, "--controls"},
        {{"--out", "-", "--display", "--controls"}, "--controls"},
        // What was given, quoted: control bytes escaped, a long token cut, one line always.
        {{"--out", png, "left\n"}, "'left\\n'"},
        {{"--out", png, "\x1b[2Jz\x7f\xc2\x85"}, "'\\x1b[2Jz\\x7f\\xc2\\x85'"},
        {{"--out", png, "velocit\xc3\xa0\xff"}, "'velocit\xc3\xa0\\xff'"},
        {{"--out", png, "--x'\\"}, "'--x\\'\\\\'"},
        {{"--out", png, std::string(250, 'a') + "\r"}, "'" + std::string(200, 'a') + "'... (251 bytes)"},
        {{"--out", png, BinaryToken(100000)}, "... (100000 bytes)"},
        // Writes to /dev/full fail as on a full disk, in libpng's encoder and in the text writer.
        {{"--out", "/dev/full", "--display"}, "No space left on device"},
        {{"--out", "/dev/full", "--svg"}, "No space left on device"},
    };
    for (const Case& c : cases) {
        const Outcome o = Snapshot(c.args);
        // Used only to label failures. The last argument may hold control bytes or be 100000 bytes
        // long, so it is quoted before it goes into the test log. Every row has at least one
        // argument, which back() needs.
        const std::string row = QuotedArgument(c.args.back());
        EXPECT_EQ(o.code, 2) << row;
        EXPECT_NE(o.err.find(c.mentions), std::string::npos) << row << ": expected " << c.mentions << " in " << o.err;
        EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << row << ": " << o.err;
        // Looks at everything but the last byte, which is the newline that ends the line; for an
        // empty message nothing is taken off, as that would step before the beginning. The cast to
        // unsigned matters: where char is signed, the bytes of a UTF-8 letter are negative and
        // would pass for control bytes.
        const bool controls = std::any_of(o.err.begin(), o.err.end() - (o.err.empty() ? 0 : 1),
                                          [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
        EXPECT_FALSE(controls) << row << ": a control byte in " << QuotedArgument(o.err);
        // Holds the message to a bounded length even for the 100000-byte token, which has to be
        // cut to fit.
        EXPECT_LT(o.err.size(), 600u) << row;
        EXPECT_FALSE(Exists(png)) << row;
    }
    // Covers what the check on png cannot see: files under other names, including temporary ones,
    // left by any of the rows.
    EXPECT_EQ(EntriesIn(dir), 0);
}

TEST(SnapshotTool, TheLanguageChosenIsTheCaptionsAndTheTraceShowsItInUtf8) {
    const std::string dir = TempDir();
    // The traced caption tells which language was in force. Without --lang it is the same as with
    // it, both spellings of the option work, and DE counts as de. The bytes C3 81 are the accented
    // capital A in UTF-8.
    struct Case { std::vector<std::string> lang; const char* line; } cases[] = {
        {{}, "text 100 10 2 5 14 \"ANGOLO DI INCIDENZA\"\n"},
        {{"--lang", "it"}, "text 100 10 2 5 14 \"ANGOLO DI INCIDENZA\"\n"},
        {{"--lang", "es"}, "text 100 10 2 5 14 \"\xC3\x81NGULO DE INCIDENCIA\"\n"},
        {{"--lang=es"}, "text 100 10 2 5 14 \"\xC3\x81NGULO DE INCIDENCIA\"\n"},
        {{"--lang=de"}, "text 100 10 2 5 14 \"EINFALLSWINKEL\"\n"},
        {{"--lang=DE"}, "text 100 10 2 5 14 \"EINFALLSWINKEL\"\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--trace", "--out", dir + "/l.png"};
        args.insert(args.end(), c.lang.begin(), c.lang.end());
        const Outcome o = Snapshot(args);
        // The first row has no language arguments, and back() on an empty vector is undefined,
        // hence the separate label.
        const std::string row = c.lang.empty() ? "(no --lang)" : c.lang.back();
        ASSERT_EQ(o.code, 0) << row << ": " << o.err;
        EXPECT_NE(o.out.find(c.line), std::string::npos) << row << ": expected " << c.line << " in\n" << o.out;
    }
}

TEST(SnapshotTool, RepeatsAndTokensReachTheProgram) {
    const std::string dir = TempDir();
    // From an incidence of 0, left*36 gives 36 and ext:75 one more, 37. That last step matters:
    // the critical angle is about 36.87, so 36 would still refract and 37 reflects totally. The
    // key given as a letter and the one given as code 80, which is P in ASCII, cancel each other.
    const Outcome o = Snapshot({"--state", "--out", dir + "/r.png", "left*36", "ext:75", "N", "p", "code:80"});
    ASSERT_EQ(o.code, 0) << o.err;
    EXPECT_NE(o.out.find("Incidence=37\n"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("ShowNormal=true\n"), std::string::npos);
    EXPECT_NE(o.out.find("ShowProjections=false\n"), std::string::npos) << "p and code:80 both toggle";
    EXPECT_NE(o.out.find("TotalReflection=true\n"), std::string::npos);
}

// ---- Where --out writes: a regular file or a new name is replaced whole, a link's
// target in its place; whatever else it names is written straight through, never replaced.

// Runs the tool in dir through the shell, after `background` (a reader of a FIFO, say,
// ending in "&") is started there; it is waited for before the outcome is read.
Outcome SnapshotIn(const std::string& dir, const std::string& background, const std::vector<std::string>& args) {
    // The cd lets the rows use names relative to dir, as links and --out do. If it fails the shell
    // leaves with 99, which no test expects. The background text is pasted in as it stands, so it
    // must be empty or end in "&", or it would swallow the tool's command.
    std::string cmd = "cd " + Quote(dir) + " || exit 99; " + background + " " + Quote(RIFRA_SNAPSHOT);
    for (const std::string& a : args) cmd += " " + Quote(a);
    // The captures go beside dir and not into it, because the caller counts the entries of dir.
    // The process id keeps test processes running at the same time apart.
    const std::string out = dir + "/../stdout-" + std::to_string(getpid()), err = out + ".err";
    // The tool's status is saved before wait, which would replace $? with its own. Waiting lets a
    // background reader finish its copy before the test reads it.
    cmd += " >" + Quote(out) + " 2>" + Quote(err) + " </dev/null; s=$?; wait; exit $s";
    const int status = std::system(cmd.c_str());
    Outcome o{WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(out), Slurp(err)};
    unlink(out.c_str());
    unlink(err.c_str());
    return o;
}

// 'f' regular file, 'l' symbolic link, 'p' FIFO, 'c' character device, '-' missing.
char KindOf(const std::string& path) {
    struct stat st;
    // lstat describes the link itself, so a link that was replaced by a regular file shows as 'f'
    // instead of 'l'.
    if (lstat(path.c_str(), &st) != 0) return '-';
    return S_ISLNK(st.st_mode) ? 'l' : S_ISREG(st.st_mode) ? 'f' : S_ISFIFO(st.st_mode) ? 'p'
         : S_ISCHR(st.st_mode) ? 'c' : '?';
}

// Permission bits with setuid, setgid and sticky, without the file type; -1 if there is no such
// file. Links are followed, so the mode is the target's.
int ModeOf(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

// Makes a failed comparison readable: mode 0600 would otherwise be printed as 384.
std::string Octal(int mode) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04o", mode);
    return buf;
}

TEST(SnapshotTool, OutReplacesOnlyFilesAndWritesEverythingElseStraightThrough) {
    // The umask can only be read by setting a new one, so it is set to 0 for a moment and put
    // straight back.
    const mode_t mask = umask(0);
    umask(mask);
    // The mode expected of a newly created file: with a umask of 022 it is 0644. Files that
    // existed before keep the mode they had.
    const int fresh = static_cast<int>(0666 & ~mask);
    // Making a device node takes root, so only root gets one of its own in the table; other users
    // get /dev/null for that row too.
    const bool root = geteuid() == 0;
    const std::string longName = std::string(251, 'n') + ".png";  // 255 characters, the most a name may have
    struct Row {
        const char* what;
        const char* setUp;       // shell commands run in an empty directory first
        const char* background;  // started before the tool, waited for after it
        std::string out;         // the --out argument
        char kindAfter;          // what the --out name is afterwards (KindOf), 0: not checked
        std::string pngAt;       // the file that holds the picture afterwards, "stdout", or "" for none
        int mode;                // that file's mode, -1: not checked
        int added;               // entries the directory gains
    } rows[] = {
        {"a new name", "", "", "new.png", 'f', "new.png", fresh, 1},
        {"an existing file of mode 0600", "echo old >old.png && chmod 600 old.png", "", "old.png", 'f', "old.png",
         0600, 0},
        {"a link to a file", "echo old >t.png && chmod 640 t.png && ln -s t.png l.png", "", "l.png", 'l', "t.png",
         0640, 0},
        {"a link to a link in another directory, each relative to its own",
         "mkdir sub && echo old >sub/t.png && chmod 604 sub/t.png && ln -s t.png sub/l1 && ln -s sub/l1 l2", "", "l2",
         'l', "sub/t.png", 0604, 0},
        {"a dangling link", "ln -s made.png dangling.png", "", "dangling.png", 'l', "made.png", fresh, 1},
        {"a FIFO, read as it is written", "mkfifo pipe", "timeout 20 cat pipe >copy.png &", "pipe", 'p', "copy.png",
         -1, 1},
        {root ? "a character device node (a null device made here)" : "a character device (/dev/null)",
         root ? "mknod null c 1 3" : "", "", root ? "null" : "/dev/null", 'c', "", -1, 0},
        {"/dev/null", "", "", "/dev/null", 'c', "", -1, 0},
        {"standard output", "", "", "-", 0, "stdout", -1, 0},
        {"a name of 255 characters", "", "", longName, 'f', longName, fresh, 1},
    };
    // The picture every row must reproduce byte for byte, written in the plain way to a new name
    // with the same single key.
    const std::string refDir = TempDir();
    ASSERT_EQ(Snapshot({"--out", refDir + "/ref.png", "left"}).code, 0);
    const std::string reference = Slurp(refDir + "/ref.png");
    // Guards the comparisons below: had the reference come out empty, a row that wrote nothing
    // would match it.
    ASSERT_GT(reference.size(), 1000u);
    for (const Row& r : rows) {
        const std::string dir = TempDir();
        // ":" is the shell's command that does nothing; with an empty set-up the line would end in
        // "&&", a syntax error.
        const std::string setUp = *r.setUp ? r.setUp : ":";
        ASSERT_EQ(std::system(("cd " + Quote(dir) + " && " + setUp).c_str()), 0) << r.what;
        // Counted after the set-up, so that added covers only what the run makes. The FIFO row
        // gains one entry because its reader creates copy.png.
        const int before = EntriesIn(dir);
        const bool toStdout = r.out == "-";
        std::vector<std::string> args = {"--out", r.out, "left"};
        // The tool refuses --state together with --out -, since both would use standard output, so
        // that row does without the state.
        if (!toStdout) args.insert(args.begin(), "--state");
        const Outcome o = SnapshotIn(dir, r.background, args);
        EXPECT_EQ(o.code, 0) << r.what << ": " << o.err;
        EXPECT_EQ(o.err, "") << r.what;
        if (!toStdout) {
            // The newline in front keeps PrevIncidence=1 from matching, and the one behind rules
            // out 10 to 19.
            EXPECT_NE(o.out.find("\nIncidence=1\n"), std::string::npos) << r.what << ": " << o.out;
        }
        // Absolute names stand as they are, the others are taken from dir. For "-" the result
        // means nothing, but that row has kindAfter 0 and it goes unused.
        const std::string path = r.out[0] == '/' ? r.out : dir + "/" + r.out;
        if (r.kindAfter) {
            EXPECT_EQ(KindOf(path), r.kindAfter) << r.what << ": what --out named is now another kind";
        }
        if (!r.pngAt.empty()) {
            const std::string got = r.pngAt == "stdout" ? o.out : Slurp(dir + "/" + r.pngAt);
            // Compared through EXPECT_TRUE so that a mismatch reports the two sizes instead of
            // dumping binary data.
            EXPECT_TRUE(got == reference) << r.what << ": expected the " << reference.size() << "-byte picture in "
                                          << r.pngAt << ", got " << got.size() << " bytes";
        }
        if (r.mode >= 0) {
            EXPECT_EQ(Octal(ModeOf(dir + "/" + r.pngAt)), Octal(r.mode)) << r.what;
        }
        EXPECT_EQ(EntriesIn(dir), before + r.added) << r.what << ": no temporary file left, nothing else made";
        EXPECT_EQ(std::system(("rm -rf " + Quote(dir)).c_str()), 0) << r.what;
    }
    // Ctrl-Break's ^C goes to standard error while standard output carries the picture.
    const Outcome b = SnapshotIn(refDir, "", {"--out", "-", "left", "ctrl-break"});
    EXPECT_EQ(b.code, 255);
    EXPECT_EQ(b.err, "^C\n");
    EXPECT_TRUE(b.out == reference) << "--out - after ctrl-break: expected the " << reference.size()
                                    << "-byte picture alone on standard output, got " << b.out.size() << " bytes";
    // Should /dev/null ever be replaced, it is made again, so one failure stays one.
    if (KindOf("/dev/null") != 'c' && root) {
        unlink("/dev/null");
        // mknod applies the umask to the mode it is given, so chmod sets 0666 afterwards. Major 1,
        // minor 3 is the null device on Linux.
        if (mknod("/dev/null", S_IFCHR | 0666, makedev(1, 3)) == 0) chmod("/dev/null", 0666);
        ADD_FAILURE() << "/dev/null was replaced; made again";
    }
    EXPECT_EQ(std::system(("rm -rf " + Quote(refDir)).c_str()), 0);
}

// A full file system, made small for the purpose: the file there stays as it was, no
// temporary file is left behind, and the failure is one line. Mounting needs root;
// for any user the /dev/full rows above show the one line.
TEST(SnapshotTool, FullDiskKeepsTheOldFileAndSaysSoOnce) {
    if (geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
    const std::string dir = TempDir();
    if (std::system(("mount -t tmpfs -o size=16k tmpfs " + Quote(dir) + " 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here";
    // The old file is written after the mount, so it lies on the small file system and shares its
    // 16 KiB with whatever the tool tries to write.
    const std::string png = dir + "/p.png";
    { std::ofstream(png) << "the old picture\n"; }
    const Outcome o = Snapshot({"--display", "--out", png});
    // Everything is read before the unmount, because the contents of a tmpfs vanish with it. The
    // checks wait until after it, so that a failed one does not leave the file system mounted.
    const std::string after = Slurp(png);
    const int entries = EntriesIn(dir);
    const int unmounted = std::system(("umount " + Quote(dir)).c_str());
    // Comes after umount because a mount point in use cannot be removed.
    rmdir(dir.c_str());
    ASSERT_EQ(unmounted, 0) << "umount " << dir;
    EXPECT_EQ(o.code, 2);
    EXPECT_NE(o.err.find("No space left on device"), std::string::npos) << o.err;
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
    EXPECT_EQ(after, "the old picture\n");
    EXPECT_EQ(entries, 1) << "no temporary file left behind";
}

TEST(SnapshotTool, DisplayPictureAtItsSize) {
    const std::string dir = TempDir();
    struct Case { std::vector<std::string> args; unsigned w, h; } cases[] = {
        {{"--display"}, 1280, 960},  // a 4:3 screen, no black around the picture
        {{"--display-size", "1920x1080"}, 1920, 1080},
        {{"--display-size", "333x1000"}, 333, 1000},
        {{"--display-size", "1x1"}, 1, 1},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--out", dir + "/d.png"});
        const Outcome o = Snapshot(args);
        ASSERT_EQ(o.code, 0) << c.args.back() << ": " << o.err;
        // Width and height from the PNG header (bytes 16..23, big-endian).
        std::ifstream in(dir + "/d.png", std::ios::binary);
        // Filled with zeros, so a file that is too short gives a size of 0 and fails the
        // comparison. The 26 bytes reach just as far as the colour type.
        unsigned char head[26] = {};
        in.read(reinterpret_cast<char*>(head), sizeof head);
        // The first byte weighs most: 1920 is stored as 0, 0, 7, 128, and 7 * 256 + 128 gives it
        // back.
        const unsigned w = head[16] << 24 | head[17] << 16 | head[18] << 8 | head[19];
        const unsigned h = head[20] << 24 | head[21] << 16 | head[22] << 8 | head[23];
        EXPECT_EQ(w, c.w) << c.args.back();
        EXPECT_EQ(h, c.h) << c.args.back();
        // Type 2 is true colour without a palette, unlike the indexed picture that the start state
        // test reads.
        EXPECT_EQ(head[25], 2) << "RGB colour type";
    }
}

// Runs the tool through the shell with the redirections given (closing or filling its
// standard streams), after `prefix` (a ulimit, say); standard error goes to a file
// unless the redirections close it.
Outcome SnapshotWith(const std::string& prefix, const std::vector<std::string>& args, const std::string& redirect) {
    static const std::string dir = TempDir();
    // exec puts the tool in the place of the shell, which has already taken on the limits set by
    // prefix. A prefix that is not empty must bring its own joining operator, such as "&&".
    std::string cmd = prefix + " exec " + Quote(RIFRA_SNAPSHOT);
    for (const std::string& a : args) cmd += " " + Quote(a);
    const std::string err = dir + "/err.txt";
    // Removes the text of an earlier call, since all calls share this file and a stale message
    // would be taken for this run's.
    unlink(err.c_str());
    // The shell applies redirections from left to right, so a "2>&-" in redirect comes after the
    // file and closes standard error, leaving the file empty. The order must stay this way for the
    // row that closes all three streams.
    cmd = "(" + cmd + " 2>" + Quote(err) + " " + redirect + ")";
    const int status = std::system(cmd.c_str());
    return Outcome{WIFEXITED(status) ? WEXITSTATUS(status) : -1, "", Slurp(err)};
}

// Output that cannot be written is a failure, said in one line: standard output full or
// closed, for each thing the tool prints there. The picture is written all the same,
// and never into a descriptor that standard output left free.
TEST(SnapshotTool, StandardOutputThatCannotBeWrittenFails) {
    const std::string dir = TempDir();
    const std::string png = dir + "/p.png", ref = dir + "/ref.png";
    ASSERT_EQ(Snapshot({"--out", ref, "left*30"}).code, 0);
    const std::string reference = Slurp(ref);
    // A text in says that ends in a newline is the whole message expected; one without is only its
    // beginning, for rows that leave the reason open.
    struct Row {
        const char* what;
        std::vector<std::string> args;
        const char* redirect;
        int code;
        const char* says;  // on standard error; "" for nothing
        bool picture;      // png holds the picture of left*30 afterwards
    } rows[] = {
        {"--state, standard output written", {"--state", "--out", png, "left*30"}, ">/dev/null", 0, "", true},
        {"--state, standard output full", {"--state", "--out", png, "left*30"}, ">/dev/full", 2,
         "rifrazione-snapshot: cannot write standard output: No space left on device\n", true},
        {"--state, standard output closed", {"--state", "--out", png, "left*30"}, ">&-", 2,
         "rifrazione-snapshot: cannot write standard output: Bad file descriptor\n", true},
        {"--trace, standard output full", {"--trace", "--out", png, "left*30"}, ">/dev/full", 2,
         "rifrazione-snapshot: cannot write standard output", true},
        {"--trace, standard output closed", {"--trace", "--out", png, "left*30"}, ">&-", 2,
         "rifrazione-snapshot: cannot write standard output", true},
        {"^C, standard output full", {"--out", png, "left*30", "ctrl-break"}, ">/dev/full", 2,
         "rifrazione-snapshot: cannot write standard output", true},
        {"--help, standard output full", {"--help"}, ">/dev/full", 2,
         "rifrazione-snapshot: cannot write standard output: No space left on device\n", false},
        {"--help, standard output closed", {"--help"}, ">&-", 2,
         "rifrazione-snapshot: cannot write standard output: Bad file descriptor\n", false},
        {"--out -, standard output closed", {"--out", "-", "left*30"}, ">&-", 2,
         "rifrazione-snapshot: cannot write '-': Bad file descriptor\n", false},
        {"all three closed, nothing printed", {"--out", png, "left*30"}, "<&- >&- 2>&-", 0, "", true},
        {"standard input closed", {"--out", png, "left*30"}, "<&-", 0, "", true},
    };
    for (const Row& r : rows) {
        // Starts each row without a picture, so that one written by an earlier row cannot pass for
        // this one's.
        unlink(png.c_str());
        const Outcome o = SnapshotWith("", r.args, r.redirect);
        EXPECT_EQ(o.code, r.code) << r.what << ": " << o.err;
        if (*r.says && r.says[std::strlen(r.says) - 1] != '\n') {
            // Searching backwards from position 0 can match only at the start, so this tests for a
            // prefix. As the prefix has no newline, the next check makes sure the message is a
            // single line.
            EXPECT_EQ(o.err.rfind(r.says, 0), 0u) << r.what << ": expected " << r.says << "..., got " << o.err;
            EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << r.what << ": " << o.err;
        } else {
            EXPECT_EQ(o.err, r.says) << r.what;
        }
        if (r.picture) {
            const std::string got = Slurp(png);
            EXPECT_TRUE(got == reference) << r.what << ": expected the " << reference.size() << "-byte picture, got "
                                          << got.size() << " bytes";
        }
    }
    // Counted after the last row, which does write its picture, so png and ref.png are both there.
    EXPECT_EQ(EntriesIn(dir), 2) << "the picture and the reference, no temporary file left";
}

// Pictures too large for the memory the tool may have: one line, the old file as it
// was, nothing left beside it; and the largest picture in memory that holds it once.
TEST(SnapshotTool, MemoryLimitsKeepTheOldFile) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limits allow";
#endif
    const std::string dir = TempDir();
    const std::string png = dir + "/p.png";
    struct Row {
        // In KiB, and for the whole address space of the process. At three bytes a pixel 8192x8192
        // comes to 196608, so 200000 leaves some 3400 for all the rest, while 450000 leaves ample
        // room. 8192x4096 takes half as much, 98304, under a limit of 120000.
        long limitKb;  // ulimit -v
        const char* size;
        int code;
        const char* says;
    } rows[] = {
        {200000, "8192x8192", 2, "rifrazione-snapshot: not enough memory\n"},
        {120000, "8192x4096", 2, "rifrazione-snapshot: not enough memory\n"},
        {450000, "8192x8192", 0, ""},
    };
    for (const Row& r : rows) {
        const std::string what = std::string(r.size) + " under ulimit -v " + std::to_string(r.limitKb);
        { std::ofstream(png) << "the old picture\n"; }
        // The limit is set in the shell started for this run, so the test process and later rows
        // keep theirs. With "&&" the tool does not start if the limit is refused.
        const Outcome o = SnapshotWith("ulimit -v " + std::to_string(r.limitKb) + " &&",
                                       {"--display-size", r.size, "--out", png}, ">/dev/null");
        EXPECT_EQ(o.code, r.code) << what << ": " << o.err;
        EXPECT_EQ(o.err, r.says) << what;
        const std::string after = Slurp(png);
        if (r.code != 0) {
            EXPECT_EQ(after, "the old picture\n") << what;
        } else {
            // A PNG file begins with the byte 0x89 followed by these three letters, so the
            // comparison starts at 1. It is enough to tell a picture from the old text.
            EXPECT_EQ(after.compare(1, 3, "PNG"), 0) << what << ": no picture written";
        }
        EXPECT_EQ(EntriesIn(dir), 1) << what << ": no temporary file left";
    }
}

}  // namespace
