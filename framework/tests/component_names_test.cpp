/*
 * Checks name lookup in fw::ComponentNames: a fixture filled with three names answers a table of
 * queries, and a separate test tries to add a name twice. Both treat letter case as irrelevant.
 */
#include "framework/ComponentNames.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct LookupCase {
  const char* asked;
  const int* expected;  // nullptr: no component of that name
};

// The lookup table keeps pointers to these constants, so they need static storage to be alive when
// the cases run.
const int kFirst = 1;
const int kSeventh = 7;
const int kSource = 100;

class ComponentNamesTest : public testing::TestWithParam<LookupCase> {
 protected:
  ComponentNamesTest() {
    names_.Add("CB_1", kFirst);
    names_.Add("CB_7", kSeventh);
    names_.Add("Edit_SourceFolder", kSource);
  }
  fw::ComponentNames<int> names_;
};

TEST_P(ComponentNamesTest, FindsByNameWithoutRegardToCase) {
  const int* found = names_.Find(GetParam().asked);
  if (GetParam().expected == nullptr) {
    EXPECT_EQ(found, nullptr);
  } else {
    // ASSERT rather than EXPECT: it leaves the test before a null result is dereferenced.
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(*found, *GetParam().expected);
  }
}

// The misses sit close to registered names: an added zero, a bare prefix, an extra digit, a
// trailing blank.
INSTANTIATE_TEST_SUITE_P(Lookups, ComponentNamesTest,
                         testing::Values(LookupCase{"CB_7", &kSeventh},
                                         LookupCase{"cb_7", &kSeventh},
                                         LookupCase{"EDIT_SOURCEFOLDER", &kSource},
                                         LookupCase{"CB_07", nullptr}, LookupCase{"CB_", nullptr},
                                         LookupCase{"CB_17", nullptr}, LookupCase{"CB_1 ", nullptr},
                                         LookupCase{"", nullptr},
                                         // Only A-Z fold: '[' is 'Z' + 1 and '{' is 'z' + 1.
                                         LookupCase{"Edit_SourceFolde[", nullptr}));

TEST(ComponentNames, RefusesANameTakenInAnyCase) {
  fw::ComponentNames<int> names;
  names.Add("Button1", 1);
  try {
    names.Add("BUTTON1", 2);
    FAIL() << "a second Button1 was accepted";
  } catch (const fw::DuplicateNameError& error) {
    // The message carries the spelling of the refused call, not the stored "Button1".
    EXPECT_EQ(error.Message(), "A component named BUTTON1 already exists");
  }
  // The refused Add must leave the first entry and its value in place.
  ASSERT_EQ(names.Entries().size(), 1u);
  EXPECT_EQ(*names.Find("button1"), 1);
}

}  // namespace
