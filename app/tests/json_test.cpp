// JSON strings in ASCII: every character escaped as a decoder reads it back,
// and the parts of a name that are no valid text in the form each system's
// names need to come back unchanged.
#include <gtest/gtest.h>

#include <string>

#include "app/Json.h"

namespace {

using app::NameForm;

struct StringCase {
  const char* name;
  std::string text;
  std::string bytesForm;
  std::string utf16Form;
};

void PrintTo(const StringCase& c, std::ostream* out) {
  *out << c.name;
}

class JsonStringTest : public testing::TestWithParam<StringCase> {};

TEST_P(JsonStringTest, WritesASCIIThatDecodesToTheText) {
  EXPECT_EQ(app::JsonString(GetParam().text, NameForm::kBytes), GetParam().bytesForm);
  EXPECT_EQ(app::JsonString(GetParam().text, NameForm::kUtf16), GetParam().utf16Form);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JsonStringTest,
    testing::Values(
        StringCase{"Plain", "a.txt", "\"a.txt\"", "\"a.txt\""},
        StringCase{"QuoteAndBackslash", "C:\\in\\\"x\"", "\"C:\\\\in\\\\\\\"x\\\"\"",
                   "\"C:\\\\in\\\\\\\"x\\\"\""},
        StringCase{"Controls", std::string("\n\t\x1b\x7f", 4) + std::string(1, '\0'),
                   "\"\\u000a\\u0009\\u001b\\u007f\\u0000\"",
                   "\"\\u000a\\u0009\\u001b\\u007f\\u0000\""},
        StringCase{"BeyondASCII", "\xc3\xa9\xe6\x97\xa5", "\"\\u00e9\\u65e5\"",
                   "\"\\u00e9\\u65e5\""},
        StringCase{"OutsideTheBasicPlaneAsAPair", "\xf0\x9f\x98\x80", "\"\\ud83d\\ude00\"",
                   "\"\\ud83d\\ude00\""},
        // A Latin-1 name on Linux: the byte itself, as a decoder's surrogateescape reads it.
        StringCase{"StrayByte", "caf\xe9.txt", "\"caf\\udce9.txt\"", "\"caf\\udce9.txt\""},
        StringCase{"SequenceCutShort", "a\xe6\x97", "\"a\\udce6\\udc97\"", "\"a\\udce6\\udc97\""},
        StringCase{"Overlong", "\xc0\xaf", "\"\\udcc0\\udcaf\"", "\"\\udcc0\\udcaf\""},
        // A lone half in its 8-bit form is three stray bytes of a Linux name,
        // and the UTF-16 unit of a Windows one.
        StringCase{"LoneHighHalf", "x\xed\xa0\x80", "\"x\\udced\\udca0\\udc80\"", "\"x\\ud800\""},
        StringCase{"LoneLowHalf", "\xed\xbf\xbfy", "\"\\udced\\udcbf\\udcbfy\"", "\"\\udfffy\""},
        StringCase{"HalfFormCutShort", "\xed\xa0", "\"\\udced\\udca0\"", "\"\\udced\\udca0\""}));

TEST(JsonObjectTest, WritesMembersInOrder) {
  const std::string inner = app::JsonObject(NameForm::kBytes).AddNumber("n", -3).Text();
  EXPECT_EQ(app::JsonObject(NameForm::kBytes)
                .AddText("name", "\xe9")
                .AddFlag("found", false)
                .AddTexts("list", {"a", "b"})
                .AddTexts("none", {})
                .AddJson("inner", inner)
                .AddJson("array", app::JsonArray({inner, inner}))
                .Text(),
            "{\"name\":\"\\udce9\",\"found\":false,\"list\":[\"a\",\"b\"],\"none\":[],"
            "\"inner\":{\"n\":-3},\"array\":[{\"n\":-3},{\"n\":-3}]}");
}

}  // namespace
