// Frames from the other copy fed to the receive side of an endpoint: game messages, answers and chat
// of any size and content, with the endpoint's state drawn from the input. The slot never holds more
// than a message may, every answer is one whole answer frame, and the numbers move only by one.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "comms/MessageLayer.h"

namespace {

class Link : public TMsgLink {
 public:
  bool SendFrame(const std::uint8_t*, std::size_t size) override {
    if (size != 8) std::abort();
    return true;
  }
  bool RemotePlayerPresent() override { return true; }
};

class Events : public TMsgEvents {
 public:
  void PostGameMsg(HWND receiver, std::uint16_t, std::uint16_t length) override {
    if (!receiver || length > MaxGameMsgData) std::abort();
  }
  void PostNakReceived() override {}
  void PostAckReceived() override {}
  void PostChatText(const std::string& text) override {
    if (text.size() > 200) std::abort();
  }
  void PostPlayerNotice(const std::string&) override {}
  void PostReport(const std::string&) override {}
  void PostFailure(const std::string&) override {}
};

}  // namespace

// Input: one byte of state, then frames, each a 2-byte little-endian size and its bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static Link link;
  static Events events;
  TMsgEndpoint ep;
  ep.Link = &link;
  ep.Events = &events;
  ep.MsgHandlerWindow = (data[0] & 1) ? 5 : 0;
  ep.SuspendFlag = (data[0] >> 1) & 1;
  ep.RecvSeq = static_cast<std::uint8_t>(data[0] & 0xF0);
  ep.WaitingForAck = (data[0] >> 2) & 1;
  ep.AwaitSeq = static_cast<std::uint8_t>(data[0] >> 3);
  std::size_t at = 1;
  while (at + 2 <= size) {
    std::size_t n = data[at] | static_cast<std::size_t>(data[at + 1]) << 8;
    at += 2;
    if (n > size - at) n = size - at;
    const std::uint8_t before = ep.RecvSeq;
    ReceiveFrame(ep, data + at, n);
    at += n;
    const std::uint8_t after = ep.RecvSeq;
    if (after != before && after != static_cast<std::uint8_t>(before + 1)) std::abort();
    if (ep.MsgAvail && (ep.MsgSlotLen > MaxGameMsgData || !ep.MsgHandlerWindow)) std::abort();
    // The window takes what arrived, now and then.
    if (ep.MsgAvail && (n & 1)) {
      std::uint8_t buf[8];
      TakeFromSlot(ep, nullptr, nullptr, buf, sizeof buf);
    }
  }
  return 0;
}
