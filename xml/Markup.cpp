// The reader's handling of everything between '<!' or '<?' and '>': the XML
// declaration, comments, processing instructions, CDATA sections and the
// DOCTYPE, which is checked for its shape and then skipped.
#include <string>

#include "xml/Characters.h"
#include "xml/Encoding.h"
#include "xml/Reader.h"

namespace xml::detail {

namespace {

// Reduces each line end to one LF and copies everything else, so "a", CR LF, "b" comes out as
// three characters. The result is never longer than raw, so one reserve is enough.
std::string WithLfLineEnds(std::string_view raw) {
  std::string out;
  out.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (const std::size_t end = LineEndLength(raw, i)) {
      out += '\n';
      // The loop's own ++i steps over one character, so only the rest of the line end is added
      // here: 1 for CR LF, 0 otherwise.
      i += end - 1;
    } else {
      out += raw[i];
    }
  }
  return out;
}

bool IsAsciiDigit(char c) {
  return c >= '0' && c <= '9';
}

// Accepts "1." followed by at least one digit, such as "1.0" or "1.10". The size test is needed
// because a bare "1." would leave the loop nothing to refuse.
bool IsVersionNumber(std::string_view value) {
  if (!value.starts_with("1.") || value.size() == 2) return false;
  for (char c : value.substr(2)) {
    if (!IsAsciiDigit(c)) return false;
  }
  return true;
}

// Setting bit 0x20 lowers an ASCII capital: 'X' (0x58) becomes 'x' (0x78).
bool IsXmlIgnoringCase(std::string_view name) {
  return name.size() == 3 && (name[0] | 0x20) == 'x' && (name[1] | 0x20) == 'm' &&
         (name[2] | 0x20) == 'l';
}

}  // namespace

// Expects pos_ just past the opening markup and leaves it just past the terminator, which is not
// part of the returned value.
std::string Reader::ReadUntil(std::string_view terminator, const char* where) {
  const std::size_t end = text_.find(terminator, pos_);
  if (end == std::string_view::npos) {
    pos_ = text_.size();
    Fail(std::string("Unexpected end of file inside ") + where);
  }
  std::string value = WithLfLineEnds(text_.substr(pos_, end - pos_));
  pos_ = end + terminator.size();
  return value;
}

// The order of the pseudo-attributes is enforced by reading one ahead: a name that does not match
// the current step stays in name and value for the next one. With encoding after standalone,
// encoding is still unclaimed at the end and is reported as unexpected.
void Reader::ParseDeclaration() {
  pos_ += 5;  // "<?xml"
  std::string_view name;
  std::string_view value;
  bool more = ReadPseudoAttribute(name, value);
  if (!more || name != "version") Fail("The XML declaration must begin with version=\"1.0\"");
  if (!IsVersionNumber(value)) Fail("Unsupported XML version \"" + std::string(value) + "\"");
  document_.version = value;
  more = ReadPseudoAttribute(name, value);
  if (more && name == "encoding") {
    if (!IsEncodingName(value)) Fail("Invalid encoding name \"" + std::string(value) + "\"");
    // The name is kept as declared, even where the bytes were decoded as something else: "utf8"
    // stays "utf8" although the text was read as UTF-8.
    document_.encoding = value;
    more = ReadPseudoAttribute(name, value);
  }
  if (more && name == "standalone") {
    if (value != "yes" && value != "no") Fail("standalone must be \"yes\" or \"no\"");
    more = ReadPseudoAttribute(name, value);
  }
  if (more) {
    Fail("Unexpected " + std::string(name) +
         " in the XML declaration (only version, encoding and standalone, in this order)");
  }
  // ReadPseudoAttribute returns false at "?>" without consuming it, so it is stepped over here.
  pos_ += 2;  // "?>"
}

// One name="value" of the XML declaration; false at its closing "?>".
bool Reader::ReadPseudoAttribute(std::string_view& name, std::string_view& value) {
  // Whitespace is optional before "?>" but required before a name, so the result is kept until the
  // closing has been ruled out.
  const bool spaced = SkipSpace();
  if (LookingAt("?>")) return false;
  if (AtEnd()) Fail("Unexpected end of file inside the XML declaration");
  if (!spaced) Fail("Expected whitespace or '?>' in the XML declaration");
  name = ReadName("a name or '?>' in the XML declaration");
  SkipSpace();
  Expect("=", "Expected '=' after ", name, " in the XML declaration");
  SkipSpace();
  value = ReadQuoted("a quoted value in the XML declaration");
  return true;
}

// Searches for "--" rather than "-->", because XML forbids two hyphens inside a comment. "<!-- a
// -- b -->" fails at the inner pair, and a comment ending in "--->" fails too.
std::string Reader::ReadComment() {
  pos_ += 4;  // "<!--"
  const std::size_t end = text_.find("--", pos_);
  if (end == std::string_view::npos) {
    pos_ = text_.size();
    Fail("Unexpected end of file inside a comment");
  }
  if (!text_.substr(end + 2).starts_with(">")) FailAt(end, "'--' is not allowed inside a comment");
  std::string value = WithLfLineEnds(text_.substr(pos_, end - pos_));
  pos_ = end + 3;
  return value;
}

// Returns the data and puts the name into target. Whitespace between the two is dropped but
// whitespace before "?>" is kept: "<?a  b ?>" gives target "a" and data "b ".
std::string Reader::ReadProcessingInstruction(std::string& target) {
  const std::size_t start = pos_;
  pos_ += 2;  // "<?"
  const std::string_view name = ReadName("a processing-instruction target after '<?'");
  // Only the exact three letters are reserved, so a target such as xml-stylesheet passes.
  if (IsXmlIgnoringCase(name)) {
    FailAt(start, name == "xml"
                      ? "The XML declaration is only allowed at the very start of the file"
                      : "The processing-instruction target " + std::string(name) + " is reserved");
  }
  target.assign(name);
  if (LookingAt("?>")) {
    pos_ += 2;
    return {};
  }
  RequireSpace("or '?>' after the processing-instruction target");
  return ReadUntil("?>", "a processing instruction");
}

// Nothing inside is interpreted, so '&' and '<' stay as they are; the first "]]>" ends the
// section.
std::string Reader::ReadCData() {
  pos_ += 9;  // "<![CDATA["
  return ReadUntil("]]>", "a CDATA section");
}

// The document type is not used, only checked for its shape and skipped.
void Reader::SkipDoctype() {
  pos_ += 9;  // "<!DOCTYPE"
  RequireSpace("after <!DOCTYPE");
  ReadName("the document type name after <!DOCTYPE");
  SkipSpace();
  if (LookingAt("SYSTEM") || LookingAt("PUBLIC")) SkipExternalId();
  SkipSpace();
  if (Peek() == '[') {
    ++pos_;
    SkipInternalSubset();
    SkipSpace();
  }
  Expect(">", "Expected '>' to end the DOCTYPE");
}

void Reader::SkipExternalId() {
  const bool isPublic = LookingAt("PUBLIC");
  // SYSTEM and PUBLIC are both six characters long.
  pos_ += 6;
  RequireSpace(isPublic ? "after PUBLIC" : "after SYSTEM");
  if (isPublic) {
    ReadQuoted("a quoted public identifier");
    RequireSpace("between the public and the system identifier");
  }
  ReadQuoted("a quoted system identifier");
}

// Starts after '[' and returns only once ']' has been consumed; anything else either moves pos_ on
// or fails. Parameter-entity references are checked for their form and never expanded.
void Reader::SkipInternalSubset() {
  for (;;) {
    SkipSpace();
    if (AtEnd()) Fail("Unexpected end of file inside the DOCTYPE");
    if (Peek() == ']') {
      ++pos_;
      return;
    }
    // "<!--" must be tested before "<!", which is a prefix of it. The comment's text is dropped,
    // but ReadComment still applies its checks.
    if (LookingAt("<!--")) {
      ReadComment();
    } else if (LookingAt("<?")) {
      std::string target;
      ReadProcessingInstruction(target);
    } else if (LookingAt("<!")) {
      SkipMarkupDeclaration();
    } else if (Peek() == '%') {
      ++pos_;
      ReadName("a parameter-entity name after '%'");
      Expect(";", "Expected ';' after the parameter-entity reference");
    } else {
      Fail("Unexpected character in the DOCTYPE's internal subset");
    }
  }
}

// <!ELEMENT ...>, <!ATTLIST ...>, <!ENTITY ...> or <!NOTATION ...>: skipped
// up to its '>', stepping over quoted literals, which may hold a '>'.
void Reader::SkipMarkupDeclaration() {
  pos_ += 2;  // "<!"
  const std::size_t keywordStart = pos_;
  const std::string_view keyword = ReadName("a declaration keyword after '<!'");
  if (keyword != "ELEMENT" && keyword != "ATTLIST" && keyword != "ENTITY" && keyword != "NOTATION")
    FailAt(keywordStart, "Unknown declaration <!" + std::string(keyword) + " in the DOCTYPE");
  for (;;) {
    if (AtEnd()) Fail("Unexpected end of file inside a declaration in the DOCTYPE");
    const char c = text_[pos_];
    if (c == '>') break;
    // In <!ENTITY a "x>y"> the first '>' belongs to the literal. ReadQuoted moves pos_ past the
    // closing quote, so only the other branch advances it.
    if (c == '"' || c == '\'') {
      ReadQuoted("a quoted literal");
    } else {
      ++pos_;
    }
  }
  ++pos_;
}

}  // namespace xml::detail
