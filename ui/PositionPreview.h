// What the settings dialog tells about the position boxes: which file stands
// at each position of the folder and mask in the edits right now. Plain C++,
// apart from the window system, so that it is tried on every system; the
// dialog turns these texts into tooltips (PositionTips).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "copyjob/FilesInOrder.h"
#include "os/os.h"

namespace ui {

// Position 0, the oldest file, and the boxes 1 to 45.
inline constexpr std::size_t kPreviewedPositions = 46;

struct PreviewFile {
  std::string name;
  os::FileTime lastWrite = 0;
};

// One listing as the dialog keeps it: a few dozen names, whatever the size
// of the folder.
struct PreviewListing {
  enum class State {
    kReading,     // the edits changed since the last listing, or it runs
    kNoFolder,    // the folder edit is empty: the job would refuse to run
    kUnreadable,  // the folder could not be read; `reason` says why
    kListed,      // read; nothing matched when `matching` is 0
  };
  State state = State::kReading;
  std::string reason;
  std::size_t matching = 0;
  std::vector<PreviewFile> leading;  // oldest first, at most kPreviewedPositions
};

// A finished listing in short; for a folder that could not be read, the
// error the listing met is the reason.
PreviewListing Summarize(const copyjob::OrderedFiles& ordered);

// A last-write time as the user reads it: date and time in the user's zone.
using TimeText = std::function<std::string(os::FileTime)>;

// The tooltip of box `position` (1 to 45).
std::string PositionTipText(const PreviewListing& listing, std::size_t position,
                            const TimeText& timeText);

// The tooltip of the group of boxes and of the mask edit.
std::string SummaryText(const PreviewListing& listing);

}  // namespace ui
