// The boundary of the Win32 backend: the core's UTF-8 texts and paths as the
// wide (-W) functions of the system take them, and back. For the backend's
// files (win32*.cpp, desktop_win32.cpp) and the Windows dialog's window texts.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace os {

std::wstring WideFromUtf8(std::string_view utf8);
std::string Utf8FromWide(std::wstring_view wide);

// Through any code page (MultiByteToWideChar's flags); empty when the system
// cannot convert the text.
std::wstring WideFromCodePage(unsigned codePage, unsigned long flags, std::string_view bytes);

// The path as the file functions are handed it: the \\?\ form of its full
// path (\\?\UNC\ for \\server\share\...), which neither stops at 260
// characters nor rewrites the last name. Everything before the last name is
// resolved first as the system resolves it (README, "Names and paths": the
// working directory for a relative path, "..", "." and "/"), since the \\?\ form leaves all that
// undone; the last name is kept exactly, so that a listed "a.txt." or
// "nul.txt" addresses that very file and not "a.txt" or the device. A path
// already in the \\?\ or \\.\ form stays as written, and so does one the
// system cannot make a full path of, for the call it is handed to to refuse
// with its own error.
std::wstring SystemPath(const std::string& path);

// GetFullPathNameW; empty when the system cannot make a full path of it.
std::optional<std::wstring> FullPathOf(const std::wstring& path);

}  // namespace os
