// Wildcard masks as the Windows directory search reads them, for the POSIX
// backend, which has to list folders by itself. Portable: it takes from the
// system only the letter case of LowerCase (os.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace os {

// A wildcard mask with the meaning the Windows directory search gives it:
// "*" any run of characters, "?" exactly one character, a dot followed only
// by wildcards (or ending the mask) may also match the end of a name, so that
// "*.*" matches every name and "name.*" matches "name"; letters without regard
// to case. Mask and names are UTF-8, as the POSIX backend's texts are; a byte
// that is not stands for itself.
class WildcardMask {
 public:
  explicit WildcardMask(std::string_view mask);

  bool IsEmpty() const { return tokens_.empty(); }

  // Every entry of a folder of millions passes through here: masks of usual
  // length keep their states in the bits of one word.
  bool Matches(std::string_view name);

 private:
  static constexpr char32_t kDosDot = 0xFFFF'FFFE;
  static constexpr char32_t kEndOfName = 0xFFFF'FFFF;
  static constexpr std::size_t kMostBitTokens = 64;

  void SetUpBits();
  std::uint64_t LiteralBits(char32_t code) const;
  static std::uint64_t Closed(std::uint64_t states, std::uint64_t skipping);
  bool MatchesByBits(std::string_view name) const;
  bool MatchesByStates(std::string_view name);
  bool OnlyWildcardsAfter(std::size_t i) const;
  void Close(char32_t code);
  void Step(std::size_t i, char32_t code);

  std::vector<char32_t> tokens_;
  std::vector<bool> states_;
  std::vector<bool> next_;
  std::uint64_t starBits_ = 0;
  std::uint64_t anyBits_ = 0;
  std::uint64_t dosDotBits_ = 0;
  std::uint64_t asciiBits_[0x80] = {};
};

}  // namespace os
