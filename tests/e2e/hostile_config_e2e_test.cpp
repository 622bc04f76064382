// Hostile configuration files against the real program: each has a defined
// outcome (the reader's one-line reason followed by the job's own error, or a
// defined reading that runs the job) and none may crash, hang or take memory
// out of proportion to the file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/Scene.h"

namespace {

using e2e::Bytes;
using e2e::ConfigFile;
using e2e::ConfigWriter;
using e2e::Parts;
using testing::Eq;
using testing::HasSubstr;
using testing::MatchesRegex;

std::string Repeat(const std::string& piece, std::size_t times) {
  std::string text;
  text.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) text += piece;
  return text;
}

// 100 MB of comment inside the options, written in pieces.
void HundredMegabytes(const ConfigFile& config, std::ostream& out) {
  const std::string text = config.Text();
  const std::size_t at = text.find("</Options>");
  out << text.substr(0, at) << "<!--";
  const std::string block(1 << 20, 'm');
  for (int i = 0; i < 100; ++i) out << block;
  out << "-->" << text.substr(at);
}

std::string Utf16LittleEndian(const std::string& ascii) {
  std::string bytes = "\xFF\xFE";
  for (char c : ascii) bytes += std::string{c, '\0'};
  return bytes;
}

std::string WithAttributes(std::string text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    const bool opensElement = text[i] == '<' && i + 1 < text.size() &&
                              std::isalpha(static_cast<unsigned char>(text[i + 1]));
    if (!opensElement) continue;
    const std::size_t nameEnd = text.find_first_of("> ", i);
    out += text.substr(i + 1, nameEnd - i - 1) + " a=\"1\" b='&lt;x&gt;' Position=\"9\"";
    i = nameEnd - 1;
  }
  return out;
}

const std::string kLaughs =
    "<!DOCTYPE Config [<!ENTITY l0 \"lol\">"
    "<!ENTITY l1 \"&l0;&l0;&l0;&l0;&l0;&l0;&l0;&l0;&l0;&l0;\">"
    "<!ENTITY l2 \"&l1;&l1;&l1;&l1;&l1;&l1;&l1;&l1;&l1;&l1;\">"
    "<!ENTITY l3 \"&l2;&l2;&l2;&l2;&l2;&l2;&l2;&l2;&l2;&l2;\">"
    "<!ENTITY l9 \"&l3;&l3;&l3;&l3;&l3;&l3;&l3;&l3;&l3;&l3;\">]>\r\n";

struct HostileCase {
  const char* name;
  ConfigWriter write;
  testing::Matcher<std::string> standardError;
  int exitCode;
  std::vector<std::string> inTarget;  // sorted
};

// CTest lists each case by its name, not by the bytes of the record.
void PrintTo(const HostileCase& c, std::ostream* out) {
  *out << c.name;
}

// The reader's reason shows on one line after the file's path, with the
// line number and the file's start; then the job finds no source folder.
testing::Matcher<std::string> ReadError(const std::string& reasonPattern) {
  return MatchesRegex(
      "morvela-copy: \"[^\n]*/Kelvra\\.Config\": " + reasonPattern +
      ", line [0-9]+, in the file that begins \"[^\n]*\"\nmorvela-copy: Range check error\\.\n");
}

// A warning about the settings, as the patterns name it.
testing::Matcher<std::string> Warning(const std::string& pattern) {
  return MatchesRegex("morvela-copy: warning: \"[^\n]*/Kelvra\\.Config\": " + pattern + "\n");
}
const std::string kItemNoInteger = "item 1 of Config/Options/Position, \"";
const std::string kReadAsZero = "\", is no 32-bit integer and is read as position 0";
const std::string kLeaveOut = " \\(remove it to leave the position out\\)";

const std::vector<std::string> kPositions12{"b.txt", "c.txt"};
const std::vector<std::string> kOldestOnly{"a.txt"};

std::string LongFolder(const std::string& target) {
  return target + "/" + std::string(10000 - target.size() - 1, 'p');
}

class HostileConfigTest : public testing::TestWithParam<HostileCase> {
 protected:
  void SetUp() override { scene_.PutSourcesOfThreeAges(); }

  e2e::Scene scene_;
};

TEST_P(HostileConfigTest, HasItsDefinedOutcome) {
  const HostileCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(scene_.PutConfig(c.write));
  const e2e::ChildOutcome run = scene_.Run();
  RecordProperty("peak_memory_kb", std::to_string(run.peakMemoryKb));
  EXPECT_THAT(run.standardError, c.standardError);
  EXPECT_EQ(run.exitCode, c.exitCode);
  EXPECT_EQ(scene_.TargetNames(), c.inTarget);
  // The largest file is 100 MB: reading may hold it a few times over, never more.
  EXPECT_LT(run.peakMemoryKb, (e2e::UnderAddressSanitizer() ? 1536 : 768) * 1024);
}

INSTANTIATE_TEST_SUITE_P(
    BadInputs, HostileConfigTest,
    testing::Values(
        HostileCase{"HundredThousandNestedElements", Parts([](ConfigFile& p) {
                      p.inOptions = Repeat("<n>", 100000) + Repeat("</n>", 100000);
                    }),
                    Warning("Config/Options/n is no element of the settings and is ignored "
                            "\\(the names there are Overwrite and Position\\)"),
                    0, kPositions12},
        HostileCase{"HundredMegabyteFile", HundredMegabytes, Eq(""), 0, kPositions12},
        HostileCase{
            "InvalidUtf8",
            Parts([](ConfigFile& p) { p.mask = "*\xFF.txt"; }),
            ReadError("Invalid UTF-8 byte 0xFF \\(a file in another encoding must name it in "
                      "the XML declaration\\)"),
            1,
            {}},
        // The input of the one report from long fuzzing (a time-out that came
        // from a stalled machine, not from the reader): a broken declaration.
        HostileCase{"BrokenDeclarationFromFuzzing",
                    Bytes([](const std::string&) {
                      return std::string("<?x\xFF\xFF_\x80\0Z\x01oodp:ing=\"9-1\">", 25);
                    }),
                    ReadError("Invalid UTF-8 byte 0xFF \\([^\n]*"),
                    1,
                    {}},
        HostileCase{"TruncatedMultiByteCharacter",
                    Bytes([](const std::string& text) {
                      return text.substr(0, text.find("</Mask>")) + "\xE2\x82";
                    }),
                    ReadError("Invalid UTF-8 byte 0xE2 \\([^\n]*"),
                    1,
                    {}},
        // An encoding the reader does not know: the file is read as UTF-8.
        HostileCase{"UnknownEncoding", Parts([](ConfigFile& p) {
                      p.declaration = "<?xml version=\"1.0\" encoding=\"X-MORVELA-7\"?>\r\n";
                    }),
                    Eq(""), 0, kPositions12},
        HostileCase{"UnknownEncodingOverBytesThatAreNoUtf8",
                    Parts([](ConfigFile& p) {
                      p.declaration = "<?xml version=\"1.0\" encoding=\"windows-1253\"?>\r\n";
                      p.mask = "*\xE1.txt";
                    }),
                    ReadError("Invalid UTF-8 byte 0xE1 \\(the encoding \"windows-1253\" is unknown "
                              "here, so the file is read as UTF-8; save it as UTF-8\\)"),
                    1,
                    {}},
        HostileCase{"DeclaredEntitiesAreNeverExpanded",
                    Parts([](ConfigFile& p) {
                      p.beforeRoot = kLaughs;
                      p.mask = "&l9;";
                    }),
                    ReadError("Undefined entity &l9;"),
                    1,
                    {}},
        HostileCase{"UnusedEntityDeclarationsAreSkipped",
                    Parts([](ConfigFile& p) { p.beforeRoot = kLaughs; }), Eq(""), 0, kPositions12},
        HostileCase{"NulByte",
                    Parts([](ConfigFile& p) { p.mask = std::string("*.t\0xt", 6); }),
                    ReadError("The character U\\+0000 is not allowed in an XML document"),
                    1,
                    {}},
        HostileCase{"Utf16WithByteOrderMark", Bytes([](const std::string& text) {
                      std::string utf16 = text;
                      utf16.replace(utf16.find("UTF-8"), 5, "UTF-16");
                      return Utf16LittleEndian(utf16);
                    }),
                    Eq(""), 0, kPositions12},
        HostileCase{
            "Utf16WithoutByteOrderMark",
            Bytes([](const std::string& text) { return Utf16LittleEndian(text).substr(2); }),
            ReadError("The file is in UTF-32, or in UTF-16 without a byte-order mark, "
                      "which is not supported; save it as UTF-8"),
            1,
            {}},
        HostileCase{"AttributesEverywhere", Bytes(WithAttributes), Eq(""), 0, kPositions12},
        // Every child of Position is an item, whatever its kind: a comment's
        // text is a position, and one that is no integer reads as 0; either
        // is warned about, since nobody reads a comment as a position.
        HostileCase{"CommentInsidePosition",
                    Parts([](ConfigFile& p) { p.items = "<Item>1</Item><!--0--><Item>2</Item>"; }),
                    Warning("item 2 of Config/Options/Position is a comment \\(\"0\"\\), not an "
                            "element, and counts all the same: it is read as position 0" +
                            kLeaveOut),
                    0,
                    {"a.txt", "b.txt", "c.txt"}},
        HostileCase{"CommentedOutItem",
                    Parts([](ConfigFile& p) { p.items = "<Item>2</Item><!--<Item>1</Item>-->"; }),
                    Warning("item 2 of Config/Options/Position is a comment "
                            "\\(\"<Item>1</Item>\"\\), not an element, and counts all the same: "
                            "it is read as position 0" +
                            kLeaveOut),
                    0,
                    {"a.txt", "c.txt"}},
        HostileCase{
            "ReferenceToCodePointZero",
            Parts([](ConfigFile& p) { p.items = "<Item>&#0;</Item>"; }),
            ReadError("The character reference &#0; does not stand for a character allowed in XML"),
            1,
            {}},
        HostileCase{
            "ReferenceToSurrogate",
            Parts([](ConfigFile& p) { p.items = "<Item>&#xD800;</Item>"; }),
            ReadError(
                "The character reference &#xD800; does not stand for a character allowed in XML"),
            1,
            {}},
        HostileCase{
            "ReferenceBeyondUnicode",
            Parts([](ConfigFile& p) { p.items = "<Item>&#x110000;</Item>"; }),
            ReadError(
                "The character reference &#x110000; does not stand for a character allowed in XML"),
            1,
            {}},
        HostileCase{
            "ReferenceWithHugeNumber",
            Parts([](ConfigFile& p) { p.items = "<Item>&#99999999999999999999999999;</Item>"; }),
            ReadError(
                "The character reference &#9+; does not stand for a character allowed in XML"),
            1,
            {}},
        // A position that is no 32-bit integer reads as 0: the oldest file.
        HostileCase{"PositionTwoToThe31",
                    Parts([](ConfigFile& p) { p.items = "<Item>2147483648</Item>"; }),
                    Warning(kItemNoInteger + "2147483648" + kReadAsZero), 0, kOldestOnly},
        HostileCase{"PositionBelowMinusTwoToThe31",
                    Parts([](ConfigFile& p) { p.items = "<Item>-2147483649</Item>"; }),
                    Warning(kItemNoInteger + "-2147483649" + kReadAsZero), 0, kOldestOnly},
        HostileCase{"PositionMinusTwoToThe31",
                    Parts([](ConfigFile& p) { p.items = "<Item>-2147483648</Item>"; }),
                    Eq("morvela-copy: List index out of bounds (-2147483648)\n"),
                    1,
                    {}},
        // A name longer than the system takes: a job with rights over other
        // users' files refuses a path it cannot look at; anyone else's copy fails.
        HostileCase{"TargetPathOf10000Characters",
                    Parts([](ConfigFile& p) { p.targetFolder = LongFolder(p.targetFolder); }),
                    ::geteuid() == 0 ? testing::Matcher<std::string>(
                                           HasSubstr("could not be looked at: File name too long."))
                                     : testing::Matcher<std::string>(MatchesRegex(
                                           "(morvela-copy: cannot copy [^\n]*: File name too "
                                           "long\n){2}")),
                    ::geteuid() == 0 ? 1 : 2,
                    {}},
        // Each "?" may match nothing before a dot, as in Windows' search.
        HostileCase{"MaskOf10000Characters",
                    Parts([](ConfigFile& p) { p.mask = std::string(9995, '?') + ".txt"; }),
                    Eq(""),
                    0,
                    {"b.txt", "c.txt"}}),
    [](const testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

}  // namespace
