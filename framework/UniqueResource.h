// One move-only owner for every operating-system resource (file descriptors,
// find handles, file handles, shell item lists, windows). The close policy
// names the invalid value and the call that releases the resource.
//
//   struct FdPolicy {
//     using Handle = int;
//     static constexpr Handle Invalid() { return -1; }
//     static void Close(Handle fd) { ::close(fd); }
//   };
//   using UniqueFd = fw::UniqueResource<FdPolicy>;
#pragma once

#include <utility>

namespace fw {

template <typename Policy>
class UniqueResource {
 public:
  using Handle = typename Policy::Handle;

  UniqueResource() = default;
  explicit UniqueResource(Handle handle) : handle_(handle) {}
  ~UniqueResource() { Reset(); }

  UniqueResource(const UniqueResource&) = delete;
  UniqueResource& operator=(const UniqueResource&) = delete;
  UniqueResource(UniqueResource&& other) noexcept : handle_(other.Release()) {}
  UniqueResource& operator=(UniqueResource&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }

  Handle Get() const { return handle_; }
  bool IsValid() const { return handle_ != Policy::Invalid(); }
  explicit operator bool() const { return IsValid(); }

  Handle Release() { return std::exchange(handle_, Policy::Invalid()); }
  void Reset(Handle handle = Policy::Invalid()) {
    Handle old = std::exchange(handle_, handle);
    if (old != Policy::Invalid()) Policy::Close(old);
  }

 private:
  Handle handle_ = Policy::Invalid();
};

}  // namespace fw
