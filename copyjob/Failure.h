// The one place the job swallows an error: a failure that concerns one
// position only (a refusal, a failed copy) must not stop the others, so it
// is kept in the run's record instead, with its message.
#pragma once

#include <optional>
#include <string>

#include "framework/Exceptions.h"

namespace copyjob {

// Runs step; the message of the fw::Exception it throws, or nothing.
template <typename Step>
std::optional<std::string> FailureOf(Step step) {
  try {
    step();
    return std::nullopt;
  } catch (const fw::Exception& failure) {
    return failure.Message();
  }
}

}  // namespace copyjob
