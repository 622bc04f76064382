// Who holds which rights on a file or folder, read from its security
// descriptor, and what the process itself is: for the Win32 facts
// (facts_win32.cpp), the desktop backend and their tests. The reading of a
// descriptor is a pure function of one in memory.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "os/facts.h"

namespace os {

// The holders a descriptor names, the owner first: each account an entry of
// its DACL allows rights after the deny entries before it (a deny for
// Everyone counts for every SID Everyone covers, not ANONYMOUS LOGON),
// generic rights mapped, in the portable rights an entry of that kind
// gives. Entries that only pass down to new objects (inherit-only, CREATOR
// OWNER) do not count; an entry for the owner's rights (OWNER RIGHTS)
// counts for the owner; an object entry counts as a plain one where it names
// no object type (files have none), and a callback allow as an allow, since
// its condition may hold. A null DACL gives Everyone every right.
std::vector<Holder> HoldersOf(PSECURITY_DESCRIPTOR descriptor, EntryKind kind);

// The string form of a SID ("S-1-5-18"); empty when it cannot be made.
std::wstring SidText(PSID sid);

// The account of a SID in string form, named as the system knows it.
Account AccountOfSid(const std::wstring& sid);

// True when the process runs as LocalSystem, LocalService or NetworkService,
// or its token is elevated or holds the enabled Administrators group.
bool RunsPrivileged();

// Whether a token is the elevated half of a split administrator token whose
// other half (the linked token) runs programs at a lower integrity level, as
// an administrator's own programs run at medium integrity under UAC: those
// could change what the elevated job trusts as its own. Integrity levels are
// the last part of the label's SID (S-1-16-N); one that cannot be read counts
// as lower. Wine gives every program the elevated half of such a pair with
// both halves at high integrity: no program there runs below the job.
bool HasLowerIntegritySelf(TOKEN_ELEVATION_TYPE type, std::optional<DWORD> ownIntegrity,
                           std::optional<DWORD> linkedIntegrity);

// The facts of this process's token.
ProcessFacts TokenFacts();

}  // namespace os
