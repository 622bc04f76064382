/*
 * Matches a name against a mask in one pass by tracking every position in the mask that the name
 * so far could have led to. The constructor lowers the mask and turns it into tokens; position i
 * stands before token i, and a name matches when the position after the last token is reached.
 * Matches keeps the positions in one 64-bit word for masks of up to 63 tokens, else in vectors the
 * object reuses from name to name, so two threads must not share an object with a longer mask.
 */
#include "os/wildcard.h"

#include <algorithm>
#include <string>

#include "framework/AsciiCase.h"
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
  // Only the first character of the lowered text is kept, so one character stays one code and a
  // "?" takes it whole.
  return fw::DecodeUtf8OrByte(lower, pos);
}

// The character at text[pos] in lower case; advances pos past it.
char32_t LowerCodeAt(std::string_view text, std::size_t& pos) {
  const auto byte = static_cast<unsigned char>(text[pos]);
  if (byte >= 0x80) return LowerBeyondAscii(fw::DecodeUtf8OrByte(text, pos));
  ++pos;
  return fw::AsciiLower(byte);
}

}  // namespace

WildcardMask::WildcardMask(std::string_view mask) {
  std::vector<char32_t> codes;
  // LowerCodeAt moves pos on. Names are lowered the same way, so codes can be compared directly.
  for (std::size_t pos = 0; pos < mask.size();) codes.push_back(LowerCodeAt(mask, pos));
  tokens_ = DosTokens(codes);
  states_.resize(tokens_.size() + 1);
  next_.resize(tokens_.size() + 1);
  // 63 tokens have 64 positions, which just fill the word.
  if (tokens_.size() < kMostBitTokens) SetUpBits();
}

// "*.*" becomes DOS_STAR, DOS_DOT, "*"; in "*.txt" the dot is followed by a letter and stays a
// literal.
std::vector<char32_t> WildcardMask::DosTokens(const std::vector<char32_t>& codes) {
  std::vector<char32_t> tokens = codes;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const char32_t next = i + 1 < codes.size() ? codes[i + 1] : 0;
    if (codes[i] == '?') {
      tokens[i] = kDosQm;
    } else if (codes[i] == '*' && next == '.') {
      tokens[i] = kDosStar;
    } else if (codes[i] == '.' && (next == '?' || next == '*' || next == 0)) {
      tokens[i] = kDosDot;
    }
  }
  return tokens;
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
    } else if (token == kDosStar) {
      dosStarBits_ |= bit;
    } else if (token == kDosQm) {
      dosQmBits_ |= bit;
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
  // Each round goes one token further, so a run of skippable tokens needs several: from 0001 with
  // skipping 0011 it goes to 0011, then 0111, and stops.
  for (;;) {
    const std::uint64_t more = states | ((states & skipping) << 1);
    if (more == states) return states;
    states = more;
  }
}

// The same steps as Skips and Takes, a word of states at a time.
bool WildcardMask::MatchesByBits(std::string_view name) const {
  const std::size_t lastDot = name.rfind('.');
  const std::uint64_t starsBits = starBits_ | dosStarBits_;
  std::uint64_t states = 1;
  for (std::size_t pos = 0; pos < name.size() && states != 0;) {
    // Asked before LowerCodeAt moves pos. Without a dot lastDot is npos, which no pos here equals,
    // so DOS_STAR may take the whole name.
    const bool atLastDot = pos == lastDot;
    const char32_t code = LowerCodeAt(name, pos);
    const bool dot = code == '.';
    states = Closed(states, starsBits | (dot ? dosQmBits_ : 0));
    // Stars keep their position, so their bits are not shifted; a literal that fits moves one on.
    std::uint64_t next = (states & (starBits_ | (atLastDot ? 0 : dosStarBits_))) |
                         ((states & LiteralBits(code)) << 1);
    next |= (states & (dot ? dosDotBits_ : dosQmBits_)) << 1;
    states = next;
  }
  // "d.tx?" against "d.tx": after four characters position 4 is set, and the "?" may match nothing
  // here, which sets position 5, the end.
  states = Closed(states, starsBits | dosQmBits_ | dosDotBits_);
  return ((states >> tokens_.size()) & 1) != 0;
}

bool WildcardMask::MatchesByStates(std::string_view name) {
  const std::size_t lastDot = name.rfind('.');
  std::fill(states_.begin(), states_.end(), false);
  states_[0] = true;
  const auto close = [this](const At* at) {
    // Going upwards, one pass is enough: position i + 1 is set before the loop looks at it.
    for (std::size_t i = 0; i < tokens_.size(); ++i) {
      if (states_[i] && Skips(tokens_[i], at)) states_[i + 1] = true;
    }
  };
  for (std::size_t pos = 0; pos < name.size();) {
    const bool atLastDot = pos == lastDot;
    const At here{LowerCodeAt(name, pos), atLastDot};
    close(&here);
    // After the swap below, next_ holds the positions of the step before, which would otherwise
    // count as reached.
    std::fill(next_.begin(), next_.end(), false);
    for (std::size_t i = 0; i < tokens_.size(); ++i) {
      if (!states_[i] || !Takes(tokens_[i], here)) continue;
      const bool stays = tokens_[i] == '*' || tokens_[i] == kDosStar;
      next_[stays ? i : i + 1] = true;
    }
    states_.swap(next_);
  }
  close(nullptr);
  return states_[tokens_.size()];
}

// Whether the token may match nothing before the character at `at`, or at
// the end of the name (nullptr).
bool WildcardMask::Skips(char32_t token, const At* at) {
  if (token == '*' || token == kDosStar) return true;
  if (token == kDosQm) return at == nullptr || at->code == '.';
  if (token == kDosDot) return at == nullptr;
  return false;
}

// Whether the token takes the character at `at`; a star stays where it is.
bool WildcardMask::Takes(char32_t token, const At& at) {
  if (token == '*') return true;
  if (token == kDosStar) return !at.lastDot;
  if (token == kDosQm) return at.code != '.';
  if (token == kDosDot) return at.code == '.';
  return token == at.code;
}

}  // namespace os
