/*
 * Checks how the login name is found, turned from UTF-8 into Windows-1252 and cut to fit the
 * caller's buffer. The environment variables are tried before the password database, so the tests
 * set or clear them first.
 */
#include "platform/sys/UserName.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

struct Case {
  const char* login;
  DWORD size;
  const char* expected;
  friend void PrintTo(const Case& c, std::ostream* os) {
    *os << testing::PrintToString(c.login) << " size " << c.size;
  }
};

class UserName : public testing::TestWithParam<Case> {};

TEST_P(UserName, InWindows1252CutToTheBuffer) {
  const auto& c = GetParam();
  setenv("LOGNAME", c.login, 1);
  char buf[80];
  std::memset(buf, '#', sizeof buf);
  DWORD size = c.size;
  ASSERT_TRUE(GetUserNameA(buf, &size));
  EXPECT_STREQ(buf, c.expected);
  // The size goes in as the room available and comes out as the bytes used, terminator included.
  // For the name cut to 4, that is three characters and the zero.
  EXPECT_EQ(size, std::strlen(c.expected) + 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, UserName,
                         testing::Values(Case{"anna", 80, "anna"}, Case{"j\xC3\xBCrgen", 80, "j\xFCrgen"},
                                         Case{"j\xC3\xBCrgen", 4, "j\xFCr"},  // cut after converting
                                         Case{"\xE6\x9D\x8E wei", 80, "? wei"},
                                         Case{"anna", 1, ""}));

TEST(UserName, FallsBackToUserThenThePasswordDatabase) {
  unsetenv("LOGNAME");
  setenv("USER", "boris", 1);
  EXPECT_EQ(platform::LoginName(), "boris");
  unsetenv("USER");
  EXPECT_FALSE(platform::LoginName().empty());  // every account has a name
}

TEST(UserName, NoBufferFails) {
  char buf[8];
  DWORD size = 0;
  EXPECT_FALSE(GetUserNameA(buf, &size));
  size = 8;
  EXPECT_FALSE(GetUserNameA(nullptr, &size));
  EXPECT_FALSE(GetUserNameA(buf, nullptr));
}

}  // namespace
