// Answers to the local-network probe: a datagram from any address. An answer that is taken has a port,
// a clean name within its field and nothing else.

#include <cstdint>
#include <cstdlib>

#include "platform/net/LanProbe.h"

using namespace platform::net;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ProbeAnswer a;
  if (DecodeProbeAnswer(data, size, &a)) {
    if (a.Port == 0 || a.Name.size() > 79) std::abort();
    for (unsigned char c : a.Name)
      if (c < 0x20 || c == 0x7F) std::abort();
    // What a host sends decodes to what it said.
    const auto again = EncodeProbeAnswer(a.Name, a.Port, a.Room);
    ProbeAnswer b;
    if (!DecodeProbeAnswer(again.data(), again.size(), &b) || b.Name != a.Name || b.Port != a.Port || b.Room != a.Room)
      std::abort();
  }
  IsProbeQuestion(data, size);
  return 0;
}
