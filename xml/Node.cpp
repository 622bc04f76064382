#include <string>
#include <utility>

#include "xml/Document.h"

namespace xml {

namespace {

const std::string& EmptyString() {
  static const std::string empty;
  return empty;
}

bool HoldsName(NodeKind kind) {
  return kind == NodeKind::Element || kind == NodeKind::ProcessingInstruction;
}

}  // namespace

ParseError::ParseError(const std::string& reason, int line, const std::string& textStart)
    : fw::Exception(reason + "\r\nLine: " + std::to_string(line) + "\r\n" + textStart),
      reason_(reason),
      line_(line) {}

Node::Node(NodeKind kind, std::string nameOrValue) : kind_(kind), text_(std::move(nameOrValue)) {}

Node::Node(std::string target, std::string data)
    : kind_(NodeKind::ProcessingInstruction),
      text_(std::move(target)),
      piData_(std::make_unique<std::string>(std::move(data))) {}

Node::~Node() {
  // Destroying children recursively would take one stack frame per level of
  // nesting; instead, flatten the subtree into a work list. Every node taken
  // from it has had its children moved out, so its own destructor is flat.
  std::vector<std::unique_ptr<Node>> pending = std::move(children_);
  while (!pending.empty()) {
    std::unique_ptr<Node> node = std::move(pending.back());
    pending.pop_back();
    for (auto& child : node->children_) pending.push_back(std::move(child));
    node->children_.clear();
  }
}

const std::string& Node::Name() const {
  return HoldsName(kind_) ? text_ : EmptyString();
}

std::string_view Node::LocalName() const {
  std::string_view name = Name();
  std::size_t colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

const std::string& Node::Value() const {
  if (kind_ == NodeKind::Element) return EmptyString();
  if (kind_ == NodeKind::ProcessingInstruction) return piData_ ? *piData_ : EmptyString();
  return text_;
}

Node* Node::FindChildElement(std::string_view name) const {
  for (const auto& child : children_) {
    if (child->kind_ == NodeKind::Element && (child->text_ == name || child->LocalName() == name))
      return child.get();
  }
  return nullptr;
}

Node& Node::ChildElement(std::string_view name) {
  if (Node* found = FindChildElement(name)) return *found;
  return AppendElement(std::string(name));
}

Node& Node::AppendElement(std::string name) {
  return AppendChild(std::make_unique<Node>(NodeKind::Element, std::move(name)));
}

Node& Node::AppendChild(std::unique_ptr<Node> child) {
  children_.push_back(std::move(child));
  return *children_.back();
}

std::string Node::Text() const {
  if (kind_ != NodeKind::Element) return Value();
  if (children_.empty()) return {};
  const Node& only = *children_.front();
  if (children_.size() > 1 || (only.kind_ != NodeKind::Text && only.kind_ != NodeKind::CData))
    throw NotSingleTextNodeError();
  return only.text_;
}

void Node::SetText(std::string text) {
  switch (kind_) {
    case NodeKind::Element:
      children_.clear();
      if (!text.empty())
        children_.push_back(std::make_unique<Node>(NodeKind::Text, std::move(text)));
      break;
    case NodeKind::ProcessingInstruction:
      piData_ = std::make_unique<std::string>(std::move(text));
      break;
    default:
      text_ = std::move(text);
      break;
  }
}

void Document::Clear() {
  version = "1.0";
  encoding = "UTF-8";
  top_ = std::make_unique<Node>(NodeKind::Element, "");
}

}  // namespace xml
