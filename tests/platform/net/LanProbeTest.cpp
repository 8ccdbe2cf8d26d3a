// The probe's datagrams without the network: an answer carries the session name, the port and the room,
// and anything else is no answer.
#include "platform/net/LanProbe.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace platform::net;

// Copies by length, so zero bytes inside a datagram survive in the string.
std::string Bytes(const std::vector<std::uint8_t>& v) { return std::string(v.begin(), v.end()); }

// The hand-written answers are five magic bytes, the port low byte first, the room, the name's
// length and the name. 41 BB is thus 0xBB41 = 47937, and 5 + 2 + 1 + 1 + 4 gives the 13 bytes. The
// sizes are spelled out because a literal with zero bytes would otherwise end at the first one.
TEST(LanProbe, AnswersDecodeOrAreNoAnswer) {
  struct Case {
    const char* what;
    std::string bytes;
    bool ok;
    std::string name;
    std::uint16_t port;
    bool room;
  } cases[] = {
      {"as a host sends it", Bytes(EncodeProbeAnswer("MossGrove - Hans", 47841, true)), true, "MossGrove - Hans", 47841,
       true},
      {"a full game", Bytes(EncodeProbeAnswer("MossGrove - Hans", 5000, false)), true, "MossGrove - Hans", 5000, false},
      {"control characters replaced", std::string("MGRV!\x41\xbb\x01\x04H\x01s\x7f", 13), true, "H?s?", 47937, true},
      {"a name longer than it says", std::string("MGRV!\x41\xbb\x01\x02Hans", 13), false, "", 0, false},
      {"a name shorter than it says", std::string("MGRV!\x41\xbb\x01\x09Hans", 13), false, "", 0, false},
      {"a name over 79", std::string("MGRV!\x41\xbb\x01\x50", 9) + std::string(80, 'x'), false, "", 0, false},
      {"port 0", std::string("MGRV!\x00\x00\x01\x00", 9), false, "", 0, false},
      {"room neither yes nor no", std::string("MGRV!\x41\xbb\x02\x00", 9), false, "", 0, false},
      {"a question", "MGRV?", false, "", 0, false},
      {"another magic", std::string("MGRW!\x41\xbb\x01\x00", 9), false, "", 0, false},
      {"nothing", "", false, "", 0, false},
  };
  for (const Case& c : cases) {
    ProbeAnswer a;
    const bool ok = DecodeProbeAnswer(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size(), &a);
    EXPECT_EQ(ok, c.ok) << c.what;
    // The fields are compared just where decoding was meant to succeed and did; a wrong verdict is
    // already reported above.
    if (!ok || !c.ok) continue;
    EXPECT_EQ(a.Name, c.name) << c.what;
    EXPECT_EQ(a.Port, c.port) << c.what;
    EXPECT_EQ(a.Room, c.room) << c.what;
  }
  const auto q = EncodeProbeQuestion();
  EXPECT_TRUE(IsProbeQuestion(q.data(), q.size()));
  EXPECT_FALSE(IsProbeQuestion(q.data(), q.size() - 1));
}

TEST(LanProbe, ALongNameIsCutToItsField) {
  // The cut has to happen while encoding: the decoder refuses a stated length of 80, so an uncut
  // name would make the host's answer no answer at all.
  const auto bytes = EncodeProbeAnswer(std::string(200, 'n'), 47841, true);
  ProbeAnswer a;
  ASSERT_TRUE(DecodeProbeAnswer(bytes.data(), bytes.size(), &a));
  EXPECT_EQ(a.Name.size(), 79u);
}

}  // namespace
