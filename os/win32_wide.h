// The boundary of the Win32 backend: the core's UTF-8 texts and paths as the
// wide (-W) functions of the system take them, and back. For the backend's
// files (win32*.cpp, desktop_win32.cpp) and the Windows dialog's window texts.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace os {

// The share mode of every look at a file that must never make another
// program's open, write, rename or delete fail.
inline constexpr unsigned long kShareAll = 0x1 | 0x2 | 0x4;  // FILE_SHARE_READ, _WRITE, _DELETE

// The core's texts hold the system's exactly: a name may hold half of a
// UTF-16 pair (NTFS allows it), which has no UTF-8 form. Converted with
// replacement, two such names would meet in one text and the copy would open
// a third file, so the core's 8-bit form is WTF-8 (framework/Wtf8.h): UTF-8
// wherever the text is valid, every UTF-16 text exactly once, and each
// converted back to the very units the system gave. A text that is no WTF-8
// (bytes from elsewhere) reaches the system with U+FFFD in place of the
// bytes, as before.
std::wstring WideFromUtf8(std::string_view utf8);
std::string Utf8FromWide(std::wstring_view wide);
// Converts the names of a listing one after another into buffers kept from
// one to the next, so that a folder of a million names costs no allocation
// per name. The text given back holds until the next conversion.
class WideNames {
 public:
  std::string_view Utf8Of(std::wstring_view wide);

 private:
  std::u16string units_;
  std::string utf8_;
};
// Empty for a text holding half of a UTF-16 pair, which has no UTF-8 form
// (Utf8FromWide writes it in WTF-8's form).
std::optional<std::string> Utf8FromWideExactly(std::wstring_view wide);

// Through any code page (MultiByteToWideChar's flags); empty when the system
// cannot convert the text.
std::wstring WideFromCodePage(unsigned codePage, unsigned long flags, std::string_view bytes);

// The path as the file functions are handed it: the \\?\ form of its full
// path (\\?\UNC\ for \\server\share\...), which neither stops at 260
// characters nor rewrites any name (ExactFullPathOf). A path already in the
// \\?\ or \\.\ form stays as written, and so does one the system cannot
// make a full path of, for the call it is handed to to refuse with its own
// error.
std::wstring SystemPath(const std::string& path);

// The full path with "." and ".." resolved, "/" read as "\", and the working
// directory (of the drive) put before a relative, drive-relative or rooted
// path, as the system resolves them (Windows guide, section 7), since the \\?\ form leaves all
// that undone. Every other name is kept exactly, in the folders as in the
// last name: GetFullPathNameW would cut a final dot or blank off each, so
// that "in.\a.txt" reached "in\a.txt", and "a.txt." or "nul.txt" must
// address that very file and not "a.txt" or the device. Empty when the
// system cannot make a full path of it.
std::optional<std::wstring> ExactFullPathOf(const std::wstring& path);

// The length of the part no ".." climbs above: "C:\" or "\\server\share\";
// zero for a form this file does not take apart (a server without a share).
std::size_t VolumeRootLength(std::wstring_view full);

// GetFullPathNameW; empty when the system cannot make a full path of it.
std::optional<std::wstring> FullPathOf(const std::wstring& path);

}  // namespace os
