// A measuring aid, not part of the game: preloaded into the running program, it counts the frames
// the window shows (glfwSwapBuffers) and prints the frames per second to stderr once a second.
//   cc -shared -fPIC -O2 -o /tmp/swapcount.so tools/bench/swapcount.c -ldl
//   LD_PRELOAD=/tmp/swapcount.so ./build/release/Editor
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <time.h>

typedef void (*SwapFn)(void*);

void glfwSwapBuffers(void* window) {
    static SwapFn real;
    static long frames;
    static struct timespec last;
    if (!real)
        real = (SwapFn)dlsym(RTLD_NEXT, "glfwSwapBuffers");
    real(window);
    ++frames;
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (last.tv_sec == 0)
        last = now;
    const double seconds = (double)(now.tv_sec - last.tv_sec) + (double)(now.tv_nsec - last.tv_nsec) / 1e9;
    if (seconds >= 1.0) {
        fprintf(stderr, "swapcount: %.1f fps\n", (double)frames / seconds);
        frames = 0;
        last = now;
    }
}
