// The configuration file's text for every test that hands one to Load,
// the job or the program: the one place that knows how the program lays the
// file out, so that a change to that layout shows in every suite at once.
#pragma once

#include <initializer_list>
#include <string>

namespace settings_test {

inline const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";

// The parts of a configuration file, each as it stands in the file (escapes
// and trailing backslashes included), so that a case can make any of them
// hostile.
struct ConfigParts {
  std::string declaration = kDeclaration;
  std::string beforeRoot;  // between the declaration and <Config>
  std::string sourceFolder;
  std::string mask;
  std::string targetFolder;
  std::string overwrite = "no";
  std::string items;      // the content of Position
  std::string inOptions;  // after Position
};

// The content of Position: one Item a position.
inline std::string Items(std::initializer_list<std::string> positions) {
  std::string items;
  for (const std::string& position : positions) items += "<Item>" + position + "</Item>";
  return items;
}

// A file as the program writes it around any content of its Config element:
// the XML declaration and the element on one line each, CR LF after both.
inline std::string TwoLineFile(const std::string& configContent,
                               const std::string& beforeConfig = kDeclaration) {
  return beforeConfig + "<Config>" + configContent + "</Config>\r\n";
}

// A whole file with every element the program writes.
inline std::string ConfigText(const ConfigParts& parts) {
  return TwoLineFile("<Source><Folder>" + parts.sourceFolder + "</Folder><Mask>" + parts.mask +
                         "</Mask></Source><Target><Folder>" + parts.targetFolder +
                         "</Folder></Target><Options><Overwrite>" + parts.overwrite +
                         "</Overwrite><Position>" + parts.items + "</Position>" + parts.inOptions +
                         "</Options>",
                     parts.declaration + parts.beforeRoot);
}

}  // namespace settings_test
