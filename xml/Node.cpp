#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

#include "framework/Exceptions.h"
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
      line_(line),
      textStart_(textStart) {}

Node::Node(NodeKind kind, std::string nameOrValue)
    : text_(std::move(nameOrValue)), single_(nullptr), kind_(kind) {}

Node::Node(std::string target, std::string data)
    : text_(std::move(target)),
      piData_(std::make_unique<std::string>(std::move(data))),
      single_(nullptr),
      kind_(NodeKind::ProcessingInstruction) {}

Node::~Node() {
  // Destroying children recursively would take one stack frame per level of
  // nesting; instead, walk the subtree with a work list of the nodes that
  // still have children. Each node is deleted only once it has handed its
  // children over, so its own destructor is flat.
  if (childCount_ == 0) return;
  std::vector<Node*> pending;
  HandOverChildren(pending);
  while (!pending.empty()) {
    Node* node = pending.back();
    pending.pop_back();
    node->HandOverChildren(pending);
    delete node;
  }
}

// Deletes the children without children of their own at once and moves the
// others into parents, leaving this node childless.
void Node::HandOverChildren(std::vector<Node*>& parents) {
  Node* const* slots = Slots();
  // Room for them all at once, growing geometrically: a large flat list of
  // children should not make the list reallocate step by step.
  const std::size_t needed =
      parents.size() + std::count_if(slots, slots + childCount_,
                                     [](const Node* child) { return child->childCount_ != 0; });
  if (needed > parents.capacity()) parents.reserve(std::max(needed, 2 * parents.capacity()));
  for (std::uint32_t i = 0; i < childCount_; ++i) {
    if (slots[i]->childCount_ == 0) {
      delete slots[i];
    } else {
      parents.push_back(slots[i]);
    }
  }
  if (capacityLog2_ != 0) delete[] array_;
  single_ = nullptr;
  childCount_ = 0;
  capacityLog2_ = 0;
}

void Node::ClearChildren() {
  std::vector<Node*> parents;
  HandOverChildren(parents);
  for (Node* parent : parents) delete parent;  // each one flat, as above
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

Node& Node::Child(std::size_t index) const {
  if (index >= childCount_) {
    throw std::out_of_range("child " + std::to_string(index) + " of " +
                            std::to_string(childCount_));
  }
  return *Slots()[index];
}

Node* Node::FindChildElement(std::string_view name) const {
  Node* const* slots = Slots();
  for (std::uint32_t i = 0; i < childCount_; ++i) {
    Node* child = slots[i];
    if (child->kind_ == NodeKind::Element && (child->text_ == name || child->LocalName() == name))
      return child;
  }
  return nullptr;
}

Node& Node::AppendElement(std::string name) {
  return AppendChild(std::make_unique<Node>(NodeKind::Element, std::move(name)));
}

Node& Node::AppendChild(std::unique_ptr<Node> child) {
  if (childCount_ == 0 && capacityLog2_ == 0) {
    single_ = child.release();
    childCount_ = 1;
    return *single_;
  }
  if (childCount_ == (1u << capacityLog2_)) {
    if (capacityLog2_ == 31) throw fw::Exception("An element holds more than 2147483648 children");
    const std::uint8_t grownLog2 = capacityLog2_ == 0 ? 2 : capacityLog2_ + 1;
    Node** grown = new Node*[std::size_t{1} << grownLog2];
    std::copy(Slots(), Slots() + childCount_, grown);
    if (capacityLog2_ != 0) delete[] array_;
    array_ = grown;
    capacityLog2_ = grownLog2;
  }
  array_[childCount_] = child.release();
  return *array_[childCount_++];
}

std::string Node::Text() const {
  if (kind_ != NodeKind::Element) return Value();
  if (childCount_ == 0) return {};
  const Node& only = *Slots()[0];
  if (childCount_ > 1 || (only.kind_ != NodeKind::Text && only.kind_ != NodeKind::CData))
    throw NotSingleTextNodeError();
  return only.text_;
}

void Node::SetText(std::string text) {
  switch (kind_) {
    case NodeKind::Element:
      ClearChildren();
      if (!text.empty()) AppendChild(std::make_unique<Node>(NodeKind::Text, std::move(text)));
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
