/* The least any job must do on Linux to order a folder by last-write time:
 * read the folder with getdents64 and ask each entry's time with one fstatat
 * relative to the open folder, links followed as the job follows them.
 * Nothing is matched, stored or ordered; the oldest time is kept only so
 * that the compiler cannot drop the calls. scripts/bench builds it with
 * cc -O2 -pthread and times it beside the job.
 *
 * With THREADS, the same calls on THREADS threads, in bounded memory: the
 * folder is read into buffers of BUFFER bytes, at most 2 ahead of the one
 * whose names are being handed out, so that at most THREADS + 4 exist (in
 * practice 4 or 5: the threads mostly share the first). A thread that comes
 * for names while fewer than 2 wait and no one reads reads the next one,
 * outside the lock (the kernel serialises the reads of one open folder
 * anyway); the names of a buffer are handed out as index ranges, each thread
 * taking its share of what is left but at least CHUNK names (1 when each
 * stat is a round trip: then every thread should have one in flight). The
 * bound keeps the floor honest: a reader running ahead without one costs
 * memory by the folder's size, which no job may spend.
 *
 * Usage: bench-floor FOLDER [THREADS [CHUNK [BUFFER]]]
 *   prints the number of entries stat'ed; THREADS 1..256, CHUNK default 16,
 *   BUFFER default 131072 bytes (measured on tmpfs at 1M files: 64 KiB
 *   buffers take a quarter longer on 8 threads, 1 MiB ones gain little more
 *   and cost 8 times the memory) */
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

enum { kMostThreads = 256 };

struct buffer {
  char* bytes;
  uint32_t* names; /* offsets of the records */
  int count;
  int users; /* threads stat'ing names of it */
  struct buffer* next;
};

struct result {
  unsigned long count;
  int64_t oldest;
};

static int folder;
static int threads = 0, chunk = 16;
static size_t buffer_size = 131072;
/* Buffers read ahead of the one names are handed out from: with 2, the
 * reading never waits for the stats nor they for it (measured: 1 is slower
 * on 8 threads, 3 no faster). */
enum { kAhead = 2 };
static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t changed = PTHREAD_COND_INITIALIZER;
static struct buffer* free_buffers;
static struct buffer *ready, *ready_last; /* read, names left to hand out from the first */
static int cursor, ready_count, reading, ended, allocated;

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

static void release(struct buffer* buffer) {
  buffer->next = free_buffers;
  free_buffers = buffer;
  pthread_cond_broadcast(&changed);
}

/* Called with the lock held, returns with it held: one buffer read outside
 * it and queued, or the end noted. */
static void read_one(void) {
  struct buffer* buffer = free_buffers;
  if (buffer) {
    free_buffers = buffer->next;
  } else {
    /* A record is at least 24 bytes: the most names a buffer can hold. */
    buffer = calloc(1, sizeof *buffer);
    buffer->bytes = aligned_alloc(8, buffer_size);
    buffer->names = malloc(buffer_size / 24 * sizeof *buffer->names);
    ++allocated;
  }
  reading = 1;
  pthread_mutex_unlock(&lock);
  long got = syscall(SYS_getdents64, folder, buffer->bytes, buffer_size);
  if (got < 0) perror("getdents64");
  buffer->count = 0;
  for (long at = 0; at < got;) {
    const struct linux_dirent64* entry = (const struct linux_dirent64*)(buffer->bytes + at);
    if (!is_dot(entry->d_name)) buffer->names[buffer->count++] = (uint32_t)at;
    at += entry->d_reclen;
  }
  pthread_mutex_lock(&lock);
  reading = 0;
  if (got <= 0) ended = 1;
  if (buffer->count == 0) {
    release(buffer);
    return;
  }
  buffer->next = NULL;
  if (ready_last)
    ready_last->next = buffer;
  else
    ready = buffer;
  ready_last = buffer;
  ++ready_count;
  pthread_cond_broadcast(&changed);
}

/* Gives back what a thread stat'ed and hands it its next range: reads ahead
 * first if no one does and fewer than AHEAD buffers wait behind the first. */
static struct buffer* next_range(struct buffer* done, int* first, int* end) {
  pthread_mutex_lock(&lock);
  if (done && --done->users == 0 && (done != ready || cursor == done->count)) {
    if (done == ready) {
      ready = done->next;
      if (!ready) ready_last = NULL;
      --ready_count;
      cursor = 0;
    }
    release(done);
  }
  for (;;) {
    /* In use at most: one buffer being read, kAhead + 1 queued, one per
     * thread still stat'ing from a spent one. */
    const int may_allocate = allocated < threads + kAhead + 2;
    if (!reading && !ended && (free_buffers || may_allocate) && ready_count <= kAhead) {
      read_one();
      continue;
    }
    if (ready && cursor < ready->count) break;
    if (ready) { /* handed out; its last user frees it */
      struct buffer* spent = ready;
      ready = spent->next;
      if (!ready) ready_last = NULL;
      --ready_count;
      cursor = 0;
      if (spent->users == 0) release(spent);
      continue;
    }
    if (ended && !reading) {
      pthread_mutex_unlock(&lock);
      return NULL;
    }
    pthread_cond_wait(&changed, &lock);
  }
  struct buffer* buffer = ready;
  int share = (buffer->count - cursor + threads - 1) / threads;
  if (share < chunk) share = chunk;
  *first = cursor;
  cursor = cursor + share < buffer->count ? cursor + share : buffer->count;
  *end = cursor;
  ++buffer->users;
  pthread_mutex_unlock(&lock);
  return buffer;
}

static void* work(void* out) {
  struct result* result = out;
  struct buffer* buffer = NULL;
  int first, end;
  while ((buffer = next_range(buffer, &first, &end))) {
    for (int i = first; i < end; ++i) {
      const struct linux_dirent64* entry =
          (const struct linux_dirent64*)(buffer->bytes + buffer->names[i]);
      stat_one(entry->d_name, result);
    }
  }
  return NULL;
}

static int serial(struct result* result) {
  static char bytes[1 << 20] __attribute__((aligned(8)));
  for (;;) {
    long got = syscall(SYS_getdents64, folder, bytes, sizeof bytes);
    if (got < 0) {
      perror("getdents64");
      return 1;
    }
    if (got == 0) return 0;
    for (long at = 0; at < got;) {
      const struct linux_dirent64* entry = (const struct linux_dirent64*)(bytes + at);
      at += entry->d_reclen;
      if (!is_dot(entry->d_name)) stat_one(entry->d_name, result);
    }
  }
}

int main(int argc, char** argv) {
  if (argc < 2 || argc > 5) {
    fprintf(stderr, "usage: %s FOLDER [THREADS [CHUNK [BUFFER]]]\n", argv[0]);
    return 2;
  }
  if (argc > 2) threads = atoi(argv[2]);
  if (argc > 3) chunk = atoi(argv[3]);
  if (argc > 4) buffer_size = (size_t)atol(argv[4]);
  if (threads < 0 || threads > kMostThreads || chunk < 1 || buffer_size < 4096) {
    fprintf(stderr, "THREADS 0 to %d, CHUNK at least 1, BUFFER at least 4096\n", kMostThreads);
    return 2;
  }
  folder = open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) {
    perror(argv[1]);
    return 1;
  }
  struct result results[kMostThreads];
  for (int i = 0; i < kMostThreads; ++i) results[i] = (struct result){0, INT64_MAX};
  if (threads == 0) {
    if (serial(&results[0])) return 1;
  } else {
    pthread_t workers[kMostThreads];
    for (int i = 1; i < threads; ++i) pthread_create(&workers[i], NULL, work, &results[i]);
    work(&results[0]);
    for (int i = 1; i < threads; ++i) pthread_join(workers[i], NULL);
  }
  unsigned long count = 0;
  int64_t oldest = INT64_MAX;
  for (int i = 0; i < kMostThreads; ++i) {
    count += results[i].count;
    if (results[i].oldest < oldest) oldest = results[i].oldest;
  }
  printf("%lu entries, oldest %lld ms\n", count, (long long)oldest);
  return 0;
}
