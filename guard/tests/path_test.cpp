// Paths of either system taken apart as the walk takes them.
#include "guard/Path.h"

#include <gtest/gtest.h>

namespace {

using guard::SplitAbsolute;
using os::System;

// One row of the table: a path, the system whose rules it is read by, and the split expected from
// it.
struct PathCase {
  System system;
  const char* path;
  // An empty string is not the same as nullptr: "\in" on Windows must still split, with an empty
  // root and the name "in".
  const char* root;  // nullptr: relative
  std::vector<std::string> names;
};

class SplitTest : public testing::TestWithParam<PathCase> {};

TEST_P(SplitTest, GivesRootAndNames) {
  const std::optional<guard::SplitPath> split = SplitAbsolute(GetParam().system, GetParam().path);
  if (GetParam().root == nullptr) {
    EXPECT_FALSE(split);
    return;
  }
  // Stops the test here on an empty result, since the lines below dereference it.
  ASSERT_TRUE(split);
  EXPECT_EQ(split->root, GetParam().root);
  EXPECT_EQ(split->names, GetParam().names);
}

// The rows pin down normal forms: "/srv//in/" yields no empty names, "c:/in" gets the root "C:\",
// and "\\?\UNC\server\share\in" the same root as a plain share. "\\server" without a share is
// refused.
INSTANTIATE_TEST_SUITE_P(
    Forms, SplitTest,
    testing::Values(
        PathCase{System::kPosix, "/srv//in/", "/", {"srv", "in"}},
        PathCase{System::kPosix, "\\srv\\in", "/", {"srv", "in"}},
        PathCase{System::kPosix, "in/x", nullptr, {}},
        PathCase{System::kWindows, "C:\\in\\x", "C:\\", {"in", "x"}},
        PathCase{System::kWindows, "c:/in", "C:\\", {"in"}},
        PathCase{System::kWindows, "N:", "N:\\", {}},
        PathCase{System::kWindows, "\\\\?\\C:\\in", "C:\\", {"in"}},
        PathCase{System::kWindows, "\\??\\C:\\in", "C:\\", {"in"}},
        PathCase{System::kWindows, "\\\\server\\share", "\\\\server\\share\\", {}},
        PathCase{System::kWindows, "\\\\?\\UNC\\server\\share\\in", "\\\\server\\share\\", {"in"}},
        PathCase{System::kWindows, "\\\\?\\Volume{1-2}\\in", "\\\\?\\Volume{1-2}\\", {"in"}},
        PathCase{System::kWindows, "\\in", "", {"in"}},
        PathCase{System::kWindows, "..\\in", nullptr, {}},
        PathCase{System::kWindows, "\\\\server", nullptr, {}}));

}  // namespace
