// Who besides the job could change a file or folder, read from its security
// descriptor: for the Win32 guards (guard_win32.cpp) and their tests. The
// judge itself is a pure function of a descriptor in memory.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace os {

// The rights that let another account change what the job reads or writes:
// of a folder the job lists or writes, adding files or folders, deleting
// what is in it, deleting or renaming it, changing its permissions or owner.
inline constexpr DWORD kFolderRights =
    FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY | FILE_DELETE_CHILD | DELETE | WRITE_DAC | WRITE_OWNER;
// Of the settings file: writing it, deleting or renaming it, its permissions
// or owner.
inline constexpr DWORD kFileRights =
    FILE_WRITE_DATA | FILE_APPEND_DATA | DELETE | WRITE_DAC | WRITE_OWNER;
// Of a folder on the way down to one of those: only what swaps the way,
// deleting what is in it, or deleting, re-permissioning or taking the folder.
inline constexpr DWORD kWayRights = FILE_DELETE_CHILD | DELETE | WRITE_DAC | WRITE_OWNER;
// Of a junction or link on the way: what points it elsewhere, too.
inline constexpr DWORD kLinkRights = kWayRights | FILE_WRITE_DATA | FILE_WRITE_ATTRIBUTES;

// An account other than the trusted ones that controls the object.
struct OtherControl {
  std::wstring sid;        // "S-1-1-0"
  DWORD rights = 0;        // the counted rights it holds (generic rights mapped)
  bool owns = false;       // it is the owner, who may always change the permissions
  bool noDacl = false;     // a null DACL: everyone may do anything
  bool inherited = false;  // the entry comes from the folder above
};

// Judges a descriptor: the first account, other than those in `trusted`
// (SIDs in string form), that owns the object or that an entry of its DACL
// allows one of `rights`, after the deny entries before it. Entries that only
// pass down to new objects (inherit-only, CREATOR OWNER) do not count; an
// entry for the owner's rights (OWNER RIGHTS) counts for the owner. Empty
// when nobody else controls it.
std::optional<OtherControl> JudgeDescriptor(PSECURITY_DESCRIPTOR descriptor,
                                            const std::vector<std::wstring>& trusted, DWORD rights);

// The string form of a SID ("S-1-5-18"); empty when it cannot be made.
std::wstring SidText(PSID sid);

// The accounts a privileged job trusts: SYSTEM, Administrators,
// TrustedInstaller, and the account the job runs as.
std::vector<std::wstring> TrustedAccounts();

// True when the process runs as LocalSystem, LocalService or NetworkService,
// or its token is elevated or holds the enabled Administrators group.
bool RunsPrivileged();

// "BUILTIN\Users (S-1-5-32-545)": the account's name where the system knows
// it, and its SID.
std::string AccountName(const std::wstring& sid);

// The counted rights in words: "add files, delete or rename it".
std::string RightsText(DWORD rights, bool isFolder);

}  // namespace os
