/* Starts a program and reports how long it took to map its first top-level window, and,
 * KEEP seconds after that, its resident memory; then ends it.
 *
 *   map-watch KEEP PROGRAM [ARG...]   prints "mapped_ms RSS_KiB cpu_ms" (cpu: user + system of
 *                                     the program up to the memory reading)
 * Runs under an X server without a window manager (Xvfb): top-level windows map on the root.
 */
#include <X11/Xlib.h>

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double NowMs(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static long ResidentKiB(pid_t pid)
{
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
    FILE* f = fopen(path, "r");
    if (!f)
        return -1;
    char line[256];
    long kib = -1;
    while (fgets(line, sizeof line, f))
        if (sscanf(line, "VmRSS: %ld kB", &kib) == 1)
            break;
    fclose(f);
    return kib;
}

static double CpuMs(pid_t pid)
{
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/stat", (int)pid);
    FILE* f = fopen(path, "r");
    if (!f)
        return -1;
    char buf[1024];
    size_t n = fread(buf, 1, sizeof buf - 1, f);
    fclose(f);
    buf[n] = 0;
    const char* p = strrchr(buf, ')');
    unsigned long utime = 0, stime = 0;
    if (!p ||
        sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime) != 2)
        return -1;
    return (utime + stime) * 1000.0 / sysconf(_SC_CLK_TCK);
}

int main(int argc, char** argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: map-watch KEEP_SECONDS PROGRAM [ARG...]\n");
        return 2;
    }
    const double keep = atof(argv[1]);
    /* The X server may still be starting: give it a few seconds. */
    Display* display = NULL;
    for (int i = 0; i < 50 && !display; ++i)
        if (!(display = XOpenDisplay(NULL)))
            usleep(100000);
    if (!display) {
        fprintf(stderr, "map-watch: no X display\n");
        return 2;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    const double start = NowMs();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    double mapped = -1;
    while (mapped < 0) {
        if (!XPending(display)) {
            /* No window within a minute, or the program ended first: give up. */
            if (NowMs() - start > 60000 || waitpid(child, NULL, WNOHANG) != 0) {
                fprintf(stderr, "map-watch: %s mapped no window\n", argv[2]);
                kill(child, SIGTERM);
                return 1;
            }
            usleep(200);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapNotify && !event.xmap.override_redirect)
            mapped = NowMs() - start;
    }
    if (keep > 0)
        usleep((useconds_t)(keep * 1e6));
    const long rss = ResidentKiB(child);
    const double cpu = CpuMs(child);
    kill(child, SIGTERM);
    waitpid(child, NULL, 0);
    printf("%.1f %ld %.0f\n", mapped, rss, cpu);
    return 0;
}
