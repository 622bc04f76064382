/*
 * Turns a file's bytes into a Document tree: the bytes are decoded to UTF-8, the whole text is
 * checked for forbidden characters, and one forward pass then builds the nodes. The parsing
 * methods share the position pos_; each starts where the last one stopped and steps over what it
 * has recognised. The stack open_ holds the elements whose end tag is still to come: start tags
 * push, end tags pop, and new nodes are appended to Current(). A broken rule throws ParseError, so
 * a caller gets a complete tree or none.
 */
#include "xml/Reader.h"

#include <algorithm>
#include <utility>

#include "framework/Utf8.h"
#include "xml/Characters.h"
#include "xml/Encoding.h"

namespace xml {

namespace {

// Text made only of characters up to and including the blank separates
// markup and is dropped. In UTF-8 those characters are exactly the bytes up
// to 0x20: every byte of a longer sequence is 0x80 or above.
bool IsBlank(std::string_view text) {
  // The cast matters where char is signed: bytes from 0x80 up would be negative there, and text in
  // accented letters would pass as blank. An empty text counts as blank.
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) <= 0x20; });
}

// Returns -1 for anything that is not a digit of the base, which ends the caller's loop; letters
// count only when hex is set.
int DigitValue(char c, bool hex) {
  if (c >= '0' && c <= '9') return c - '0';
  if (hex && c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (hex && c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// The text is a view into decoded or into bytes, so decoded has to live until Run returns. The
// nodes hold their own strings, and the finished document depends on neither.
Document Document::Parse(std::string_view bytes) {
  Document document;
  const detail::DecodedText decoded = detail::DecodeDocumentBytes(bytes);
  const std::string_view text = decoded.Text();
  // Must come before Run, which refuses a text without a root element. A file of nothing but
  // spaces is not empty and does fail there.
  if (text.empty()) return document;
  if (std::optional<detail::TextFault> fault = detail::FindTextFault(text, decoded.notUtf8Advice)) {
    throw ParseError(fault->reason, detail::LineAt(text, fault->pos),
                     detail::LeadingCharacters(text, detail::kTextStartLength));
  }
  detail::Reader(text, document).Run();
  return document;
}

namespace detail {

void Reader::Run() {
  // The sixth character tells the declaration from a target that merely starts with xml, such as
  // "<?xml-stylesheet". The size test comes first so that text_[5] is never read past the end.
  if (LookingAt("<?xml") && (text_.size() == 5 || IsXmlSpace(text_[5]) || text_[5] == '?'))
    ParseDeclaration();
  while (!AtEnd()) {
    // Outside the root element only whitespace and markup may stand, so ParseText runs only while
    // an element is open.
    if (open_.empty()) {
      SkipSpace();
      if (AtEnd()) break;
      if (Peek() != '<') {
        Fail(rootSeen_ ? "Text is not allowed after the root element"
                       : "Text is not allowed before the root element");
      }
    }
    if (Peek() == '<') {
      ParseMarkup();
    } else {
      ParseText();
    }
  }
  // Names the innermost open element: for "<a><b>" the missing tag reported is </b>.
  if (!open_.empty()) {
    Fail("Unexpected end of file: the end tag </" + open_.back()->Name() + "> is missing");
  }
  if (!rootSeen_) Fail("The document has no root element");
}

// Always throws, and callers rely on not getting control back. The line is worked out from pos
// only here, so parsing keeps no line count.
void Reader::FailAt(std::size_t pos, const std::string& reason) const {
  throw ParseError(reason, LineAt(text_, pos), LeadingCharacters(text_, kTextStartLength));
}

// Tells whether it moved, which lets callers insist on whitespace between two items.
bool Reader::SkipSpace() {
  const std::size_t start = pos_;
  while (!AtEnd() && IsXmlSpace(text_[pos_])) ++pos_;
  return pos_ != start;
}

void Reader::RequireSpace(const char* where) {
  if (!SkipSpace()) Fail(std::string("Expected whitespace ") + where);
}

// The parts of the message arrive separately and are joined only on failure, so the usual path
// builds no string.
void Reader::Expect(std::string_view s, std::string_view reason, std::string_view subject,
                    std::string_view reasonEnd) {
  if (!LookingAt(s)) Fail(std::string(reason).append(subject).append(reasonEnd));
  pos_ += s.size();
}

// Takes the longest run of name characters, with a stricter rule for the first: "a1" is a name,
// "1a" is not. The result is a view into text_, so callers copy it to keep it.
std::string_view Reader::ReadName(const char* what) {
  const std::size_t start = pos_;
  while (!AtEnd()) {
    const std::optional<fw::Utf8Char> decoded = fw::DecodeUtf8(text_, pos_);
    if (!decoded) break;
    const bool first = pos_ == start;
    if (!(first ? IsNameStartChar(decoded->codePoint) : IsNameChar(decoded->codePoint))) break;
    pos_ += decoded->length;
  }
  if (pos_ == start) Fail(std::string("Expected ") + what);
  return text_.substr(start, pos_ - start);
}

// Returns the raw characters between the quotes, with no references resolved; the other kind of
// quote may occur among them.
std::string_view Reader::ReadQuoted(const char* what) {
  const char quote = Peek();
  if (quote != '"' && quote != '\'') Fail(std::string("Expected ") + what);
  const std::size_t end = text_.find(quote, pos_ + 1);
  if (end == std::string_view::npos) {
    pos_ = text_.size();
    Fail(std::string("Unexpected end of file inside ") + what);
  }
  const std::string_view value = text_.substr(pos_ + 1, end - pos_ - 1);
  pos_ = end + 1;
  return value;
}

// The specific "<!" forms are tested before the bare "<!", which would otherwise catch them all.
// Comments and processing instructions may also stand outside the root element, CDATA sections may
// not.
void Reader::ParseMarkup() {
  if (LookingAt("</")) return ParseEndTag();
  if (LookingAt("<!--")) {
    Current().AppendChild(std::make_unique<Node>(NodeKind::Comment, ReadComment()));
  } else if (LookingAt("<?")) {
    std::string target;
    std::string data = ReadProcessingInstruction(target);
    Current().AppendChild(std::make_unique<Node>(std::move(target), std::move(data)));
  } else if (LookingAt("<![CDATA[")) {
    if (open_.empty()) Fail("A CDATA section is only allowed inside an element");
    Current().AppendChild(std::make_unique<Node>(NodeKind::CData, ReadCData()));
  } else if (LookingAt("<!DOCTYPE")) {
    if (rootSeen_ || doctypeSeen_) Fail("A DOCTYPE is only allowed once, before the root element");
    SkipDoctype();
    doctypeSeen_ = true;
  } else if (LookingAt("<!")) {
    Fail("Unknown markup: '<!' must begin a comment, a CDATA section or a DOCTYPE");
  } else {
    ParseStartTag();
  }
}

void Reader::ParseStartTag() {
  const std::size_t start = pos_;
  ++pos_;  // '<'
  const std::string_view name = ReadName("an element name after '<'");
  // No open element although a root was seen means that the root is already closed, or was an
  // empty tag.
  if (open_.empty() && rootSeen_) {
    FailAt(start, "Only one root element is allowed, but <" + std::string(name) + "> follows it");
  }
  const bool empty = ParseAttributes(name);
  Node& element = Current().AppendElement(std::string(name));
  rootSeen_ = true;
  // The parent already owns the element, so the stack holds plain pointers. An empty tag is not
  // pushed, since no end tag will come to pop it.
  if (!empty) open_.push_back(&element);
}

// Attributes are checked but not kept: the documents this reader serves
// carry their data in elements.
bool Reader::ParseAttributes(std::string_view element) {
  // Appended, as in DecodeDocumentBytes: gcc 12 at -O3 misreads the
  // inserting form as an overlapping copy.
  auto tag = [&] { return std::string("<").append(element).append(">"); };
  std::vector<std::pair<std::string_view, std::size_t>> seen;
  bool empty = false;
  for (;;) {
    const bool spaced = SkipSpace();
    if (LookingAt("/>") || LookingAt(">")) {
      empty = LookingAt("/>");
      pos_ += empty ? 2 : 1;
      break;
    }
    if (AtEnd()) Fail("Unexpected end of file inside the start tag " + tag());
    if (!spaced) Fail("Expected whitespace, '>' or '/>' in the start tag " + tag());
    const std::size_t at = pos_;
    const std::string_view name = ReadName("an attribute name, '>' or '/>'");
    SkipSpace();
    Expect("=", "Expected '=' after the attribute name ", name);
    SkipSpace();
    ParseAttributeValue();
    seen.emplace_back(name, at);
  }
  // Sorting brings equal names together, ordered by position, so comparing neighbours finds every
  // duplicate. For a, b, a the error points at the second a.
  std::sort(seen.begin(), seen.end());
  for (std::size_t i = 1; i < seen.size(); ++i) {
    if (seen[i].first == seen[i - 1].first) {
      FailAt(seen[i].second,
             "The attribute " + std::string(seen[i].first) + " appears twice in " + tag());
    }
  }
  return empty;
}

// Only checks the value: a literal '<' and an undefined reference are errors, while '>' and the
// other kind of quote are allowed.
void Reader::ParseAttributeValue() {
  const char quote = Peek();
  if (quote != '"' && quote != '\'') Fail("Expected a quoted attribute value");
  ++pos_;
  std::string references;  // checked, then dropped with the attribute
  for (;;) {
    if (AtEnd()) Fail("Unexpected end of file inside an attribute value");
    const char c = text_[pos_];
    if (c == quote) break;
    if (c == '<') Fail("'<' is not allowed in an attribute value");
    if (c == '&') {
      // Moves pos_ past the whole reference itself, so the loop must not advance again.
      AppendReference(references);
    } else {
      ++pos_;
    }
  }
  ++pos_;
}

void Reader::ParseEndTag() {
  const std::size_t start = pos_;
  pos_ += 2;  // "</"
  const std::string_view name = ReadName("an element name after '</'");
  SkipSpace();
  Expect(">", "Expected '>' to close the end tag </", name, ">");
  // Has to precede open_.back(), which is undefined on an empty stack.
  if (open_.empty()) FailAt(start, "The end tag </" + std::string(name) + "> has no start tag");
  const std::string& expected = open_.back()->Name();
  if (name != expected) {
    FailAt(start, "The end tag </" + std::string(name) + "> does not match: </" + expected +
                      "> was expected");
  }
  open_.pop_back();
}

// Character data up to the next markup. XML hands applications every line
// end as one LF, whether the file has CR LF, LF or a lone CR; a CR written as
// a character reference stays a CR.
void Reader::ParseText() {
  std::string value;  // filled only once the text differs from its bytes
  bool rewritten = false;
  std::size_t runStart = pos_;
  while (!AtEnd()) {
    const char c = text_[pos_];
    if (c == '<') break;
    if (c == '&' || c == '\r') {
      // Saves the unchanged run before its replacement is added. For "a&lt;b" the run "a" is
      // copied, '<' is appended, and "b" is left as the last run after the loop.
      value.append(text_.substr(runStart, pos_ - runStart));
      rewritten = true;
      if (c == '&') {
        AppendReference(value);
      } else {
        value += '\n';
        pos_ += LineEndLength(text_, pos_);
      }
      runStart = pos_;
      continue;
    }
    if (c == ']' && LookingAt("]]>")) Fail("']]>' is not allowed in text");
    ++pos_;
  }
  const std::string_view run = text_.substr(runStart, pos_ - runStart);
  if (rewritten) {
    value.append(run);
    // Tests the finished value, so a text made only of references to blanks, such as "&#32;", is
    // dropped as well.
    if (IsBlank(value)) return;
    value.shrink_to_fit();
  } else {
    if (IsBlank(run)) return;
    value.assign(run);
  }
  // Markup ends a text node, so "a<!--x-->b" yields three children and Text() on that element
  // throws.
  Current().AppendChild(std::make_unique<Node>(NodeKind::Text, std::move(value)));
}

// Starts at '&' and appends the one character meant. Its start is kept so that errors point at the
// '&' and not at where reading stopped.
void Reader::AppendReference(std::string& out) {
  const std::size_t start = pos_;
  ++pos_;  // '&'
  if (Peek() == '#') return AppendCharacterReference(out, start);
  const std::string_view name =
      ReadName("an entity name or '#' after '&' (an ampersand is written &#38;)");
  Expect(";", "Expected ';' after the entity reference &", name);
  static constexpr std::pair<std::string_view, char> kPredefined[] = {
      {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"apos", '\''}, {"quot", '"'}};
  for (const auto& [entity, character] : kPredefined) {
    if (name == entity) {
      out += character;
      return;
    }
  }
  // Entities declared in a DOCTYPE are never expanded, so a reference to one
  // is as undefined as any other: these files have no use for them, and
  // expanding them would open the door to entity bombs.
  FailAt(start, "Undefined entity &" + std::string(name) + ";");
}

void Reader::AppendCharacterReference(std::string& out, std::size_t start) {
  ++pos_;  // '#'
  // Only a small x marks hexadecimal; "&#X41;" fails for want of digits.
  const bool hex = Peek() == 'x';
  if (hex) ++pos_;
  char32_t value = 0;
  std::size_t digits = 0;
  // "&#x41;" gives 4, then 4 * 16 + 1 = 65, the letter A. Digits are counted apart from the sum
  // because "&#0;" and "&#;" both leave it at 0.
  for (int digit; !AtEnd() && (digit = DigitValue(text_[pos_], hex)) >= 0; ++pos_, ++digits) {
    // Anything above U+10FFFF is invalid alike; stopping there keeps the sum small.
    value = std::min<char32_t>(value * (hex ? 16 : 10) + digit, 0x110000);
  }
  if (digits == 0) Fail(hex ? "Expected hexadecimal digits after &#x" : "Expected digits after &#");
  Expect(";", "Expected ';' to end the character reference");
  // The check in Parse saw only the spelling of the reference, so the character it stands for is
  // checked here.
  if (!IsXmlChar(value)) {
    FailAt(start, "The character reference " + std::string(text_.substr(start, pos_ - start)) +
                      " does not stand for a character allowed in XML");
  }
  fw::AppendUtf8(out, value);
}

}  // namespace detail
}  // namespace xml
