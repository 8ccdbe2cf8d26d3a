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
  // Frames sent and received so far: the two-copy harness lets the clocks move only when every frame
  // one copy sent has reached the other.
  virtual std::uint64_t FramesSent() { return 0; }
  virtual std::uint64_t FramesReceived() { return 0; }
};
