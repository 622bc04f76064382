// The shortcut for the usual masks against the general matcher, on names
// and masks made up of the pieces where the two could part: letter case,
// letters beyond ASCII (some lowering into ASCII), stray bytes, dots, blanks.
#include "os/wildcard_fast.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "os/wildcard.h"

namespace {

const char* const kPieces[] = {"a",
                               "A",
                               "k",
                               "K",
                               "t",
                               "T",
                               "x",
                               "X",
                               "txt",
                               "TXT",
                               ".",
                               " ",
                               "-",
                               "1",
                               "\xC3\xA9" /* é */,
                               "\xC3\x89" /* É */,
                               "\xE2\x84\xAA" /* Kelvin sign, lowers to k */,
                               "\xC4\xB0" /* İ */,
                               "\xC3\x9F" /* ß */,
                               "\xFF" /* stray */,
                               "\xC3" /* lone lead byte */};

std::string RandomText(std::mt19937& random, std::size_t most) {
  std::uniform_int_distribution<std::size_t> piece(0, std::size(kPieces) - 1);
  std::uniform_int_distribution<std::size_t> length(0, most);
  std::string text;
  for (std::size_t n = length(random); n > 0; --n) text += kPieces[piece(random)];
  return text;
}

// Masks of each shape the shortcut takes, and near misses it must leave to
// the general matcher.
std::vector<std::string> Masks(std::mt19937& random) {
  std::vector<std::string> masks = {"*", "*.*", "*.", "*.txt.", ".*", "*.t?t", "**", "?*", ""};
  for (int n = 0; n < 60; ++n) {
    const std::string text = RandomText(random, 3);
    for (const std::string& mask :
         {"*." + text, text + "*", text, "*" + text, text + ".*", text + "?", "*.*" + text}) {
      masks.push_back(mask);
    }
  }
  return masks;
}

TEST(QuickMask, MatchesWhatTheGeneralMatcherMatches) {
  std::mt19937 random(36);
  std::vector<std::string> names;
  for (int n = 0; n < 400; ++n) names.push_back(RandomText(random, 5));
  for (const char* name : {".", "..", "a.txt", "A.TXT", "a.txt ", "a. txt", "\xE2\x84\xAA.txt"}) {
    names.emplace_back(name);
  }
  for (const std::string& mask : Masks(random)) {
    os::QuickMask quick(mask);
    os::WildcardMask general(mask);
    ASSERT_EQ(quick.IsEmpty(), general.IsEmpty()) << "[" << mask << "]";
    for (const std::string& name : names) {
      // The name is part of the mask text too, so that literal masks meet
      // the very names they spell, in the other case as well.
      EXPECT_EQ(quick.Matches(name), general.Matches(name))
          << "mask [" << mask << "], name [" << name << "]";
    }
    for (const std::string& name : {mask, "x" + mask.substr(mask.empty() ? 0 : 1)}) {
      EXPECT_EQ(quick.Matches(name), general.Matches(name))
          << "mask [" << mask << "], name [" << name << "]";
    }
  }
}

}  // namespace
