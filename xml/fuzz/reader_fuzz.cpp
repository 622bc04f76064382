// Any bytes: the reader either builds a tree or raises ParseError with a
// well-formed message, never anything else. A tree it builds writes out and
// reads back to the same tree.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "framework/Utf8.h"
#include "xml/Characters.h"
#include "xml/Document.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void CheckMessage(const xml::ParseError& error) {
  Check(!error.Reason().empty());
  Check(error.Line() >= 1);
  const std::string message = error.Message();
  const std::string head = error.Reason() + "\r\nLine: " + std::to_string(error.Line()) + "\r\n";
  Check(message.starts_with(head));
  const std::string_view textStart = std::string_view(message).substr(head.size());
  Check(xml::detail::LeadingCharacters(textStart, 41) == textStart);  // valid UTF-8
  std::size_t characters = 0;
  for (std::size_t pos = 0; pos < textStart.size(); ++characters)
    pos += fw::DecodeUtf8(textStart, pos)->length;
  Check(characters <= 40);
}

// Every element's text, read the way the settings read it.
void ReadAllTexts(const xml::Node& top) {
  std::vector<const xml::Node*> pending{&top};
  while (!pending.empty()) {
    const xml::Node* node = pending.back();
    pending.pop_back();
    try {
      node->Text();
    } catch (const xml::NotSingleTextNodeError&) {
    }
    for (std::size_t i = 0; i < node->ChildCount(); ++i) pending.push_back(&node->Child(i));
  }
}

// The writer puts a CR that came from a character reference into the file
// as it is, and reading turns it into LF, as XML reads every line end.
std::string WithLfOnly(std::string text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i] == '\r' ? '\n' : text[i];
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  xml::Document document;
  try {
    document = xml::Document::Parse(bytes);
  } catch (const xml::ParseError& error) {
    CheckMessage(error);
    return 0;
  }
  ReadAllTexts(document.TopLevel());
  if (document.TopLevel().ChildCount() == 0) return 0;  // nothing to write back
  document.encoding = "UTF-8";
  const std::string written = document.Write();
  const std::string rewritten = xml::Document::Parse(written).Write();
  Check(WithLfOnly(rewritten) == WithLfOnly(written));
  return 0;
}
