#include "demo/program.h"

#include "demo/demo_state.h"
#include "demo/gestures.h"
#include "demo/language.h"
#include "demo/media.h"
#include "demo/scene.h"
#include "demo/update.h"
#include "demo/voice.h"
#include "screen/graphics.h"
#include "keys/input.h"
#include "keys/pc_keys.h"
#include "screen/lesson_view.h"
#include "screen/palette.h"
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
    ShowHelp(false);
    ResetWords();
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
    // other places: the picture is composed again on a clear screen (with the frame of
    // the start, as it always is), and the update draws the state over it as it draws
    // every change.
    ClearGraph();
    TurtleReset();
    ComposeScene();
    UpdateScene();
}

namespace {

// The commands of the panel. Their arguments come as a device gave them: what names
// nothing does nothing.
void PanelCommand(const Command& c) {
    switch (c.kind) {
        case kCommandKey: break;
        case kCommandMedia:
            if (c.argument >= 0) ChooseMedia(c.argument / kPanelMediaBase, c.argument % kPanelMediaBase);
            break;
        // One list's medium with the other as the state names it now, when the tap is
        // carried out, not as the panel showed it when the tap was read.
        case kCommandUpperMedium: ChooseMedia(c.argument, Demo.Lower >= 0 ? Demo.Lower : kAria); break;
        case kCommandLowerMedium: ChooseMedia(Demo.Upper >= 0 ? Demo.Upper : kAria, c.argument); break;
        case kCommandRestart: Restart(); break;
        case kCommandPalette:
            if (c.argument >= 0 && c.argument < kPaletteCount) SelectPalette(static_cast<PaletteId>(c.argument));
            break;
        case kCommandLanguage: SwitchLanguage(c.argument); break;
        case kCommandEndLit: LightEnd(c.argument != 0); break;
        case kCommandView:
            if (c.argument == kViewToggle) SetLessonShown(!LessonShown());
            if (c.argument == kViewClassic || c.argument == kViewLesson) SetLessonShown(c.argument == kViewLesson);
            break;
        case kCommandHelp: ShowHelp(c.argument == kHelpToggle && !HelpShown()); break;
        case kCommandVoice:
            if (c.argument == kVoiceToggle) SetVoiceOn(!VoiceOn());
            if (c.argument == kVoiceOff || c.argument == kVoiceOn) SetVoiceOn(c.argument == kVoiceOn);
            break;
    }
}

// What closes the help before it is carried out: whatever changes the picture, so that
// the help never hides a change (a key keeps its meaning and closes the help); a palette
// or a language shows the help again in its shades or words.
bool ClosesHelp(const Command& c) {
    switch (c.kind) {
        case kCommandKey:
        case kCommandMedia:
        case kCommandUpperMedium:
        case kCommandLowerMedium:
        case kCommandRestart:
        case kCommandEndLit:
        case kCommandView: return true;
        case kCommandPalette:
        case kCommandLanguage:
        case kCommandHelp:
        case kCommandVoice: return false;
    }
    return false;
}

}  // namespace

void CommandLoop() {
    do {
        // Before a read, which may wait: the panel and the lesson view show the state as it stands.
        PublishPanel();
        PublishLesson();
        PublishWords();
        const Command c = ReadCommand();
        if (HelpShown() && ClosesHelp(c)) ShowHelp(false);
        if (c.kind != kCommandKey) {
            PanelCommand(c);
            continue;
        }
        Demo.Key = UpperCase(c.argument);
        if (Demo.Key == 0) {
            Demo.ExtKey = UpperCase(ReadCommand().argument);  // the pair's scan code, always next
            ArrowCommand(Demo.ExtKey);
        }
        LetterCommand(Demo.Key);
    } while (Demo.Key != kKeyEscape && Demo.Key != 'U');
}

void ShutDown() { CloseGraph(); }
