// librifra-first-present.so, loaded with LD_PRELOAD into a windowed program under
// Xvfb: reports when the first picture was on the screen and how much memory the
// program had taken by then, without any change to the program.
//
// The first picture is the one shown when the program first waits for an event: the
// last SDL_RenderPresent before the first SDL_WaitEvent (a window may present a blank
// picture while it opens, before it has drawn). At that first wait the report is
// written to $RIFRA_REPORT as one line
//     present_us=T hwm_kb=M pid=P
// T: microseconds from $RIFRA_T0_NS (CLOCK_MONOTONIC, set by rifra-bench-exec just
// before it starts the program) to the return of that present; M: VmHWM, the peak
// resident set. Then the process ends with _exit(0), unless RIFRA_STAY=1, when it goes
// on waiting (for the idle CPU measure).
//
// The two SDL entry points are declared here by hand: only platform/ includes SDL, and
// the wrappers pass their pointer arguments through untouched.
#include <dlfcn.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" void SDL_RenderPresent(void* renderer);
extern "C" int SDL_WaitEvent(void* event);

namespace {

long long LastPresentNs = -1;
bool Reported = false;

long long NowNs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// VmHWM in kB from /proc/self/status, -1 when it cannot be read.
long PeakResidentKb() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long kb = -1;
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "VmHWM:", 6) == 0) kb = std::strtol(line + 6, nullptr, 10);
    std::fclose(f);
    return kb;
}

void Report() {
    const char* path = std::getenv("RIFRA_REPORT");
    const char* t0 = std::getenv("RIFRA_T0_NS");
    if (!path || !t0) return;
    const long long startNs = std::strtoll(t0, nullptr, 10);
    char text[160];
    const int n = std::snprintf(text, sizeof text, "present_us=%lld hwm_kb=%ld pid=%ld\n",
                                (LastPresentNs - startNs) / 1000, PeakResidentKb(), static_cast<long>(getpid()));
    // Written whole to a temporary name, then renamed: the script polls for the file.
    char temp[4096];
    std::snprintf(temp, sizeof temp, "%s.tmp", path);
    const int fd = open(temp, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return;
    const bool whole = n > 0 && write(fd, text, static_cast<size_t>(n)) == n;
    close(fd);
    if (whole) rename(temp, path);
}

template <typename F>
F Next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" void SDL_RenderPresent(void* renderer) {
    static auto real = Next<void (*)(void*)>("SDL_RenderPresent");
    real(renderer);
    LastPresentNs = NowNs();
}

extern "C" int SDL_WaitEvent(void* event) {
    static auto real = Next<int (*)(void*)>("SDL_WaitEvent");
    if (!Reported && LastPresentNs >= 0) {
        Reported = true;
        Report();
        const char* stay = std::getenv("RIFRA_STAY");
        if (!(stay && std::strcmp(stay, "1") == 0)) _exit(0);
    }
    return real(event);
}
