// A compact picture of a tree, to state expected trees in one line:
// elements as name{children}, text as 'value', CDATA as [value], comments as
// !(value), processing instructions as ?target(data); siblings apart by one
// blank.
#pragma once

#include <string>

#include "xml/Document.h"

namespace xml::testing {

inline std::string Picture(const Node& node);

inline std::string PictureOfChildren(const Node& node) {
  std::string out;
  for (std::size_t i = 0; i < node.ChildCount(); ++i) {
    if (i > 0) out += ' ';
    out += Picture(node.Child(i));
  }
  return out;
}

// Recursive: test trees are shallow.
inline std::string Picture(const Node& node) {
  switch (node.Kind()) {
    case NodeKind::Element:
      return node.Name() + "{" + PictureOfChildren(node) + "}";
    case NodeKind::Text:
      return "'" + node.Value() + "'";
    case NodeKind::CData:
      return "[" + node.Value() + "]";
    case NodeKind::Comment:
      return "!(" + node.Value() + ")";
    case NodeKind::ProcessingInstruction:
      return "?" + node.Name() + "(" + node.Value() + ")";
  }
  return "";
}

inline std::string Picture(const Document& document) {
  return PictureOfChildren(document.TopLevel());
}

}  // namespace xml::testing
