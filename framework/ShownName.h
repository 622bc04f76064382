// A file name as a line of output may show it. Names come from the folders
// the job lists, which anyone who may add a file there names: a name must
// never start a new line, a journal priority ("<0>") or a terminal
// sequence, and a name that is no valid text must still say which file it
// is, byte for byte.
#pragma once

#include <string>
#include <string_view>

namespace fw {

// Whether a backslash in a name is escaped too. Where the backslash is an
// ordinary character of names (Linux), it is shown doubled, so that every
// escape reads one way; where it separates folders (Windows) no name holds
// one, and paths keep theirs.
enum class Backslash { kKept, kDoubled };

// The name with each character a line could be forged with escaped: line
// feed, carriage return and tab as "\n", "\r" and "\t", the other C0
// controls and DEL as "\x1b"-style escapes, the C1 controls (U+0080 to
// U+009F) as "\u0085", a lone UTF-16 half in its 8-bit form (the bytes ED
// A0 80 to ED BF BF, which Windows names may hold) as "\ud800", and every
// other byte that is no well-formed UTF-8 as "\xff". Everything else,
// letters of any script included, stays as it is.
std::string ShownName(std::string_view name, Backslash backslash);

}  // namespace fw
