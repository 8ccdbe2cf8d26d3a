// The session's framer and handshake: bytes from any address, in any split. Whatever arrives, the
// decoder never hands out a frame over the cap, and a handshake it accepts has a clean name.

#include <cstdint>
#include <cstdlib>

#include "platform/net/Frame.h"

using namespace platform::net;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks the split of the rest, so the same stream is fed in pieces of 1 to 256 bytes.
  const std::size_t piece = std::size_t(data[0]) + 1;
  FrameDecoder decoder;
  for (std::size_t at = 1; at < size; at += piece) {
    const std::size_t n = size - at < piece ? size - at : piece;
    const bool ok = decoder.Feed(data + at, n);
    Frame f;
    while (decoder.Next(&f)) {
      if (f.Payload.size() > kMaxFramePayload) std::abort();
      Handshake h;
      std::string reason;
      if (DecodeHandshake(f.Payload, &h, &reason)) {
        if (h.Name.size() > kMaxPlayerName) std::abort();
        for (unsigned char c : h.Name)
          if (c < 0x20 || c == 0x7F) std::abort();
      } else if (reason.empty()) {
        std::abort();
      }
    }
    if (!ok) break;
  }
  return 0;
}
