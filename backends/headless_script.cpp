#include "backends/headless_script.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "demo/words_device.h"
#include "screen/device.h"
#include "screen/panel.h"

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
    RingKeyKind ring;       // kInputKey: what the key is to the panel's ring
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
std::vector<GivenWords> Words;
int OutputWidth = 1920, OutputHeight = 1080;
std::deque<InputEvent> RingPresses;  // what the control in the ring gives, still to read

void Give(bool atOnce, const std::string& text) {
    if (Words.size() >= 2 * kWordsKept) Words.erase(Words.begin(), Words.end() - static_cast<long>(kWordsKept));
    Words.push_back({Now, atOnce, text});
}

}  // namespace

bool DeviceOpen() { return true; }

void DeviceClose() {}

void WordsDeviceState(const std::string& utf8) { Give(false, utf8); }

void WordsDeviceAtOnce(const char* utf8) { Give(true, utf8); }

void WordsDeviceVoice(bool) {}  // a script's words are read as given; there is nothing to say aloud

const std::vector<GivenWords>& WordsGiven() { return Words; }


void ClearKeyScript() {
    Words.clear();
    RingPresses.clear();
    HidePanelRing();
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

void AppendKeys(int first, int second, long count, RingKeyKind ring) {
    if (count <= 0) return;
    Script.push_back({kInputKey, first & 255, second < 0 ? -1 : (second & 255), count, 0, 0, 0, 0, 0, 0, false, ring});
}

void AppendBreak() { Script.push_back({kInputKey, -1, -1, 1, 0, 0, 0, 0, 0, 0, false, kNotRingKey}); }

void AppendPointer(InputKind kind, double x, double y, int afterMs) {
    Script.push_back({kind, 0, -1, 1, x, y, 0, afterMs < 0 ? 0 : afterMs, 0, 0, false, kNotRingKey});
}

void AppendPanel(int control, int argument, bool down, int afterMs) {
    Script.push_back({kInputPanel, 0, -1, 1, 0, 0, 0, afterMs < 0 ? 0 : afterMs, control, argument, down, kNotRingKey});
}

void AppendWheel(int notches) {
    Script.push_back({kInputWheel, 0, -1, 1, 0, 0, notches, 0, 0, 0, false, kNotRingKey});
}

size_t ScriptMark() { return Script.size(); }

void RepeatSince(size_t mark, long count) {
    if (count <= 1 || mark >= Script.size()) return;
    Repeats.push_back({mark, Script.size(), count});
}

void SetScriptOutputSize(int width, int height) {
    OutputWidth = width;
    OutputHeight = height;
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

// One of the panel's ring's keys as the panel takes it (panel.h): true when the panel
// took it, the control it pressed queued in RingPresses.
bool RingTakes(RingKeyKind ring) {
    // Spares the layout where the ring cannot take the key.
    if (ring == kNotRingKey || (ring == kRingPress && !PanelRingShown())) return false;
    PanelLayout layout;
    LayOutPanel(OutputWidth, OutputHeight, &layout);
    PanelHit hit{};
    const RingKey key = PanelRingKey(layout, ring, &hit);
    if (key == kRingKeyPicture) return false;
    if (key == kRingKeyPressed && hit.action != kActionEvent) {
        SetPanelHidden(hit.action == kActionHide);
    } else if (key == kRingKeyPressed) {
        RingPresses.push_back(InputEvent{kInputPanel, 0, 0, 0, true, false, 0, Now, hit.control, hit.argument});
        if (hit.control == kPanelBoardKey) {
            RingPresses.push_back(InputEvent{kInputPanel, 0, 0, 0, false, false, 0, Now, hit.control, hit.argument});
        }
    }
    return true;
}

}  // namespace

bool ReadInput(InputEvent* event, int timeoutMs) {
    for (;;) {
        if (!RingPresses.empty()) {
            *event = RingPresses.front();
            RingPresses.pop_front();
            return true;
        }
        if (Index >= Script.size()) throw KeyReadStop{0};
        const Entry& e = Script[Index];
        // A press of Tab, Enter or the space bar that the ring takes is no key of the picture's.
        if (e.kind != kInputKey || e.first < 0 || SecondPending || !RingTakes(e.ring)) break;
        if (++PressIndex == e.count) {
            PressIndex = 0;
            Advance();
        }
        TakenAt = Now;
    }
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
    if (e.kind == kInputPress || (e.kind == kInputPanel && e.down)) HidePanelRing();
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
