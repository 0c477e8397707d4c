#include "backends/posix_sigint.h"

#include <csignal>
#include <unistd.h>

namespace {

bool installed = false;
struct sigaction previous = {};

// Only async-signal-safe calls: write(2) and _exit(2).
void OnSigint(int) {
    static const char kMessage[] = "^C\n";
    ssize_t written = write(STDOUT_FILENO, kMessage, sizeof kMessage - 1);
    (void)written;  // nothing more can be done about a failed write here
    _exit(255);
}

}  // namespace

void InstallSigint() {
    struct sigaction action = {};
    action.sa_handler = OnSigint;
    sigemptyset(&action.sa_mask);
    installed = sigaction(SIGINT, &action, &previous) == 0;
}

void RestoreSigint() {
    if (installed) sigaction(SIGINT, &previous, nullptr);
    installed = false;
}
