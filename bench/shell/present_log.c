/* Measurement shim, preloaded into the real program by bench/shell/measure:
 * writes one CLOCK_MONOTONIC timestamp in microseconds per line to the file
 * named by PRESENT_LOG for every picture SDL hands to the window, whichever
 * path presents it (renderer, SDL's window surface or the program's own X
 * shared image, whose puts of one picture end with the one that asks for a
 * completion event). A frame that changed nothing hands nothing, so
 * WAKE_LOG, when set, names a file that takes a line for each of the main
 * thread's sleeps to a deadline (an absolute clock_nanosleep: the title
 * sleeps once a frame, play twice). With PRESENT_FIRST_PICTURE
 * set, it also writes the time of the first window-surface picture that is
 * not all black (the game's first frame, not the window's first fill) to the
 * file it names. It changes nothing else.
 *
 * The logs are written into a shared mapping of their files, so a line
 * costs the program no system call (a write and flush cost the main
 * thread about 9 us a line, several per cent of a frame); readers see the
 * lines at once and stop at the first NUL, where the unwritten rest of
 * the file begins. At exit a file is cut to its lines. */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

typedef struct SDL_Renderer SDL_Renderer;
typedef struct SDL_Window SDL_Window;
typedef struct SDL_Rect SDL_Rect;

/* A log: the file named by the environment variable, mapped on first use;
 * no mapping when the variable is not set or the file cannot be made. */
enum { kLogBytes = 4 << 20 };
typedef struct {
  const char* variable;
  int fd;
  char* lines;
  size_t used;
  int tried;
} Log;

static Log presents = {"PRESENT_LOG", -1, NULL, 0, 0}, wakes = {"WAKE_LOG", -1, NULL, 0, 0};

static Log* opened(Log* log) {
  if (!log->tried) {
    log->tried = 1;
    const char* path = getenv(log->variable);
    int fd = path ? open(path, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644) : -1;
    if (fd >= 0 && ftruncate(fd, kLogBytes) == 0) {
      void* lines = mmap(NULL, kLogBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
      if (lines != MAP_FAILED) {
        log->fd = fd;
        log->lines = lines;
        return log;
      }
    }
    if (fd >= 0) close(fd);
  }
  return log->lines ? log : NULL;
}

/* Appends the CLOCK_MONOTONIC time in microseconds as a line; a full log
 * takes no more. */
static void stamp_into(Log* log) {
  if (!log) return;
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  char line[24];
  int n = snprintf(line, sizeof line, "%lld\n", (long long)ts.tv_sec * 1000000 + ts.tv_nsec / 1000);
  if (n <= 0 || log->used + (size_t)n >= kLogBytes) return;
  memcpy(log->lines + log->used, line, (size_t)n);
  log->used += (size_t)n;
}

static void cut(Log* log) {
  if (log->lines && ftruncate(log->fd, (off_t)log->used) != 0) perror(log->variable);
}

__attribute__((destructor)) static void cut_logs(void) {
  cut(&presents);
  cut(&wakes);
}

static void stamp(void) { stamp_into(opened(&presents)); }

/* The time as the one line of a file of its own. */
static void stamp_file(const char* path) {
  FILE* f = fopen(path, "w");
  if (!f) return;
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  fprintf(f, "%lld\n", (long long)ts.tv_sec * 1000000 + ts.tv_nsec / 1000);
  fclose(f);
}

void SDL_RenderPresent(SDL_Renderer* renderer) {
  static void (*real)(SDL_Renderer*);
  if (!real) real = (void (*)(SDL_Renderer*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
  stamp();
  real(renderer);
}

/* The leading fields of SDL_Surface (SDL 2): flags, format, w, h, pitch, pixels. */
typedef struct {
  unsigned flags;
  void* format;
  int w, h, pitch;
  void* pixels;
} SurfaceHead;

static void first_picture(SDL_Window* window) {
  static int done;
  static SurfaceHead* (*get)(SDL_Window*);
  const char* path = getenv("PRESENT_FIRST_PICTURE");
  if (done || !path) return;
  if (!get) get = (SurfaceHead * (*)(SDL_Window*)) dlsym(RTLD_NEXT, "SDL_GetWindowSurface");
  SurfaceHead* s = get ? get(window) : NULL;
  if (!s || !s->pixels) return;
  for (int y = 0; y < s->h; ++y) {
    const unsigned char* row = (const unsigned char*)s->pixels + (long)y * s->pitch;
    for (int x = 0; x < s->pitch; ++x) {
      if (!row[x]) continue;
      stamp_file(path);
      done = 1;
      return;
    }
  }
}

/* Whether the caller is the process's main thread; asked of the kernel once
 * a thread, not at each sleep of the thread being measured. */
static int on_main_thread(void) {
  static __thread int known = -1;
  if (known < 0) known = gettid() == getpid();
  return known;
}

int clock_nanosleep(clockid_t clock, int flags, const struct timespec* request, struct timespec* remain) {
  static int (*real)(clockid_t, int, const struct timespec*, struct timespec*);
  if (!real) real = (int (*)(clockid_t, int, const struct timespec*, struct timespec*))dlsym(RTLD_NEXT, "clock_nanosleep");
  if (flags == TIMER_ABSTIME && on_main_thread()) stamp_into(opened(&wakes));
  return real(clock, flags, request, remain);
}

/* The first picture that is not all black, in a 32-bit image. */
static void first_image(const XImage* image, int w, int h) {
  static int done;
  const char* path = getenv("PRESENT_FIRST_PICTURE");
  if (done || !path || !image->data) return;
  for (int y = 0; y < h; ++y) {
    const unsigned char* row = (const unsigned char*)image->data + (long)y * image->bytes_per_line;
    for (int x = 0; x < 4 * w; ++x) {
      if (x % 4 == 3 || !row[x]) continue;
      stamp_file(path);
      done = 1;
      return;
    }
  }
}

Bool XShmPutImage(Display* display, Drawable d, GC gc, XImage* image, int src_x, int src_y, int dst_x, int dst_y,
                  unsigned int w, unsigned int h, Bool send_event) {
  static Bool (*real)(Display*, Drawable, GC, XImage*, int, int, int, int, unsigned, unsigned, Bool);
  if (!real)
    real = (Bool (*)(Display*, Drawable, GC, XImage*, int, int, int, int, unsigned, unsigned, Bool))dlsym(
        RTLD_NEXT, "XShmPutImage");
  if (send_event) {
    stamp();
    first_image(image, image->width, image->height);
  }
  return real(display, d, gc, image, src_x, src_y, dst_x, dst_y, w, h, send_event);
}

int SDL_UpdateWindowSurface(SDL_Window* window) {
  static int (*real)(SDL_Window*);
  if (!real) real = (int (*)(SDL_Window*))dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface");
  stamp();
  first_picture(window);
  return real(window);
}

int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int count) {
  static int (*real)(SDL_Window*, const SDL_Rect*, int);
  if (!real) real = (int (*)(SDL_Window*, const SDL_Rect*, int))dlsym(RTLD_NEXT, "SDL_UpdateWindowSurfaceRects");
  stamp();
  first_picture(window);
  return real(window, rects, count);
}
