/*
 * Turns payloads into framed bytes and a byte stream back into frames, and packs and checks the
 * handshake. Feed appends raw bytes and runs Parse, which cuts whole frames into a queue that Next
 * empties. Once a header is bad, Feed takes nothing more, but frames parsed before it can still be
 * fetched.
 */
#include "platform/net/Frame.h"

#include <cstring>

namespace platform::net {

namespace {

bool KnownKind(std::uint8_t kind) { return kind >= 1 && kind <= 6; }

// Each byte is widened before its shift, so the result does not depend on the machine's byte
// order: F8 01 00 00 gives 504.
std::uint32_t Le32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

}  // namespace

std::vector<std::uint8_t> EncodeFrame(FrameKind kind, const void* payload, std::size_t size) {
  if (size > kMaxFramePayload) return {};
  std::vector<std::uint8_t> out(kFrameHeaderSize + size);
  out[0] = std::uint8_t(size);
  out[1] = std::uint8_t(size >> 8);
  out[2] = std::uint8_t(size >> 16);
  out[3] = std::uint8_t(size >> 24);
  out[4] = std::uint8_t(kind);
  if (size) std::memcpy(out.data() + kFrameHeaderSize, payload, size);
  return out;
}

bool FrameDecoder::Feed(const void* data, std::size_t size) {
  if (Failed()) return false;
  const auto* p = static_cast<const std::uint8_t*>(data);
  Buffer.insert(Buffer.end(), p, p + size);
  Parse();
  return !Failed();
}

void FrameDecoder::Parse() {
  while (Buffer.size() - Start >= kFrameHeaderSize) {
    const std::uint8_t* h = Buffer.data() + Start;
    const std::uint32_t length = Le32(h);
    // The header is judged before its payload has arrived, so a bad length fails at once instead
    // of waiting for more bytes.
    if (length > kMaxFramePayload) {
      Error = "frame too large";
      return;
    }
    if (!KnownKind(h[4])) {
      Error = "unknown frame kind";
      return;
    }
    if (h[5] || h[6] || h[7]) {
      Error = "malformed frame header";
      return;
    }
    // The length is at most 504 here, so the sum cannot overflow. A partial frame stays in Buffer
    // for the next Feed.
    if (Buffer.size() - Start < kFrameHeaderSize + length) break;
    Frame f;
    f.Kind = FrameKind(h[4]);
    f.Payload.assign(h + kFrameHeaderSize, h + kFrameHeaderSize + length);
    Ready.push_back(std::move(f));
    Start += kFrameHeaderSize + length;
  }
  // Keep the buffer from growing: drop what has been parsed once it is most of it.
  if (Start > 0 && Start * 2 >= Buffer.size()) {
    // With 600 of 1000 bytes parsed, 400 move to the front; with 100 parsed, nothing moves and
    // Start stays at 100.
    Buffer.erase(Buffer.begin(), Buffer.begin() + std::ptrdiff_t(Start));
    Start = 0;
  }
}

bool FrameDecoder::Next(Frame* out) {
  if (ReadyPos >= Ready.size()) {
    Ready.clear();
    ReadyPos = 0;
    return false;
  }
  *out = std::move(Ready[ReadyPos++]);
  return true;
}

std::string WireName(std::string_view name) {
  std::string out(name.substr(0, kMaxPlayerName));
  for (char& c : out) {
    // Unsigned, since a plain char may be signed and bytes from 0x80 up would then count as below
    // 0x20.
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) c = '?';
  }
  return out;
}

std::vector<std::uint8_t> EncodeHandshake(std::string_view name) {
  const std::string wire = WireName(name);
  std::vector<std::uint8_t> out(sizeof kMagic + 3 + wire.size());
  std::memcpy(out.data(), kMagic, sizeof kMagic);
  out[4] = std::uint8_t(kProtocolVersion);
  out[5] = std::uint8_t(kProtocolVersion >> 8);
  out[6] = std::uint8_t(wire.size());
  std::memcpy(out.data() + 7, wire.data(), wire.size());
  return out;
}

bool DecodeHandshake(const std::vector<std::uint8_t>& payload, Handshake* out, std::string* reason) {
  if (payload.size() < 7 || std::memcmp(payload.data(), kMagic, sizeof kMagic) != 0) {
    *reason = "not a MossGrove game";
    return false;
  }
  const std::uint16_t version = std::uint16_t(payload[4] | payload[5] << 8);
  if (version != kProtocolVersion) {
    *reason = "other program version (protocol " + std::to_string(version) + ", this one speaks " +
              std::to_string(kProtocolVersion) + ")";
    return false;
  }
  const std::size_t length = payload[6];
  // The size must match exactly: a 5-byte name needs 12 bytes, and trailing bytes are refused.
  if (length > kMaxPlayerName || payload.size() != 7 + length) {
    *reason = "bad player name";
    return false;
  }
  out->Version = version;
  out->Name = WireName(std::string_view(reinterpret_cast<const char*>(payload.data()) + 7, length));
  return true;
}

}  // namespace platform::net
