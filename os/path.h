// Paths in the core's Windows form, taken apart and put together by one rule
// for the job, the settings and both backends alike. Plain text work: no
// system call, so every backend builds it.
//
// Texts are UTF-8, in which a backslash or slash byte is always a character
// of its own, never part of another character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace os {

// The length of the folder part of a path: up to and including its last
// separator, a backslash or slash; for a path with none, the "X:" of a drive
// it starts with ("C:a.txt" is a.txt in the current folder of drive C:); 0
// for a bare name.
std::size_t FolderPartLength(std::string_view path);

// The folder part of a path as FolderPartLength measures it, separator kept:
// the text that goes before a listed name to name the file.
std::string_view FolderPart(std::string_view path);

// What follows the folder part: the name, or the mask of a search pattern.
std::string_view NamePart(std::string_view path);

// True when the last character of text is a backslash.
bool EndsWithBackslash(std::string_view text);

// folder + name, with one backslash between them when folder needs one.
std::string JoinPath(std::string_view folder, std::string_view name);

}  // namespace os
