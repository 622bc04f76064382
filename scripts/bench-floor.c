/* The least any job must do on Linux to order a folder by last-write time:
 * read the folder with getdents64 and ask each entry's time with one fstatat
 * relative to the open folder, links followed as the job follows them.
 * Nothing is matched, stored or ordered; the oldest time is kept only so
 * that the compiler cannot drop the calls. scripts/bench builds it with
 * cc -O2 and times it beside the job.
 *
 * Usage: bench-floor FOLDER    prints the number of entries it stat'ed */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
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

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  int folder = open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) {
    perror(argv[1]);
    return 1;
  }
  static char buffer[1 << 20] __attribute__((aligned(8)));
  unsigned long count = 0;
  int64_t oldest = INT64_MAX;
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
      const char* name = entry->d_name;
      if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
      struct stat status;
      if (fstatat(folder, name, &status, 0) != 0) continue;
      ++count;
      const int64_t ms = (int64_t)status.st_mtim.tv_sec * 1000 + status.st_mtim.tv_nsec / 1000000;
      if (ms < oldest) oldest = ms;
    }
  }
  printf("%lu entries, oldest %lld ms\n", count, (long long)oldest);
  return 0;
}
