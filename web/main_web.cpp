// rifrazione in a web page: the demonstration, and once it ends (U, Esc or Ctrl-Break)
// a black screen with a button that starts it again from the beginning.
#include "demo/demo_state.h"
#include "demo/language.h"
#include "demo/program.h"
#include "keys/input.h"

#include <emscripten.h>

#include <cstring>
#include <string>

namespace {

// Shows the restart button (web/page.js) and returns once it has been pressed.
EM_ASYNC_JS(void, AwaitRestart, (), { await rifraAwaitRestart(); });

}  // namespace

// The page's language (page.js, ?lang=CODE): the captions of the next start in the
// language with that code; 1 when there is one, 0 (nothing changed) when not. Only the
// code as the tables write it, as the page finds its own texts by it: "EN" would give
// English captions beside Italian texts.
extern "C" EMSCRIPTEN_KEEPALIVE int rifra_select_language(const char* code) {
    const int language = FindLanguage(code);
    return language >= 0 && std::strcmp(LanguageCode(language), code) == 0 && SelectLanguage(code) ? 1 : 0;
}

// The own name of the language with that code, UTF-8; "" when there is none.
extern "C" EMSCRIPTEN_KEEPALIVE const char* rifra_language_name(const char* code) {
    const int language = FindLanguage(code);
    return language < 0 ? "" : LanguageName(language);
}

// Every language, the default first, one a line as "CODE NAME" (the name UTF-8): the
// page's list, whose index is the panel's language argument (keys/input.h).
extern "C" EMSCRIPTEN_KEEPALIVE const char* rifra_language_list() {
    static std::string list;
    if (list.empty())
        for (int i = 0; i < LanguageCount(); ++i) list += std::string(i ? "\n" : "") + LanguageCode(i) + " " + LanguageName(i);
    return list.c_str();
}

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
