// A measuring aid, not part of the game: preloaded into the running program, it prints to stderr the
// time from the program's start to the first frame the window shows, then once a second the frames per
// second and the main thread's malloc calls per frame.
//   cc -shared -fPIC -O2 -o /tmp/framestats.so tools/bench/framestats.c -ldl
//   LD_PRELOAD=/tmp/framestats.so ./build/release/Editor
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <time.h>
#include <unistd.h>
#include <sys/syscall.h>
#include <stddef.h>
extern void* __libc_malloc(size_t);
static long mallocs;
static int main_tid;
void* malloc(size_t n) {
    if (main_tid && syscall(SYS_gettid) == main_tid) ++mallocs;
    return __libc_malloc(n);
}
static struct timespec started;
__attribute__((constructor)) static void Started(void) { clock_gettime(CLOCK_MONOTONIC, &started); }
typedef void (*SwapFn)(void*);
void glfwSwapBuffers(void* window) {
    static SwapFn real;
    static long frames, mallocsAtLast;
    static struct timespec last;
    if (!real) { real = (SwapFn)dlsym(RTLD_NEXT, "glfwSwapBuffers"); main_tid = (int)syscall(SYS_gettid); }
    real(window);
    if (frames == 0 && last.tv_sec == 0) {
        struct timespec first; clock_gettime(CLOCK_MONOTONIC, &first);
        fprintf(stderr, "firstframe: %.3f s\n", (double)(first.tv_sec - started.tv_sec) + (double)(first.tv_nsec - started.tv_nsec) / 1e9);
    }
    ++frames;
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (last.tv_sec == 0) { last = now; mallocsAtLast = mallocs; }
    const double seconds = (double)(now.tv_sec - last.tv_sec) + (double)(now.tv_nsec - last.tv_nsec) / 1e9;
    if (seconds >= 1.0) {
        fprintf(stderr, "framestats: %.1f fps %.0f mallocs/frame\n", (double)frames / seconds, (double)(mallocs - mallocsAtLast) / frames);
        frames = 0; last = now; mallocsAtLast = mallocs;
    }
}
