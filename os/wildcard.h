// Wildcard masks as the Windows directory search reads them, for the POSIX
// backend, which has to list folders by itself. Portable: it takes from the
// system only the letter case of LowerCase (os.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace os {

// A wildcard mask with the meaning the Windows directory search gives it.
// The search first rewrites the mask into DOS wildcards, and so does this:
// every "?" becomes DOS_QM, a "*" followed by a dot DOS_STAR, and a dot
// followed by "?", "*" or the end of the mask DOS_DOT; the rest stay "*" (any
// run of characters) and literal characters. Then, as documented for the
// system's name matching:
//   DOS_STAR  any run of characters up to, not including, the name's last dot;
//   DOS_QM    any one character but a dot, or nothing before a dot or at the
//             end of the name;
//   DOS_DOT   a dot, or nothing at the end of the name.
// So "*.*" matches every name, "*." the names without an extension, and
// "*.htm?" both "a.htm" and "a.html". Letters match without regard to case.
// Mask and names are UTF-8, as the POSIX backend's texts are; a byte that is
// not stands for itself.
class WildcardMask {
 public:
  explicit WildcardMask(std::string_view mask);

  bool IsEmpty() const { return tokens_.empty(); }

  // Every entry of a folder of millions passes through here: masks of usual
  // length keep their states in the bits of one word.
  bool Matches(std::string_view name);

 private:
  static constexpr char32_t kDosStar = 0xFFFF'FFFC;
  static constexpr char32_t kDosQm = 0xFFFF'FFFD;
  static constexpr char32_t kDosDot = 0xFFFF'FFFE;
  static constexpr std::size_t kMostBitTokens = 64;

  // Where the name being matched stands: the character at hand, and whether
  // it is the name's last dot.
  struct At {
    char32_t code;
    bool lastDot;
  };

  static std::vector<char32_t> DosTokens(const std::vector<char32_t>& codes);
  void SetUpBits();
  std::uint64_t LiteralBits(char32_t code) const;
  static std::uint64_t Closed(std::uint64_t states, std::uint64_t skipping);
  bool MatchesByBits(std::string_view name) const;
  bool MatchesByStates(std::string_view name);
  static bool Skips(char32_t token, const At* at);
  static bool Takes(char32_t token, const At& at);

  std::vector<char32_t> tokens_;
  std::vector<bool> states_;
  std::vector<bool> next_;
  std::uint64_t starBits_ = 0;
  std::uint64_t dosStarBits_ = 0;
  std::uint64_t dosQmBits_ = 0;
  std::uint64_t dosDotBits_ = 0;
  std::uint64_t asciiBits_[0x80] = {};
};

}  // namespace os
