// What both backends share about the names of temporary files.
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

}  // namespace

// Exactly the shape TemporaryName gives, so that a user's file that merely
// looks similar is never taken for a leftover.
bool IsTemporaryName(std::string_view name) {
  return TakeLiteral(name, "~mvc") && TakeRun(name, IsDecimal) && TakeLiteral(name, "-") &&
         TakeRun(name, IsLowerHex) && TakeLiteral(name, "-") && TakeRun(name, IsDecimal) &&
         TakeLiteral(name, ".tmp") && name.empty();
}

}  // namespace os
