// The guard's walk and rules, run on an in-memory system of either kind: one
// table of layouts, each judged as Linux and as Windows would show it. The
// real systems are tried by the root end-to-end tests and the Wine scripts.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "framework/Exceptions.h"
#include "guard/Guard.h"
#include "guard/tests/ShellReading.h"

namespace {

using os::EntryKind;
using os::System;
namespace right = os::right;

// Each row lays entries and process facts onto a fresh Layout, which FactsFor turns into
// guard::Facts whose callbacks answer from memory. Judged then runs the checks the row asks for
// and returns the refusal's message, empty where nothing was refused, and Check compares that with
// the Outcome for the system. Rows write ordinary paths once, in the POSIX form, and OnSystem
// translates them. The callbacks point back into the Layout, so it must outlive the facts. Entries
// are copied when FactsFor runs and must be complete by then, while process facts are read afresh
// at each call.
enum class Who {
  kRoot,
  kRootGroup,
  kJob,
  kHer,
  kTeam,
  kEmptyTeam,
  kOwnGroup,
  kEveryone,
  kAnonymous
};

constexpr os::Rights kWrite = right::kAddEntries | right::kRemoveEntries;  // a folder's w bit
// On a POSIX file the write right also lets its holder set the times to now, so both rights go
// together.
constexpr os::Rights kFileWrite = right::kWrite | right::kWriteAttributes;

// Gives one role an account on either system: its id, the name a message shows, the name a command
// takes, and its kind. Rows search refusals for these texts, such as "her (uid 1001)", so a change
// here must be followed there. kRootGroup, kEmptyTeam and kOwnGroup give a group number whatever
// the system, and kAnonymous a SID, so the rows using them leave the other system's outcome empty.
os::Account AccountOf(System system, Who who) {
  using os::AccountKind;
  const bool windows = system == System::kWindows;
  switch (who) {
    case Who::kRoot:
      // On Windows the part of root is played by a group, Administrators, so what kRoot owns there
      // is not owned by the job's own account.
      return windows
                 ? os::Account{os::AccountId::Sid("S-1-5-32-544"),
                               "BUILTIN\\Administrators (S-1-5-32-544)", "*S-1-5-32-544",
                               AccountKind::kGroup}
                 : os::Account{os::AccountId::User(0), "root (uid 0)", "root", AccountKind::kUser};
    case Who::kRootGroup:
      return {os::AccountId::Group(0), "root (gid 0)", "root", AccountKind::kGroup};
    case Who::kJob:
      return windows ? os::Account{os::AccountId::Sid("S-1-5-21-9-9-9-1001"),
                                   "PC\\job (S-1-5-21-9-9-9-1001)", "*S-1-5-21-9-9-9-1001",
                                   AccountKind::kUser}
                     : os::Account{os::AccountId::User(500), "job (uid 500)", "job",
                                   AccountKind::kUser};
    case Who::kHer:
      return windows ? os::Account{os::AccountId::Sid("S-1-5-21-9-9-9-1002"),
                                   "PC\\her (S-1-5-21-9-9-9-1002)", "*S-1-5-21-9-9-9-1002",
                                   AccountKind::kUser}
                     : os::Account{os::AccountId::User(1001), "her (uid 1001)", "her",
                                   AccountKind::kUser};
    case Who::kTeam:
      return windows
                 ? os::Account{os::AccountId::Sid("S-1-5-32-545"), "BUILTIN\\Users (S-1-5-32-545)",
                               "*S-1-5-32-545", AccountKind::kGroup}
                 : os::Account{os::AccountId::Group(50), "team (gid 50)", "team",
                               AccountKind::kGroup};
    case Who::kEmptyTeam: {
      os::Account account{os::AccountId::Group(51), "nobody-yet (gid 51)", "nobody-yet",
                          AccountKind::kGroup};
      // The group has an id and a name but nobody in it, which the guard's message tells apart
      // from a group with members.
      account.empty = true;
      return account;
    }
    case Who::kOwnGroup:
      // The same number as in the ownGroups that rows set for a job running as uid 500; the two
      // must agree for the group to count as the job's own.
      return {os::AccountId::Group(500), "job (gid 500)", "job", AccountKind::kGroup};
    case Who::kEveryone:
      return windows ? os::Account{os::AccountId::Sid("S-1-1-0"), "Everyone (S-1-1-0)", "*S-1-1-0",
                                   AccountKind::kEveryone}
                     : os::Account{os::AccountId::Everyone(), "every user", "o",
                                   AccountKind::kEveryone};
    case Who::kAnonymous:
      return {os::AccountId::Sid("S-1-5-7"), "NT AUTHORITY\\ANONYMOUS LOGON (S-1-5-7)", "*S-1-5-7",
              AccountKind::kOther};
  }
  // Each role has returned by now; this only gives the function a value on its last path.
  return {};
}

// An entry in the layout, in a path of either form: "/srv/in" stands for
// "C:\srv\in" on Windows; a path starting "\\" or "M:" is Windows' alone.
struct Grant {
  Who who;
  os::Rights rights;
  // The owner is not written as a grant: Look adds it by itself as kOwner.
  os::Grant how = os::Grant::kEntry;
  bool throughAccessList = false;
};

// The defaults make a folder of root's with no other holder, which the guard accepts, so a row
// states only what differs from that.
struct Entry {
  EntryKind kind = EntryKind::kFolder;
  Who owner = Who::kRoot;
  std::vector<Grant> grants;
  // Rows that set this leave the Windows outcome empty.
  bool sticky = false;
  // Written like any other path of the layout, full or relative; FactsFor translates it along with
  // the entry's name.
  std::string linkText;
  // Any text here stands for a look that failed; the refusal repeats it, as in "could not be
  // looked at: Permission denied."
  std::string error;
  unsigned names = 1;  // a file's hard links
};

// Translates a layout path for the system. On Windows "/srv/in/" becomes "C:\srv\in\" and "/"
// becomes "C:\", while a relative link text such as "../srv/./out" only has its slashes turned, to
// "..\srv\.\out".
std::string OnSystem(System system, const std::string& path) {
  if (system == System::kPosix || path.empty()) return path;
  // Shares and drive paths are in Windows form already and come back as they are, so translating a
  // path a second time changes nothing.
  if (path.rfind("\\\\", 0) == 0 || (path.size() > 1 && path[1] == ':')) return path;
  std::string windows = path.front() == '/' ? "C:" + path : path;
  for (char& c : windows) c = c == '/' ? '\\' : c;
  if (windows == "C:") windows = "C:\\";
  return windows;
}

// Sets only the right and the account; the other facts keep their defaults. A row that assigns the
// result to Process therefore wipes flags set before, and has to set its own afterwards.
os::ProcessFacts ProcessOf(os::ProcessRight right, os::Account self) {
  os::ProcessFacts process;
  process.right = right;
  process.self = std::move(self);
  return process;
}

// A system in memory: the layout of a row on top of one every row shares.
class Layout {
 public:
  // Lays out what a job needs to run: the program, its settings in the working folder, a source
  // with one file, a target, and a second file for links to lead to, all of it root's.
  Layout() {
    for (const char* folder : {"/", "/prog", "/work", "/srv", "/srv/in", "/srv/out", "/secret"}) {
      entries_[folder] = Entry{};
    }
    entries_["/prog/morvela"] = File(Who::kRoot);
    entries_["/work/Kelvra.Config"] = File(Who::kRoot);
    entries_["/srv/in/b.txt"] = File(Who::kRoot);
    entries_["/secret/b.txt"] = File(Who::kRoot);
    // On Windows "/" and this entry both become "C:\", and FactsFor lets the later key win, which
    // is this one. A row that changes "/" therefore shows the change on Linux alone.
    entries_["C:\\"] = Entry{};
  }

  static Entry Of(EntryKind kind, Who owner, std::vector<Grant> grants = {}) {
    Entry entry;
    entry.kind = kind;
    entry.owner = owner;
    entry.grants = std::move(grants);
    return entry;
  }
  static Entry File(Who owner, std::vector<Grant> grants = {}) {
    return Of(EntryKind::kFile, owner, std::move(grants));
  }
  static Entry Folder(Who owner, std::vector<Grant> grants = {}) {
    return Of(EntryKind::kFolder, owner, std::move(grants));
  }
  static Entry Link(Who owner, std::string text) {
    Entry entry = Of(EntryKind::kLink, owner);
    entry.linkText = std::move(text);
    return entry;
  }

  // Reaches an entry to change it, or makes a root-owned folder where there was none: l["/srv"] is
  // the shared entry, l["/home"] a new one. Names carry no closing slash, except for roots.
  Entry& operator[](const std::string& path) { return entries_[path]; }
  void Remove(const std::string& path) { entries_.erase(path); }
  // Hands out the facts themselves, not a copy, so a row's changes are what lookAtProcess later
  // returns.
  os::ProcessFacts& Process(System system) {
    return system == System::kWindows ? windows_ : posix_;
  }

  // Copies the entries under the names the system gives them and wires the guard's callbacks to
  // the copy. Calling it again for the same system replaces that copy, also for facts handed out
  // earlier.
  guard::Facts FactsFor(System system) {
    // The entries as that system names them.
    std::map<std::string, Entry> named;
    for (const auto& [path, entry] : entries_) {
      Entry onSystem = entry;
      // An entry's link text has to be translated as well as its key, or the walk would follow it
      // to a name that is not in the map.
      onSystem.linkText = OnSystem(system, entry.linkText);
      named[OnSystem(system, path)] = onSystem;
    }
    system_[system] = std::move(named);
    guard::Facts facts;
    facts.system = system;
    facts.lookAtEntry = [this, system](const std::string& path) { return Look(system, path); };
    facts.lookAtProcess = [this, system] { return Process(system); };
    // Stands in for the system's own resolving, with /work as the current folder: "Kelvra.Config"
    // becomes "/work/Kelvra.Config" or "C:\work\Kelvra.Config". Paths that are already full come
    // back untouched. The path must hold at least one character.
    facts.fullPath = [system](const std::string& path) {
      if (path == ".") return OnSystem(system, "/work");
      if (path.front() == '/' || path.front() == '\\' || path[1] == ':') return path;
      return OnSystem(system, "/work/" + path);
    };
    // The program lies in a folder of its own, so a row can open /prog to others without touching
    // the source, the target or the settings.
    facts.programFile = [system] { return OnSystem(system, "/prog/morvela"); };
    return facts;
  }

  // Written in the layout's form and translated by Judged; it may end in a slash, be a link, or
  // name nothing that exists.
  std::optional<std::string> targetFolder;  // in place of /srv/out/
  std::vector<std::string> looked;          // every path asked about, in order

 private:
  // Answers for exactly the name asked: no link is followed and no closing slash dropped, so the
  // walk has to do both itself and ask for every entry by its plain name.
  os::EntryFacts Look(System system, const std::string& path) {
    looked.push_back(path);
    const auto found = system_[system].find(path);
    // Default facts stand for a name that is not there, which is how the rows with a missing
    // target or share are told.
    if (found == system_[system].end()) return {};
    const Entry& entry = found->second;
    os::EntryFacts facts;
    facts.kind = entry.kind;
    facts.linkText = entry.linkText;
    facts.sticky = entry.sticky;
    facts.error = entry.error;
    facts.linkCount = entry.names;
    // The owner comes first and holds every right, so changing an entry's owner is enough to put
    // it wholly in that account's hands.
    facts.holders.push_back({AccountOf(system, entry.owner), right::kAll, os::Grant::kOwner});
    for (const Grant& grant : entry.grants) {
      facts.holders.push_back(
          {AccountOf(system, grant.who), grant.rights, grant.how, grant.throughAccessList});
    }
    return facts;
  }

  // Entries as the rows write them, the source from which each system's copy is made.
  std::map<std::string, Entry> entries_;
  // The translated copies, one for each system, which Look reads.
  std::map<System, std::map<std::string, Entry>> system_;
  os::ProcessFacts posix_ =
      ProcessOf(os::ProcessRight::kRoot, AccountOf(System::kPosix, Who::kRoot));
  // The two starting processes differ: on Linux the job is root itself, on Windows an ordinary
  // account holding administrator rights. Whether it runs elevated is left to the rows.
  os::ProcessFacts windows_ =
      ProcessOf(os::ProcessRight::kAdministrator, AccountOf(System::kWindows, Who::kJob));
};

// What the job asks the guard about.
enum class Asks { kFolders, kSettings, kListedFile };

// What a row expects: a refusal naming that entry (and holding that text),
// or none.
struct Outcome {
  // Written like a layout path and translated before the search, but spelled as the message shows
  // it: a line break in the name stands here as a backslash and an n.
  std::string refused;  // the entry named, "" where the job runs
  std::string holding;  // a part of the refusal's text
  std::string lacking;  // a text it must not hold
};

// One layout with what each system should make of it. The lay function runs once for each system
// judged, on a new Layout each time, so it sets up both systems' facts and must not rely on an
// earlier run.
struct Row {
  const char* name;
  std::function<void(Layout&)> lay;
  Asks asks = Asks::kFolders;
  std::optional<Outcome> posix;    // empty: the layout cannot be on Linux
  std::optional<Outcome> windows;  // empty: the layout cannot be on Windows
};

// GoogleTest finds this through Row's namespace and must go on finding it there; otherwise a
// failure would print the row as raw bytes.
void PrintTo(const Row& row, std::ostream* out) {
  *out << row.name;
}

// The folders a job of the scene touches: source, target, working folder.
constexpr const char* kSource = "/srv/in/";
// The closing slash is deliberate input for the guard: the entries have none, and refusals name
// "/srv/out" without it.
constexpr const char* kTarget = "/srv/out/";

// Runs the checks for one kind of question and turns a refusal into its message, so that running
// and refusing can be compared as text. Only fw::Refusal is caught; any other exception leaves
// here and fails the test.
std::string Judged(Layout& layout, System system, Asks asks, const std::string& target) {
  const guard::Facts facts = layout.FactsFor(system);
  try {
    if (asks == Asks::kSettings) {
      // Checked first: if the start itself is refused, the settings are not looked at and the
      // message names no entry.
      guard::RefuseRightsFromTheProgramFile(facts);
      // A bare name, so that fullPath has to place it in the working folder.
      guard::RefuseSettingsOthersControl("Kelvra.Config", facts);
    }
    if (asks == Asks::kFolders) {
      // The order shows in the messages: where /srv is refused for letting others remove entries,
      // the text says "on the way to" the source, as the source is walked before the target.
      guard::RefuseFoldersOthersControl({OnSystem(system, kSource), OnSystem(system, target), ""},
                                        facts);
    }
    if (asks == Asks::kListedFile) {
      guard::RefuseListedFileOthersControl(OnSystem(system, "/srv/in/b.txt"), facts);
    }
  } catch (const fw::Refusal& refusal) {
    return refusal.Message();
  }
  return {};
}

class LayoutTest : public testing::TestWithParam<Row> {
 protected:
  // Builds the row's layout anew for this system and judges it. An outcome that names an entry
  // needs the name and the text; one without a name expects either a refused start or no refusal
  // at all.
  void Check(System system, const std::optional<Outcome>& expected) {
    // The layout cannot exist on this system, so nothing is judged.
    if (!expected) return;
    SCOPED_TRACE(system == System::kWindows ? "as Windows shows it" : "as Linux shows it");
    Layout layout;
    GetParam().lay(layout);
    std::string target = kTarget;
    if (layout.targetFolder) target = *layout.targetFolder;
    const std::string message = Judged(layout, system, GetParam().asks, target);
    if (expected->refused.empty()) {
      // A refusal of the start itself names no entry.
      if (expected->holding.empty()) {
        // With neither a name nor a text expected, the message must be empty, which means the job
        // runs.
        EXPECT_EQ(message, "");
      }
      // Looks for the text of a refused start; where none is expected the empty text is found at
      // once and this passes.
      EXPECT_NE(message.find(expected->holding), std::string::npos) << message;
      return;
    }
    // The space and both quotes make the name match whole: an expected "/srv" is not satisfied by
    // a message that speaks only of "/srv/in".
    EXPECT_NE(message.find(" \"" + OnSystem(system, expected->refused) + "\""), std::string::npos)
        << message;
    EXPECT_NE(message.find(expected->holding), std::string::npos) << message;
    if (!expected->lacking.empty()) {
      // Reached only by outcomes that name an entry, so a text to be absent has no effect on the
      // others.
      EXPECT_EQ(message.find(expected->lacking), std::string::npos) << message;
    }
  }
};

// Both systems are judged in one test; the trace set in Check tells which of them failed.
TEST_P(LayoutTest, IsJudgedAsEachSystemShowsIt) {
  Check(System::kPosix, GetParam().posix);
  Check(System::kWindows, GetParam().windows);
}

// Files of one source folder: the folders on their way are looked at for
// the first alone, a file each time it is judged.
TEST(LookingOnceAtFoldersTest, KeepsFoldersAndAsksAgainForFilesAndMissingNames) {
  Layout layout;
  layout["/srv/in/c.txt"] = Layout::File(Who::kRoot);
  guard::Facts facts = layout.FactsFor(System::kPosix);
  // What has been seen is remembered in the wrapped function, so it is put into the facts once and
  // the same facts serve all five calls.
  facts.lookAtEntry = guard::LookingOnceAtFolders(facts.lookAtEntry);
  guard::RefuseListedFileOthersControl("/srv/in/b.txt", facts);
  // The same file again adds only its own name to the list; the three folders above it are not
  // asked about a second time.
  guard::RefuseListedFileOthersControl("/srv/in/b.txt", facts);
  guard::RefuseListedFileOthersControl("/srv/in/c.txt", facts);
  // A missing name is not remembered either, so a folder made between two calls would be noticed.
  guard::RefuseFoldersOthersControl({"/srv/new/"}, facts);
  guard::RefuseFoldersOthersControl({"/srv/new/"}, facts);
  // Eight looks in all: three folders and b.txt for the first call, then b.txt, then c.txt, then
  // /srv/new twice.
  EXPECT_EQ(layout.looked,
            (std::vector<std::string>{"/", "/srv", "/srv/in", "/srv/in/b.txt", "/srv/in/b.txt",
                                      "/srv/in/c.txt", "/srv/new", "/srv/new"}));
}

// On Linux the advised command is the last thing on the refusal's line:
// copied from its first character to the end, sh runs it as meant.
TEST(RefusalTest, TheAdvisedCommandEndsTheLineAndRunsAsPrinted) {
  // The name holds what sh would act on outside single quotes: a space, a single quote, a variable
  // and a command in backquotes.
  const std::string folder = "/srv/a b/it's $HOME `x`";
  Layout layout;
  // The parent needs an entry too: without one the walk would find it missing and judge the
  // nearest folder above instead of hers.
  layout["/srv/a b"] = Layout::Folder(Who::kRoot);
  layout[folder] = Layout::Folder(Who::kHer);
  const std::string message = Judged(layout, System::kPosix, Asks::kFolders, folder);
  // Takes the last place these words stand, as the command is expected at the very end.
  const std::size_t command = message.rfind("as root: ");
  ASSERT_NE(command, std::string::npos) << message;
  // The words searched for are nine characters long, so the command starts nine further on.
  // Comparing the whole rest of the message also fails on anything printed after the command, even
  // a full stop.
  EXPECT_EQ(message.substr(command + 9), "chown root:root '/srv/a b/it'\\''s $HOME `x`'");
  // The text has been compared on every host by now; only the reading back needs a real sh.
  if (os::ThisSystem() != System::kPosix) GTEST_SKIP() << "no POSIX shell here";
  EXPECT_EQ(guard_test::WordsAsShReads(message.substr(command + 9)),
            (std::vector<std::string>{"chown", "root:root", folder}))
      << message;
}

// Nothing named and no text expected: the job is to run without a refusal.
const Outcome kRuns{};

// An empty path together with a text expects the start itself to be refused.
Outcome Refused(std::string path, std::string holding = "", std::string lacking = "") {
  return {std::move(path), std::move(holding), std::move(lacking)};
}

using L = Layout;

// Each row becomes a test named after it by the function at the end, so row names must be unique
// and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Layouts, LayoutTest,
    testing::ValuesIn(std::vector<Row>{
        {"RootOnlyFolders", [](L&) {}, Asks::kFolders, kRuns, kRuns},
        {"SourceOwnedByHer",
         [](L& l) { l["/srv/in"].owner = Who::kHer; },
         Asks::kFolders,
         Refused("/srv/in", "is owned by user her (uid 1001)", "(on the way to"),
         Refused("/srv/in", "is owned by PC\\her")},
        {"ParentOfTargetATeamMayRemoveFrom",
         [](L& l) { l["/srv"].grants = {{Who::kTeam, kWrite}}; },
         Asks::kFolders,
         Refused("/srv", "(on the way to \"/srv/in\")"),
         Refused("/srv", "lets BUILTIN\\Users (S-1-5-32-545) delete or rename what is in it")},
        // Adding names counts only where the job lists or writes, or where
        // what it writes is not there yet.
        {"ParentOfTargetATeamMayAddTo",
         [](L& l) { l["/srv"].grants = {{Who::kTeam, right::kAddEntries}}; },
         Asks::kFolders, kRuns, kRuns},
        {"MissingTargetInAFolderATeamMayAddTo",
         [](L& l) {
           // Neither "new" nor "deeper" exists, so /srv is the nearest folder that does, and there
           // the right to add counts. The same grant passes in the row before, where /srv/out is
           // already there.
           l["/srv"].grants = {{Who::kTeam, right::kAddEntries}};
           l.targetFolder = "/srv/new/deeper";
         },
         Asks::kFolders,
         Refused("/srv", "(on the way to \"/srv/new/deeper\")"),
         Refused("/srv", "add files or folders to it")},
        {"StickyFolderOnTheWay",
         [](L& l) {
           // The grant includes removing entries, which refuses the job in a plain folder; here
           // the sticky bit excuses it, because /srv/out belongs to root and others cannot rename
           // it.
           l["/srv"].grants = {{Who::kEveryone, kWrite}};
           l["/srv"].sticky = true;
         },
         Asks::kFolders, kRuns, std::nullopt},
        {"StickyFolderAsTheTarget",
         [](L& l) {
           // The same folder as in the row before, but now it is the target itself, where the
           // right to add counts and the sticky bit does not excuse it.
           l["/srv"].grants = {{Who::kEveryone, kWrite}};
           l["/srv"].sticky = true;
           l.targetFolder = "/srv";
         },
         Asks::kFolders,
         Refused("/srv", "may be written by every user"), std::nullopt},
        {"HerLinkOnTheWay",
         [](L& l) {
           // The link leads to root's folder, so only the link's own owner can bring the refusal.
           // The target's closing slash must not make the walk pass over the link.
           l["/srv/link"] = L::Link(Who::kHer, "/srv/out");
           l.targetFolder = "/srv/link/";
         },
         Asks::kFolders,
         Refused("/srv/link", "is owned by user her (uid 1001), who could point it elsewhere"),
         Refused("/srv/link", "is owned by PC\\her")},
        {"RootsLinkIntoHerFolder",
         [](L& l) {
           l["/home"] = L::Folder(Who::kHer);
           // The link is root's and passes; the refusal comes from the folder it leads to, while
           // the message still gives the path the job asked for.
           l["/srv/link"] = L::Link(Who::kRoot, "/home");
           l.targetFolder = "/srv/link/";
         },
         Asks::kFolders,
         Refused("/home", "(on the way to \"/srv/link\")"),
         Refused("/home", "(on the way to \"C:\\srv\\link\")")},
        {"RootsRelativeLinkToRootsFolder",
         [](L& l) {
           // Read from the folder the link lies in: ".." leads from /srv to the root, "srv" back
           // down, "." stays, and "out" ends at /srv/out.
           l["/srv/link"] = L::Link(Who::kRoot, "../srv/./out");
           l.targetFolder = "/srv/link";
         },
         Asks::kFolders, kRuns, kRuns},
        // The link in the middle of a chain, which a walk to the chain's end
        // never sees.
        {"HerLinkInTheMiddleOfAChain",
         [](L& l) {
           // The first link and the final folder are both root's, so checking the two ends alone
           // would let this pass.
           l["/srv/first"] = L::Link(Who::kRoot, "/srv/second");
           l["/srv/second"] = L::Link(Who::kHer, "/srv/out");
           l.targetFolder = "/srv/first";
         },
         Asks::kFolders, Refused("/srv/second", "is owned by"),
         Refused("/srv/second", "is owned by")},
        {"LinksInALoop",
         [](L& l) {
           // Each link leads to the other, so the walk never reaches an end and has to give up
           // after a number of links; the refusal names the path it was given.
           l["/srv/a"] = L::Link(Who::kRoot, "/srv/b");
           l["/srv/b"] = L::Link(Who::kRoot, "/srv/a");
           l.targetFolder = "/srv/a";
         },
         Asks::kFolders, Refused("/srv/a", "too many links"), Refused("/srv/a", "too many links")},
        {"AnEntryTheSystemCannotShow",
         [](L& l) { l["/srv/in"].error = "Permission denied"; },
         Asks::kFolders, Refused("/srv/in", "could not be looked at: Permission denied."),
         Refused("/srv/in", "could not be looked at: Permission denied.")},
        {"NoPrivilegeNoRule",
         [](L& l) {
           // The same owner that brings a refusal in SourceOwnedByHer; the missing right is the
           // only difference, and with it the job runs.
           l["/srv/in"].owner = Who::kHer;
           l.Process(System::kPosix).right = os::ProcessRight::kNone;
           l.Process(System::kWindows).right = os::ProcessRight::kNone;
         },
         Asks::kFolders, kRuns, kRuns},
        // ---- What the job takes its orders and its code from
        {"SettingsAsInstalled", [](L&) {}, Asks::kSettings, kRuns, kRuns},
        {"SettingsFileATeamMayWrite",
         [](L& l) { l["/work/Kelvra.Config"].grants = {{Who::kTeam, kFileWrite}}; },
         Asks::kSettings, Refused("/work/Kelvra.Config", "whose members could change what it"),
         Refused("/work/Kelvra.Config", "write it")},
        {"ProgramFileEveryoneMayWrite",
         [](L& l) { l["/prog/morvela"].grants = {{Who::kEveryone, right::kWrite}}; },
         Asks::kSettings, Refused("/prog/morvela", "change what the job runs"),
         Refused("/prog/morvela", "lets Everyone (S-1-1-0) write it")},
        // On Windows a library put beside the program runs with its rights.
        {"ProgramFolderATeamMayAddTo",
         [](L& l) { l["/prog"].grants = {{Who::kTeam, right::kAddEntries}}; },
         Asks::kSettings, kRuns, Refused("/prog", "add files or folders to it")},
        // ---- Listed files
        {"ListedFileAsInstalled", [](L&) {}, Asks::kListedFile, kRuns, kRuns},
        {"ListedFileHers",
         [](L& l) { l["/srv/in/b.txt"].owner = Who::kHer; },
         Asks::kListedFile,
         Refused("/srv/in/b.txt", "refuses to copy \"/srv/in/b.txt\": the file \"/srv/in/b.txt\" "
                                  "is owned by user her (uid 1001), who could choose what"),
         Refused("/srv/in/b.txt", "is owned by PC\\her")},
        // Whoever may set its time chooses which file stands at a position.
        {"ListedFileATeamMayReTime",
         [](L& l) { l["/srv/in/b.txt"].grants = {{Who::kTeam, right::kWriteAttributes}}; },
         Asks::kListedFile, Refused("/srv/in/b.txt", "team (gid 50)"),
         Refused("/srv/in/b.txt", "change its times")},
        {"RootsListedLinkToRootsFile",
         [](L& l) { l["/srv/in/b.txt"] = L::Link(Who::kRoot, "/secret/b.txt"); },
         Asks::kListedFile, kRuns, kRuns},
        // A team folder in which only an entry's owner may rename or remove
        // it: her file at the end of root's link is hers to swap, as a file...
        {"ListedLinkToHerFileInAStickyTeamFolder",
         [](L& l) {
           // The sticky bit excuses the team's right on /team, so the refusal has to come from the
           // file at the link's end, and it names that file rather than the listed link.
           l["/team"] = L::Folder(Who::kRoot, {{Who::kTeam, kWrite}});
           l["/team"].sticky = true;
           l["/team/b.txt"] = L::File(Who::kHer);
           l["/srv/in/b.txt"] = L::Link(Who::kRoot, "/team/b.txt");
         },
         Asks::kListedFile, Refused("/team/b.txt", "is owned by user her"), std::nullopt},
        // ...or, swapped in one step, as her link to root's file.
        {"ListedLinkToHerLinkInAStickyTeamFolder",
         [](L& l) {
           l["/team"] = L::Folder(Who::kRoot, {{Who::kTeam, kWrite}});
           l["/team"].sticky = true;
           // The last file is root's, so judging only the end of the chain would pass; her link in
           // between is what she can point elsewhere.
           l["/team/b.txt"] = L::Link(Who::kHer, "/secret/b.txt");
           l["/srv/in/b.txt"] = L::Link(Who::kRoot, "/team/b.txt");
         },
         Asks::kListedFile, Refused("/team/b.txt", "who could point it elsewhere"),
         std::nullopt},
        // Root's link leads to a second name of root's file, in a sticky
        // folder: where the system lets anyone name a file she may not
        // write, the name may be hers, made for root's secret.
        {"ListedLinkToAHardLinkInAStickyFolderUnprotected",
         [](L& l) {
           l["/tmp"] = L::Folder(Who::kRoot, {{Who::kEveryone, kWrite}});
           l["/tmp"].sticky = true;
           l["/tmp/b.txt"] = L::File(Who::kRoot);
           // The file's owner and rights give no reason to refuse; the second name does, in a
           // folder where everyone may add names.
           l["/tmp/b.txt"].names = 2;
           l["/srv/in/b.txt"] = L::Link(Who::kRoot, "/tmp/b.txt");
           l.Process(System::kPosix).protectedHardLinks = false;
         },
         Asks::kListedFile,
         Refused("/tmp/b.txt", "has 2 names, and other users may add names to the folder"),
         std::nullopt},
        {"ListedLinkToAHardLinkInAStickyFolderProtected",
         [](L& l) {
           l["/tmp"] = L::Folder(Who::kRoot, {{Who::kEveryone, kWrite}});
           l["/tmp"].sticky = true;
           l["/tmp/b.txt"] = L::File(Who::kRoot);
           l["/tmp/b.txt"].names = 2;
           // The same layout as the row before, with protectedHardLinks left at its default, and
           // that alone lets the job run.
           l["/srv/in/b.txt"] = L::Link(Who::kRoot, "/tmp/b.txt");
         },
         Asks::kListedFile, kRuns, std::nullopt},
        // Only root may add names to its own folder.
        {"HardLinkInRootsFolderUnprotected",
         [](L& l) {
           // Three names and no protection on Linux, yet the job runs, since nobody else can add a
           // name to /srv/in. On Windows the number of names alone must not refuse it either.
           l["/srv/in/b.txt"].names = 3;
           l.Process(System::kPosix).protectedHardLinks = false;
         },
         Asks::kListedFile, kRuns, kRuns},
        // ---- Whom the job trusts
        {"CapableUserOverHisOwnFolders",
         [](L& l) {
           // All three folders the check is given belong to the account the job runs as, which it
           // trusts, while the folders above them stay root's.
           for (const char* folder : {"/srv/in", "/srv/out", "/work"}) l[folder].owner = Who::kJob;
           l.Process(System::kPosix) = ProcessOf(os::ProcessRight::kDacReadSearch, AccountOf(System::kPosix, Who::kJob));
         },
         Asks::kFolders, kRuns, std::nullopt},
        // A right the program file gave (set-id, file capabilities) was not
        // given by whoever started it: the start itself is refused, even
        // over folders of root's and with no right the walk looks for.
        {"CapabilityFromTheProgramFile",
         [](L& l) {
           for (const char* folder : {"/srv/in", "/srv/out", "/work"}) l[folder].owner = Who::kJob;
           l.Process(System::kPosix) = ProcessOf(os::ProcessRight::kDacReadSearch, AccountOf(System::kPosix, Who::kJob));
           // Set after ProcessOf, whose result replaces all the process facts. Apart from what is
           // asked, this flag is the only difference from the row before.
           l.Process(System::kPosix).rightFromProgramFile = true;
         },
         Asks::kSettings, Refused("", "the job refuses to run: every user who may start it"),
         std::nullopt},
        {"SetGroupIdStartOverRootsSettings",
         [](L& l) {
           // Having no right lifts the folder rules in NoPrivilegeNoRule, but it does not lift the
           // refusal of a start whose rights came from the program file.
           l.Process(System::kPosix) = ProcessOf(os::ProcessRight::kNone, AccountOf(System::kPosix, Who::kJob));
           l.Process(System::kPosix).rightFromProgramFile = true;
         },
         Asks::kSettings, Refused("", "AmbientCapabilities= in a systemd service with User="),
         std::nullopt},
        {"CapableUsersOwnPrivateGroupMayWrite",
         [](L& l) {
           l["/srv/out"].grants = {{Who::kOwnGroup, kWrite}};
           l.Process(System::kPosix) = ProcessOf(os::ProcessRight::kDacReadSearch, AccountOf(System::kPosix, Who::kJob));
           // Group 500, which may write the target, is listed as the job's own; that is why its
           // right is accepted where the team's would be refused.
           l.Process(System::kPosix).ownGroups = {os::AccountId::Group(500)};
         },
         Asks::kFolders, kRuns, std::nullopt},
        // Group 0 is root's only while root is its only member.
        {"RootGroupWithoutOtherMembersMayWriteTheSettings",
         [](L& l) { l["/work/Kelvra.Config"].grants = {{Who::kRootGroup, kFileWrite}}; },
         Asks::kSettings, kRuns, std::nullopt},
        {"RootGroupWithAnotherMemberMayWriteTheSettings",
         [](L& l) {
           l["/work/Kelvra.Config"].grants = {{Who::kRootGroup, kFileWrite}};
           // The same grant runs in the row before; one more member of group 0 is enough to turn
           // it into a refusal.
           l.Process(System::kPosix).rootGroupMembers = {"bob"};
         },
         Asks::kSettings,
         Refused("/work/Kelvra.Config", "may be written by group root (gid 0), whose members could "
                                        "change what it tells the job to do"),
         std::nullopt},
        // Where the accounts cannot all be listed, a member may be hidden
        // from the listing: no group is trusted.
        {"RootGroupMayWriteWhereAccountsAreNotAllListed",
         [](L& l) {
           l["/srv/out"].grants = {{Who::kRootGroup, kWrite}};
           // No other member is recorded for group 0, yet it is refused: an incomplete list cannot
           // show that there is none.
           l.Process(System::kPosix).accountsListedInFull = false;
         },
         Asks::kFolders, Refused("/srv/out", "group root (gid 0)"), std::nullopt},
        {"CapableUsersOwnGroupMayWriteWhereAccountsAreNotAllListed",
         [](L& l) {
           l["/srv/out"].grants = {{Who::kOwnGroup, kWrite}};
           l.Process(System::kPosix) =
               ProcessOf(os::ProcessRight::kDacReadSearch, AccountOf(System::kPosix, Who::kJob));
           l.Process(System::kPosix).ownGroups = {os::AccountId::Group(500)};
           // Otherwise the same as CapableUsersOwnPrivateGroupMayWrite, which runs; here even the
           // job's own group loses its trust.
           l.Process(System::kPosix).accountsListedInFull = false;
         },
         Asks::kFolders, Refused("/srv/out", "group job (gid 500)"), std::nullopt},
        {"AGroupWithoutMembersMayWrite",
         [](L& l) { l["/srv/out"].grants = {{Who::kEmptyTeam, kWrite}}; },
         Asks::kFolders,
         Refused("/srv/out", "which has no member now: whoever is made one could swap what the job reads or writes there. Take the group's right away", "a user of that group"),
         std::nullopt},
        {"AnIdentityNoTaskRunsAsOwnsTheSource",
         [](L& l) { l["/srv/in"].owner = Who::kAnonymous; },
         Asks::kFolders, std::nullopt,
         Refused("/srv/in", "To run the task, take the right away", "Run the task as")},
        {"AnotherAccountOwnsTheSource",
         [](L& l) { l["/srv/in"].owner = Who::kHer; },
         Asks::kFolders, std::nullopt, Refused("/srv/in", "Run the task as that account instead")},
        // Its medium-integrity self could change what the elevated job reads.
        {"ElevatedJobOverItsOwnAccountsSettings",
         [](L& l) {
           l["/work/Kelvra.Config"].owner = Who::kJob;
           // Without this flag the same owner is accepted, as JobOverItsOwnAccountsSettings shows.
           l.Process(System::kWindows).elevated = true;
         },
         Asks::kSettings, std::nullopt, Refused("/work/Kelvra.Config", "is owned by PC\\job")},
        // What an elevated administrator creates is owned by Administrators.
        {"ElevatedJobOverSettingsItMadeElevated",
         [](L& l) { l.Process(System::kWindows).elevated = true; },
         Asks::kSettings, std::nullopt, kRuns},
        {"ElevatedJobOverAFolderItsOwnAccountMayChange",
         [](L& l) {
           // Here the account does not own the folder but holds a right on it, and that is refused
           // for an elevated job just the same.
           l["/srv/out"].grants = {{Who::kJob, kWrite}};
           l.Process(System::kWindows).elevated = true;
         },
         Asks::kFolders, std::nullopt, Refused("/srv/out", "PC\\job")},
        {"JobOverItsOwnAccountsSettings",
         [](L& l) { l["/work/Kelvra.Config"].owner = Who::kJob; },
         Asks::kSettings, std::nullopt, kRuns},
        // ---- Names as the refusal shows them, and the commands it advises
        {"TargetNamedWithADollar",
         [](L& l) {
           // In sh and PowerShell an unquoted dollar would start a variable, so both get single
           // quotes; a command prompt gives it no meaning, so double quotes do there. Hence
           // Windows is shown two commands.
           l["/srv/$Scans"] = L::Folder(Who::kHer);
           l.targetFolder = "/srv/$Scans";
         },
         Asks::kFolders,
         Refused("/srv/$Scans", "make the folder root's as root: chown root:root '/srv/$Scans'"),
         Refused("/srv/$Scans",
                 "take the right away in a command prompt started as administrator:\n"
                 "In a command prompt:\nicacls \"C:\\srv\\$Scans\" /setowner *S-1-5-32-544\n"
                 "In PowerShell:\nicacls 'C:\\srv\\$Scans' /setowner *S-1-5-32-544\n"
                 "(then run the task again)")},
        {"TargetNamedWithPercents",
         [](L& l) {
           // A command prompt replaces %TEMP% even inside double quotes, so only the PowerShell
           // command may be shown; the last text checks that the other is left out.
           l["/srv/100%TEMP%"] = L::Folder(Who::kHer);
           l.targetFolder = "/srv/100%TEMP%";
         },
         Asks::kFolders,
         Refused("/srv/100%TEMP%", "as root: chown root:root '/srv/100%TEMP%'"),
         Refused("/srv/100%TEMP%",
                 "administrator:\nIn PowerShell (a command prompt reads the % in the name as the "
                 "start of a variable):\nicacls 'C:\\srv\\100%TEMP%' /setowner *S-1-5-32-544\n",
                 "In a command prompt:")},
        {"TargetNamedWithALineBreakAndAnEscape",
         [](L& l) {
           // The entry holds a real line break and a real escape byte, while the message must show
           // them spelled out. A pasted command would then name a different path, so the outcomes
           // also check that none is given.
           l["/srv/in\n<0>\x1b[2K"] = L::Folder(Who::kHer);
           l.targetFolder = "/srv/in\n<0>\x1b[2K";
         },
         Asks::kFolders,
         Refused("/srv/in\\n<0>\\x1b[2K",
                 "make the folder root's as root, on the path named above (its name holds "
                 "characters shown escaped, so no command is given to paste).",
                 "chown"),
         Refused("/srv/in\\n<0>\\x1b[2K", "no command is given to paste", "icacls")},
        // ---- Windows' own roots
        {"DriveLetterForAFolderInHerProfile",
         [](L& l) {
           l["/users"] = L::Folder(Who::kHer);
           l["/users/out"] = L::Folder(Who::kRoot);
           l["M:\\"] = L::Link(Who::kRoot, "C:\\users\\out");
           l.targetFolder = "M:\\";
         },
         Asks::kFolders, std::nullopt, Refused("/users", "(on the way to \"M:\\\")")},
        {"ShareRootEveryoneMayChange",
         [](L& l) {
           // A share's root is written with its closing backslash and the folders in it without
           // one. The folder asked for is root's, so only the root can bring the refusal.
           l["\\\\server\\share\\"] = L::Folder(Who::kRoot, {{Who::kEveryone, right::kAll}});
           l["\\\\server\\share\\out"] = L::Folder(Who::kRoot);
           l.targetFolder = "\\\\server\\share\\out";
         },
         Asks::kFolders, std::nullopt, Refused("\\\\server\\share\\", "Everyone")},
        {"ShareRootInTheLongForm",
         [](L& l) {
           l["\\\\server\\share\\"] = L::Folder(Who::kRoot, {{Who::kEveryone, right::kAll}});
           l["\\\\server\\share\\out"] = L::Folder(Who::kRoot);
           l.targetFolder = "\\\\?\\UNC\\server\\share\\out";
         },
         Asks::kFolders, std::nullopt, Refused("\\\\server\\share\\", "Everyone")},
        {"ShareNotThere",
         [](L& l) { l.targetFolder = "\\\\server\\gone\\out"; },
         Asks::kFolders, std::nullopt, Refused("\\\\server\\gone\\", "could not be looked at")},
        {"ShareRootDomainAdminsControl",
         [](L& l) {
           l["\\\\server\\share\\"] = L::Folder(Who::kRoot);
           l["\\\\server\\share\\"].grants = {{Who::kHer, right::kAll}};
           l["\\\\server\\share\\out"] = L::Folder(Who::kRoot);
           l.targetFolder = "\\\\server\\share\\out";
           // The SID AccountOf gives kHer on Windows, so her full control of the share counts as
           // the domain administrators' and is accepted.
           l.Process(System::kWindows).domainAdmins = os::AccountId::Sid("S-1-5-21-9-9-9-1002");
         },
         Asks::kFolders, std::nullopt, kRuns},
        {"ShareTheComputerMayChangeForASystemJob",
         [](L& l) {
           l["\\\\server\\share\\"] = L::Folder(Who::kRoot);
           l["\\\\server\\share\\"].grants = {{Who::kHer, right::kAll}};
           l["\\\\server\\share\\out"] = L::Folder(Who::kRoot);
           l.targetFolder = "\\\\server\\share\\out";
           l.Process(System::kWindows).localSystem = true;
           // Again the SID of kHer, now as the computer's account. A job running as LocalSystem
           // reaches other machines as that account, so its right on the share is the job's own.
           l.Process(System::kWindows).computerAccount = os::AccountId::Sid("S-1-5-21-9-9-9-1002");
         },
         Asks::kFolders, std::nullopt, kRuns},
    }),
    [](const testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

}  // namespace
