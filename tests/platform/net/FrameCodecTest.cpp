/*
 * Checks the frame and handshake codecs in memory, with no socket. A helper encodes a run of
 * frames and keeps the originals, another empties a decoder after bytes go in, and a third
 * compares the two lists, so the stream can be cut anywhere and still be held against what was
 * sent. The other tests hand damaged headers and handshakes to the decoders and look for the
 * refusal.
 */
#include "platform/net/Frame.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using platform::net::DecodeHandshake;
using platform::net::EncodeFrame;
using platform::net::EncodeHandshake;
using platform::net::Frame;
using platform::net::FrameDecoder;
using platform::net::FrameKind;
using platform::net::Handshake;

// Payload sizes are (i * 37) % 505, so they stay within 0 to 504, the largest the encoder takes:
// frame 1 has 37 bytes, frame 14 has 518 % 505 = 13. Every fifth frame is a heartbeat with no
// payload.
std::vector<std::uint8_t> Stream(std::vector<Frame>* frames) {
  std::vector<std::uint8_t> all;
  for (int i = 0; i < 40; ++i) {
    Frame f;
    f.Kind = i % 5 == 0 ? FrameKind::Heartbeat : FrameKind::Data;
    if (f.Kind == FrameKind::Data)
      for (int b = 0; b < (i * 37) % 505; ++b) f.Payload.push_back(std::uint8_t(i + b));
    const auto bytes = EncodeFrame(f.Kind, f.Payload.data(), f.Payload.size());
    all.insert(all.end(), bytes.begin(), bytes.end());
    frames->push_back(f);
  }
  return all;
}

// One Feed can complete several frames, so Next is asked until it has no more.
std::vector<Frame> Drain(FrameDecoder& d) {
  std::vector<Frame> out;
  Frame f;
  while (d.Next(&f)) out.push_back(f);
  return out;
}

void ExpectSame(const std::vector<Frame>& a, const std::vector<Frame>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].Kind, b[i].Kind) << i;
    EXPECT_EQ(a[i].Payload, b[i].Payload) << i;
  }
}

TEST(FrameDecoder, WholeFramesWhateverTheSplit) {
  std::vector<Frame> sent;
  const auto bytes = Stream(&sent);

  FrameDecoder bytewise;
  std::vector<Frame> got;
  // Feeding single bytes puts a cut at every offset, inside headers as well as payloads.
  for (std::uint8_t b : bytes) {
    ASSERT_TRUE(bytewise.Feed(&b, 1));
    for (Frame& f : Drain(bytewise)) got.push_back(f);
  }
  ExpectSame(sent, got);

  // The fixed seed gives the same cuts on each run. A chunk is 1 to 700 bytes and a frame at most
  // 8 + 504 = 512, so a chunk may end inside a frame or span several.
  std::mt19937 rng(7);
  for (int round = 0; round < 20; ++round) {
    FrameDecoder d;
    got.clear();
    std::size_t at = 0;
    while (at < bytes.size()) {
      const std::size_t n = std::min<std::size_t>(bytes.size() - at, rng() % 700 + 1);
      ASSERT_TRUE(d.Feed(bytes.data() + at, n));
      at += n;
      for (Frame& f : Drain(d)) got.push_back(f);
    }
    ExpectSame(sent, got);
  }
}

TEST(FrameDecoder, MalformedHeadersFailForGood) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> header;
  } cases[] = {
      {"length 505", {0xF9, 0x01, 0, 0, 4, 0, 0, 0}},
      {"huge length", {0xFF, 0xFF, 0xFF, 0xFF, 4, 0, 0, 0}},
      {"kind 0", {0, 0, 0, 0, 0, 0, 0, 0}},
      {"kind 7", {0, 0, 0, 0, 7, 0, 0, 0}},
      {"reserved byte", {0, 0, 0, 0, 5, 0, 1, 0}},
  };
  for (const Case& c : cases) {
    FrameDecoder d;
    const auto good = EncodeFrame(FrameKind::Heartbeat, nullptr, 0);
    ASSERT_TRUE(d.Feed(good.data(), good.size())) << c.what;
    // The heartbeat before it has not been taken out with Next, so Feed itself has to check a
    // header that stands behind a waiting frame. The length is little-endian: F9 01 is 0x01F9 =
    // 505, one over the limit.
    EXPECT_FALSE(d.Feed(c.header.data(), c.header.size())) << c.what;
    EXPECT_TRUE(d.Failed()) << c.what;
    // A failed decoder stays failed, even for a good frame.
    EXPECT_FALSE(d.Feed(good.data(), good.size())) << c.what;
  }
  // An empty result is how EncodeFrame refuses a payload; 504 bytes still fit, with 8 of header.
  EXPECT_TRUE(EncodeFrame(FrameKind::Data, std::vector<std::uint8_t>(505).data(), 505).empty());
  EXPECT_EQ(EncodeFrame(FrameKind::Data, std::vector<std::uint8_t>(504).data(), 504).size(), 512u);
}

TEST(Handshake, ChecksEveryField) {
  const auto good = EncodeHandshake("Anna");
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    bool ok;
  };
  // Works on a copy, so each case is wrong in one byte and right in the others.
  auto with = [&](std::size_t at, std::uint8_t value) {
    auto b = good;
    b[at] = value;
    return b;
  };
  auto longer = good;
  longer.push_back('x');
  // The length byte and the size agree (7 + 80 bytes), which leaves the limit of 79 as the reason
  // to refuse.
  std::vector<std::uint8_t> name80 = {'M', 'G', 'R', 'V', 1, 0, 80};
  name80.resize(7 + 80, 'a');
  const Case cases[] = {
      {"good", good, true},
      {"magic", with(0, 'X'), false},
      {"version 2", with(4, 2), false},
      {"name longer than said", longer, false},
      {"name length 80", name80, false},
      {"too short", {'M', 'G', 'R'}, false},
  };
  for (const Case& c : cases) {
    Handshake h;
    std::string reason;
    EXPECT_EQ(DecodeHandshake(c.bytes, &h, &reason), c.ok) << c.what;
    if (c.ok) EXPECT_EQ(h.Name, "Anna");
    else EXPECT_FALSE(reason.empty()) << c.what;
  }
}

TEST(Handshake, NamesAreCutAndControlCharactersReplaced) {
  Handshake h;
  std::string reason;
  ASSERT_TRUE(DecodeHandshake(EncodeHandshake(std::string(100, 'n')), &h, &reason));
  EXPECT_EQ(h.Name, std::string(79, 'n'));
  // Tab, 0x7F and 0x01 become '?', while 0xE9 stays. A comparison on signed chars would see 0xE9
  // as negative and take it for a control character.
  ASSERT_TRUE(DecodeHandshake(EncodeHandshake("a\tb\x7F\x01" "\xE9"), &h, &reason));
  EXPECT_EQ(h.Name, "a?b??\xE9");
}

}  // namespace
