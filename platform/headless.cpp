#include "platform/headless.h"

#include <cstddef>
#include <vector>

#include "platform/device.h"
#include "platform/keyboard.h"

namespace {

// One entry per run of identical presses, so a script of 100,000 presses stays small.
struct KeyRun {
    int first;   // first code, or -1 for Ctrl-Break
    int second;  // second code, or -1 when the key has one code
    long count;
};

std::vector<KeyRun> Script;
size_t RunIndex = 0;
long PressIndex = 0;   // presses of Script[RunIndex] already read
bool SecondPending = false;
long CodesRead = 0;

}  // namespace

bool DeviceOpen() { return true; }

void DeviceClose() {}

void ClearKeyScript() {
    Script.clear();
    RunIndex = 0;
    PressIndex = 0;
    SecondPending = false;
    CodesRead = 0;
}

void AppendKeys(int first, int second, long count) {
    if (count <= 0) return;
    Script.push_back({first & 255, second < 0 ? -1 : (second & 255), count});
}

void AppendBreak() { Script.push_back({-1, -1, 1}); }

long KeysRead() { return CodesRead; }

int ReadKey() {
    if (RunIndex >= Script.size()) throw KeyReadStop{0};
    const KeyRun& run = Script[RunIndex];
    if (run.first < 0) {
        ++RunIndex;
        throw KeyReadStop{255};
    }
    int code;
    if (SecondPending) {
        code = run.second;
        SecondPending = false;
    } else {
        code = run.first;
        SecondPending = run.second >= 0;
    }
    if (!SecondPending && ++PressIndex == run.count) {
        ++RunIndex;
        PressIndex = 0;
    }
    ++CodesRead;
    return code;
}
