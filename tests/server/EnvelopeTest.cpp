// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstring>
#include <regex>

#include "FakeFetch.h"
#include "server/Base64.h"
#include "server/Envelope.h"
#include "server/ServerFailure.h"

namespace zpx {
namespace {

// Decodes through dataFromBase64String and turns the bytes into a std::string, so expectations can
// be written as string literals, including ones with zero or high bytes.
std::string decoded(std::string_view text) {
  const Bytes bytes = dataFromBase64String(text);
  return std::string(bytes.begin(), bytes.end());
}

// The cases show the decoder is lenient. Whitespace, '=', '-', '_' and zero bytes are skipped
// wherever they stand, and missing padding is accepted. A leftover group of two or three
// characters still gives one or two bytes, but a single leftover character gives none: in "QUJDR",
// "QUJD" gives "ABC" and the lone "R" adds nothing.
TEST(Base64, LenientDecoding) {
  struct Case {
    std::string text;
    std::string bytes;
  } cases[] = {
      {"QUJD", "ABC"},
      {"QUI=", "AB"},
      {"QUI", "AB"},
      {"QQ==", "A"},
      {"QQ", "A"},
      {"Q", ""},
      {"", ""},
      {"====", ""},
      {"QU JD", "ABC"},
      {"QU\r\nJD", "ABC"},
      {"QUJD\n", "ABC"},
      {"Q=U=J=D", "ABC"},         // padding is skipped wherever it stands
      {"QU-_JD", "ABC"},          // URL-safe letters are not in the alphabet
      {std::string("QU\0JD", 5), "ABC"},
      {"QUJDRA", "ABCD"},
      {"QUJDREU", "ABCDE"},
      {"QUJDR", "ABC"},           // a lone trailing character gives nothing
      {"//79", "\xff\xfe\xfd"},
      {"+/+/", "\xfb\xff\xbf"},
  };
  for (const auto& c : cases) EXPECT_EQ(decoded(c.text), c.bytes) << "text: " << c.text;
}

// Any byte of 0x80 or above, whether at the end, the start or the middle, empties the whole result
// instead of being skipped like the other bytes outside the alphabet.
TEST(Base64, AnyNonAsciiByteGivesNothing) {
  EXPECT_TRUE(dataFromBase64String("QUJD\xc3\xa9").empty());
  EXPECT_TRUE(dataFromBase64String("\xc3\xa9QUJD").empty());
  EXPECT_TRUE(dataFromBase64String("QU\x80JD").empty());
}

// Checks all 256 table entries. Exactly 64 hold a value below 64 and every other byte, '='
// included, holds kBase64Skip. 'A' at 0 and '/' at 63 fix the alphabet order.
TEST(Base64, LookupMarksEverythingOutsideTheAlphabet) {
  int valid = 0;
  for (int byte = 0; byte < 256; ++byte) {
    if (base64DecodeLookup[byte] != kBase64Skip) {
      ++valid;
      EXPECT_LT(base64DecodeLookup[byte], 64);
    }
  }
  EXPECT_EQ(valid, 64);
  EXPECT_EQ(base64DecodeLookup['A'], 0);
  EXPECT_EQ(base64DecodeLookup['/'], 63);
  EXPECT_EQ(base64DecodeLookup['='], kBase64Skip);
}

// A length of size_t(-1) makes NewBase64Decode stop at the first zero byte, so only "QUJD" is read
// and 3 bytes come out; length starts at 99 to show it is overwritten. Given the explicit length
// of 9, the zero byte is skipped like any other and both groups give 6 bytes. A null input gives
// length 0.
TEST(Base64, NewBase64DecodeReadsToTheZeroByteOnMinusOne) {
  const char text[] = "QUJD\0QUJD";
  std::size_t length = 99;
  auto bytes = NewBase64Decode(text, static_cast<std::size_t>(-1), &length);
  ASSERT_EQ(length, 3u);
  EXPECT_EQ(std::memcmp(bytes.get(), "ABC", 3), 0);

  bytes = NewBase64Decode(text, sizeof text - 1, &length);
  EXPECT_EQ(length, 6u);
  bytes = NewBase64Decode(nullptr, 5, &length);
  EXPECT_EQ(length, 0u);
}

// splitFields keeps empty fields at both ends and between adjacent separators and trims nothing,
// so n separators give n + 1 fields.
TEST(Envelope, SplitKeepsEveryEmptyField) {
  using V = std::vector<std::string>;
  EXPECT_EQ(splitFields("", '$'), V{""});
  EXPECT_EQ(splitFields("$", '$'), (V{"", ""}));
  EXPECT_EQ(splitFields("a$$b$", '$'), (V{"a", "", "b", ""}));
  EXPECT_EQ(splitFields(" a $b", '$'), (V{" a ", "b"}));
}

TEST(Envelope, DecodesBodiesIntoFields) {
  using V = std::vector<std::string>;
  // "JA==" decodes to a lone "$", which splits into two empty fields.
  EXPECT_EQ(decodeEnvelope(test::bytesOf("JA==")).all(), (V{"", ""}));
  EXPECT_EQ(decodeEnvelope(test::bytesOf(test::envelope({"0x1", "true", ""}))).all(), (V{"0x1", "true", ""}));
  // No body or a non-ASCII body: one empty field.
  EXPECT_EQ(decodeEnvelope(std::nullopt).all(), V{""});
  // The trailing 0xFF makes the Base64 decode give nothing, which splits into one empty field
  // rather than throwing.
  EXPECT_EQ(decodeEnvelope(test::bytesOf("QUJD\xff")).all(), V{""});
  // UTF-8 payloads are fine; other bytes are not text.
  EXPECT_EQ(decodeEnvelope(test::bytesOf(test::base64("Moscow\xd0\x9c$x"))).all(), (V{"Moscow\xd0\x9c", "x"}));
  // A decoded payload that is not valid UTF-8 throws ServerFailure named kNotText, unlike a
  // non-ASCII Base64 body, which only ends up as one empty field.
  try {
    decodeEnvelope(test::bytesOf("<html>"));  // "html" decodes to bytes that are no text
    FAIL() << "a payload that is not text must fail";
  } catch (const ServerFailure& failure) {
    EXPECT_EQ(failure.name(), failure_name::kNotText);
  }
}

// Rejects overlong forms, surrogate code points, values above U+10FFFF, truncated sequences and
// stray continuation bytes; the accepted string mixes 2-, 3- and 4-byte sequences.
TEST(Envelope, Utf8Validation) {
  EXPECT_TRUE(isValidUtf8(""));
  EXPECT_TRUE(isValidUtf8("plain"));
  EXPECT_TRUE(isValidUtf8("\xd0\x9c\xe2\x82\xac\xf0\x9f\x98\x80"));
  EXPECT_FALSE(isValidUtf8("\xc0\xaf"));          // overlong
  EXPECT_FALSE(isValidUtf8("\xed\xa0\x80"));      // surrogate
  EXPECT_FALSE(isValidUtf8("\xf4\x90\x80\x80"));  // above U+10FFFF
  EXPECT_FALSE(isValidUtf8("\xe2\x82"));          // cut short
  EXPECT_FALSE(isValidUtf8("\x80"));
}

// The message shape is "Error_Code_<code>/ <name> / <reason> " with a trailing space even for an
// empty reason, which then leaves two spaces in a row. fieldAt past the end throws kFieldMissing,
// with a reason that names the requested index.
TEST(ServerFailureMessage, HasTheFixedShape) {
  EXPECT_EQ(serverErrorMessage(301, ServerFailure("FieldMissing", "no field 21")),
            "Error_Code_301/ FieldMissing / no field 21 ");
  EXPECT_EQ(serverErrorMessage(501, "A", ""), "Error_Code_501/ A /  ");
  try {
    fieldAt({"a"}, 1);
    FAIL();
  } catch (const ServerFailure& failure) {
    EXPECT_EQ(failure.name(), failure_name::kFieldMissing);
    EXPECT_NE(failure.reason().find("field 1"), std::string::npos);
  }
}

}  // namespace
}  // namespace zpx
