// A small XML document object model: what a configuration file needs and no
// more. Texts inside the tree are UTF-8. Reading is strict (well-formedness,
// line numbers in errors, a fixed set of encodings); writing produces one
// exact form: the declaration, CR LF, the whole tree on one line, CR LF.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/Exceptions.h"

namespace xml {

// A document that is not well-formed XML. The message is the reason, CR LF,
// "Line", ": ", the line number, CR LF and the first 40 characters of the text.
class ParseError : public fw::Exception {
 public:
  ParseError(const std::string& reason, int line, const std::string& textStart);

  const std::string& Reason() const { return reason_; }
  int Line() const { return line_; }
  // The first 40 characters of the text, as the message ends with them.
  const std::string& TextStart() const { return textStart_; }

 private:
  std::string reason_;
  int line_;
  std::string textStart_;
};

// Reading the text of an element that holds anything but one text or CDATA node.
class NotSingleTextNodeError : public fw::Exception {
 public:
  NotSingleTextNodeError() : fw::Exception("Element does not contain a single text node") {}
};

// The characters XML 1.0 can hold (its Char production: tab, line feed,
// carriage return and U+0020 to U+10FFFF but the surrogates, U+FFFE and
// U+FFFF). A document with any other is neither read nor written, so whoever
// takes in text to be written checks it by this same rule.
bool IsXmlChar(char32_t c);

enum class NodeKind : std::uint8_t { Element, Text, CData, Comment, ProcessingInstruction };

class Node {
 public:
  // An element (nameOrValue is its name) or a text, CDATA or comment node
  // (nameOrValue is its character data).
  Node(NodeKind kind, std::string nameOrValue);
  // A processing instruction.
  Node(std::string target, std::string data);
  ~Node();  // iterative: a deeply nested tree must not exhaust the stack
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  NodeKind Kind() const { return kind_; }
  // Element name or processing-instruction target; empty for other kinds.
  const std::string& Name() const;
  // The name without a "prefix:" part.
  std::string_view LocalName() const;
  // Character data of a text, CDATA, comment or processing-instruction node;
  // empty for an element.
  const std::string& Value() const;

  std::size_t ChildCount() const { return childCount_; }
  // Throws std::out_of_range for an index not below ChildCount().
  Node& Child(std::size_t index) const;

  // The first child element whose name or local name equals name; null if none.
  Node* FindChildElement(std::string_view name) const;

  Node& AppendElement(std::string name);
  Node& AppendChild(std::unique_ptr<Node> child);

  // The text of the node: for an element, "" without children, the value of a
  // single text or CDATA child, otherwise NotSingleTextNodeError; for other
  // kinds, their value.
  std::string Text() const;
  // Replaces an element's children with one text node (none for ""); sets
  // the value of any other kind of node.
  void SetText(std::string text);

 private:
  // Nodes are many in a large file, so each is kept small: one string for
  // the name or the value, and a single child held without an array.
  Node* const* Slots() const { return capacityLog2_ == 0 ? &single_ : array_; }
  void HandOverChildren(std::vector<Node*>& parents);
  void ClearChildren();

  std::string text_;                     // the name or the value, whichever the kind has
  std::unique_ptr<std::string> piData_;  // processing instructions only
  union {
    Node* single_;  // capacityLog2_ == 0: room for one child
    Node** array_;  // otherwise: room for 2^capacityLog2_ children
  };
  std::uint32_t childCount_ = 0;
  std::uint8_t capacityLog2_ = 0;
  NodeKind kind_;
};

class Document {
 public:
  // From the declaration when parsed; written into the declaration.
  std::string version = "1.0";
  std::string encoding = "UTF-8";

  // Parses the bytes of a file. Throws ParseError. No bytes at all, or only a
  // byte-order mark, read as an empty document without a root element.
  static Document Parse(std::string_view bytes);

  // The top-level nodes: comments, processing instructions and the root element.
  Node& TopLevel() { return *top_; }
  const Node& TopLevel() const { return *top_; }
  // The top-level element named name, or null; creates nothing.
  Node* FindRootElement(std::string_view name) const { return top_->FindChildElement(name); }
  Node& AppendRootElement(std::string name) { return top_->AppendElement(std::move(name)); }

  // The file's bytes in UTF-8: declaration, CR LF, the tree on one line, CR LF.
  // Throws fw::Exception when encoding names anything but UTF-8, and when a
  // node's character data is no text XML 1.0 allows (well-formed UTF-8
  // without control characters but tab, line feed and carriage return, nor
  // U+FFFE and U+FFFF), so that nothing is
  // written that Parse would refuse. The tree's structure (one root element,
  // names, comments without "--") is the builder's to keep well-formed.
  std::string Write() const;

  // Back to a new empty document: version "1.0", encoding "UTF-8", no nodes.
  void Clear();

 private:
  std::unique_ptr<Node> top_ = std::make_unique<Node>(NodeKind::Element, "");
};

}  // namespace xml
