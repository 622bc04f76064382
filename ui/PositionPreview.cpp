/*
 * Turns a folder listing into a short record of its oldest files, and that record into tooltip
 * sentences. Summarize builds the record. Both text functions ask NotListedText first, and use the
 * count and names only when it returns an empty string, which stands for a folder that was read.
 */
#include "ui/PositionPreview.h"

namespace ui {
namespace {

constexpr char kReading[] = "Reading the folder...";
constexpr char kNoFolder[] = "No source folder is given: the job would not run";

std::string MatchCount(std::size_t matching) {
  return matching == 1 ? "1 file matches" : std::to_string(matching) + " files match";
}

// The texts every tooltip shows alike; empty for a listing that was read.
std::string NotListedText(const PreviewListing& listing) {
  switch (listing.state) {
    case PreviewListing::State::kReading:
      return kReading;
    case PreviewListing::State::kNoFolder:
      return kNoFolder;
    case PreviewListing::State::kUnreadable:
      return "The source folder cannot be read: " + listing.reason;
    case PreviewListing::State::kListed:
      break;
  }
  return {};
}

}  // namespace

PreviewListing Summarize(const copyjob::OrderedFiles& ordered) {
  PreviewListing listing;
  if (ordered.search == os::FolderSearch::kUnreadable) {
    listing.state = PreviewListing::State::kUnreadable;
    listing.reason = ordered.error;
    return listing;
  }
  listing.state = PreviewListing::State::kListed;
  listing.matching = ordered.files.Matched();
  // Only the entries are capped, while matching keeps the full count: 200 matches give 46 entries
  // and a count of 200.
  const std::size_t shown = std::min(listing.matching, kPreviewedPositions);
  for (std::size_t i = 0; i < shown; ++i) {
    listing.leading.push_back(
        PreviewFile{std::string(ordered.files.NameAt(i)), ordered.files.LastWriteAt(i)});
  }
  return listing;
}

std::string PositionTipText(const PreviewListing& listing, std::size_t position,
                            const TimeText& timeText) {
  if (std::string text = NotListedText(listing); !text.empty()) return text;
  // Positions count from 0: with 3 matches, position 2 is the last file and position 3 gives "No
  // file at this position now (3 files match)".
  if (position >= listing.leading.size()) {
    return "No file at this position now (" + MatchCount(listing.matching) + ")";
  }
  const PreviewFile& file = listing.leading[position];
  return file.name + "\nLast written " + timeText(file.lastWrite);
}

std::string SummaryText(const PreviewListing& listing) {
  if (std::string text = NotListedText(listing); !text.empty()) return text;
  // With no match there is no first entry, so front() below must not be reached; the text is "0
  // files match".
  if (listing.leading.empty()) return MatchCount(0);
  return MatchCount(listing.matching) + "; the oldest (position 0) is " +
         listing.leading.front().name;
}

}  // namespace ui
