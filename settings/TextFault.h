// The rule the settings dialog applies to each text it is about to save (the
// two folders and the mask), kept here so that it is tried natively too.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace settings {

// Why a text typed into one of the dialog's edits (UTF-16, as the edit holds
// it) is not saved, as the words that follow the box's name ("The "Source"
// mask" + " is empty"); nothing when it can be saved.
//   - Nothing or blanks only: " is empty". An empty folder would be saved as
//     "\", the root of the current drive, and an empty mask matches no file,
//     every run; nobody means either.
//   - A control character (C0 with Tab and line breaks, DEL, C1), pasted
//     unseen from a spreadsheet cell or a web page: a mask that matches
//     nothing or a folder no run finds.
//   - Half of a UTF-16 pair: it has no UTF-8 form.
//   - A character XML 1.0 cannot hold (xml::IsXmlChar): the save would refuse
//     it anyway, after the settings were taken.
std::optional<std::string> UnsavableTextFault(std::u16string_view text);

}  // namespace settings
