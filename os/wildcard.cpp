#include "os/wildcard.h"

#include <algorithm>
#include <string>

#include "framework/Utf8.h"
#include "os/os.h"

namespace os {
namespace {

// Letters beyond ASCII lower as in every other text of the program; stray
// bytes stay as they are.
char32_t LowerBeyondAscii(char32_t code) {
  if (code >= fw::kStrayByteBase) return code;
  std::string character;
  fw::AppendUtf8(character, code);
  const std::string lower = LowerCase(character);
  std::size_t pos = 0;
  return fw::DecodeUtf8OrByte(lower, pos);
}

// The character at text[pos] in lower case; advances pos past it.
char32_t LowerCodeAt(std::string_view text, std::size_t& pos) {
  const auto byte = static_cast<unsigned char>(text[pos]);
  if (byte >= 0x80) return LowerBeyondAscii(fw::DecodeUtf8OrByte(text, pos));
  ++pos;
  return (byte >= 'A' && byte <= 'Z') ? byte + ('a' - 'A') : byte;
}

}  // namespace

WildcardMask::WildcardMask(std::string_view mask) {
  for (std::size_t pos = 0; pos < mask.size();) tokens_.push_back(LowerCodeAt(mask, pos));
  for (std::size_t i = 0; i < tokens_.size(); ++i) {
    if (tokens_[i] == '.' && OnlyWildcardsAfter(i)) tokens_[i] = kDosDot;
  }
  states_.resize(tokens_.size() + 1);
  next_.resize(tokens_.size() + 1);
  if (tokens_.size() < kMostBitTokens) SetUpBits();
}

bool WildcardMask::Matches(std::string_view name) {
  return tokens_.size() < kMostBitTokens ? MatchesByBits(name) : MatchesByStates(name);
}

void WildcardMask::SetUpBits() {
  for (std::size_t i = 0; i < tokens_.size(); ++i) {
    const std::uint64_t bit = std::uint64_t{1} << i;
    const char32_t token = tokens_[i];
    if (token == '*') {
      starBits_ |= bit;
    } else if (token == '?') {
      anyBits_ |= bit;
    } else if (token == kDosDot) {
      dosDotBits_ |= bit;
    } else if (token < 0x80) {
      asciiBits_[token] |= bit;
    }
  }
}

std::uint64_t WildcardMask::LiteralBits(char32_t code) const {
  if (code < 0x80) return asciiBits_[code];
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < tokens_.size(); ++i) {
    if (tokens_[i] == code) bits |= std::uint64_t{1} << i;
  }
  return bits;
}

// Adds every position reachable through tokens in `skipping` without
// consuming a character.
std::uint64_t WildcardMask::Closed(std::uint64_t states, std::uint64_t skipping) {
  for (;;) {
    const std::uint64_t more = states | ((states & skipping) << 1);
    if (more == states) return states;
    states = more;
  }
}

bool WildcardMask::MatchesByBits(std::string_view name) const {
  std::uint64_t states = 1;
  for (std::size_t pos = 0; pos < name.size() && states != 0;) {
    const char32_t code = LowerCodeAt(name, pos);
    states = Closed(states, starBits_);
    std::uint64_t next = (states & starBits_) | ((states & (anyBits_ | LiteralBits(code))) << 1);
    if (code == '.') next |= (states & dosDotBits_) << 1;
    states = next;
  }
  states = Closed(states, starBits_ | dosDotBits_);
  return ((states >> tokens_.size()) & 1) != 0;
}

bool WildcardMask::MatchesByStates(std::string_view name) {
  std::fill(states_.begin(), states_.end(), false);
  states_[0] = true;
  for (std::size_t pos = 0; pos < name.size();) {
    const char32_t code = LowerCodeAt(name, pos);
    Close(code);
    std::fill(next_.begin(), next_.end(), false);
    for (std::size_t i = 0; i < tokens_.size(); ++i) {
      if (states_[i]) Step(i, code);
    }
    states_.swap(next_);
  }
  Close(kEndOfName);
  return states_[tokens_.size()];
}

bool WildcardMask::OnlyWildcardsAfter(std::size_t i) const {
  for (std::size_t j = i + 1; j < tokens_.size(); ++j) {
    if (tokens_[j] != '*' && tokens_[j] != '?') return false;
  }
  return true;
}

// Adds every token position reachable without consuming `code`.
void WildcardMask::Close(char32_t code) {
  for (std::size_t i = 0; i < tokens_.size(); ++i) {
    if (!states_[i]) continue;
    const char32_t token = tokens_[i];
    const bool skips = token == '*' || (token == kDosDot && code == kEndOfName);
    if (skips) states_[i + 1] = true;
  }
}

void WildcardMask::Step(std::size_t i, char32_t code) {
  const char32_t token = tokens_[i];
  if (token == '*') {
    next_[i] = true;
  } else if (token == '?') {
    next_[i + 1] = true;
  } else if (token == kDosDot) {
    if (code == '.') next_[i + 1] = true;
  } else if (token == code) {
    next_[i + 1] = true;
  }
}

}  // namespace os
