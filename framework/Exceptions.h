// The exception family every reported failure belongs to. The application's
// exception display shows Message() of whatever escapes; anything thrown that
// is not an Exception is shown with an empty message.
//
// How each layer fails. A step that cannot do what it was asked throws one
// of these: os/ with the system's text for the call that failed (words of
// its own only where the system has none), the layers above with the
// program's message, wrapping the text of the layer below where they name
// the thing. An answer whose "cannot tell" the caller must judge (a folder
// search, an entry looked at, a file's time) is a value instead: an enum or
// std::optional, with the system's words where they are shown. Only
// copyjob/Failure.h turns an exception into a value, and only the
// application's exception display ends one. A caller's own mistake (an
// index past the end) may throw the standard library's exceptions: no input
// leads there.
#pragma once

#include <stdexcept>
#include <string>

namespace fw {

class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  std::string Message() const { return what(); }
};

// "Range check error": raised by the copy job for an empty source folder
// setting.
class RangeError : public Exception {
 public:
  RangeError() : Exception("Range check error") {}
};

// "List index out of bounds (%d)": a position outside the file list.
class ListIndexError : public Exception {
 public:
  explicit ListIndexError(long long index)
      : Exception("List index out of bounds (" + std::to_string(index) + ")") {}
};

// "Cannot open file "%s". %s": full path, then the system's error text.
class FileOpenError : public Exception {
 public:
  FileOpenError(const std::string& fullPath, const std::string& systemText)
      : Exception("Cannot open file \"" + fullPath + "\". " + systemText) {}
};

// "Cannot create file "%s". %s": full path, then the system's error text.
class FileCreateError : public Exception {
 public:
  FileCreateError(const std::string& fullPath, const std::string& systemText)
      : Exception("Cannot create file \"" + fullPath + "\". " + systemText) {}
};

// A failed operating-system call; the text is the system's own for that call.
class SystemError : public Exception {
 public:
  explicit SystemError(const std::string& systemText) : Exception(systemText) {}
};

// A refusal to touch what another user could have swapped, in a run whose
// rights reach further than that user's: the text names what was refused,
// who controls it and what to do instead.
class Refusal : public Exception {
 public:
  explicit Refusal(const std::string& message) : Exception(message) {}
};

}  // namespace fw
