// UTF-8 decoding and encoding, written once for the XML reader and writer and
// for the POSIX backend's texts and file names.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace fw {

// A code point read from UTF-8 and the number of bytes it took.
struct Utf8Char {
  char32_t codePoint;
  std::size_t length;
};

// The UTF-8 sequence at text[pos] (pos inside text), or nothing when the bytes
// there are not well-formed UTF-8: overlong forms, surrogates, values above
// U+10FFFF and sequences cut short included.
std::optional<Utf8Char> DecodeUtf8(std::string_view text, std::size_t pos);

// A code point as the messages name it: "U+" and at least four upper-case
// hexadecimal digits ("U+00E9", "U+1F600").
std::string CodePointText(char32_t codePoint);

// Appends a code point up to U+10FFFF in UTF-8.
void AppendUtf8(std::string& out, char32_t codePoint);

// File names and other texts from the system need not be UTF-8. Read with
// DecodeUtf8OrByte, a byte that does not start a well-formed sequence becomes
// a code of its own, kStrayByteBase + byte, so that it survives lower-casing
// unchanged and still compares consistently; AppendUtf8OrByte writes such a
// code back as that byte. (The code points from U+10FF00 up share these codes.)
constexpr char32_t kStrayByteBase = 0x10'FF00;

// Decodes the character or stray byte at text[pos] and advances pos past it.
char32_t DecodeUtf8OrByte(std::string_view text, std::size_t& pos);
void AppendUtf8OrByte(std::string& out, char32_t code);

}  // namespace fw
