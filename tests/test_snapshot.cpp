// The snapshot tool as a process: exit codes, its output, and its errors.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/test_support.h"
#include "tools/png_file.h"

namespace {

struct Outcome {
    int code;
    std::string out, err;
};

std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::string Slurp(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string TempDir() {
    char tmpl[] = "/tmp/rifra-snapshot-XXXXXX";
    const char* d = mkdtemp(tmpl);
    return d ? d : "/tmp";
}

Outcome Snapshot(const std::vector<std::string>& args) {
    static const std::string dir = TempDir();
    std::string cmd = Quote(RIFRA_SNAPSHOT);
    for (const std::string& a : args) cmd += " " + Quote(a);
    cmd += " >" + dir + "/out.txt 2>" + dir + "/err.txt </dev/null";
    const int status = std::system(cmd.c_str());
    Outcome o{WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(dir + "/out.txt"), Slurp(dir + "/err.txt")};
    return o;
}

bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Files in a directory other than . and ..
int EntriesIn(const std::string& dir) {
    int n = 0;
    if (std::FILE* p = popen(("ls -A " + Quote(dir) + " | wc -l").c_str(), "r")) {
        if (std::fscanf(p, "%d", &n) != 1) n = -1;
        pclose(p);
    }
    return n;
}

TEST(SnapshotTool, StartStateAndIndexedPicture) {
    const std::string dir = TempDir();
    const Outcome o = Snapshot({"--state", "--out", dir + "/start.png"});
    ASSERT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(o.err, "");
    const std::string expected =
        "PrevIncidence=0\nPrevOutgoing=0\nIncidence=0\nOutgoing=0\nIndex=0.59999999999999998\n"
        "Critical=36.869897639299033\nRayLength=196\nMediumColor1=1\nMediumColor2=2\nIncidentColor=14\n"
        "OutgoingColor=15\nAxisColor=8\nIndexColor=11\nBackColor=0\nKey=0\nExtKey=0\nNumText=\" 0.000\"\n"
        "ShowNormal=false\nTotalReflection=false\nShowProjections=false\n";
    EXPECT_EQ(o.out, expected);
    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
    std::string error;
    ASSERT_TRUE(ReadIndexedPng(dir + "/start.png", &pixels, &w, &h, &error)) << error;
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 350);
    EXPECT_EQ(pixels[175 * 640 + 124], 8) << "the boundary's left end";
    EXPECT_EQ(pixels[100 * 640 + 250], 1) << "the upper medium";
    EXPECT_EQ(pixels[250 * 640 + 250], 2) << "the lower medium";
    EXPECT_EQ(EntriesIn(dir), 1) << "no temporary file left behind";
}

TEST(SnapshotTool, ExitCodesOfTheRun) {
    const std::string dir = TempDir();
    struct Case { std::vector<std::string> keys; int code; const char* out; } cases[] = {
        {{"esc"}, 0, ""},
        {{"U"}, 0, ""},
        {{"left*5", "u"}, 0, ""},
        {{"left*5"}, 0, ""},
        {{"left", "ctrl-break", "left"}, 255, "^C\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--out", dir + "/k.png"};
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
    struct Case { std::vector<std::string> args; const char* mentions; } cases[] = {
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
    };
    for (const Case& c : cases) {
        const Outcome o = Snapshot(c.args);
        const std::string row = c.args.back();
        EXPECT_EQ(o.code, 2) << row;
        EXPECT_NE(o.err.find(c.mentions), std::string::npos) << row << ": " << o.err;
        EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << row << ": " << o.err;
        EXPECT_FALSE(Exists(png)) << row;
    }
    EXPECT_EQ(EntriesIn(dir), 0);
}

TEST(SnapshotTool, RepeatsAndTokensReachTheProgram) {
    const std::string dir = TempDir();
    const Outcome o = Snapshot({"--state", "--out", dir + "/r.png", "left*36", "ext:75", "N", "p", "code:80"});
    ASSERT_EQ(o.code, 0) << o.err;
    EXPECT_NE(o.out.find("Incidence=37\n"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("ShowNormal=true\n"), std::string::npos);
    EXPECT_NE(o.out.find("ShowProjections=false\n"), std::string::npos) << "p and code:80 both toggle";
    EXPECT_NE(o.out.find("TotalReflection=true\n"), std::string::npos);
}

TEST(SnapshotTool, DisplayPictureIsFourByThree) {
    const std::string dir = TempDir();
    const Outcome o = Snapshot({"--display", "--out", dir + "/d.png"});
    ASSERT_EQ(o.code, 0) << o.err;
    // Width and height from the PNG header (bytes 16..23, big-endian).
    std::ifstream in(dir + "/d.png", std::ios::binary);
    unsigned char head[26] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    const unsigned w = head[16] << 24 | head[17] << 16 | head[18] << 8 | head[19];
    const unsigned h = head[20] << 24 | head[21] << 16 | head[22] << 8 | head[23];
    EXPECT_EQ(w, 1280u);
    EXPECT_EQ(h, 960u);
    EXPECT_EQ(head[25], 2) << "RGB colour type";
}

}  // namespace
