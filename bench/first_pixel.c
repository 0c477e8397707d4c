/* rifra-first-pixel X Y RRGGBB TIMEOUT_MS REPORT PROGRAM [ARG ...]: starts PROGRAM and
 * polls the root window's pixel (X, Y) with XGetImage, as a person sees the screen,
 * until it turns the colour RRGGBB; then writes "first_us=N pid=P" (microseconds from
 * just before PROGRAM was started) to REPORT. Waits for PROGRAM to end and appends
 * "cpu_us=N hwm_kb=N exit=N": its user and system time and its peak resident memory,
 * all threads, from wait4. Exit code 0 when the pixel turned, 1 when it did not within
 * TIMEOUT_MS (PROGRAM is then killed), 2 on a usage or X error. */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static long long NowUs(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (long long)ts.tv_sec * 1000000LL + ts.tv_nsec / 1000;
}

int main(int argc, char** argv) {
    if (argc < 7) {
        fputs("usage: rifra-first-pixel X Y RRGGBB TIMEOUT_MS REPORT PROGRAM [ARG ...]\n", stderr);
        return 2;
    }
    const int x = atoi(argv[1]), y = atoi(argv[2]);
    const unsigned long want = strtoul(argv[3], NULL, 16);
    const long long timeout = atoll(argv[4]) * 1000LL;
    FILE* report = fopen(argv[5], "w");
    Display* display = XOpenDisplay(NULL);
    if (!report || !display) return 2;
    const Window root = DefaultRootWindow(display);
    /* The program must not inherit this connection: it would share its socket. */
    fcntl(ConnectionNumber(display), F_SETFD, FD_CLOEXEC);

    const long long t0 = NowUs();
    const pid_t pid = fork();
    if (pid < 0) return 2;
    if (pid == 0) {
        execvp(argv[6], argv + 6);
        perror(argv[6]);
        _exit(127);
    }
    int turned = 0, reaped = 0, status = 0;
    struct rusage usage;
    while (NowUs() - t0 < timeout) {
        XImage* image = XGetImage(display, root, x, y, 1, 1, AllPlanes, ZPixmap);
        const unsigned long pixel = image ? XGetPixel(image, 0, 0) & 0xFFFFFFu : 0;
        if (image) XDestroyImage(image);
        if (pixel == want) {
            turned = 1;
            break;
        }
        if (wait4(pid, &status, WNOHANG, &usage) == pid) {  /* ended without the picture */
            reaped = 1;
            break;
        }
        usleep(100);  /* leaves the server to the program between two looks */
    }
    if (turned) {
        fprintf(report, "first_us=%lld pid=%d\n", NowUs() - t0, (int)pid);
    } else {
        kill(pid, SIGKILL);
    }
    fflush(report);
    while (!reaped && wait4(pid, &status, 0, &usage) < 0) {
    }
    const long long cpu = (long long)usage.ru_utime.tv_sec * 1000000LL + usage.ru_utime.tv_usec +
                          (long long)usage.ru_stime.tv_sec * 1000000LL + usage.ru_stime.tv_usec;
    fprintf(report, "cpu_us=%lld hwm_kb=%ld exit=%d\n", cpu, usage.ru_maxrss,
            WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    fclose(report);
    XCloseDisplay(display);
    return turned ? 0 : 1;
}
