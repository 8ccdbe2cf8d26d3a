#pragma once
// What the message layer needs of the live session: send one frame to the other copy, and whether the
// other copy's player is there. The session fills it in; tests use a fake pair.

#include <cstddef>
#include <cstdint>

class TMsgLink {
 public:
  virtual ~TMsgLink() = default;
  // Sends one whole frame; false when it did not go out.
  virtual bool SendFrame(const std::uint8_t* bytes, std::size_t size) = 0;
  virtual bool RemotePlayerPresent() = 0;
  // The other player's short name, for chat lines.
  virtual const char* RemoteName() { return ""; }
};
