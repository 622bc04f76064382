// The dialog and the tools that drive it find each control by its id: no two
// controls may share one, and none may be IDOK (1) or IDCANCEL (2), which
// the dialog keys send for Enter and Escape.
#include "ui/ControlIds.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(ControlIds, EveryControlHasAnIdOfItsOwn) {
  std::set<int> ids = {ui::kIdOk,
                       ui::kIdCancel,
                       ui::kIdSelectSourceFolder,
                       ui::kIdSelectTargetFolder,
                       ui::kIdSourceHeading,
                       ui::kIdTargetHeading,
                       ui::kIdOptionsHeading,
                       ui::kIdSourceRule,
                       ui::kIdTargetRule,
                       ui::kIdOptionsRule,
                       ui::kIdButtonsRule,
                       ui::kIdSourceFolder,
                       ui::kIdSourceMask,
                       ui::kIdTargetFolder,
                       ui::kIdOverwriteGroup,
                       ui::kIdPositionsGroup};
  std::size_t controls = ids.size();
  for (int item = 0; item < 3; ++item) ids.insert(ui::kIdFirstOverwriteItem + item);
  for (int box = 1; box <= ui::kPositionBoxes; ++box) ids.insert(ui::PositionBoxId(box));
  controls += 3 + ui::kPositionBoxes;
  EXPECT_EQ(ids.size(), controls);
  EXPECT_EQ(ids.count(1), 0u);
  EXPECT_EQ(ids.count(2), 0u);
}

}  // namespace
