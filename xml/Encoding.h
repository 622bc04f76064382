// From a file's bytes to its characters: byte-order marks, the encoding the
// XML declaration names, and decoding single-byte encodings through the
// operating system.
#pragma once

#include <string>
#include <string_view>

namespace xml::detail {

// What the reader tells someone whose file, declaring no encoding of its
// own, turns out not to be UTF-8.
inline constexpr std::string_view kUndeclaredNotUtf8Advice =
    "a file in another encoding must name it in the XML declaration";

// The characters as UTF-8 (not yet validated), without a byte-order mark.
struct DecodedText {
  bool wasConverted = false;
  std::string converted;         // when the bytes had to be converted
  std::string_view unconverted;  // otherwise: a view into the bytes
  // What the reader tells someone whose file turns out not to be UTF-8.
  std::string notUtf8Advice{kUndeclaredNotUtf8Advice};
  std::string_view Text() const { return wasConverted ? std::string_view(converted) : unconverted; }
};

// UTF-16 with its byte-order mark is converted. A declared single-byte
// encoding the reader knows is decoded through the system; any other
// declared name leaves the bytes to be read as UTF-8, passed through
// unchanged (a view into bytes), as are undeclared ones; checking them is
// the reader's job. Throws ParseError for UTF-32, UTF-16 without its mark or
// with a broken surrogate pair, a UTF-8 mark before a single-byte
// declaration, and a single-byte encoding the system cannot decode.
DecodedText DecodeDocumentBytes(std::string_view bytes);

// EncName of XML 1.0: a letter, then letters, digits, '.', '_' or '-'.
bool IsEncodingName(std::string_view name);

// True for the names of UTF-8 an encoding declaration may use.
bool IsUtf8Name(std::string_view name);

}  // namespace xml::detail
