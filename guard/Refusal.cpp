#include "guard/Refusal.h"

#include <functional>
#include <string_view>
#include <vector>

#include "framework/Exceptions.h"
#include "framework/ShownName.h"
#include "guard/Command.h"

namespace guard {
namespace {

using os::AccountKind;
using os::EntryKind;
using os::Grant;
using os::Holder;
using os::System;
using Words = std::vector<std::string>;

const char* Noun(EntryKind kind) {
  switch (kind) {
    case EntryKind::kFolder:
      return "folder";
    case EntryKind::kLink:
      return "link";
    default:
      return "file";
  }
}

// A path as a line may show it: a name holding a line break, a terminal
// sequence or bytes that are no text must not forge the line it is on.
std::string Shown(const Context& context, std::string_view path) {
  return fw::ShownName(
      path, context.system == System::kPosix ? fw::Backslash::kDoubled : fw::Backslash::kKept);
}

std::string Head(const Context& context) {
  if (context.goal == Goal::kUnreachedFile) {
    return context.privilege.lead +
           ", the job refuses to read or write anything: " + std::to_string(context.unreached) +
           (context.unreached == 1 ? " file" : " files") +
           " the mask matches but no position reaches may be changed by another user, who "
           "could re-time it and so choose which files stand at the positions; ";
  }
  if (context.goal == Goal::kListedFile) {
    return context.privilege.lead + ", the job refuses to copy \"" + Shown(context, context.named) +
           "\": ";
  }
  return context.privilege.lead + ", the job refuses to read or write anything: ";
}

// The entry refused, and the path the job was on its way to when that is
// another (above it, or where a link led).
std::string Named(const Context& context, const std::string& path, const char* noun) {
  std::string text = "the " + std::string(noun) + " \"" + Shown(context, path) + "\"";
  if (path == context.named) return text;
  if (context.goal == Goal::kListedFile || context.goal == Goal::kUnreachedFile) {
    return text + " on its way";
  }
  return text + " (on the way to \"" + Shown(context, context.named) + "\")";
}

// The advice: a sentence, then the command lines (run as root or an
// administrator). On POSIX the one command (a fix is never more) ends the
// text, after ": ", so that copying from its first character to the end
// of the line runs it. On Windows each command has a line of its own, and
// where a command prompt and PowerShell would read a line otherwise, each
// shell has its own lines, labelled. A path the text shows escaped gets no
// ready command: pasted as shown, it would name another.
struct Advice {
  std::string sentence;  // ends where the command lines follow, or with the text
  std::vector<std::vector<std::string>> commands;
};

bool AnyWord(const Advice& advice, const std::function<bool(std::string_view)>& holds) {
  for (const Words& words : advice.commands) {
    for (const std::string& word : words) {
      if (holds(word)) return true;
    }
  }
  return false;
}

std::string CommandPromptLine(const Words& words) {
  return CommandLine(System::kWindows, words);
}

std::string Lines(const Advice& advice, const std::function<std::string(const Words&)>& line) {
  std::string text;
  for (const Words& words : advice.commands) text += "\n" + line(words);
  return text;
}

std::string WrittenForWindows(const Advice& advice) {
  const bool prompt = AnyWord(advice, CommandPromptExpands);
  if (!prompt && !AnyWord(advice, PowerShellExpands)) {
    return Lines(advice, CommandPromptLine) + "\n(then run the task again)";
  }
  std::string text;
  if (prompt) {
    text +=
        "\nIn PowerShell (a command prompt reads the % in the name as the start of a "
        "variable):";
  } else {
    text += "\nIn a command prompt:" + Lines(advice, CommandPromptLine) + "\nIn PowerShell:";
  }
  return text + Lines(advice, PowerShellLine) + "\n(then run the task again)";
}

std::string Written(const Context& context, const Advice& advice) {
  if (advice.commands.empty()) return " " + advice.sentence + ".";
  if (AnyWord(advice, [&](std::string_view word) { return Shown(context, word) != word; })) {
    return " " + advice.sentence +
           ", on the path named above (its name holds characters shown escaped, so no command "
           "is given to paste).";
  }
  if (context.system == System::kWindows)
    return " " + advice.sentence + ":" + WrittenForWindows(advice);
  // One command: the line's end, in a closing quote that the display's
  // closing period stays apart from.
  return " " + advice.sentence + ": " + ShellLineEndingInAQuote(advice.commands.front());
}

// ---- POSIX ------------------------------------------------------------------

const char* WhatTheyCouldDo(EntryKind kind, Goal goal) {
  if (kind == EntryKind::kLink) return "point it elsewhere";
  if (kind == EntryKind::kFolder) return "swap what the job reads or writes there";
  if (goal == Goal::kListedFile || goal == Goal::kUnreachedFile) {
    return "choose what the job copies";
  }
  if (goal == Goal::kProgramFile) return "change what the job runs";
  return "change what it tells the job to do";
}

constexpr char kThatUser[] =
    "that user (from that user's crontab, or a systemd service with User=)";

std::string PosixWho(const Holder& holder, EntryKind kind, Goal goal) {
  const std::string could = WhatTheyCouldDo(kind, goal);
  const std::string& shown = holder.who.shown;
  if (holder.grant == Grant::kOwner) {
    const char* user = holder.who.kind == AccountKind::kUser ? "user " : "";
    return "is owned by " + std::string(user) + shown + ", who could " + could;
  }
  const std::string list = holder.throughAccessList ? " through its access list" : "";
  switch (holder.who.kind) {
    case AccountKind::kEveryone:
      return "may be written by every user, who could " + could;
    case AccountKind::kGroup:
      if (holder.who.empty) {
        return "may be written by group " + shown + list +
               ", which has no member now: whoever is made one could " + could;
      }
      return "may be written by group " + shown + list + ", whose members could " + could;
    default:
      return "may be written by user " + shown + list + ", who could " + could;
  }
}

// Whom the job could run as instead, or nothing where no account helps.
std::string PosixRunAs(const Context& context, const Holder& holder, EntryKind kind) {
  // The job's own user, untrusted where its right came with the program file.
  if (holder.who.id == context.privilege.self) return {};
  if (holder.who.kind == AccountKind::kUser) return kThatUser;
  if (holder.who.kind == AccountKind::kGroup && !holder.who.empty) return "a user of that group";
  if (holder.who.kind == AccountKind::kEveryone) {
    return std::string("the user who should own the ") + Noun(kind);
  }
  return {};
}

Advice PosixFix(const std::string& path, EntryKind kind, const Holder& holder) {
  const std::string& name = holder.who.forCommand;
  if (holder.grant == Grant::kOwner) {
    if (kind == EntryKind::kLink) return {"put a link of root's in its place", {}};
    return {std::string(kind == EntryKind::kFolder ? "make the folder root's"
                                                   : "give the file to root") +
                " as root",
            {{"chown", "root:root", path}}};
  }
  if (holder.who.kind == AccountKind::kEveryone) {
    return {"take that right away as root", {{"chmod", "o-w", path}}};
  }
  if (!holder.throughAccessList) {
    return {"take the group's right away as root", {{"chmod", "g-w", path}}};
  }
  const std::string tag = holder.who.kind == AccountKind::kGroup ? "g:" : "u:";
  return {"take that entry away as root", {{"setfacl", "-x", tag + name, path}}};
}

std::string PosixAdvice(const Context& context, const std::string& path, EntryKind kind,
                        const Holder& holder) {
  const std::string runAs = PosixRunAs(context, holder, kind);
  // A listed link is best done without: the tree it comes from, staged
  // without links, holds files.
  const bool onTheWay = path != context.named || kind == EntryKind::kLink;
  const bool listed = context.goal == Goal::kListedFile || context.goal == Goal::kUnreachedFile;
  if (listed && onTheWay && !runAs.empty()) {
    return Written(context, {"Copy what the link leads to into a folder of root's without links "
                             "(cp -rL or rsync -L), or run the job as " +
                                 runAs,
                             {}});
  }
  Advice fix = PosixFix(path, kind, holder);
  if (runAs.empty()) {
    fix.sentence[0] = static_cast<char>(fix.sentence[0] - 'a' + 'A');
  } else {
    fix.sentence = "Run the job as " + runAs + " instead, or " + fix.sentence;
  }
  return Written(context, fix);
}

// ---- Windows ----------------------------------------------------------------

constexpr char kAdministrators[] = "*S-1-5-32-544";

std::vector<std::vector<std::string>> WindowsCommands(const std::string& path, EntryKind kind,
                                                      const Holder& holder) {
  if (holder.grant == Grant::kOwner) return {{"icacls", path, "/setowner", kAdministrators}};
  if (holder.grant == Grant::kUnprotected) {
    const std::string inherit = kind == EntryKind::kFile ? "" : "(OI)(CI)";
    return {{"icacls", path, "/inheritance:r", "/grant:r", "*S-1-5-18:" + inherit + "F",
             std::string(kAdministrators) + ":" + inherit + "F"}};
  }
  std::vector<std::string> remove = {"icacls", path, "/remove:g", holder.who.forCommand};
  if (holder.grant == Grant::kInherited) return {{"icacls", path, "/inheritance:d"}, remove};
  return {remove};
}

std::string WindowsWho(const Holder& holder, EntryKind kind, os::Rights counted) {
  if (holder.grant == Grant::kOwner) {
    return "is owned by " + holder.who.shown + ", who may change its permissions at will";
  }
  if (holder.grant == Grant::kUnprotected) {
    return "has no permissions set (a null DACL): everyone may do anything with it";
  }
  return "lets " + holder.who.shown + " " + RightsText(counted, kind);
}

std::string WindowsAdvice(const Context& context, const std::string& path, EntryKind kind,
                          const Holder& holder) {
  const std::string take = "take the right away in a command prompt started as administrator";
  // A task can run as one account; not as a group, nor as an identity no
  // one signs in as.
  const bool oneAccount =
      holder.who.kind == AccountKind::kUser && holder.who.id != context.privilege.self;
  return Written(context, {oneAccount ? "Run the task as that account instead, or " + take
                                      : "To run the task, " + take,
                           WindowsCommands(path, kind, holder)});
}

}  // namespace

std::string RightsText(os::Rights rights, EntryKind kind) {
  namespace right = os::right;
  const bool folder = kind == EntryKind::kFolder;
  const struct {
    os::Rights right;
    const char* words;
  } kWords[] = {
      {right::kAddEntries, "add files or folders to it"},
      {right::kRemoveEntries, "delete or rename what is in it"},
      {right::kWrite, "write it"},
      {right::kWriteAttributes, folder ? "change its attributes" : "change its times"},
      {right::kDeleteOrRename, "delete or rename it"},
      {right::kChangePermissions, "change its permissions"},
      {right::kTakeOwnership, "take it over as its owner"},
      {right::kRetarget, "change where it leads"},
  };
  std::vector<std::string> words;
  for (const auto& word : kWords) {
    if ((rights & word.right) != 0) words.emplace_back(word.words);
  }
  std::string joined;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) joined += i + 1 == words.size() ? " and " : ", ";
    joined += words[i];
  }
  return joined;
}

void RefuseHolder(const Context& context, const std::string& path, EntryKind kind,
                  const Holder& holder, os::Rights counted) {
  const std::string refused = Head(context) + Named(context, path, Noun(kind)) + " ";
  if (context.system == System::kWindows) {
    throw fw::Refusal(refused + WindowsWho(holder, kind, counted) + "." +
                      WindowsAdvice(context, path, kind, holder));
  }
  throw fw::Refusal(refused + PosixWho(holder, kind, context.goal) + "." +
                    PosixAdvice(context, path, kind, holder));
}

void RefuseNameOthersCouldHaveMade(const Context& context, const std::string& path,
                                   unsigned names) {
  throw fw::Refusal(
      Head(context) + Named(context, path, "file") + " has " + std::to_string(names) +
      " names, and other users may add names to the folder that holds it: with "
      "fs.protected_hardlinks off any of them could have made this one, for a file they may not "
      "read." +
      Written(context, {"Copy the file itself into a folder of root's, or turn the protection on "
                        "as root",
                        {{"sysctl", "-w", "fs.protected_hardlinks=1"}}}));
}

void RefuseUnseen(const Context& context, const std::string& path, const std::string& why) {
  std::string reason = why;
  while (!reason.empty() && (reason.back() == '.' || reason.back() == '\n' ||
                             reason.back() == '\r' || reason.back() == ' ')) {
    reason.pop_back();
  }
  throw fw::Refusal(Head(context) + Named(context, path, "path") +
                    " could not be looked at: " + reason + ".");
}

}  // namespace guard
