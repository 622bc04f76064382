// The reader: a well-formedness checking XML 1.0 parser over text already
// decoded to UTF-8 and checked for valid characters. It never recurses: open
// elements live on an explicit stack, so nesting depth costs heap, not stack.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "xml/Document.h"

namespace xml::detail {

class Reader {
 public:
  Reader(std::string_view text, Document& document) : text_(text), document_(document) {}
  void Run();

 private:
  // Cursor.
  bool AtEnd() const { return pos_ >= text_.size(); }
  char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }
  bool LookingAt(std::string_view s) const { return text_.substr(pos_).starts_with(s); }
  bool SkipSpace();
  void RequireSpace(const char* where);
  // Consumes s; otherwise fails with the reason and subject joined (built
  // only then: this runs for every tag).
  void Expect(std::string_view s, std::string_view reason, std::string_view subject = {},
              std::string_view reasonEnd = {});
  std::string_view ReadName(const char* what);
  std::string_view ReadQuoted(const char* what);
  // Up to the terminator (consumed), with line ends normalised; fails at the end of text.
  std::string ReadUntil(std::string_view terminator, const char* where);
  [[noreturn]] void Fail(const std::string& reason) const { FailAt(pos_, reason); }
  [[noreturn]] void FailAt(std::size_t pos, const std::string& reason) const;

  // Document structure (Reader.cpp).
  Node& Current() { return open_.empty() ? document_.TopLevel() : *open_.back(); }
  void ParseMarkup();
  void ParseStartTag();
  bool ParseAttributes(std::string_view element);
  void ParseAttributeValue();
  void ParseEndTag();
  void ParseText();
  void AppendReference(std::string& out);
  void AppendCharacterReference(std::string& out, std::size_t start);

  // Declarations, comments, processing instructions, CDATA (Markup.cpp).
  void ParseDeclaration();
  bool ReadPseudoAttribute(std::string_view& name, std::string_view& value);
  std::string ReadComment();
  std::string ReadProcessingInstruction(std::string& target);
  std::string ReadCData();
  void SkipDoctype();
  void SkipExternalId();
  void SkipInternalSubset();
  void SkipMarkupDeclaration();

  std::string_view text_;
  std::size_t pos_ = 0;
  Document& document_;
  std::vector<Node*> open_;
  bool rootSeen_ = false;
  bool doctypeSeen_ = false;
};

}  // namespace xml::detail
