// The one walk: from the root of the real volume down to what the job
// reads or writes, as the system would go, each link's text spliced in name
// by name, judging every entry it passes.
#pragma once

#include <string>

#include "guard/Guard.h"
#include "guard/Refusal.h"
#include "guard/Trust.h"

namespace guard {

// What the job reads its orders or its code from.
inline constexpr os::Rights kFileRights = os::right::kWrite | os::right::kDeleteOrRename |
                                          os::right::kChangePermissions | os::right::kTakeOwnership;
// A file it copies: whoever may set its times chooses where it stands.
inline constexpr os::Rights kListedFileRights = kFileRights | os::right::kWriteAttributes;

// Walks to `path` (a full path) and judges, for `goal`: every folder on the
// way (a sticky one excused for what its other holders may add or remove),
// every link on the way and its holders, and the end; a part of the way not
// there yet is judged by the nearest folder that is, where adding counts.
void WalkAndJudge(const Facts& facts, const Privilege& privilege, const std::string& path,
                  Goal goal, std::size_t unreached = 0);

}  // namespace guard
