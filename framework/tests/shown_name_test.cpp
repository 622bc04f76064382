// A name shown in a line of output can neither forge another line nor hide
// which file it is.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "framework/ShownName.h"

namespace {

using fw::Backslash;

// One row of the table. The name and the expected text are std::string, so that a row can hold a
// NUL byte; the label takes no part in the comparison and only names the test.
struct ShownCase {
  const char* what;
  std::string name;
  Backslash backslash;
  std::string shown;
};

class ShownNameTest : public testing::TestWithParam<ShownCase> {};

TEST_P(ShownNameTest, EscapesWhatCouldForgeALineAndNothingElse) {
  EXPECT_EQ(fw::ShownName(GetParam().name, GetParam().backslash), GetParam().shown);
}

// Two literals need care. The NUL row gives its length, 4, since the string would otherwise end
// after "a". The C1 row is split before its "b", which would otherwise be read as one more digit
// of the hexadecimal escape.
INSTANTIATE_TEST_SUITE_P(
    Names, ShownNameTest,
    testing::Values(
        ShownCase{"plain", "scan 2024.pdf", Backslash::kDoubled, "scan 2024.pdf"},
        ShownCase{"other scripts", "\xD0\x9E\xD1\x82\xD1\x87\xD1\x91\xD1\x82 \xE2\x82\xAC.txt",
                  Backslash::kDoubled, "\xD0\x9E\xD1\x82\xD1\x87\xD1\x91\xD1\x82 \xE2\x82\xAC.txt"},
        ShownCase{"a forged line", "a.txt\n<0>b.txt", Backslash::kDoubled, "a.txt\\n<0>b.txt"},
        ShownCase{"cr and tab", "a\rb\tc", Backslash::kKept, "a\\rb\\tc"},
        ShownCase{"terminal sequence", "\x1b[2K\x1b[1Ax", Backslash::kDoubled, "\\x1b[2K\\x1b[1Ax"},
        ShownCase{"nul and del", std::string("a\0b\x7f", 4), Backslash::kDoubled, "a\\x00b\\x7f"},
        ShownCase{"c1 control",
                  "a\xC2\x85"
                  "b\xC2\x9B",
                  Backslash::kDoubled, "a\\u0085b\\u009b"},
        ShownCase{"invalid bytes", "\xff.bin", Backslash::kDoubled, "\\xff.bin"},
        ShownCase{"cut sequence", "a\xC3", Backslash::kDoubled, "a\\xc3"},
        ShownCase{"lone utf-16 half", "\xED\xA0\x80.txt", Backslash::kKept, "\\ud800.txt"},
        ShownCase{"backslash doubled", "..\\secret\\key.txt", Backslash::kDoubled,
                  "..\\\\secret\\\\key.txt"},
        ShownCase{"an escape's look-alike stays apart", "\\xff", Backslash::kDoubled, "\\\\xff"},
        ShownCase{"backslash kept", "C:\\in\\a.txt", Backslash::kKept, "C:\\in\\a.txt"}),
    [](const testing::TestParamInfo<ShownCase>& info) {
      // GoogleTest takes only letters, digits and underscores here, and no name twice: "a forged
      // line" becomes a_forged_line, and labels that differ only in punctuation would clash.
      std::string name = info.param.what;
      for (char& c : name) {
        // isalnum is undefined for negative values other than EOF, which a plain char may hold,
        // hence the cast.
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

}  // namespace
