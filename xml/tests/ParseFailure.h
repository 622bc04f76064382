// The error a text raises when read, for tests that expect the reader to
// refuse it and then check the reason, the line or the message.
#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "xml/Document.h"

namespace xml::testing {

// The reader's error on input. When the input reads without one, the test
// fails here, and the error handed back has a reason no case expects and
// line 0, so the caller's checks fail too instead of passing on nothing.
inline ParseError ParseFailure(std::string_view input) {
  try {
    Document::Parse(input);
  } catch (const ParseError& error) {
    return error;
  }
  ADD_FAILURE() << "parsed without error";
  return ParseError("(parsed without error)", 0, "");
}

}  // namespace xml::testing
