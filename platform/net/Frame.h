#pragma once
// The wire form of the two-player session: frames of an 8-byte header and at most 504 bytes, and the
// handshake that opens a connection. Pure codecs, so the framer and the handshake are tested and fuzzed
// without a socket.
//
// Header, little-endian: u32 payload length (at most 504), u8 kind, three zero bytes.
// Handshake payload: the magic "MGRV", u16 protocol version, u8 name length (at most 79), the name.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::net {

constexpr std::size_t kFrameHeaderSize = 8;
constexpr std::size_t kMaxFramePayload = 504;
constexpr std::size_t kMaxPlayerName = 79;
constexpr std::uint16_t kProtocolVersion = 1;
constexpr char kMagic[4] = {'M', 'G', 'R', 'V'};

enum class FrameKind : std::uint8_t {
  Hello = 1,      // joiner to host: the joiner's handshake
  Welcome = 2,    // host to joiner: the host's handshake, the joiner is the peer now
  Refuse = 3,     // host to a connection it will not take: the reason as text
  Data = 4,       // the game's records, untouched
  Heartbeat = 5,  // empty; any frame counts as a sign of life
  Bye = 6,        // the peer closes on purpose
};

struct Frame {
  FrameKind Kind = FrameKind::Data;
  std::vector<std::uint8_t> Payload;
};

// A whole frame ready to write, or empty when the payload is too large.
std::vector<std::uint8_t> EncodeFrame(FrameKind kind, const void* payload, std::size_t size);

// Takes bytes as they arrive, in any split, and hands out whole frames. The first malformed header
// (a length over the cap, an unknown kind, a reserved byte set) makes it fail for good.
class FrameDecoder {
 public:
  // Appends bytes; false once the stream is malformed.
  bool Feed(const void* data, std::size_t size);
  // Moves the next whole frame out; false when none is complete.
  bool Next(Frame* out);
  bool Failed() const { return !Error.empty(); }
  const std::string& Reason() const { return Error; }

 private:
  void Parse();
  std::vector<std::uint8_t> Buffer;
  std::size_t Start = 0;
  std::vector<Frame> Ready;
  std::size_t ReadyPos = 0;
  std::string Error;
};

struct Handshake {
  std::uint16_t Version = kProtocolVersion;
  std::string Name;
};

// The name as it goes on the wire: cut to 79 bytes, control characters replaced by '?'.
std::string WireName(std::string_view name);
std::vector<std::uint8_t> EncodeHandshake(std::string_view name);
// Checks a handshake payload whole; on failure returns false with the reason.
bool DecodeHandshake(const std::vector<std::uint8_t>& payload, Handshake* out, std::string* reason);

}  // namespace platform::net
