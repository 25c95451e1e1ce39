// Loaded into the game with LD_PRELOAD by startup_bench: notes when the GL
// context exists and when the first frame is presented, writes both (in
// nanoseconds since FENNEL_PROBE_T0, a CLOCK_MONOTONIC reading taken by the
// launcher just before it started the process) to FENNEL_PROBE_OUT, and ends
// the process there: start-up is over, teardown is not measured.

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

long long Now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

long long g_context = -1;

template <class F>
F Next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

// The two SDL calls, taken over; window and context stay opaque.
extern "C" void* SDL_GL_CreateContext(void* window) {
    static auto next = Next<void* (*)(void*)>("SDL_GL_CreateContext");
    void* context = next(window);
    if (g_context < 0) g_context = Now();
    return context;
}

extern "C" void SDL_GL_SwapWindow(void* window) {
    static auto next = Next<void (*)(void*)>("SDL_GL_SwapWindow");
    next(window);
    const long long presented = Now();
    const char* start = std::getenv("FENNEL_PROBE_T0");
    const char* out = std::getenv("FENNEL_PROBE_OUT");
    if (!start || !out) return;
    const long long t0 = std::atoll(start);
    char line[96];
    const int n = std::snprintf(line, sizeof(line), "%lld %lld\n", g_context - t0, presented - t0);
    const int fd = open(out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
        (void)!write(fd, line, static_cast<size_t>(n));
        close(fd);
    }
    _exit(0);
}
