#include "guard/Walk.h"

#include <vector>

#include "guard/Path.h"

namespace guard {
namespace {

using os::EntryFacts;
using os::EntryKind;
namespace right = os::right;

// A chain of links longer than this is refused rather than followed (the
// most Linux follows).
constexpr int kMostLinks = 40;

// What counts where. On the way only what swaps the way: removing or
// renaming what is in a folder, deleting, re-permissioning or taking one.
constexpr os::Rights kWayRights = right::kRemoveEntries | right::kDeleteOrRename |
                                  right::kChangePermissions | right::kTakeOwnership;
// A volume's root is never deleted or renamed.
constexpr os::Rights kRootRights = kWayRights & ~right::kDeleteOrRename;
// A folder the job lists or writes, and the nearest folder of a path not
// there yet: adding, too.
constexpr os::Rights kFolderRights = kWayRights | right::kAddEntries;
constexpr os::Rights kLinkRights = kWayRights | right::kRetarget;
// What others may do in a sticky folder: add names, and remove their own.
constexpr os::Rights kStickyExcused = right::kAddEntries | right::kRemoveEntries;

class Walk {
 public:
  Walk(const Facts& facts, const Privilege& privilege, const std::string& path, Goal goal,
       std::size_t unreached)
      : facts_(facts), context_{facts.system, privilege, path, goal, unreached} {}

  void Run() {
    std::optional<SplitPath> start = SplitAbsolute(facts_.system, context_.named);
    if (!start || start->root.empty()) RefuseUnseen(context_, context_.named, "no full path");
    // As refusals show it: without "." names or a closing separator.
    std::vector<std::string> shown;
    for (const std::string& name : start->names) {
      if (name != ".") shown.push_back(name);
    }
    context_.named = Joined(facts_.system, start->root, shown);
    std::vector<std::string> left(start->names.rbegin(), start->names.rend());
    EnterRoot(start->root, left);
    for (;;) {
      while (!left.empty() && left.back() == ".") left.pop_back();
      if (left.empty()) return JudgeEnd();
      const std::string name = left.back();
      left.pop_back();
      if (name == "..") {
        if (!names_.empty()) names_.pop_back();
        here_ = Look(Here());
        continue;
      }
      const std::string next = Joined(facts_.system, root_, With(name));
      const EntryFacts nextFacts = Look(next);
      if (nextFacts.kind == EntryKind::kMissing) {
        Judge(Here(), here_, kFolderRights, false);
        return;
      }
      Judge(Here(), here_, names_.empty() ? kRootRights : kWayRights, true);
      if (nextFacts.kind == EntryKind::kLink) {
        Judge(next, nextFacts, kLinkRights, false);
        Follow(next, nextFacts.linkText, left);
        continue;
      }
      othersMayAddHere_ = OthersMayAdd(here_);
      names_.push_back(name);
      here_ = nextFacts;
    }
  }

 private:
  std::string Here() const { return Joined(facts_.system, root_, names_); }

  std::vector<std::string> With(const std::string& name) const {
    std::vector<std::string> names = names_;
    names.push_back(name);
    return names;
  }

  // Any failure to look refuses: what the walk cannot see it cannot judge.
  EntryFacts Look(const std::string& path) const {
    EntryFacts facts = facts_.lookAtEntry(path);
    if (!facts.error.empty()) RefuseUnseen(context_, path, facts.error);
    return facts;
  }

  // A root may itself lead elsewhere (a drive letter for a folder, a
  // mapped drive): the walk starts from where it leads.
  void EnterRoot(const std::string& root, std::vector<std::string>& left) {
    root_ = root;
    names_.clear();
    here_ = Look(root_);
    if (here_.kind == EntryKind::kMissing) RefuseUnseen(context_, root_, "nothing is there");
    if (here_.kind != EntryKind::kLink) return;
    Judge(root_, here_, kLinkRights, false);
    Follow(root_, here_.linkText, left);
  }

  void Follow(const std::string& link, const std::string& text, std::vector<std::string>& left) {
    if (++links_ > kMostLinks) RefuseUnseen(context_, link, "too many links");
    // The core's paths read a backslash as "/" on POSIX; a link's text is
    // the system's, where it is part of a name: the walk would not go where
    // the system goes.
    if (facts_.system == os::System::kPosix && text.find('\\') != std::string::npos) {
      RefuseUnseen(context_, link, "its text holds a backslash");
    }
    const std::optional<SplitPath> target = SplitAbsolute(facts_.system, text);
    const std::vector<std::string> names =
        target ? target->names : RelativeNames(facts_.system, text);
    for (auto name = names.rbegin(); name != names.rend(); ++name) left.push_back(*name);
    // A relative text ("..\x", "../x") goes on from the folder holding the link.
    if (!target) return;
    // Rooted on the current volume ("\in"): from its root.
    if (target->root.empty()) {
      names_.clear();
      here_ = Look(root_);
      return;
    }
    EnterRoot(target->root, left);
  }

  void JudgeEnd() const {
    const EntryKind kind = here_.kind;
    switch (context_.goal) {
      case Goal::kFolder:
        return Judge(Here(), here_, kFolderRights, false);
      case Goal::kSettingsFile:
      case Goal::kProgramFile:
        // What is no file or folder (a pipe, a device) is never read.
        if (kind == EntryKind::kOther) return;
        return Judge(Here(), here_, kind == EntryKind::kFolder ? kFolderRights : kFileRights,
                     false);
      case Goal::kListedFile:
      case Goal::kUnreachedFile:
        if (kind == EntryKind::kOther) return;
        Judge(Here(), here_, kListedFileRights, false);
        return JudgeOtherNames();
    }
  }

  // A file of several names, reached by a name in a folder others may add
  // to: where the system does not keep them from naming files they may not
  // write, the name may be theirs, made for a file of root's they cannot read.
  void JudgeOtherNames() const {
    if (here_.kind != EntryKind::kFile || here_.linkCount < 2 || !othersMayAddHere_) return;
    if (facts_.lookAtProcess().protectedHardLinks) return;
    RefuseNameOthersCouldHaveMade(context_, Here(), here_.linkCount);
  }

  bool OthersMayAdd(const EntryFacts& folder) const {
    for (const os::Holder& holder : folder.holders) {
      if (!context_.privilege.IsTrusted(holder.who.id) &&
          (holder.rights & right::kAddEntries) != 0) {
        return true;
      }
    }
    return false;
  }

  void Judge(const std::string& path, const EntryFacts& facts, os::Rights counted,
             bool passedThrough) const {
    for (const os::Holder& holder : facts.holders) {
      if (context_.privilege.IsTrusted(holder.who.id)) continue;
      os::Rights held = holder.rights & counted;
      if (passedThrough && facts.sticky && holder.grant != os::Grant::kOwner) {
        held &= ~kStickyExcused;
      }
      if (held != 0) RefuseHolder(context_, path, facts.kind, holder, held);
    }
  }

  const Facts& facts_;
  Context context_;
  std::string root_;
  std::vector<std::string> names_;  // below root_, links resolved
  EntryFacts here_;                 // of the folder reached so far
  bool othersMayAddHere_ = false;   // to the folder holding here_
  int links_ = 0;
};

}  // namespace

void WalkAndJudge(const Facts& facts, const Privilege& privilege, const std::string& path,
                  Goal goal, std::size_t unreached) {
  Walk(facts, privilege, path, goal, unreached).Run();
}

}  // namespace guard
