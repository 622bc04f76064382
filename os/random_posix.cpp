// The system's random source on Linux, for names no other user can guess.
#include <sys/random.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

#include "framework/Exceptions.h"
#include "os/backend.h"

namespace os {

std::uint64_t UnguessableNumber() {
  std::uint64_t number = 0;
  auto* bytes = reinterpret_cast<unsigned char*>(&number);
  for (std::size_t got = 0; got < sizeof number;) {
    const ssize_t put = ::getrandom(bytes + got, sizeof number - got, 0);
    if (put < 0) {
      if (errno == EINTR) continue;
      throw fw::SystemError(std::strerror(errno));
    }
    got += static_cast<std::size_t>(put);
  }
  return number;
}

}  // namespace os
