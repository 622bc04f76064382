/* A user-space folder for the benchmark in which every request waits a
 * fixed time before it is answered, as a file system across a network does
 * (sshfs and its kin): FILES empty files named as scripts/bench names them,
 * with distinct last-write times in an order unrelated to their names. The
 * kernel is told to keep nothing (entries and attributes time out at once),
 * so every stat is a round trip, and the daemon answers up to 256 requests
 * at once, so that the requests a lister keeps in flight are what counts.
 *
 * Usage: bench-fuse MOUNTPOINT FILES DELAY_US [LOG]
 *   mounts and serves in the foreground until unmounted (fusermount3 -u);
 *   with LOG, writes a line for each request there as it comes (its time in
 *   microseconds since the mount, the operation and the path), to count the
 *   requests of a run by operation and by phase. Other users may read the
 *   folder too (allow_other), so that a job run as one is measured alike.
 * scripts/bench builds it with cc -O2 and the flags of pkg-config fuse3. */
#define FUSE_USE_VERSION 35
#define _GNU_SOURCE
#include <errno.h>
#include <fuse.h>
#include <pthread.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <time.h>

static unsigned long files;
static long delay_ns;
static const int64_t kBaseSeconds = 1600000000;
static FILE* request_log;
static pthread_mutex_t log_lock = PTHREAD_MUTEX_INITIALIZER;
static struct timespec mounted_at;

static void log_request(const char* operation, const char* path) {
  if (!request_log) return;
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  const long long us = (now.tv_sec - mounted_at.tv_sec) * 1000000LL +
                       (now.tv_nsec - mounted_at.tv_nsec) / 1000;
  pthread_mutex_lock(&log_lock);
  fprintf(request_log, "%lld %s %s\n", us, operation, path);
  pthread_mutex_unlock(&log_lock);
}

static void wait_round_trip(void) {
  struct timespec until;
  clock_gettime(CLOCK_MONOTONIC, &until);
  until.tv_nsec += delay_ns;
  until.tv_sec += until.tv_nsec / 1000000000;
  until.tv_nsec %= 1000000000;
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, NULL) == EINTR) {
  }
}

/* The index of "/export-NNNNNNN.txt", or -1. */
static long index_of(const char* path) {
  unsigned long index;
  int end = 0;
  if (sscanf(path, "/export-%7lu.txt%n", &index, &end) != 1 || path[end] != 0) return -1;
  return index < files ? (long)index : -1;
}

/* Distinct milliseconds, shuffled: a prime step through 0..files-1. */
static void fill_file(long index, struct stat* status) {
  const uint64_t rank = ((uint64_t)index * 1000003u) % files;
  memset(status, 0, sizeof *status);
  status->st_mode = S_IFREG | 0644;
  status->st_nlink = 1;
  status->st_mtim.tv_sec = kBaseSeconds + (time_t)(rank / 1000);
  status->st_mtim.tv_nsec = (long)(rank % 1000) * 1000000;
  status->st_atim = status->st_ctim = status->st_mtim;
}

static void* init(struct fuse_conn_info* connection, struct fuse_config* config) {
  (void)connection;
  config->entry_timeout = 0;
  config->attr_timeout = 0;
  config->negative_timeout = 0;
  config->use_ino = 0;
  return NULL;
}

static int get_attributes(const char* path, struct stat* status, struct fuse_file_info* file) {
  (void)file;
  log_request("getattr", path);
  wait_round_trip();
  if (strcmp(path, "/") == 0) {
    memset(status, 0, sizeof *status);
    status->st_mode = S_IFDIR | 0755;
    status->st_nlink = 2;
    return 0;
  }
  const long index = index_of(path);
  if (index < 0) return -ENOENT;
  fill_file(index, status);
  return 0;
}

/* Names from offset on, as many as the kernel's buffer takes: each read of
 * the folder is a round trip of its own. */
static int read_folder(const char* path, void* buffer, fuse_fill_dir_t fill, off_t offset,
                       struct fuse_file_info* file, enum fuse_readdir_flags flags) {
  (void)file;
  (void)flags;
  log_request("readdir", path);
  if (strcmp(path, "/") != 0) return -ENOENT;
  wait_round_trip();
  for (unsigned long at = (unsigned long)offset; at < files + 2; ++at) {
    char name[32];
    if (at < 2) {
      strcpy(name, at == 0 ? "." : "..");
    } else {
      snprintf(name, sizeof name, "export-%07lu.txt", at - 2);
    }
    if (fill(buffer, name, NULL, (off_t)at + 1, 0)) break;
  }
  return 0;
}

static int open_file(const char* path, struct fuse_file_info* file) {
  log_request("open", path);
  wait_round_trip();
  if (index_of(path) < 0) return -ENOENT;
  return (file->flags & O_ACCMODE) == O_RDONLY ? 0 : -EACCES;
}

static int read_file(const char* path, char* buffer, size_t size, off_t offset,
                     struct fuse_file_info* file) {
  (void)path;
  (void)buffer;
  (void)size;
  (void)offset;
  (void)file;
  log_request("read", path);
  wait_round_trip();
  return 0;
}

/* Requests a daemon without these would also get, answered at once as
 * before: counted only. No extended attributes, as before (the kernel then
 * asks no more). */
static int get_extended(const char* path, const char* name, char* value, size_t size) {
  (void)name;
  (void)value;
  (void)size;
  log_request("getxattr", path);
  return -ENOSYS;
}

static int open_folder(const char* path, struct fuse_file_info* file) {
  (void)file;
  log_request("opendir", path);
  return 0;
}

static int release_file(const char* path, struct fuse_file_info* file) {
  (void)file;
  log_request("release", path);
  return 0;
}

static void end(void* data) {
  (void)data;
  if (request_log) fclose(request_log);
}

static const struct fuse_operations kOperations = {
    .init = init,
    .getattr = get_attributes,
    .readdir = read_folder,
    .open = open_file,
    .read = read_file,
    .getxattr = get_extended,
    .opendir = open_folder,
    .release = release_file,
    .destroy = end,
};

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    fprintf(stderr, "usage: %s MOUNTPOINT FILES DELAY_US [LOG]\n", argv[0]);
    return 2;
  }
  files = strtoul(argv[2], NULL, 10);
  delay_ns = strtol(argv[3], NULL, 10) * 1000;
  if (files == 0 || files > 9999999 || delay_ns < 0 || delay_ns >= 1000000000) {
    fprintf(stderr, "FILES 1 to 9999999, DELAY_US 0 to 999999\n");
    return 2;
  }
  if (argc == 5 && !(request_log = fopen(argv[4], "w"))) {
    perror(argv[4]);
    return 2;
  }
  if (request_log) setvbuf(request_log, NULL, _IOLBF, 0);
  clock_gettime(CLOCK_MONOTONIC, &mounted_at);
  /* The default slack of 50 us would be a quarter of a 200 us round trip. */
  prctl(PR_SET_TIMERSLACK, 1UL);
  char* fuse_argv[] = {argv[0], "-f", "-o", "max_threads=256,max_idle_threads=256,ro,allow_other",
                       argv[1], NULL};
  return fuse_main(5, fuse_argv, &kOperations, NULL);
}
