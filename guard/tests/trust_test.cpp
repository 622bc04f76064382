// How a refusal names the right the process holds: os/ reports which one,
// the words are the guard's.
#include "guard/Trust.h"

#include <gtest/gtest.h>

namespace {

using os::ProcessRight;
using os::System;

// Pairs a right with the system it is reported on and the exact words expected for it.
struct LeadCase {
  System system;
  ProcessRight right;
  const char* lead;
};

class LeadTest : public testing::TestWithParam<LeadCase> {};

TEST_P(LeadTest, NamesTheRight) {
  // Only the right is set; the other facts keep their defaults, so the wording must follow from
  // system and right alone.
  os::ProcessFacts process;
  process.right = GetParam().right;
  const std::optional<guard::Privilege> privilege = guard::PrivilegeOf(GetParam().system, process);
  // An empty result ends the test before the dereference below.
  ASSERT_TRUE(privilege);
  EXPECT_EQ(privilege->lead, GetParam().lead);
}

// Each capability must be named by itself, while Windows has one wording covering both
// administrator and SYSTEM.
INSTANTIATE_TEST_SUITE_P(
    Rights, LeadTest,
    testing::Values(
        LeadCase{System::kPosix, ProcessRight::kRoot, "Run as root"},
        LeadCase{System::kPosix, ProcessRight::kDacOverride, "Run with CAP_DAC_OVERRIDE"},
        LeadCase{System::kPosix, ProcessRight::kDacReadSearch, "Run with CAP_DAC_READ_SEARCH"},
        LeadCase{System::kPosix, ProcessRight::kFowner, "Run with CAP_FOWNER"},
        LeadCase{System::kPosix, ProcessRight::kChown, "Run with CAP_CHOWN"},
        LeadCase{System::kWindows, ProcessRight::kAdministrator,
                 "Run with administrator or SYSTEM rights"}));

}  // namespace
