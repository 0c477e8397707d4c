// The user's messages on a system whose programs run from a terminal: the lines alone,
// help on standard output and errors on standard error.
#include "demo/user_message.h"

#include <cstdio>

void TellUser(MessageKind kind, const char* lines, const char* /*text*/) {
    std::FILE* out = kind == kMessageError ? stderr : stdout;
    std::fputs(lines, out);
    std::fflush(out);
}

void TellUserAside(const char* lines) { TellUser(kMessageError, lines, ""); }
