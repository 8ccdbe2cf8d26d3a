/*
 * Checks the conversion between UTF-8 and Windows code page 1252 in both directions, and the
 * decoder that reads one character at a time. The table runs each input through both ways of
 * treating what the code page lacks: a question mark by default, or leaving it out.
 */
#include "platform/sys/Cp1252.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
  const char* utf8;
  const char* replaced;
  const char* dropped;
  // GoogleTest finds this by argument lookup and prints the input in failures instead of the
  // struct's raw bytes.
  friend void PrintTo(const Case& c, std::ostream* os) { *os << testing::PrintToString(c.utf8); }
};

class Utf8To1252 : public testing::TestWithParam<Case> {};

TEST_P(Utf8To1252, ConvertsOrMarksWhatTheCodePageLacks) {
  const auto& c = GetParam();
  EXPECT_EQ(platform::Utf8ToCp1252(c.utf8), c.replaced);
  EXPECT_EQ(platform::Utf8ToCp1252(c.utf8, platform::Unmapped::Drop), c.dropped);
}

// Some literals are split because a hex escape takes in every hex digit after it: "\xF3d" would be
// one escape, not two characters. The number of marks matters too: the overlong pair gives two,
// the three-byte surrogate only one.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8To1252,
    testing::Values(Case{"Anna", "Anna", "Anna"},
                    Case{"J\xC3\xBCrgen M\xC3\xBCller", "J\xFCrgen M\xFCller", "J\xFCrgen M\xFCller"},  // ü
                    Case{"\xE2\x82\xAC \xC5\x93 \xE2\x80\x94", "\x80 \x9C \x97", "\x80 \x9C \x97"},  // € œ —
                    Case{"\xC5\x81\xC3\xB3\x64\xC5\xBA", "?\xF3" "d?", "\xF3" "d"},  // Łódź: Ł, ź are not there
                    Case{"\xE6\x9D\x8E", "?", ""},                                   // 李
                    Case{"\xF0\x9F\x98\x80!", "?!", "!"},                            // an emoji
                    Case{"a\xFF" "b", "a?b", "ab"},                                  // not UTF-8 at all
                    Case{"a\xC3", "a?", "a"},                                        // cut short
                    Case{"\xC3" "a", "?a", "a"},                                     // broken by the next byte
                    Case{"\xC0\xAF", "??", ""},                                      // overlong
                    Case{"\xED\xA0\x80", "?", ""}));                                 // a surrogate

TEST(Cp1252, EveryByteRoundTrips) {
  std::string all;
  // Starts at 1, so the zero byte is not covered.
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
  const std::string utf8 = platform::Cp1252ToUtf8(all);
  EXPECT_EQ(platform::Utf8ToCp1252(utf8), all);
  EXPECT_EQ(platform::Cp1252ToUnicode(0x80), U'\u20AC');
  EXPECT_EQ(platform::Cp1252ToUnicode(0x9F), U'\u0178');
  EXPECT_EQ(platform::Cp1252ToUnicode(0xE9), U'\u00E9');
  // 0x81 has no character in the code page; mapping it to the same number keeps the round trip
  // above lossless.
  EXPECT_EQ(platform::Cp1252ToUnicode(0x81), U'\u0081');
}

TEST(Cp1252, DecodeMovesPastEachCharacter) {
  // Characters of 1, 2, 3 and 4 bytes, so pos must end at 10.
  const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
  std::size_t pos = 0;
  EXPECT_EQ(platform::DecodeUtf8(text, &pos), U'a');
  EXPECT_EQ(platform::DecodeUtf8(text, &pos), U'\u00E9');
  EXPECT_EQ(platform::DecodeUtf8(text, &pos), U'\u20AC');
  EXPECT_EQ(platform::DecodeUtf8(text, &pos), U'\U0001F600');
  EXPECT_EQ(pos, text.size());
}

}  // namespace
