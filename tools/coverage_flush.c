// Preloaded while coverage is measured. A switch of the lab ends by _exit or by the lab's SIGKILL, neither of which
// lets the counters be written, so _exit writes them first and a SIGKILL is preceded by a SIGUSR2 that writes them
// and ends the process.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

extern void __gcov_dump(void);

enum { kWaitSteps = 1000, kStepNanoseconds = 5000000 };

static void* AwaitTheEnd(void* unused) {
  (void)unused;
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGUSR2);
  int signal = 0;
  sigwait(&set, &signal);
  __gcov_dump();
  syscall(SYS_exit_group, 0);
  return NULL;
}

// Threads started later inherit the blocked signal, so only AwaitTheEnd takes it.
__attribute__((constructor)) static void Start(void) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGUSR2);
  pthread_sigmask(SIG_BLOCK, &set, NULL);
  pthread_t thread;
  if (pthread_create(&thread, NULL, AwaitTheEnd, NULL) == 0) pthread_detach(thread);
}

void _exit(int status) {
  __gcov_dump();
  syscall(SYS_exit_group, status);
  __builtin_unreachable();
}

static int HasEnded(pid_t pid) {
  char path[64];
  char text[512];
  snprintf(path, sizeof path, "/proc/%d/stat", pid);
  FILE* file = fopen(path, "r");
  if (file == NULL) return 1;
  const size_t size = fread(text, 1, sizeof text - 1, file);
  fclose(file);
  text[size] = '\0';
  const char* end = strrchr(text, ')');
  return end == NULL || end[1] == '\0' || end[2] == 'Z' || end[2] == 'X';
}

int kill(pid_t pid, int sig) {
  static int (*next)(pid_t, int);
  if (next == NULL) next = (int (*)(pid_t, int))dlsym(RTLD_NEXT, "kill");
  if (sig == SIGKILL && pid > 0 && next(pid, SIGUSR2) == 0) {
    const struct timespec step = {0, kStepNanoseconds};
    for (int i = 0; i < kWaitSteps && !HasEnded(pid); ++i) nanosleep(&step, NULL);
  }
  return next(pid, sig);
}
