// UTF-16 texts that need not be valid (Windows file names may hold half of
// a surrogate pair) in an 8-bit form that keeps every one of them: well-formed
// UTF-8 where the text is valid, and a lone half written as the three bytes
// the UTF-8 rule gives its number (ED A0 80 to ED BF BF), which no valid
// UTF-8 holds. A valid text so reads as plain UTF-8 everywhere, and each
// UTF-16 text has one form and comes back from it exactly.
#pragma once

#include <string>
#include <string_view>

namespace fw {

std::string Wtf8FromUtf16(std::u16string_view utf16);
// The same form appended to out, for a caller that converts many texts into
// one buffer it keeps.
void AppendWtf8(std::string& out, std::u16string_view utf16);

// The inverse for every text Wtf8FromUtf16 gives; a byte that is no part of
// such a text (a truncated or overlong sequence, a stray byte) becomes
// U+FFFD, as the system's own conversion makes it.
std::u16string Utf16FromWtf8(std::string_view wtf8);

}  // namespace fw
