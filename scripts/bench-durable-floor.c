/* The least 45 durable replacing copies of empty files cost on this disk,
 * for scripts/bench: on N threads, a private temporary file beside each
 * target, created, locked, given its mode and time and synced (each synced
 * as soon as it is written, or, with "together", all written first and then
 * all synced); then, in the order of the names, each renamed over its
 * target; then one sync of the folder. Prints the milliseconds that took,
 * nothing else: no program start, no listing, no plan.
 *
 * Usage: bench-durable-floor FOLDER THREADS [together]
 * (replaces every file of FOLDER) */
#define _GNU_SOURCE
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

enum { kMostFiles = 4096 };

static const char* folder;
static char* names[kMostFiles];
static int fds[kMostFiles];
static int count;
static int together;
static atomic_int next_index;
static void (*each)(int);

static void fail(const char* what) {
  perror(what);
  exit(1);
}

static void temporary_path(char* path, size_t size, int index) {
  snprintf(path, size, "%s/~floor-%d.tmp", folder, index);
}

static void sync_one(int index) {
  if (fsync(fds[index]) != 0) fail("fsync");
}

static void stage(int index) {
  char path[4096];
  temporary_path(path, sizeof path, index);
  int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) fail("open");
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) fail("flock");
  if (fchmod(fd, 0644) != 0) fail("fchmod");
  const struct timespec times[2] = {{1600000000, 0}, {1600000000, 0}};
  if (futimens(fd, times) != 0) fail("futimens");
  fds[index] = fd;
  if (!together) sync_one(index);
}

static void* work(void* unused) {
  (void)unused;
  for (int index; (index = atomic_fetch_add(&next_index, 1)) < count;) each(index);
  return NULL;
}

static void on_threads(int threads, void (*what)(int)) {
  pthread_t workers[64];
  each = what;
  atomic_store(&next_index, 0);
  for (int i = 0; i < threads; ++i) {
    if (pthread_create(&workers[i], NULL, work, NULL) != 0) fail("pthread_create");
  }
  for (int i = 0; i < threads; ++i) pthread_join(workers[i], NULL);
}

static int by_name(const void* a, const void* b) {
  return strcmp(*(char* const*)a, *(char* const*)b);
}

static void list_targets(void) {
  DIR* dir = opendir(folder);
  if (!dir) fail("opendir");
  for (struct dirent* entry; (entry = readdir(dir)) != NULL;) {
    if (entry->d_name[0] == '.' || entry->d_name[0] == '~') continue;
    if (count == kMostFiles) fail("too many files");
    names[count++] = strdup(entry->d_name);
  }
  closedir(dir);
  qsort(names, (size_t)count, sizeof names[0], by_name);
}

static double now_ms(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (double)now.tv_sec * 1e3 + (double)now.tv_nsec / 1e6;
}

int main(int argc, char** argv) {
  if (argc != 3 && !(argc == 4 && strcmp(argv[3], "together") == 0)) {
    fprintf(stderr, "usage: %s FOLDER THREADS [together]\n", argv[0]);
    return 2;
  }
  folder = argv[1];
  together = argc == 4;
  int threads = atoi(argv[2]);
  if (threads < 1 || threads > 64) fail("threads");
  list_targets();
  const double started = now_ms();
  on_threads(threads, stage);
  if (together) on_threads(threads, sync_one);
  for (int index = 0; index < count; ++index) {
    char from[4096], to[4096];
    temporary_path(from, sizeof from, index);
    snprintf(to, sizeof to, "%s/%s", folder, names[index]);
    if (rename(from, to) != 0) fail("rename");
    close(fds[index]);
  }
  int dir = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0 || fsync(dir) != 0) fail("fsync folder");
  close(dir);
  printf("%.3f\n", now_ms() - started);
  return 0;
}
