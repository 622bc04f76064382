// From a file's bytes to its characters: byte-order marks, the encoding the
// XML declaration names, and decoding single-byte encodings through the
// operating system.
#pragma once

#include <string>
#include <string_view>

namespace xml::detail {

// The characters as UTF-8 (not yet validated), without a byte-order mark.
struct DecodedText {
  bool wasConverted = false;
  std::string converted;         // when the bytes had to be converted
  std::string_view unconverted;  // otherwise: a view into the bytes
  std::string_view Text() const { return wasConverted ? std::string_view(converted) : unconverted; }
};

// Throws ParseError for UTF-16 or UTF-32 input, an encoding outside the
// supported set, and one the system cannot decode. UTF-8 bytes are passed
// through unchanged (a view into bytes); checking them is the
// reader's job.
DecodedText DecodeDocumentBytes(std::string_view bytes);

// EncName of XML 1.0: a letter, then letters, digits, '.', '_' or '-'.
bool IsEncodingName(std::string_view name);

// True for the names of UTF-8 an encoding declaration may use.
bool IsUtf8Name(std::string_view name);

}  // namespace xml::detail
