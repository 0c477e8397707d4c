#include "backends/headless_script.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#include "screen/device.h"

namespace {

// One entry per run of identical presses, so a script of 100,000 presses stays small;
// pointer entries one each.
struct Entry {
    InputKind kind;
    int first;       // kInputKey: first code, or -1 for Ctrl-Break
    int second;      // kInputKey: second code, or -1 when the key has one code
    long count;      // kInputKey: presses
    double x, y;     // pointer
    int notches;     // kInputWheel
    int afterMs;     // after the entry before it
    int control, argument;  // kInputPanel
    bool down;              // kInputPanel
};

// A run of entries played more than once: Script[first, end) `count` times in all.
struct Repeat {
    size_t first, end;
    long count;
};

std::vector<Entry> Script;
std::vector<Repeat> Repeats;  // in the script's order, none overlapping
size_t Index = 0;
size_t RepeatIndex = 0;     // the first of Repeats not yet played to its end
long RepeatsDone = 0;       // times Repeats[RepeatIndex] has been played to its end
long PressIndex = 0;        // presses of Script[Index] already read
bool SecondPending = false;
long CodesRead = 0;
uint64_t Now = 0;           // the script's clock
uint64_t TakenAt = 0;       // when the entry before the next one was read

}  // namespace

bool DeviceOpen() { return true; }

void DeviceClose() {}

void ClearKeyScript() {
    Script.clear();
    Repeats.clear();
    Index = 0;
    RepeatIndex = 0;
    RepeatsDone = 0;
    PressIndex = 0;
    SecondPending = false;
    CodesRead = 0;
    Now = TakenAt = 0;
}

void AppendKeys(int first, int second, long count) {
    if (count <= 0) return;
    Script.push_back({kInputKey, first & 255, second < 0 ? -1 : (second & 255), count, 0, 0, 0, 0, 0, 0, false});
}

void AppendBreak() { Script.push_back({kInputKey, -1, -1, 1, 0, 0, 0, 0, 0, 0, false}); }

void AppendPointer(InputKind kind, double x, double y, int afterMs) {
    Script.push_back({kind, 0, -1, 1, x, y, 0, afterMs < 0 ? 0 : afterMs, 0, 0, false});
}

void AppendPanel(int control, int argument, bool down, int afterMs) {
    Script.push_back({kInputPanel, 0, -1, 1, 0, 0, 0, afterMs < 0 ? 0 : afterMs, control, argument, down});
}

void AppendWheel(int notches) { Script.push_back({kInputWheel, 0, -1, 1, 0, 0, notches, 0, 0, 0, false}); }

size_t ScriptMark() { return Script.size(); }

void RepeatSince(size_t mark, long count) {
    if (count <= 1 || mark >= Script.size()) return;
    Repeats.push_back({mark, Script.size(), count});
}

long KeysRead() { return CodesRead; }

namespace {

// The entry after Script[Index] has been read whole: the next one, or back to the start
// of a repeated run that has times left.
void Advance() {
    ++Index;
    if (RepeatIndex < Repeats.size() && Index == Repeats[RepeatIndex].end) {
        if (++RepeatsDone < Repeats[RepeatIndex].count) {
            Index = Repeats[RepeatIndex].first;
        } else {
            ++RepeatIndex;
            RepeatsDone = 0;
        }
    }
}

}  // namespace

bool ReadInput(InputEvent* event, int timeoutMs) {
    if (Index >= Script.size()) throw KeyReadStop{0};
    const Entry& e = Script[Index];
    if (e.kind == kInputKey && e.first < 0) {
        Advance();
        throw KeyReadStop{255};
    }
    // A key's second code comes at once; everything else when its time comes.
    const uint64_t due = SecondPending ? Now : TakenAt + static_cast<uint64_t>(e.afterMs);
    if (due > Now) {
        if (timeoutMs >= 0 && Now + static_cast<uint64_t>(timeoutMs) < due) {
            Now += static_cast<uint64_t>(timeoutMs);
            event->timeMs = Now;
            return false;
        }
        Now = due;
    }
    *event = InputEvent{e.kind, 0, e.x, e.y, e.kind == kInputPress || e.kind == kInputMove, false, e.notches, Now,
                        e.control, e.argument};
    if (e.kind == kInputPanel) event->down = e.down;
    if (e.kind != kInputKey) {
        Advance();
        TakenAt = Now;
        return true;
    }
    if (SecondPending) {
        event->code = e.second;
        SecondPending = false;
    } else {
        event->code = e.first;
        SecondPending = e.second >= 0;
    }
    if (!SecondPending && ++PressIndex == e.count) {
        PressIndex = 0;
        Advance();
    }
    TakenAt = Now;
    ++CodesRead;
    return true;
}
