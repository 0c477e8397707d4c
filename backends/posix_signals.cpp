#include "backends/posix_signals.h"

#include <csignal>
#include <unistd.h>

namespace {

bool sigintInstalled = false;
bool sigpipeInstalled = false;
struct sigaction previousSigint = {};
struct sigaction previousSigpipe = {};

// Only async-signal-safe calls: write(2) and _exit(2).
void OnSigint(int) {
    static const char kMessage[] = "^C\n";
    ssize_t written = write(STDOUT_FILENO, kMessage, sizeof kMessage - 1);
    (void)written;  // nothing more can be done about a failed write here
    _exit(255);
}

}  // namespace

void InstallSignals() {
    struct sigaction action = {};
    action.sa_handler = OnSigint;
    sigemptyset(&action.sa_mask);
    if (!sigintInstalled) sigintInstalled = sigaction(SIGINT, &action, &previousSigint) == 0;
    action.sa_handler = SIG_IGN;
    if (!sigpipeInstalled) sigpipeInstalled = sigaction(SIGPIPE, &action, &previousSigpipe) == 0;
}

void RestoreSignals() {
    if (sigintInstalled) sigaction(SIGINT, &previousSigint, nullptr);
    if (sigpipeInstalled) sigaction(SIGPIPE, &previousSigpipe, nullptr);
    sigintInstalled = sigpipeInstalled = false;
}
