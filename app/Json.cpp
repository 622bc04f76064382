#include "app/Json.h"

#include <cstdio>
#include <optional>

#include "framework/Utf8.h"
#include "os/facts.h"

namespace app {
namespace {

void AppendUnit(std::string& out, unsigned unit) {
  char escape[8];
  std::snprintf(escape, sizeof escape, "\\u%04x", unit);
  out += escape;
}

void AppendCodePoint(std::string& out, char32_t code) {
  if (code == '"' || code == '\\') {
    out += '\\';
    out += static_cast<char>(code);
  } else if (code >= 0x20 && code < 0x7f) {
    out += static_cast<char>(code);
  } else if (code < 0x10000) {
    AppendUnit(out, code);
  } else {
    const char32_t above = code - 0x10000;
    AppendUnit(out, 0xd800 + (above >> 10));
    AppendUnit(out, 0xdc00 + (above & 0x3ff));
  }
}

// A lone UTF-16 half in its 8-bit form: ED, then A0 to BF, then a
// continuation byte.
std::optional<unsigned> LoneHalfAt(std::string_view text, std::size_t at) {
  if (at + 3 > text.size()) return std::nullopt;
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  if (byte(0) != 0xed || byte(1) < 0xa0 || byte(1) > 0xbf || (byte(2) & 0xc0) != 0x80)
    return std::nullopt;
  return 0xd000u | ((byte(1) & 0x3fu) << 6) | (byte(2) & 0x3fu);
}

}  // namespace

NameForm NameFormHere() {
  return os::ThisSystem() == os::System::kWindows ? NameForm::kUtf16 : NameForm::kBytes;
}

std::string JsonString(std::string_view text, NameForm form) {
  std::string out = "\"";
  for (std::size_t at = 0; at < text.size();) {
    if (const std::optional<fw::Utf8Char> one = fw::DecodeUtf8(text, at)) {
      AppendCodePoint(out, one->codePoint);
      at += one->length;
    } else if (const std::optional<unsigned> half = LoneHalfAt(text, at);
               half && form == NameForm::kUtf16) {
      AppendUnit(out, *half);
      at += 3;
    } else {
      AppendUnit(out, 0xdc00 + static_cast<unsigned char>(text[at]));
      ++at;
    }
  }
  return out + "\"";
}

JsonObject& JsonObject::Member(std::string_view key, const std::string& json) {
  if (!members_.empty()) members_ += ',';
  members_ += JsonString(key, form_) + ':' + json;
  return *this;
}

JsonObject& JsonObject::AddText(std::string_view key, std::string_view text) {
  return Member(key, JsonString(text, form_));
}

JsonObject& JsonObject::AddNumber(std::string_view key, long long number) {
  return Member(key, std::to_string(number));
}

JsonObject& JsonObject::AddFlag(std::string_view key, bool value) {
  return Member(key, value ? "true" : "false");
}

JsonObject& JsonObject::AddTexts(std::string_view key, const std::vector<std::string>& texts) {
  std::vector<std::string> elements;
  for (const std::string& text : texts) elements.push_back(JsonString(text, form_));
  return Member(key, JsonArray(elements));
}

JsonObject& JsonObject::AddJson(std::string_view key, const std::string& json) {
  return Member(key, json);
}

std::string JsonArray(const std::vector<std::string>& elements) {
  std::string out = "[";
  for (const std::string& element : elements) out += (out.size() > 1 ? "," : "") + element;
  return out + "]";
}

}  // namespace app
