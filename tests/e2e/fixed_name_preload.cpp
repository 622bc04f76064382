// Loaded into the program by a test (LD_PRELOAD) to make its first temporary
// name known in advance: the process id reads as 4242 and the first random
// number as 0, so the name is "~mvc4242-0-1.tmp". Later numbers come from the
// system, as without this library.
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>

extern "C" pid_t getpid() noexcept {
  return 4242;
}

extern "C" ssize_t getrandom(void* buffer, size_t length, unsigned flags) {
  static bool first = true;
  if (first) {
    first = false;
    std::memset(buffer, 0, length);
    return static_cast<ssize_t>(length);
  }
  return ::syscall(SYS_getrandom, buffer, length, flags);
}
