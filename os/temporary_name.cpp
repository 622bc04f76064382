// The names of temporary files: the one place that knows their shape and the
// mask that lists them, for both backends and the job.
#include <atomic>
#include <cstdio>
#include <string>
#include <string_view>

#include "os/backend.h"
#include "os/os.h"

namespace os {
namespace {

// Takes a run of at least one character that `allowed` accepts from the front
// of text; false when there is none.
template <typename Allowed>
bool TakeRun(std::string_view& text, Allowed allowed) {
  std::size_t length = 0;
  while (length < text.size() && allowed(static_cast<unsigned char>(text[length]))) ++length;
  text.remove_prefix(length);
  return length > 0;
}

bool TakeLiteral(std::string_view& text, std::string_view literal) {
  if (!text.starts_with(literal)) return false;
  text.remove_prefix(literal.size());
  return true;
}

bool IsDecimal(unsigned char c) {
  return c >= '0' && c <= '9';
}
bool IsLowerHex(unsigned char c) {
  return IsDecimal(c) || (c >= 'a' && c <= 'f');
}

constexpr std::string_view kPrefix = "~mvc";
constexpr std::string_view kSuffix = ".tmp";

}  // namespace

std::string TemporaryName() {
  // Copies are staged on several threads at once.
  static std::atomic<unsigned long> counter = 0;
  char text[80];
  std::snprintf(text, sizeof text, "%lu-%llx-%lu", ProcessId(),
                static_cast<unsigned long long>(UnguessableNumber()), ++counter);
  return std::string(kPrefix) + text + std::string(kSuffix);
}

// Exactly the shape TemporaryName gives, so that a user's file that merely
// looks similar is never taken for a leftover.
bool IsTemporaryName(std::string_view name) {
  // Asked of every file of a listed folder, where almost every name fails at
  // its first byte: that one is looked at before any call.
  return name.starts_with(kPrefix.front()) && TakeLiteral(name, kPrefix) &&
         TakeRun(name, IsDecimal) && TakeLiteral(name, "-") && TakeRun(name, IsLowerHex) &&
         TakeLiteral(name, "-") && TakeRun(name, IsDecimal) && TakeLiteral(name, kSuffix) &&
         name.empty();
}

std::string TemporaryNameMask() {
  return std::string(kPrefix) + "*" + std::string(kSuffix);
}

}  // namespace os
