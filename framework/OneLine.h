// A text made one line: whoever reads standard error or a log counts one
// message a line.
#pragma once

#include <string>
#include <string_view>

namespace fw {

// The text with each line break (CR LF, a lone CR or LF) as one blank.
std::string OnOneLine(std::string_view text);

}  // namespace fw
