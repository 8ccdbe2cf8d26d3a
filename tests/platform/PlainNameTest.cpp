/*
 * Runs one table of names through both the check for plain characters and the function that
 * replaces the others, so that the two keep agreeing on what is plain.
 */
#include "platform/sys/PlainName.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  const char* name;
  bool plain;
  const char* made;
  friend void PrintTo(const Case& c, std::ostream* os) { *os << testing::PrintToString(c.name); }
};

class PlainName : public testing::TestWithParam<Case> {};

TEST_P(PlainName, RefusesOrReplacesAnythingButPlainCharacters) {
  const auto& c = GetParam();
  EXPECT_EQ(platform::IsPlainName(c.name), c.plain);
  EXPECT_EQ(platform::MakePlainName(c.name), c.made);
}

// Each refused byte becomes one '_', so the length stays the same. The empty name is refused yet
// comes back empty, so a made name can still fail the check.
INSTANTIATE_TEST_SUITE_P(Cases, PlainName,
                         testing::Values(Case{"ABC", true, "ABC"}, Case{"Anna Petrova-2_b", true, "Anna Petrova-2_b"},
                                         Case{"../etc/passwd", false, "___etc_passwd"},
                                         Case{"a\\b", false, "a_b"}, Case{"x.mg", false, "x_mg"},
                                         Case{"*?", false, "__"}, Case{"J\xFCrgen", false, "J_rgen"},
                                         Case{"tab\there", false, "tab_here"}, Case{"", false, ""}));

// With '/' accepted as the replacement, "a/b" would come back unchanged; '_' is used in its place.
TEST(PlainName, ReplacementMustItselfBePlain) { EXPECT_EQ(platform::MakePlainName("a/b", '/'), "a_b"); }

}  // namespace
