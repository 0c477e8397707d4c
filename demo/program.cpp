#include "demo/program.h"

#include "demo/demo_state.h"
#include "demo/gestures.h"
#include "demo/scene.h"
#include "demo/update.h"
#include "screen/graphics.h"
#include "keys/pc_keys.h"
#include "turtle/turtle.h"

unsigned char UpperCase(int code) {
    const unsigned char c = static_cast<unsigned char>(code);
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

namespace {

// The start state and picture on a clear screen.
void StartLesson() {
    ResetDemoState();
    InitState();
    ResetGestures();
    ComposeScene();
    UpdateScene();
}

}  // namespace

void StartUp() {
    TurtleInit();
    StartLesson();
}

void Restart() {
    ClearGraph();
    TurtleReset();
    StartLesson();
}

void CommandLoop() {
    do {
        Demo.Key = UpperCase(ReadCommandKey());
        if (Demo.Key == 0) {
            Demo.ExtKey = UpperCase(ReadCommandKey());
            ArrowCommand(Demo.ExtKey);
        }
        LetterCommand(Demo.Key);
    } while (Demo.Key != kKeyEscape && Demo.Key != 'U');
}

void ShutDown() { CloseGraph(); }
