#include "demo/program.h"

#include "demo/demo_state.h"
#include "demo/gestures.h"
#include "demo/language.h"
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

void SwitchLanguage(int language) {
    if (language < 0 || language >= LanguageCount()) return;
    SelectLanguage(LanguageCode(language));
    // The screen is only ever overdrawn, and the captions of another language stand in
    // other places: the picture is composed again on a clear screen, and the update
    // draws the state over it as it draws every change.
    ClearGraph();
    TurtleReset();
    // The fills stop at AxisColor only, which the normal shown would be: the picture is
    // composed with the frame of the start, normal and projections hidden, as it always is.
    const bool normal = Demo.ShowNormal, projections = Demo.ShowProjections;
    Demo.ShowNormal = false;
    Demo.ShowProjections = false;
    ComposeScene();
    Demo.ShowNormal = normal;
    Demo.ShowProjections = projections;
    UpdateScene();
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
