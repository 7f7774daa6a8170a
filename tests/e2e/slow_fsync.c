/* Slow storage for the end-to-end tests: loaded with LD_PRELOAD, it makes
 * every fsync() of the process take ZORV_SLOW_FSYNC_MS milliseconds more
 * (100 when unset), as on a slow disk, so that a test can see what happens
 * while the program is still saving its state at exit. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdlib.h>
#include <time.h>

int fsync(int fd) {
  static int (*real_fsync)(int) = 0;
  if (!real_fsync) real_fsync = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
  const char* text = getenv("ZORV_SLOW_FSYNC_MS");
  long ms = text ? atol(text) : 100;
  struct timespec delay = {ms / 1000, (ms % 1000) * 1000000L};
  while (nanosleep(&delay, &delay) != 0 && errno == EINTR) {
  }
  return real_fsync(fd);
}
