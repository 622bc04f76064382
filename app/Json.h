// JSON written in ASCII only, so that every decoder reads a document alike
// whatever code page it assumes: every other character as a \u escape.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace app {

// How the texts of this system hold what is no valid text. JSON strings
// hold UTF-16 text, so such a part is written as a lone half of a UTF-16
// pair, a form no valid text takes:
// - kBytes (Linux, whose names are bytes): each byte that is not part of a
//   well-formed UTF-8 sequence is written as \udc80 to \udcff for the byte
//   0x80 to 0xff (a decoder's "surrogateescape" turns it back into the byte);
// - kUtf16 (Windows, whose names are UTF-16): a lone half kept in its 8-bit
//   form (ED A0 80 to ED BF BF) is written as that half, \ud800 to \udfff,
//   which is the name's own UTF-16; stray bytes, which no Windows name
//   holds, as with kBytes.
enum class NameForm { kBytes, kUtf16 };

// This system's form.
NameForm NameFormHere();

// A text as a JSON string, quotation marks included.
std::string JsonString(std::string_view text, NameForm form);

// Members in the order added; Text() is a document of its own.
class JsonObject {
 public:
  explicit JsonObject(NameForm form) : form_(form) {}

  JsonObject& AddText(std::string_view key, std::string_view text);
  JsonObject& AddNumber(std::string_view key, long long number);
  JsonObject& AddFlag(std::string_view key, bool value);
  JsonObject& AddTexts(std::string_view key, const std::vector<std::string>& texts);
  // A member whose value is already JSON: an object or an array.
  JsonObject& AddJson(std::string_view key, const std::string& json);

  std::string Text() const { return "{" + members_ + "}"; }

 private:
  JsonObject& Member(std::string_view key, const std::string& json);

  NameForm form_;
  std::string members_;
};

// An array of values that are already JSON.
std::string JsonArray(const std::vector<std::string>& elements);

}  // namespace app
