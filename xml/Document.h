// A small XML document object model: what a configuration file needs and no
// more. Texts inside the tree are UTF-8. Reading is strict (well-formedness,
// line numbers in errors, a fixed set of encodings); writing produces one
// exact form: the declaration, CR LF, the whole tree on one line, CR LF.
#pragma once

#include <cstddef>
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
};

// Reading the text of an element that holds anything but one text or CDATA node.
class NotSingleTextNodeError : public fw::Exception {
 public:
  NotSingleTextNodeError() : fw::Exception("Element does not contain a single text node") {}
};

enum class NodeKind { Element, Text, CData, Comment, ProcessingInstruction };

class Node {
 public:
  Node(NodeKind kind, std::string nameOrValue);
  ~Node();  // iterative: a deeply nested tree must not exhaust the stack
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  NodeKind Kind() const { return kind_; }
  // Element name or processing-instruction target; empty for other kinds.
  const std::string& Name() const { return name_; }
  // The name without a "prefix:" part.
  std::string_view LocalName() const;
  // Character data of a text, CDATA, comment or processing-instruction node.
  const std::string& Value() const { return value_; }

  std::size_t ChildCount() const { return children_.size(); }
  Node& Child(std::size_t index) const { return *children_.at(index); }

  // The first child element whose name or local name equals name; null if none.
  Node* FindChildElement(std::string_view name) const;
  // As FindChildElement, but a missing child is created (in memory only).
  Node& ChildElement(std::string_view name);

  Node& AppendElement(std::string name);
  Node& AppendChild(std::unique_ptr<Node> child);

  // The text of the node: for an element, "" without children, the value of a
  // single text or CDATA child, otherwise NotSingleTextNodeError; for other
  // kinds, their value.
  std::string Text() const;
  // Replaces an element's children with one text node (none for "").
  void SetText(std::string text);

 private:
  NodeKind kind_;
  std::string name_;
  std::string value_;
  std::vector<std::unique_ptr<Node>> children_;
};

class Document {
 public:
  std::string version = "1.0";
  std::string encoding = "UTF-8";

  // Parses the bytes of a file. Throws ParseError. No bytes at all read as an
  // empty document without a root element.
  static Document Parse(std::string_view bytes);

  // The top-level nodes: comments, processing instructions and the root element.
  Node& TopLevel() { return *top_; }
  const Node& TopLevel() const { return *top_; }
  // The top-level element named name, or null; creates nothing.
  Node* FindRootElement(std::string_view name) const { return top_->FindChildElement(name); }
  Node& AppendRootElement(std::string name) { return top_->AppendElement(std::move(name)); }

  // The file's bytes: declaration, CR LF, the tree on one line, CR LF.
  std::string Write() const;

  void Clear();

 private:
  std::unique_ptr<Node> top_ = std::make_unique<Node>(NodeKind::Element, "");
};

}  // namespace xml
