/* The least any job must do on Linux to order a folder by last-write time:
 * read the folder with getdents64 and ask each entry's time with one fstatat
 * relative to the open folder, links followed as the job follows them.
 * Nothing is matched, stored or ordered; the oldest time is kept only so
 * that the compiler cannot drop the calls. scripts/bench builds it with
 * cc -O2 -pthread and times it beside the job.
 *
 * With THREADS, the same calls spread as the job can spread them: this one
 * thread reads the folder and hands names in batches of 256 to THREADS
 * threads that call fstatat, through a ring of 2 batches per thread.
 *
 * Usage: bench-floor FOLDER [THREADS]    prints the number of entries stat'ed */
#define _GNU_SOURCE
#include <fcntl.h>
#include <pthread.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

struct linux_dirent64 {
  uint64_t d_ino;
  int64_t d_off;
  unsigned short d_reclen;
  unsigned char d_type;
  char d_name[];
};

enum { kBatchNames = 256, kMostThreads = 64 };

struct batch {
  int count;
  char names[kBatchNames][256];
};

static int folder;
static struct batch* ring;
static int ring_size, head, tail, filled, done;
static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t not_empty = PTHREAD_COND_INITIALIZER;
static pthread_cond_t not_full = PTHREAD_COND_INITIALIZER;

struct result {
  unsigned long count;
  int64_t oldest;
};

static int is_dot(const char* name) {
  return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

static void stat_one(const char* name, struct result* result) {
  struct stat status;
  if (fstatat(folder, name, &status, 0) != 0) return;
  ++result->count;
  const int64_t ms = (int64_t)status.st_mtim.tv_sec * 1000 + status.st_mtim.tv_nsec / 1000000;
  if (ms < result->oldest) result->oldest = ms;
}

/* Workers take a batch, stat its names outside the lock, give it back. */
static void* work(void* out) {
  struct result* result = out;
  struct batch local;
  for (;;) {
    pthread_mutex_lock(&lock);
    while (filled == 0 && !done) pthread_cond_wait(&not_empty, &lock);
    if (filled == 0) {
      pthread_mutex_unlock(&lock);
      return NULL;
    }
    local.count = ring[tail].count;
    for (int i = 0; i < local.count; ++i) strcpy(local.names[i], ring[tail].names[i]);
    tail = (tail + 1) % ring_size;
    --filled;
    pthread_cond_signal(&not_full);
    pthread_mutex_unlock(&lock);
    for (int i = 0; i < local.count; ++i) stat_one(local.names[i], result);
  }
}

static struct batch* reserve(void) {
  pthread_mutex_lock(&lock);
  while (filled == ring_size) pthread_cond_wait(&not_full, &lock);
  pthread_mutex_unlock(&lock);
  return &ring[head];
}

static void hand_on(void) {
  pthread_mutex_lock(&lock);
  head = (head + 1) % ring_size;
  ++filled;
  pthread_cond_signal(&not_empty);
  pthread_mutex_unlock(&lock);
}

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    fprintf(stderr, "usage: %s FOLDER [THREADS]\n", argv[0]);
    return 2;
  }
  const int threads = argc == 3 ? atoi(argv[2]) : 0;
  if (threads < 0 || threads > kMostThreads) {
    fprintf(stderr, "THREADS: 0 to %d\n", kMostThreads);
    return 2;
  }
  folder = open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) {
    perror(argv[1]);
    return 1;
  }
  pthread_t workers[kMostThreads];
  struct result results[kMostThreads + 1];
  for (int i = 0; i <= threads; ++i) results[i] = (struct result){0, INT64_MAX};
  if (threads > 0) {
    ring_size = 2 * threads;
    ring = malloc(sizeof *ring * ring_size);
    for (int i = 0; i < threads; ++i) pthread_create(&workers[i], NULL, work, &results[i + 1]);
  }
  static char buffer[1 << 20] __attribute__((aligned(8)));
  struct batch* current = threads > 0 ? reserve() : NULL;
  if (current) current->count = 0;
  for (;;) {
    long got = syscall(SYS_getdents64, folder, buffer, sizeof buffer);
    if (got < 0) {
      perror("getdents64");
      return 1;
    }
    if (got == 0) break;
    for (long at = 0; at < got;) {
      const struct linux_dirent64* entry = (const struct linux_dirent64*)(buffer + at);
      at += entry->d_reclen;
      if (is_dot(entry->d_name)) continue;
      if (!current) {
        stat_one(entry->d_name, &results[0]);
        continue;
      }
      strcpy(current->names[current->count++], entry->d_name);
      if (current->count == kBatchNames) {
        hand_on();
        current = reserve();
        current->count = 0;
      }
    }
  }
  if (current && current->count > 0) hand_on();
  pthread_mutex_lock(&lock);
  done = 1;
  pthread_cond_broadcast(&not_empty);
  pthread_mutex_unlock(&lock);
  unsigned long count = 0;
  int64_t oldest = INT64_MAX;
  for (int i = 0; i <= threads; ++i) {
    if (i > 0) pthread_join(workers[i - 1], NULL);
    count += results[i].count;
    if (results[i].oldest < oldest) oldest = results[i].oldest;
  }
  printf("%lu entries, oldest %lld ms\n", count, (long long)oldest);
  return 0;
}
