#pragma once
// A session of two players over TCP: one copy hosts (listens), the other joins. It carries the game's
// records in frames and knows no game message. One receive thread calls Pump; Send may be called from
// any thread, each frame written whole under one lock. Liveness runs on the real monotonic clock,
// whatever clock the game runs on: a heartbeat every second, a leave after five silent seconds.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/net/Frame.h"

namespace platform::net {

// The fixed default port of a hosted game ("Port" in section "Network" of the INI file overrides it).
constexpr std::uint16_t kDefaultPort = 47841;

struct SessionTimes {
  int HeartbeatMs = 1000;
  int SilenceMs = 5000;
  int HandshakeMs = 5000;  // a new connection must say who it is within this
};

// What the receive thread hears. Called on the thread that runs Pump.
class SessionEvents {
 public:
  virtual ~SessionEvents() = default;
  virtual void OnPeerJoined(const std::string& name) = 0;  // host: the accepted joiner's handshake
  virtual void OnFrame(const std::uint8_t* data, std::size_t size) = 0;
  virtual void OnPeerLeft(const std::string& reason) = 0;
  virtual void OnNote(const std::string&) {}  // a connection refused or dropped before it became the peer
};

// An eventfd that wakes the receive thread for shutdown.
class WakeEvent {
 public:
  WakeEvent();
  ~WakeEvent();
  WakeEvent(const WakeEvent&) = delete;
  WakeEvent& operator=(const WakeEvent&) = delete;
  bool Ok() const { return Fd >= 0; }
  void Signal();
  int Handle() const { return Fd; }

 private:
  int Fd = -1;
};

enum class JoinState { Pending, Connected, Failed };

class Session {
 public:
  explicit Session(SessionTimes times = {});
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Listens on addr:port (empty addr: every address; port 0: any free one). "" or the error in words.
  std::string Host(const std::string& addr, std::uint16_t port, const std::string& name);
  std::uint16_t Port() const { return ListenPort; }

  // Starts a connect that must end within timeoutMs; JoinStep drives it without blocking for longer than
  // waitMs, so a dialog can offer a cancel between steps. Failed gives the reason.
  std::string BeginJoin(const std::string& addr, std::uint16_t port, const std::string& name, int timeoutMs);
  JoinState JoinStep(int waitMs, std::string* reason);
  // BeginJoin and JoinStep until done; cancel (may be null) is checked every 50 ms.
  std::string Join(const std::string& addr, std::uint16_t port, const std::string& name, int timeoutMs,
                   const std::atomic<bool>* cancel = nullptr);

  // Sends one record to the peer; false with no peer, a payload over the cap or a broken connection.
  bool Send(const void* data, std::size_t size);
  bool HasPeer() const { return PeerUp.load(std::memory_order_acquire); }
  std::string PeerName() const;
  bool Hosting() const { return ListenFd >= 0; }

  // Waits (at most one heartbeat) on the sockets and wakeFd and handles what arrived; false when wakeFd
  // was signalled. Only the receive thread calls it.
  bool Pump(SessionEvents& events, int wakeFd);

  // Says goodbye to the peer and closes every socket. Call after the receive thread has ended.
  void Close();

 private:
  struct Pending {
    int Fd = -1;
    FrameDecoder Decoder;
    std::int64_t Deadline = 0;
  };
  bool SendFrame(FrameKind kind, const void* data, std::size_t size);
  void AcceptAll(SessionEvents& events);
  void ServePending(Pending& p, SessionEvents& events, bool* done);
  void ReadPeer(SessionEvents& events);
  bool HandlePeerFrames(SessionEvents& events);
  void DropPeer(SessionEvents* events, const std::string& reason);
  void AdoptPeer(int fd, FrameDecoder&& decoder, const std::string& name);
  static std::int64_t NowMs();

  SessionTimes Times;
  std::string LocalName;
  int ListenFd = -1;
  std::uint16_t ListenPort = 0;
  bool PeerTaken = false;  // a host takes one joiner for the whole game
  std::vector<Pending> PendingConns;

  mutable std::mutex SendLock;  // guards PeerFd for writers and the peer's name
  int PeerFd = -1;
  std::string RemoteName;
  std::atomic<bool> PeerUp{false};
  FrameDecoder PeerDecoder;
  std::atomic<std::int64_t> LastSent{0};
  std::int64_t LastHeard = 0;

  // The connect in progress.
  int JoinFd = -1;
  bool JoinConnected = false;
  std::int64_t JoinDeadline = 0;
  FrameDecoder JoinDecoder;
};

}  // namespace platform::net
