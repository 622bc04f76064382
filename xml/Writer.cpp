#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "xml/Characters.h"
#include "xml/Document.h"
#include "xml/Encoding.h"

namespace xml {

namespace {

void AppendEscaped(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '"':
        out += "&#34;";
        break;
      case '&':
        out += "&#38;";
        break;
      case '\'':
        out += "&#39;";
        break;
      case '<':
        out += "&#60;";
        break;
      case '>':
        out += "&#62;";
        break;
      default:
        out += c;
        break;
    }
  }
}

// A CDATA section cannot hold "]]>": such text is split over two sections.
void AppendCData(std::string& out, std::string_view text) {
  out += "<![CDATA[";
  // The cut falls after "]]", so the '>' opens the next section and neither holds the full
  // terminator. For "a]]>b" the sections hold "a]]" and ">b", which the reader returns as two
  // nodes.
  for (std::size_t end; (end = text.find("]]>")) != std::string_view::npos;) {
    out.append(text.substr(0, end + 2));
    out += "]]><![CDATA[";
    text.remove_prefix(end + 2);
  }
  out.append(text);
  out += "]]>";
}

// Character data the reader would refuse is never written: a file that every
// later load rejects is worse than a save that fails.
void RefuseUnreadableText(std::string_view text) {
  if (const std::optional<detail::TextFault> fault =
          detail::FindTextFault(text, detail::kUndeclaredNotUtf8Advice)) {
    throw fw::Exception(fault->reason);
  }
}

void AppendLeaf(std::string& out, const Node& node) {
  RefuseUnreadableText(node.Value());
  switch (node.Kind()) {
    case NodeKind::Text:
      AppendEscaped(out, node.Value());
      break;
    case NodeKind::CData:
      AppendCData(out, node.Value());
      break;
    case NodeKind::Comment:
      out += "<!--" + node.Value() + "-->";
      break;
    case NodeKind::ProcessingInstruction:
      out += "<?" + node.Name() + (node.Value().empty() ? "" : " ") + node.Value() + "?>";
      break;
    // Elements do not come here: AppendChildren writes their tags itself.
    case NodeKind::Element:
      break;
  }
}

// Depth-first with an explicit stack, so deep nesting costs heap, not stack.
void AppendChildren(std::string& out, const Node& parent) {
  struct Level {
    const Node* node;
    // Index of the child to visit next, so the walk resumes in the right place after a subtree.
    std::size_t next;
  };
  std::vector<Level> levels{{&parent, 0}};
  while (!levels.empty()) {
    Level& level = levels.back();
    if (level.next == level.node->ChildCount()) {
      // The bottom level is the parent itself, for which no start tag was written.
      if (levels.size() > 1) out += "</" + level.node->Name() + ">";
      levels.pop_back();
      continue;
    }
    // The index moves on before the push below, which may reallocate the vector and leave level
    // dangling.
    const Node& child = level.node->Child(level.next++);
    if (child.Kind() == NodeKind::Element) {
      out += "<" + child.Name() + ">";  // never the short empty-element form
      levels.push_back({&child, 0});
    } else {
      AppendLeaf(out, child);
    }
  }
}

}  // namespace

std::string Document::Write() const {
  if (!detail::IsUtf8Name(encoding))
    throw fw::Exception("Only UTF-8 can be written, not the encoding \"" + encoding + "\"");
  std::string out = "<?xml version=\"" + version + "\" encoding=\"" + encoding + "\"?>\r\n";
  AppendChildren(out, *top_);
  out += "\r\n";
  return out;
}

}  // namespace xml
