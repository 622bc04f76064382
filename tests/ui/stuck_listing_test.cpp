// Closing the dialog while the source folder's listing hangs (a share gone
// offline): the program ends at once, without waiting for the listing. Run
// by stuck_listing.sh, which mounts a folder whose listing sleeps for minutes
// (fuse/stuck_folder.c) and names it and its "listing began" file here.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/ui/Folder.h"
#include "tests/ui/Session.h"

namespace ui_test {
namespace {

// A hang check, not a timing: the listing sleeps far longer than this.
constexpr DWORD kExitBoundMs = 10000;
// How long to wait on past the bound, to measure a program that hangs.
constexpr DWORD kMeasureMs = 120000;

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

class StuckListingTest : public testing::TestWithParam<int> {};

TEST_P(StuckListingTest, ClosingDoesNotWaitForTheListing) {
  const std::string folder = Variable("MORVELA_STUCK_FOLDER");
  const std::string entered = Variable("MORVELA_STUCK_ENTERED");
  ASSERT_FALSE(folder.empty() || entered.empty())
      << "MORVELA_STUCK_FOLDER and MORVELA_STUCK_ENTERED are not set: run stuck_listing.sh";
  ::DeleteFileA(entered.c_str());
  TestFolder home;
  Session session(WithConfig(home, ConfigBytes(folder + "\\", "*.txt", "D:\\out\\", "no", {"1"})));
  ASSERT_NE(session.Dialog(), nullptr);
  ASSERT_TRUE(win32_test::WaitFor(
      [&] { return ::GetFileAttributesA(entered.c_str()) != INVALID_FILE_ATTRIBUTES; }, 20000))
      << "the listing never began";

  const ULONGLONG pressed = ::GetTickCount64();
  session.PostClick(GetParam());
  const DWORD exitCode = session.WaitForExit(kMeasureMs);
  const ULONGLONG took = ::GetTickCount64() - pressed;
  std::printf("from the click to the program's end: %llu ms\n", took);
  EXPECT_EQ(exitCode, 0u);
  EXPECT_LE(took, kExitBoundMs) << "the program waited for the listing";
}

INSTANTIATE_TEST_SUITE_P(Buttons, StuckListingTest, testing::Values(ui::kIdCancel, ui::kIdOk),
                         [](const testing::TestParamInfo<int>& info) {
                           return info.param == ui::kIdCancel ? "Cancel" : "Ok";
                         });

}  // namespace
}  // namespace ui_test
