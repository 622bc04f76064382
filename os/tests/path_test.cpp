// The one rule the job, the settings and both backends take paths apart by.
#include <gtest/gtest.h>

#include <ostream>
#include <string_view>

#include "os/path.h"

namespace {

struct FolderPartCase {
  std::string_view path;
  std::size_t length;
};

std::ostream& operator<<(std::ostream& out, const FolderPartCase& c) {
  return out << '"' << c.path << "\" up to " << c.length;
}

class FolderPartTest : public testing::TestWithParam<FolderPartCase> {};

TEST_P(FolderPartTest, EndsAfterTheLastSeparator) {
  const std::string_view path = GetParam().path;
  EXPECT_EQ(os::FolderPartLength(path), GetParam().length);
  EXPECT_EQ(os::FolderPart(path), path.substr(0, GetParam().length));
  EXPECT_EQ(os::NamePart(path), path.substr(GetParam().length));
}

INSTANTIATE_TEST_SUITE_P(
    Paths, FolderPartTest,
    testing::Values(FolderPartCase{"C:\\in\\*.txt", 6}, FolderPartCase{"C:\\in\\sub\\*.txt", 10},
                    FolderPartCase{"C:\\in\\..\\*.txt", 9}, FolderPartCase{"/in/sub/*.txt", 8},
                    FolderPartCase{"C:\\in\\", 6},
                    // A byte that is no UTF-8 is still no separator, nor does
                    // it hide the backslash after it.
                    FolderPartCase{"C:\\in\\\x95\\.txt", 8},
                    FolderPartCase{"C:\\in\\sub/*.txt", 10}, FolderPartCase{"*.txt", 0},
                    FolderPartCase{"", 0}, FolderPartCase{"C:\\\xD0\x96\\*.txt", 6},
                    FolderPartCase{"C:\\\xE8\xA1\xA8\\\xF0\x9F\x98\x80*.txt", 7},
                    FolderPartCase{"\xCE\xA9mega\\\xE6\x97\xA5\\*", 11}));

// "C:a.txt" is a.txt in the current folder of drive C:; a colon anywhere
// else is part of a name (a stream's, or one the system refuses).
INSTANTIATE_TEST_SUITE_P(Drives, FolderPartTest,
                         testing::Values(FolderPartCase{"C:a.txt", 2}, FolderPartCase{"d:*.txt", 2},
                                         FolderPartCase{"C:", 2}, FolderPartCase{"C:\\", 3},
                                         FolderPartCase{"C:\\in\\a.txt:stream", 6},
                                         FolderPartCase{"ab:c", 0}, FolderPartCase{"1:a", 0},
                                         FolderPartCase{"\\\\?\\C:\\in\\*", 10}));

struct JoinCase {
  const char* folder;
  const char* name;
  const char* joined;
};

std::ostream& operator<<(std::ostream& out, const JoinCase& c) {
  return out << c.joined;
}

class JoinPathTest : public testing::TestWithParam<JoinCase> {};

TEST_P(JoinPathTest, PutsOneBackslashBetween) {
  EXPECT_EQ(os::JoinPath(GetParam().folder, GetParam().name), GetParam().joined);
}

INSTANTIATE_TEST_SUITE_P(Paths, JoinPathTest,
                         testing::Values(JoinCase{"C:\\in\\", "a.txt", "C:\\in\\a.txt"},
                                         JoinCase{"C:\\in", "a.txt", "C:\\in\\a.txt"},
                                         JoinCase{"C:\\in\\\\", "a.txt", "C:\\in\\\\a.txt"},
                                         JoinCase{"", "a.txt", "a.txt"},
                                         JoinCase{"C:\\", "*.txt", "C:\\*.txt"},
                                         JoinCase{"/tmp/in", "a.txt", "/tmp/in\\a.txt"}));

}  // namespace
