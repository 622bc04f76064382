// A folder whose listing hangs, as a share gone offline makes it hang: a FUSE
// file system of one empty folder whose readdir sleeps.
//
//   stuck_folder MOUNTPOINT ENTERED SECONDS
//
// mounts itself on MOUNTPOINT and serves until unmounted or sent SIGTERM.
// Each readdir first creates the file ENTERED, so that a test knows the
// listing has begun, and then sleeps SECONDS before answering with an empty
// folder. SIGUSR1 ends every sleep at once, as a share that comes back: the
// kernel lets go of the mount only once the listings it passed on are
// answered, even those of a process that has ended.
#define FUSE_USE_VERSION 31

#include <errno.h>
#include <fcntl.h>
#include <fuse.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

static const char* entered;
static unsigned seconds;
static volatile sig_atomic_t released;

static void Release(int signal) {
  (void)signal;
  released = 1;
}

static int GetAttributes(const char* path, struct stat* attributes, struct fuse_file_info* file) {
  (void)file;
  if (strcmp(path, "/") != 0) return -ENOENT;
  memset(attributes, 0, sizeof *attributes);
  attributes->st_mode = S_IFDIR | 0755;
  attributes->st_nlink = 2;
  attributes->st_mtime = time(NULL);
  return 0;
}

static int ReadFolder(const char* path, void* buffer, fuse_fill_dir_t fill, off_t offset,
                      struct fuse_file_info* file, enum fuse_readdir_flags flags) {
  (void)offset;
  (void)file;
  (void)flags;
  if (strcmp(path, "/") != 0) return -ENOENT;
  int marker = open(entered, O_WRONLY | O_CREAT, 0644);
  if (marker >= 0) close(marker);
  for (unsigned tenths = 0; tenths < seconds * 10 && !released; ++tenths) usleep(100000);
  fill(buffer, ".", NULL, 0, 0);
  fill(buffer, "..", NULL, 0, 0);
  return 0;
}

static const struct fuse_operations kOperations = {
    .getattr = GetAttributes,
    .readdir = ReadFolder,
};

int main(int argc, char** argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: stuck_folder MOUNTPOINT ENTERED SECONDS\n");
    return 64;
  }
  entered = argv[2];
  seconds = (unsigned)strtoul(argv[3], NULL, 10);
  signal(SIGUSR1, Release);
  // In the foreground: the test owns the process. Each request on a thread
  // of its own, so that a second listing begins while the first one sleeps.
  char* fuseArguments[] = {argv[0], "-f", argv[1], NULL};
  return fuse_main(3, fuseArguments, &kOperations, NULL);
}
