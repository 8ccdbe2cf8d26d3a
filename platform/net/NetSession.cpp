/*
 * Sets up a TCP link between two players and keeps it alive. Host opens a listener whose
 * connections stay pending in Pump until their Hello passes; BeginJoin and JoinStep take the
 * joiner's side as far as the Welcome. Both paths end in AdoptPeer, after which Pump reads frames,
 * sends heartbeats and notices silence while Send may write from other threads. SendLock is held
 * for writes to the adopted peer and for changes of PeerFd. Host and BeginJoin call Close first,
 * so a session can be started again.
 */
#include "platform/net/NetSession.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace platform::net {

namespace {

std::string Errno(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

void SetNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

// Turns off the delay TCP may add to gather small writes, so a short record leaves at once.
void SetNoDelay(int fd) {
  int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

void CloseFd(int* fd) {
  if (*fd >= 0) ::close(*fd);
  *fd = -1;
}

// Writes a whole buffer to a non-blocking socket, waiting for room at most timeoutMs in all.
bool WriteAll(int fd, const std::uint8_t* p, std::size_t size, int timeoutMs) {
  // One deadline covers the whole buffer, so partial writes do not restart the wait. On false,
  // part of the buffer may already have been sent.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (size) {
    const ssize_t n = ::send(fd, p, size, MSG_NOSIGNAL);
    if (n > 0) {
      p += n;
      size -= std::size_t(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      // The result of poll is not needed: the next send shows whether there is room.
      pollfd pf{fd, POLLOUT, 0};
      ::poll(&pf, 1, int(left.count()));
      continue;
    }
    return false;
  }
  return true;
}

bool Resolve(const std::string& addr, std::uint16_t port, sockaddr_in* out, std::string* error) {
  std::memset(out, 0, sizeof *out);
  out->sin_family = AF_INET;
  out->sin_port = htons(port);
  if (addr.empty()) {
    out->sin_addr.s_addr = htonl(INADDR_ANY);
    return true;
  }
  if (inet_pton(AF_INET, addr.c_str(), &out->sin_addr) == 1) return true;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const int rc = getaddrinfo(addr.c_str(), nullptr, &hints, &found);
  if (rc != 0 || !found) {
    *error = "cannot find the address \"" + addr + "\": " + gai_strerror(rc);
    return false;
  }
  out->sin_addr = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
  freeaddrinfo(found);
  return true;
}

// Reads what a non-blocking socket holds into the decoder. 0: the other end closed; -1: an error;
// 1: bytes read (or nothing yet).
int ReadInto(int fd, FrameDecoder& decoder, std::string* reason) {
  std::uint8_t buf[4096];
  for (;;) {
    const ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
    if (n > 0) {
      if (!decoder.Feed(buf, std::size_t(n))) {
        *reason = "bad frame (" + decoder.Reason() + ")";
        return -1;
      }
      // A short read means the socket is drained for now; after a full 4096 bytes more may be
      // waiting, so the loop reads on.
      if (std::size_t(n) < sizeof buf) return 1;
      continue;
    }
    if (n == 0) {
      *reason = "connection closed";
      return 0;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return 1;
    *reason = Errno("connection lost");
    return -1;
  }
}

}  // namespace

WakeEvent::WakeEvent() : Fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
WakeEvent::~WakeEvent() { CloseFd(&Fd); }
// Pump does not read the counter back, so once signalled the event stays set and later Pump calls
// on this handle return false too.
void WakeEvent::Signal() {
  const std::uint64_t one = 1;
  [[maybe_unused]] ssize_t n = ::write(Fd, &one, sizeof one);
}

Session::Session(SessionTimes times) : Times(times) {}
Session::~Session() { Close(); }

std::int64_t Session::NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::string Session::Host(const std::string& addr, std::uint16_t port, const std::string& name) {
  Close();
  LocalName = WireName(name);
  sockaddr_in sa;
  std::string error;
  if (!Resolve(addr, port, &sa, &error)) return error;
  ListenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (ListenFd < 0) return Errno("cannot open a socket");
  int one = 1;
  setsockopt(ListenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  if (::bind(ListenFd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
    // The text is made before CloseFd, since close may change errno.
    error = Errno(("cannot use port " + std::to_string(port)).c_str());
    CloseFd(&ListenFd);
    return error;
  }
  if (::listen(ListenFd, 4) != 0) {
    error = Errno("cannot listen");
    CloseFd(&ListenFd);
    return error;
  }
  // AcceptAll accepts until it gets an error; on a blocking listener it would hang the receive
  // thread.
  SetNonBlocking(ListenFd);
  socklen_t len = sizeof sa;
  // Reads back the port really bound, which differs from the argument when that was 0.
  getsockname(ListenFd, reinterpret_cast<sockaddr*>(&sa), &len);
  ListenPort = ntohs(sa.sin_port);
  PeerTaken = false;
  return "";
}

std::string Session::BeginJoin(const std::string& addr, std::uint16_t port, const std::string& name,
                               int timeoutMs) {
  Close();
  LocalName = WireName(name);
  sockaddr_in sa;
  std::string error;
  if (!Resolve(addr, port, &sa, &error)) return error;
  JoinFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (JoinFd < 0) return Errno("cannot open a socket");
  SetNoDelay(JoinFd);
  JoinConnected = false;
  JoinDecoder = FrameDecoder();
  JoinDeadline = NowMs() + timeoutMs;
  // A non-blocking connect normally gives EINPROGRESS and finishes later; JoinStep collects the
  // outcome.
  if (::connect(JoinFd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 && errno != EINPROGRESS) {
    error = Errno("cannot connect");
    CloseFd(&JoinFd);
    return error;
  }
  return "";
}

// Moves the join on by at most one stage per call: first the connect result and the Hello, then
// the host's answer. A failure closes JoinFd, so further calls say "not connecting" until a new
// BeginJoin.
JoinState Session::JoinStep(int waitMs, std::string* reason) {
  if (JoinFd < 0) {
    *reason = "not connecting";
    return JoinState::Failed;
  }
  auto fail = [&](const std::string& why) {
    *reason = why;
    CloseFd(&JoinFd);
    return JoinState::Failed;
  };
  const std::int64_t now = NowMs();
  if (now >= JoinDeadline) return fail("no answer from the host in time");
  pollfd pf{JoinFd, short(JoinConnected ? POLLIN : POLLOUT), 0};
  // With waitMs 50 and 20 ms left to the deadline, poll waits at most 20.
  const int rc = ::poll(&pf, 1, int(std::min<std::int64_t>(waitMs, JoinDeadline - now)));
  if (rc <= 0) return JoinState::Pending;
  if (!JoinConnected) {
    int err = 0;
    socklen_t len = sizeof err;
    // A failed connect makes the socket ready too, so only SO_ERROR tells the two apart.
    getsockopt(JoinFd, SOL_SOCKET, SO_ERROR, &err, &len);
    if (err != 0) return fail(std::string("cannot connect: ") + std::strerror(err));
    JoinConnected = true;
    const auto hello = EncodeHandshake(LocalName);
    const auto frame = EncodeFrame(FrameKind::Hello, hello.data(), hello.size());
    if (!WriteAll(JoinFd, frame.data(), frame.size(), Times.HandshakeMs)) return fail(Errno("cannot send"));
    return JoinState::Pending;
  }
  std::string why;
  // A refusing host closes right after its Refuse. ReadInto returns on the short read, so that
  // frame is handled before the close is seen.
  if (ReadInto(JoinFd, JoinDecoder, &why) <= 0) return fail(why == "connection closed" ? "the host closed the connection" : why);
  Frame f;
  if (!JoinDecoder.Next(&f)) return JoinState::Pending;
  // WireName cuts the host's text to 79 bytes and replaces its control characters before it is
  // passed on.
  if (f.Kind == FrameKind::Refuse)
    return fail("the host refused: " + WireName(std::string(f.Payload.begin(), f.Payload.end())));
  if (f.Kind != FrameKind::Welcome) return fail("the host answered out of turn");
  Handshake h;
  if (!DecodeHandshake(f.Payload, &h, &why)) return fail(why);
  // The descriptor changes owner: JoinFd is cleared so that Close cannot close the same number
  // twice.
  const int fd = JoinFd;
  JoinFd = -1;
  // The decoder moves along, because frames sent right behind the Welcome may already be in it.
  AdoptPeer(fd, std::move(JoinDecoder), h.Name);
  return JoinState::Connected;
}

std::string Session::Join(const std::string& addr, std::uint16_t port, const std::string& name, int timeoutMs,
                          const std::atomic<bool>* cancel) {
  if (std::string e = BeginJoin(addr, port, name, timeoutMs); !e.empty()) return e;
  for (;;) {
    if (cancel && cancel->load()) {
      CloseFd(&JoinFd);
      return "cancelled";
    }
    std::string reason;
    switch (JoinStep(50, &reason)) {
      case JoinState::Connected: return "";
      case JoinState::Failed: return reason;
      case JoinState::Pending: break;
    }
  }
}

// PeerUp is set last, with release order, so a thread that sees HasPeer true also sees the
// descriptor in place. LastHeard starts at the present; an old value would make Pump report
// silence at once.
void Session::AdoptPeer(int fd, FrameDecoder&& decoder, const std::string& name) {
  {
    std::lock_guard lock(SendLock);
    PeerFd = fd;
    RemoteName = name;
  }
  PeerDecoder = std::move(decoder);
  LastHeard = NowMs();
  LastSent.store(LastHeard);
  PeerUp.store(true, std::memory_order_release);
}

std::string Session::PeerName() const {
  std::lock_guard lock(SendLock);
  return RemoteName;
}

bool Session::SendFrame(FrameKind kind, const void* data, std::size_t size) {
  const auto frame = EncodeFrame(kind, data, size);
  // Even a frame without payload has its 8 header bytes, so empty can only mean that the payload
  // was too large.
  if (frame.empty()) return false;
  std::lock_guard lock(SendLock);
  if (PeerFd < 0) return false;
  // A failed write may leave half a frame on the wire, and whatever followed would be misread, so
  // the connection is ended. PeerFd stays open here; DropPeer closes it.
  if (!WriteAll(PeerFd, frame.data(), frame.size(), Times.SilenceMs)) {
    // The receive thread sees the shut connection and reports the leave.
    ::shutdown(PeerFd, SHUT_RDWR);
    return false;
  }
  LastSent.store(NowMs());
  return true;
}

bool Session::Send(const void* data, std::size_t size) {
  if (!HasPeer()) return false;
  return SendFrame(FrameKind::Data, data, size);
}

// Does nothing when the peer is already gone, so a leave is reported once. Closing under SendLock
// keeps the descriptor from vanishing during another thread's write. The event goes out after the
// lock is released, so a handler may call PeerName, which takes the same non-recursive lock.
void Session::DropPeer(SessionEvents* events, const std::string& reason) {
  {
    std::lock_guard lock(SendLock);
    if (PeerFd < 0) return;
    ::shutdown(PeerFd, SHUT_RDWR);
    CloseFd(&PeerFd);
  }
  PeerUp.store(false, std::memory_order_release);
  PeerDecoder = FrameDecoder();
  if (events) events->OnPeerLeft(reason);
}

void Session::AcceptAll(SessionEvents& events) {
  for (;;) {
    const int fd = ::accept4(ListenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;
    SetNoDelay(fd);
    Pending p;
    p.Fd = fd;
    p.Deadline = NowMs() + Times.HandshakeMs;
    PendingConns.push_back(std::move(p));
    events.OnNote("a connection arrived");
  }
}

void Session::ServePending(Pending& p, SessionEvents& events, bool* done) {
  std::string why;
  const int r = ReadInto(p.Fd, p.Decoder, &why);
  Frame f;
  // An incomplete Hello leaves the connection pending; its deadline in Pump limits how long.
  if (r > 0 && !p.Decoder.Next(&f)) return;
  *done = true;
  auto refuse = [&](const std::string& reason) {
    const auto frame = EncodeFrame(FrameKind::Refuse, reason.data(), reason.size());
    // Only 200 ms, since this runs on the receive thread and holds up the real peer.
    WriteAll(p.Fd, frame.data(), frame.size(), 200);
    events.OnNote("connection refused: " + reason);
    CloseFd(&p.Fd);
  };
  if (r <= 0) {
    events.OnNote("connection dropped before its handshake: " + why);
    CloseFd(&p.Fd);
    return;
  }
  if (f.Kind != FrameKind::Hello) return refuse("a handshake must come first");
  Handshake h;
  if (!DecodeHandshake(f.Payload, &h, &why)) return refuse(why);
  // PeerTaken stays true after the peer leaves, so a later joiner is refused as well until Host is
  // called again.
  if (PeerTaken) return refuse("the game already has two players");
  const auto welcome = EncodeHandshake(LocalName);
  const auto frame = EncodeFrame(FrameKind::Welcome, welcome.data(), welcome.size());
  // The Welcome goes out before AdoptPeer opens the way for Send: a Data frame ahead of it would
  // make the joiner fail with "out of turn".
  if (!WriteAll(p.Fd, frame.data(), frame.size(), Times.HandshakeMs)) {
    events.OnNote("connection dropped during its handshake");
    CloseFd(&p.Fd);
    return;
  }
  PeerTaken = true;
  const int fd = p.Fd;
  // Without this, Pump's sweep would find the descriptor still pending and could close the peer's
  // socket.
  p.Fd = -1;
  AdoptPeer(fd, std::move(p.Decoder), h.Name);
  events.OnPeerJoined(h.Name);
  // Frames that came in the same read as the Hello are already in the decoder, and poll would not
  // announce them.
  HandlePeerFrames(events);
}

// Hands on the frames the peer's decoder holds; false when the peer is gone.
bool Session::HandlePeerFrames(SessionEvents& events) {
  Frame f;
  while (PeerFd >= 0 && PeerDecoder.Next(&f)) {
    switch (f.Kind) {
      case FrameKind::Data: events.OnFrame(f.Payload.data(), f.Payload.size()); break;
      case FrameKind::Heartbeat: break;
      // DropPeer also resets PeerDecoder, so frames behind a Bye are discarded.
      case FrameKind::Bye: DropPeer(&events, "left the game"); return false;
      default: DropPeer(&events, "bad frame (out of turn)"); return false;
    }
  }
  return PeerFd >= 0;
}

void Session::ReadPeer(SessionEvents& events) {
  std::string why;
  const int r = ReadInto(PeerFd, PeerDecoder, &why);
  // Any bytes count as life, even part of a frame.
  if (r > 0) LastHeard = NowMs();
  // Whole frames that came before a close or a bad frame are still the game's.
  if (!HandlePeerFrames(events)) return;
  if (r <= 0) DropPeer(&events, why);
}

bool Session::Pump(SessionEvents& events, int wakeFd) {
  // After a join the decoder may already hold frames that no socket event will announce, so they
  // are handed on before waiting.
  if (PeerFd >= 0 && !HandlePeerFrames(events)) return true;
  std::int64_t now = NowMs();
  std::int64_t wait = Times.HeartbeatMs;
  if (PeerFd >= 0) {
    // The nearest timer sets the wait: last sent 300 ms ago and last heard 4800 ms ago give
    // min(1000, 700, 200) = 200 by default.
    wait = std::min(wait, LastSent.load() + Times.HeartbeatMs - now);
    wait = std::min(wait, LastHeard + Times.SilenceMs - now);
  }
  for (const Pending& p : PendingConns) wait = std::min(wait, p.Deadline - now);
  // An overdue timer gives a negative value, which poll would take as waiting without end.
  wait = std::max<std::int64_t>(wait, 0);

  std::vector<pollfd> fds;
  fds.push_back({wakeFd, POLLIN, 0});
  // These indexes record where each group starts; without a peer, peerAt equals pendingAt and the
  // slot belongs to the first pending connection, if there is one.
  const std::size_t listenAt = fds.size();
  if (ListenFd >= 0) fds.push_back({ListenFd, POLLIN, 0});
  const std::size_t peerAt = fds.size();
  if (PeerFd >= 0) fds.push_back({PeerFd, POLLIN, 0});
  const std::size_t pendingAt = fds.size();
  for (const Pending& p : PendingConns) fds.push_back({p.Fd, POLLIN, 0});

  const int rc = ::poll(fds.data(), fds.size(), int(wait));
  // An interrupted poll still goes on to the timers below; other errors end the pumping just as a
  // wake does.
  if (rc < 0 && errno != EINTR) return false;
  if (fds[0].revents) return false;

  if (PeerFd >= 0 && peerAt < pendingAt && fds[peerAt].revents) ReadPeer(events);
  for (std::size_t i = 0; i < PendingConns.size(); ++i) {
    bool done = false;
    if (fds[pendingAt + i].revents) ServePending(PendingConns[i], events, &done);
  }
  // Accepting comes after the pending loop because it appends to PendingConns, and new entries
  // have no slot in fds.
  if (ListenFd >= 0 && fds[listenAt].revents) AcceptAll(events);

  now = NowMs();
  for (Pending& p : PendingConns) {
    if (p.Fd >= 0 && now >= p.Deadline) {
      events.OnNote("connection dropped: no handshake in time");
      CloseFd(&p.Fd);
    }
  }
  // Entries are removed only now; erasing inside the loop above would shift them against their
  // slots in fds.
  std::erase_if(PendingConns, [](const Pending& p) { return p.Fd < 0; });

  if (PeerFd >= 0) {
    // Silence is checked first, so no heartbeat goes to a peer being dropped. LastSent moves with
    // each frame sent, so steady traffic needs no heartbeats.
    if (now - LastHeard >= Times.SilenceMs) {
      DropPeer(&events, "no word for " + std::to_string(Times.SilenceMs / 1000) + " seconds");
    } else if (now - LastSent.load() >= Times.HeartbeatMs) {
      SendFrame(FrameKind::Heartbeat, nullptr, 0);
    }
  }
  return true;
}

// Can be called repeatedly, as closed descriptors are -1. It reports no leave to the events.
void Session::Close() {
  {
    std::lock_guard lock(SendLock);
    if (PeerFd >= 0) {
      // SendFrame is not used here: it would lock SendLock a second time and could wait the full
      // SilenceMs, not 200 ms.
      const auto bye = EncodeFrame(FrameKind::Bye, nullptr, 0);
      WriteAll(PeerFd, bye.data(), bye.size(), 200);
      ::shutdown(PeerFd, SHUT_RDWR);
    }
    CloseFd(&PeerFd);
    RemoteName.clear();
  }
  PeerUp.store(false, std::memory_order_release);
  PeerDecoder = FrameDecoder();
  for (Pending& p : PendingConns) CloseFd(&p.Fd);
  PendingConns.clear();
  CloseFd(&ListenFd);
  CloseFd(&JoinFd);
  ListenPort = 0;
}

}  // namespace platform::net
