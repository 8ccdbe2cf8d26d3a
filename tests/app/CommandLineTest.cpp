/*
 * Checks the command line parser from both sides: arguments it must refuse with a telling message,
 * and arguments whose values must land in the right fields. Refusals run from a table, while
 * accepted lines are checked through the returned result.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

namespace {

struct BadCase {
  std::vector<std::string> args;
  // A part of the expected message, so its full wording can change without breaking the test.
  const char* why;
};

TEST(CommandLine, RefusesBadArguments) {
  // Several rows sit just past a limit: 65536 is one above the highest port, 4294967296 one above
  // the largest 32-bit seed.
  const BadCase cases[] = {
      {{"--screen"}, "needs WxH"},
      {{"--screen", "1280"}, "WxH"},
      {{"--screen", "1280x"}, "WxH"},
      {{"--screen", "100x100"}, "WxH"},
      {{"--screen", "99999x1024"}, "WxH"},
      {{"--scale", "0"}, "--scale"},
      {{"--scale", "two"}, "--scale"},
      {{"--seed", "-1"}, "--seed"},
      {{"--seed", "4294967296"}, "--seed"},
      {{"--port", "65536"}, "--port"},
      {{"--port", "-1"}, "--port"},
      {{"--join", "127.0.0.1", "--port", "0"}, "--join wants a --port"},
      {{"--dir"}, "--dir"},
      {{"--join"}, "--join"},
      {{"--host", "--join", "127.0.0.1"}, "exclude"},
      {{"--frobnicate"}, "unknown option"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseCommandLine(c.args, &error)) << c.args[0];
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
  }
}

TEST(CommandLine, ReadsEveryOption) {
  std::string error;
  // The seed is the largest 32-bit value, so a signed or narrower conversion would show up.
  auto cl = ParseCommandLine({"--screen", "1024x768", "--scale", "2", "--headless", "--dir", "/tmp/g", "--seed",
                              "4294967295", "--join", "127.0.0.1", "--port", "5000", "--name", "Anna", "--drive"},
                             &error);
  ASSERT_TRUE(cl) << error;
  EXPECT_EQ(cl->ScreenW, 1024);
  EXPECT_EQ(cl->ScreenH, 768);
  EXPECT_EQ(cl->Scale, 2);
  EXPECT_TRUE(cl->Headless);
  EXPECT_EQ(cl->Dir, "/tmp/g");
  EXPECT_EQ(cl->Seed, 4294967295u);
  EXPECT_EQ(cl->Join, "127.0.0.1");
  EXPECT_EQ(cl->Port, 5000);
  EXPECT_EQ(cl->Name, "Anna");
  EXPECT_TRUE(cl->Drive);
  EXPECT_FALSE(cl->HostGame);
}

TEST(CommandLine, HostTakesAnOptionalAddress) {
  std::string error;
  auto any = ParseCommandLine({"--host", "--port", "4000"}, &error);
  ASSERT_TRUE(any);
  EXPECT_TRUE(any->HostGame);
  // The option after --host must not be taken for its address.
  EXPECT_EQ(any->Host, "");
  EXPECT_EQ(any->Port, 4000);
  auto one = ParseCommandLine({"--host", "127.0.0.1"}, &error);
  ASSERT_TRUE(one);
  EXPECT_EQ(one->Host, "127.0.0.1");
}

}  // namespace
