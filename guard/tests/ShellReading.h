// What sh makes of a command line: its words, as the shell itself reads them.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace guard_test {

// Has sh run set -- with the line and print each resulting parameter on a line of its own, then
// cuts the output at the line breaks, so a word that itself holds a line break comes back as
// several.
inline std::vector<std::string> WordsAsShReads(const std::string& line) {
  const std::string command = "set -- " + line + "; printf '%s\\n' \"$@\"";
  std::string quoted = "'";
  // Inside single quotes a quote can only be closed, written escaped and opened again.
  for (const char c : command) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  FILE* shell = ::popen(("sh -c " + quoted + "'").c_str(), "r");
  EXPECT_NE(shell, nullptr) << "sh";
  if (shell == nullptr) return {};
  std::string output;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, shell) != nullptr) output += buffer;
  EXPECT_EQ(::pclose(shell), 0) << line;
  std::vector<std::string> words;
  for (std::size_t start = 0, end; (end = output.find('\n', start)) != std::string::npos;
       start = end + 1) {
    words.push_back(output.substr(start, end - start));
  }
  return words;
}

}  // namespace guard_test
