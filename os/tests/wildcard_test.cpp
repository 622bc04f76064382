// One table of masks and the names each matches. Natively it checks the
// matcher the POSIX backend lists folders with; the Windows build lists a
// real folder holding the names through the system's search, the meaning the
// matcher copies. A row both agree on passes on both.
#include "os/wildcard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "os/os.h"
#include "os/tests/TempFolder.h"

namespace {

const std::vector<std::string> kNames = {".hidden", "B.TXT", "a.txt",  "c.txt.bak",
                                         "d.tx",    "noext", "sub.txt"};

constexpr bool kNotUnderWine = false;

struct MaskCase {
  const char* mask;
  std::vector<std::string> matched;  // out of kNames, in their order
  bool alsoUnderWine = true;
};

std::ostream& operator<<(std::ostream& out, const MaskCase& c) {
  return out << '"' << c.mask << '"';
}

#ifdef _WIN32
std::vector<MaskCase> Runnable(std::vector<MaskCase> cases) {
  std::erase_if(cases, [](const MaskCase& c) { return !c.alsoUnderWine; });
  return cases;
}

std::vector<std::string> Matched(const std::string& mask) {
  testing_fs::TempFolder folder;
  for (const std::string& name : kNames) testing_fs::WriteFile(folder / name, name);
  std::vector<std::string> names;
  os::ListFolder(folder / mask, [&](const os::FolderEntry& entry) {
    if (entry.name != "." && entry.name != "..") names.emplace_back(entry.name);
    return true;
  });
  std::sort(names.begin(), names.end());
  return names;
}
#else
std::vector<MaskCase> Runnable(std::vector<MaskCase> cases) {
  return cases;
}

std::vector<std::string> Matched(const std::string& mask) {
  os::WildcardMask matcher(mask);
  std::vector<std::string> names;
  for (const std::string& name : kNames) {
    if (matcher.Matches(name)) names.push_back(name);
  }
  return names;
}
#endif

class WildcardTest : public testing::TestWithParam<MaskCase> {};

TEST_P(WildcardTest, MatchesAsTheWindowsSearchDoes) {
  EXPECT_EQ(Matched(GetParam().mask), GetParam().matched);
}

INSTANTIATE_TEST_SUITE_P(
    Masks, WildcardTest,
    testing::ValuesIn(Runnable({
        {"*.txt", {"B.TXT", "a.txt", "sub.txt"}},
        {"*.*", kNames},
        {"*", kNames},
        {"?.txt", {"B.TXT", "a.txt"}},
        {"A.TXT", {"a.txt"}},
        {"*.bak", {"c.txt.bak"}},
        // Wine's search takes "?" for exactly one character; Windows' for one
        // character but a dot, or none before a dot or at the end.
        {"*.tx?", {"B.TXT", "a.txt", "d.tx", "sub.txt"}, kNotUnderWine},
        {"d.tx?", {"d.tx"}, kNotUnderWine},
        {"?", {}},
        {"?????", {"noext"}, kNotUnderWine},
        {"???.*", {".hidden", "B.TXT", "a.txt", "c.txt.bak", "d.tx", "sub.txt"}, kNotUnderWine},
        {"noext.*", {"noext"}},
        {"no*.*", {"noext"}},
        {"a.txt.", {"a.txt"}},
        {".*", {".hidden"}},
        {"*t*.b*", {"c.txt.bak"}},
        {"no*", {"noext"}},
        {"*.TXT*", {"B.TXT", "a.txt", "c.txt.bak", "sub.txt"}},
        // Names without an extension; Wine's search lists every name.
        {"*.", {"noext"}, kNotUnderWine},
        {"no*.", {"noext"}, kNotUnderWine},
        {"*.t*", {"B.TXT", "a.txt", "c.txt.bak", "d.tx", "sub.txt"}},
        {"?.*", {".hidden", "B.TXT", "a.txt", "c.txt.bak", "d.tx"}, kNotUnderWine},
        {"*x*", {"B.TXT", "a.txt", "c.txt.bak", "d.tx", "noext", "sub.txt"}},
        {"*.?", {"noext"}, kNotUnderWine},
        {"*.???", {"B.TXT", "a.txt", "c.txt.bak", "d.tx", "noext", "sub.txt"}, kNotUnderWine},
        {"*.?x?", {"B.TXT", "a.txt", "d.tx", "sub.txt"}, kNotUnderWine},
        {"*.txt.*", {"B.TXT", "a.txt", "c.txt.bak", "sub.txt"}},
        // Both dots may match the end of the name.
        {"*.*.*", kNames},
        // A star before a dot stops short of the name's last dot.
        {"*.txt.bak", {"c.txt.bak"}},
        {"*t.*", {"B.TXT", "a.txt", "c.txt.bak", "noext", "sub.txt"}},
        {"*t", {"B.TXT", "a.txt", "noext", "sub.txt"}},
        // Masks longer than 63 characters take the slower general path.
        {"****************************************************************.txt",
         {"B.TXT", "a.txt", "sub.txt"}},
        {"****************************************************************.*", kNames},
        {"???????????????????????????????????????????????????????????????*.txt",
         {"B.TXT", "a.txt", "sub.txt"},
         kNotUnderWine},
        {"????????????????????????????????????????????????????????????????.?",
         {"noext"},
         kNotUnderWine},
    })));

}  // namespace
