// The owner of a POSIX file descriptor, for the POSIX backend and the tests
// that work on real files beside it.
#pragma once

#include <unistd.h>

#include "framework/UniqueResource.h"

namespace os {

struct FdPolicy {
  using Handle = int;
  static constexpr Handle Invalid() { return -1; }
  static void Close(Handle fd) { ::close(fd); }
};
using UniqueFd = fw::UniqueResource<FdPolicy>;

}  // namespace os
