// The plan judging the listed files at once, as it does where looks at them
// are round trips: the same verdicts in the positions' order, each file
// judged by the guard before anything else looks at it, and a look that
// throws ending the plan as it would one file after the other.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "copyjob/CopyJob.h"
#include "copyjob/RunText.h"
#include "copyjob/tests/FakeFileSystem.h"
#include "settings/ConfigValues.h"
#include "settings/Settings.h"

namespace {

using copyjob::RunRecord;
using fake::FakeFileSystem;
using settings::OverwriteMode;

// f00.txt to f11.txt, oldest first; every third owned by another account;
// targets present for some, older or newer than their sources, and a folder
// under one name.
void TwelveFiles(FakeFileSystem& system) {
  system.PutFolder("/out/");
  for (int i = 0; i < 12; ++i) {
    const std::string name = "f" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".txt";
    const os::FileTime time = 1000 + 10 * i;
    system.PutFile("/in/" + name, name, time);
    if (i % 3 == 0) system.othersFiles.insert("/in/" + name);
    if (i % 4 == 1) system.PutFile("/out/" + name, "older", time - 1);
    if (i % 4 == 2) system.PutFile("/out/" + name, "newer", time + 1);
  }
  system.PutFolder("/out/f07.txt");
  system.privileged = true;
}

settings::Settings TwelveFilesSettings(OverwriteMode mode) {
  settings::Settings settings;
  settings.sourceFolder = "/in/";
  settings.sourceMask = "*.txt";
  settings.targetFolder = "/out/";
  settings.overwriteMode = mode;
  // Out of order, repeated, and beyond the listing.
  settings.positions = {11, 3, 0, 3, 7, 20, 1, 2, 4, 5, 6, 8, 9, 10, 0};
  return settings;
}

std::vector<std::string> StepLines(const RunRecord& record) {
  std::vector<std::string> lines;
  for (const copyjob::PositionStep& step : record.steps) lines.push_back(copyjob::StepLine(step));
  return lines;
}

// The core joins a name to a folder with either separator.
std::string NameOf(const std::string& path) {
  return path.substr(path.find_last_of("/\\") + 1);
}

// Every path a source or target look was asked of, from any thread.
struct Looks {
  std::mutex mutex;
  std::set<std::string> paths;

  void Add(const std::string& path) {
    const std::lock_guard lock(mutex);
    paths.insert(path);
  }
};

copyjob::FileSystem Recorded(copyjob::FileSystem system, Looks& looks) {
  system.lastWrite = [&looks, lastWrite = system.lastWrite](const std::string& path) {
    looks.Add(path);
    return lastWrite(path);
  };
  system.whatStands = [&looks, whatStands = system.whatStands](const std::string& path) {
    looks.Add(path);
    return whatStands(path);
  };
  system.isSameFile = [&looks, isSameFile = system.isSameFile](const std::string& a,
                                                               const std::string& b) {
    looks.Add(a);
    looks.Add(b);
    return isSameFile(a, b);
  };
  return system;
}

class JudgedAtOnceTest : public testing::TestWithParam<OverwriteMode> {};

TEST_P(JudgedAtOnceTest, DecidesAsOneAtATimeAndLooksAtNoRefusedFile) {
  FakeFileSystem system(fake::kLinux);
  TwelveFiles(system);
  const settings::Settings settings = TwelveFilesSettings(GetParam());
  const RunRecord serial = copyjob::PlanCopyJob(settings, system.System());
  Looks looks;
  const RunRecord atOnce =
      copyjob::PlanCopyJob(settings, fake::JudgingAtOnce(Recorded(system.System(), looks)));

  EXPECT_TRUE(atOnce.sourceSlow);
  EXPECT_EQ(StepLines(atOnce), StepLines(serial));
  // Nothing but the guard looks at a refused file, or at its target.
  for (const std::string& looked : looks.paths) {
    EXPECT_FALSE(system.othersFiles.contains("/in/" + NameOf(looked))) << looked;
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, JudgedAtOnceTest,
                         testing::Values(OverwriteMode::kNever, OverwriteMode::kAlways,
                                         OverwriteMode::kIfNewest));

// A look that throws something other than the system's refusal ends the
// plan with what the first position in order to meet it threw, as judging
// one file after the other does.
struct ThrowingCase {
  const char* name;
  const char* look;                  // "guard", "whatStands" or "lastWrite"
  std::vector<std::string> throwAt;  // names whose look throws
  std::string thrown;                // what the plan throws
};

void PrintTo(const ThrowingCase& c, std::ostream* out) {
  *out << c.name;
}

copyjob::FileSystem Throwing(copyjob::FileSystem system, const ThrowingCase& c) {
  const auto throwsFor = [c](const std::string& path) {
    for (const std::string& thrower : c.throwAt) {
      if (NameOf(path) == thrower) throw std::runtime_error(thrower);
    }
  };
  const std::string look = c.look;
  if (look == "guard") {
    system.facts.lookAtEntry = [throwsFor,
                                lookAtEntry = system.facts.lookAtEntry](const std::string& path) {
      throwsFor(path);
      return lookAtEntry(path);
    };
  } else if (look == "whatStands") {
    system.whatStands = [throwsFor, whatStands = system.whatStands](const std::string& path) {
      throwsFor(path);
      return whatStands(path);
    };
  } else {
    system.lastWrite = [throwsFor, lastWrite = system.lastWrite](const std::string& path) {
      throwsFor(path);
      return lastWrite(path);
    };
  }
  return system;
}

std::string WhatThePlanThrows(const copyjob::FileSystem& system) {
  try {
    copyjob::PlanCopyJob(TwelveFilesSettings(OverwriteMode::kIfNewest), system);
  } catch (const std::runtime_error& thrown) {
    return thrown.what();
  }
  return "nothing";
}

class JudgedAtOnceThrowingTest : public testing::TestWithParam<ThrowingCase> {};

TEST_P(JudgedAtOnceThrowingTest, EndsThePlanWithWhatTheFirstInOrderThrew) {
  const ThrowingCase& c = GetParam();
  FakeFileSystem system(fake::kLinux);
  TwelveFiles(system);
  const std::string serial = WhatThePlanThrows(Throwing(system.System(), c));
  const std::string atOnce = WhatThePlanThrows(fake::JudgingAtOnce(Throwing(system.System(), c)));
  EXPECT_EQ(serial, c.thrown);
  EXPECT_EQ(atOnce, c.thrown);
}

// Positions run 11, 3, 0, 3, 7, 20, 1, 2, 4, 5, ...: f11 comes first, f05
// after f02. f03, f06 and f09 are refused before any look but the guard's;
// f07's target is a folder; f05's target is missing, f02's and f01's are there.
INSTANTIATE_TEST_SUITE_P(
    Looks, JudgedAtOnceThrowingTest,
    testing::Values(
        ThrowingCase{"GuardFirstInOrderNotInListing", "guard", {"f05.txt", "f11.txt"}, "f11.txt"},
        ThrowingCase{"GuardLater", "guard", {"f10.txt", "f04.txt"}, "f04.txt"},
        ThrowingCase{"TargetLook", "whatStands", {"f08.txt", "f02.txt"}, "f02.txt"},
        ThrowingCase{
            "TimeOfAReplacedTarget", "lastWrite", {"f10.txt", "f05.txt", "f01.txt"}, "f01.txt"},
        ThrowingCase{"OnlyOnARefusedFile", "whatStands", {"f03.txt"}, "nothing"}),
    [](const auto& info) { return std::string(info.param.name); });

// Judged at once means in flight together: the looks at the targets meet.
TEST(JudgedAtOnceInFlightTest, LooksAtTheFilesTogether) {
  FakeFileSystem system(fake::kLinux);
  TwelveFiles(system);
  system.privileged = false;
  constexpr std::size_t kTogether = 4;
  std::mutex mutex;
  std::condition_variable met;
  std::size_t inside = 0;
  std::size_t most = 0;
  copyjob::FileSystem counted = system.System();
  std::size_t calls = 0;
  counted.whatStands = [&, whatStands = counted.whatStands](const std::string& path) {
    std::unique_lock lock(mutex);
    // The first two are judged alone, and prove the looks slow.
    if (++calls <= 2) return whatStands(path);
    most = std::max(most, ++inside);
    met.notify_all();
    // Long enough for any machine to start the threads; never waited out
    // where the looks overlap.
    met.wait_for(lock, std::chrono::seconds(10), [&] { return most >= kTogether; });
    --inside;
    lock.unlock();
    return whatStands(path);
  };
  const RunRecord record = copyjob::PlanCopyJob(TwelveFilesSettings(OverwriteMode::kNever),
                                                fake::JudgingAtOnce(counted));
  EXPECT_TRUE(record.sourceSlow);
  EXPECT_GE(most, kTogether);
}

}  // namespace
