// rifrazione in a web page: the demonstration, and once it ends (U, Esc or Ctrl-Break)
// a black screen with a button that starts it again from the beginning.
#include "demo/demo_state.h"
#include "demo/program.h"
#include "keys/input.h"

#include <emscripten.h>

namespace {

// Shows the restart button (web/page.js) and returns once it has been pressed.
EM_ASYNC_JS(void, AwaitRestart, (), { await rifraAwaitRestart(); });

}  // namespace

int main() {
    for (;;) {
        try {
            StartUp();
            CommandLoop();
        } catch (const KeyReadStop&) {
            // Ctrl-Break: the program stops where it stood, the screen closes below.
        }
        ShutDown();
        AwaitRestart();
        ResetDemoState();
    }
}
