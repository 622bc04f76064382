// One move-only owner for every operating-system resource (file descriptors,
// find handles, file handles, shell item lists, windows). The close policy
// names the invalid value and the call that releases the resource; CloseWith
// makes one from the call alone, for handles whose invalid value is null:
//
//   using UniqueFont = fw::UniqueResource<fw::CloseWith<HFONT, ::DeleteObject>>;
//   using UniqueFd = fw::UniqueResource<fw::CloseWith<int, ::close, fw::MinusOne<int>>>;
#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

namespace fw {

template <typename Handle>
constexpr Handle Null() {
  return Handle{};
}

// -1 as a number or as a pointer: CreateFile's and open's failure.
template <typename Handle>
Handle MinusOne() {
  if constexpr (std::is_pointer_v<Handle>) {
    return reinterpret_cast<Handle>(std::intptr_t{-1});
  } else {
    return static_cast<Handle>(-1);
  }
}

// The close policy of a handle released by one call, `close(handle)`, whose
// invalid value is `invalid()`.
template <typename HandleType, auto close, HandleType (*invalid)() = Null<HandleType>>
struct CloseWith {
  using Handle = HandleType;
  static Handle Invalid() { return invalid(); }
  static void Close(Handle handle) { close(handle); }
};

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
