// rifra-bench-exec TIMEFILE PROGRAM [ARG ...]: runs PROGRAM to its end and writes the
// wall time it took, in nanoseconds, to TIMEFILE; exits with PROGRAM's exit code
// (128 + signal when it was killed). PROGRAM gets RIFRA_T0_NS, the CLOCK_MONOTONIC
// time just before it was started, for librifra-first-present.so.
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

long long NowNs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: rifra-bench-exec TIMEFILE PROGRAM [ARG ...]\n", stderr);
        return 2;
    }
    const long long t0 = NowNs();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%lld", t0);
    setenv("RIFRA_T0_NS", stamp, 1);
    const pid_t pid = fork();
    if (pid < 0) return 2;
    if (pid == 0) {
        execvp(argv[2], argv + 2);
        std::perror(argv[2]);
        _exit(127);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    const long long elapsed = NowNs() - t0;
    std::FILE* f = std::fopen(argv[1], "w");
    if (!f || std::fprintf(f, "%lld\n", elapsed) < 0 || std::fclose(f) != 0) return 2;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
