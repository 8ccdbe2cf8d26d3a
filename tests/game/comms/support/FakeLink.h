#pragma once
// Two message-layer endpoints joined by a fake link: frames wait in transit until the test delivers
// them, and a test may lose any of them. Events are recorded instead of posted.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "comms/MessageLayer.h"

namespace mgtest {

struct RecordedEvents : TMsgEvents {
  std::vector<std::string> Log;
  void PostGameMsg(HWND receiver, std::uint16_t type, std::uint16_t length) override {
    Log.push_back("gamemsg " + std::to_string(receiver) + " " + std::to_string(type) + " " + std::to_string(length));
  }
  void PostNakReceived() override { Log.push_back("nak"); }
  void PostAckReceived() override { Log.push_back("ack"); }
  void PostChatText(const std::string& text) override { Log.push_back("chat " + text); }
  void PostPlayerNotice(const std::string& text) override { Log.push_back("notice " + text); }
  void PostReport(const std::string& text) override { Log.push_back("report " + text); }
  void PostFailure(const std::string& text) override { Log.push_back("failure " + text); }
  std::string Last() const { return Log.empty() ? "" : Log.back(); }
};

// One direction of the link: what the owner sends waits here for the peer.
class FakeLink : public TMsgLink {
 public:
  bool SendFrame(const std::uint8_t* bytes, std::size_t size) override {
    ++Sent;
    if (!SendWorks) return false;
    InTransit.emplace_back(reinterpret_cast<const char*>(bytes), size);
    if (AnswerInside) DeliverAll();
    return true;
  }
  bool RemotePlayerPresent() override { return Present; }
  const char* RemoteName() override { return "Ivan"; }

  // Hands the frames in transit to the peer, losing those `Lose` picks.
  void DeliverAll() {
    while (!InTransit.empty()) {
      std::string f = std::move(InTransit.front());
      InTransit.pop_front();
      ++Carried;
      if (Lose && Lose(f)) continue;
      if (Peer) ReceiveFrame(*Peer, reinterpret_cast<const std::uint8_t*>(f.data()), f.size());
    }
  }

  TMsgEndpoint* Peer = nullptr;
  std::deque<std::string> InTransit;
  std::function<bool(const std::string&)> Lose;
  bool Present = true;
  bool SendWorks = true;
  bool AnswerInside = false;  // the peer answers while the send is still going out
  int Sent = 0;
  int Carried = 0;
};

// Two endpoints, A and B, each with its link to the other and its recorded events.
struct EndpointPair {
  TMsgEndpoint A, B;
  FakeLink AtoB, BtoA;
  RecordedEvents EventsA, EventsB;
  EndpointPair() {
    AtoB.Peer = &B;
    BtoA.Peer = &A;
    A.Link = &AtoB;
    B.Link = &BtoA;
    A.Events = &EventsA;
    B.Events = &EventsB;
  }
  void Deliver() {
    while (!AtoB.InTransit.empty() || !BtoA.InTransit.empty()) {
      AtoB.DeliverAll();
      BtoA.DeliverAll();
    }
  }
};

}  // namespace mgtest
