// Letter case of A-Z only, for names no locale may take part in (charset
// names) and for the ASCII fast path of letter case on POSIX. Texts under the
// user's locale go through the OS layer instead (os::LowerCase,
// os::CompareTextIgnoreCase).
#pragma once

#include <cstddef>
#include <string_view>

namespace fw {

// A-Z as a-z; every other code as it is.
constexpr char32_t AsciiLower(char32_t code) {
  return code >= 'A' && code <= 'Z' ? code + ('a' - 'A') : code;
}

// Equal texts apart from the letter case of A-Z.
constexpr bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(static_cast<unsigned char>(a[i])) !=
        AsciiLower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace fw
