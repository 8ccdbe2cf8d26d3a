/*
 * Runs sessions against each other and against bare sockets over loopback TCP. A session hosts or
 * joins on the test's thread, and a second thread then pumps it until it is woken to stop. What
 * that thread hears is recorded under a mutex, and the tests wait on a condition variable for the
 * record before they look at it. Bare sockets play the ends that misbehave: silent, malformed, of
 * another version or suddenly gone. Hosts ask for port 0 and the joiners read back the port that
 * was given.
 */
#include "platform/net/NetSession.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <thread>

namespace {

using namespace platform::net;
using namespace std::chrono_literals;

// Short liveness times so the leave cases end quickly; the rules are the same.
constexpr SessionTimes kFast{50, 400, 400};

// What a receive thread heard, waited on by the test.
struct Recorder : SessionEvents {
  // Guards the vectors below, which the receive thread fills while the test reads them.
  std::mutex M;
  std::condition_variable Cv;
  std::vector<std::string> Joined, Left, Notes;
  std::vector<std::vector<std::uint8_t>> Frames;
  void OnPeerJoined(const std::string& n) override { Push(Joined, n); }
  void OnPeerLeft(const std::string& r) override { Push(Left, r); }
  void OnNote(const std::string& t) override { Push(Notes, t); }
  void OnFrame(const std::uint8_t* d, std::size_t n) override {
    std::lock_guard l(M);
    // Copies the bytes, so the record does not depend on the caller's buffer once the callback
    // returns.
    Frames.emplace_back(d, d + n);
    Cv.notify_all();
  }
  // Takes the lock itself, so a callback must not hold M when it calls this: std::mutex is not
  // recursive.
  void Push(std::vector<std::string>& v, const std::string& s) {
    std::lock_guard l(M);
    v.push_back(s);
    Cv.notify_all();
  }
  // ready runs with M held, so it may read the vectors but must not lock M again. The result is
  // ready's last answer; false means the limit passed first.
  template <class F>
  bool WaitFor(F ready, std::chrono::milliseconds limit = 3000ms) {
    std::unique_lock l(M);
    return Cv.wait_for(l, limit, ready);
  }
};

// A session with its receive thread running.
struct Running {
  Session S;
  Recorder Events;
  WakeEvent Wake;
  std::thread T;
  explicit Running(SessionTimes t = kFast) : S(t) {}
  // Called after Host or Join has succeeded. The loop ends when Pump returns false, which the wake
  // event brings about.
  void Start() {
    T = std::thread([this] {
      while (S.Pump(Events, Wake.Handle())) {
      }
    });
  }
  // The order matters: the signal gets the thread out of Pump, the join waits until it no longer
  // uses S, Events or Wake, and the session is closed after that. joinable() is false for a
  // session that was never started or whose thread the test has joined itself.
  ~Running() {
    Wake.Signal();
    if (T.joinable()) T.join();
    S.Close();
  }
};

int RawConnect(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(port);
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // EXPECT and not ASSERT, because a failing ASSERT returns without a value and this function has
  // to return the descriptor.
  EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
  return fd;
}

// A plain listening socket on a free loopback port, for a host that is not a session.
int RawListen(std::uint16_t* port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || ::listen(fd, 1) != 0) {
    ::close(fd);
    return -1;
  }
  // The bind above left the port at 0, so the system chose one; getsockname tells which.
  socklen_t len = sizeof sa;
  getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
  *port = ntohs(sa.sin_port);
  return fd;
}

void RawSend(int fd, FrameKind kind, const std::vector<std::uint8_t>& payload) {
  const auto f = EncodeFrame(kind, payload.data(), payload.size());
  // MSG_NOSIGNAL turns a write to a closed connection into an error return; without it SIGPIPE
  // would end the whole test process. A failing ASSERT leaves this helper but not the test that
  // called it.
  ASSERT_EQ(::send(fd, f.data(), f.size(), MSG_NOSIGNAL), ssize_t(f.size()));
}

// Reads until the host closes the connection; true when it did within the limit.
bool ClosedByOtherEnd(int fd) {
  // Each recv waits three seconds at most, so a host that keeps the connection open gives false
  // and not a hang.
  timeval tv{3, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  char buf[600];
  for (;;) {
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n == 0) return true;
    // A reset counts as closed too: TCP sends one when a socket is closed with data still unread.
    // A timeout arrives here with another errno and gives false.
    if (n < 0) return errno == ECONNRESET;
  }
}

TEST(Session, HostAndJoinKnowEachOthersNamesAndCarryRecords) {
  Running host;
  // Host and Join return an empty string on success and the reason otherwise.
  ASSERT_EQ(host.S.Host("127.0.0.1", 0, "Hanna"), "");
  host.Start();
  Running join;
  // Join waits for the host's answer, so the host must already be pumping.
  ASSERT_EQ(join.S.Join("127.0.0.1", host.S.Port(), "Jonas", 3000), "");
  EXPECT_EQ(join.S.PeerName(), "Hanna");  // the joiner knows the host at once
  join.Start();
  // The host learns of the joiner on its own thread, perhaps after Join has returned, hence the
  // wait.
  ASSERT_TRUE(host.Events.WaitFor([&] { return !host.Events.Joined.empty(); }));
  EXPECT_EQ(host.Events.Joined[0], "Jonas");
  EXPECT_EQ(host.S.PeerName(), "Jonas");

  const std::vector<std::uint8_t> rec = {3, 0, 0, 0, 16, 1, 2};
  ASSERT_TRUE(join.S.Send(rec.data(), rec.size()));
  // 504 bytes is the most one frame carries; the 505 at the end make Send return false.
  const std::vector<std::uint8_t> largest(504, 0x5A);
  ASSERT_TRUE(host.S.Send(largest.data(), largest.size()));
  ASSERT_TRUE(host.Events.WaitFor([&] { return !host.Events.Frames.empty(); }));
  EXPECT_EQ(host.Events.Frames[0], rec);
  ASSERT_TRUE(join.Events.WaitFor([&] { return !join.Events.Frames.empty(); }));
  EXPECT_EQ(join.Events.Frames[0], largest);
  const std::vector<std::uint8_t> tooLarge(505);
  EXPECT_FALSE(host.S.Send(tooLarge.data(), tooLarge.size()));
}

TEST(Session, AnotherConnectionIsRefusedAndChangesNothing) {
  Running host;
  ASSERT_EQ(host.S.Host("127.0.0.1", 0, "Hanna"), "");
  host.Start();
  Running first;
  ASSERT_EQ(first.S.Join("127.0.0.1", host.S.Port(), "Jonas", 3000), "");
  first.Start();
  ASSERT_TRUE(host.Events.WaitFor([&] { return !host.Events.Joined.empty(); }));

  // No receive thread here: the refusal comes back as the result of Join.
  Session third(kFast);
  const std::string why = third.Join("127.0.0.1", host.S.Port(), "Eve", 3000);
  EXPECT_NE(why.find("two players"), std::string::npos) << why;
  EXPECT_EQ(host.S.PeerName(), "Jonas");
  EXPECT_TRUE(host.S.HasPeer());
  // A record from the first joiner shows that its connection still works after the refusal.
  const std::uint8_t b = 9;
  ASSERT_TRUE(first.S.Send(&b, 1));
  ASSERT_TRUE(host.Events.WaitFor([&] { return !host.Events.Frames.empty(); }));
  std::lock_guard l(host.Events.M);
  EXPECT_EQ(host.Events.Joined.size(), 1u);
  EXPECT_TRUE(host.Events.Left.empty());
}

// However the other copy goes (a close, a process that dies, one that stops answering), the survivor
// hears a leave in time.
TEST(Session, EveryWayThePeerGoesIsALeave) {
  enum class How { Close, Die, FallSilent, BadFrame, SecondHello };
  for (How how : {How::Close, How::Die, How::FallSilent, How::BadFrame, How::SecondHello}) {
    Running host;
    ASSERT_EQ(host.S.Host("127.0.0.1", 0, "Hanna"), "");
    host.Start();
    const int fd = RawConnect(host.S.Port());
    RawSend(fd, FrameKind::Hello, EncodeHandshake("Raw"));
    ASSERT_TRUE(host.Events.WaitFor([&] { return !host.Events.Joined.empty(); }));
    switch (how) {
      case How::Close: RawSend(fd, FrameKind::Bye, {}); break;
      case How::Die: ::close(fd); break;
      case How::FallSilent: break;
      // The header states a length of 505, which the host's decoder refuses.
      case How::BadFrame: {
        const std::uint8_t h[8] = {0xF9, 0x01, 0, 0, 4, 0, 0, 0};
        ::send(fd, h, sizeof h, MSG_NOSIGNAL);
        break;
      }
      case How::SecondHello: RawSend(fd, FrameKind::Hello, EncodeHandshake("Raw")); break;
    }
    EXPECT_TRUE(host.Events.WaitFor([&] { return !host.Events.Left.empty(); })) << int(how);
    // Checked as soon as the leave is heard, so the session must have let go of the peer before it
    // calls OnPeerLeft.
    EXPECT_FALSE(host.S.HasPeer()) << int(how);
    EXPECT_FALSE(host.S.Send("x", 1)) << int(how);
    // Die has closed the descriptor already. Its number may since belong to another socket, which
    // a second close would hit.
    if (how != How::Die) ::close(fd);
  }
}

TEST(Session, ABadStartDropsTheConnectionAndTheHostGoesOnWaiting) {
  Running host;
  ASSERT_EQ(host.S.Host("127.0.0.1", 0, "Hanna"), "");
  host.Start();
  // Seven bytes make a complete handshake with an empty name, so the second case is wrong in its
  // magic alone and the third in its version alone.
  struct Case {
    const char* what;
    FrameKind kind;
    std::vector<std::uint8_t> payload;
  } cases[] = {
      {"data before the handshake", FrameKind::Data, {1, 2, 3}},
      {"bad magic", FrameKind::Hello, {'X', 'G', 'R', 'V', 1, 0, 0}},
      {"other version", FrameKind::Hello, {'M', 'G', 'R', 'V', 9, 0, 0}},
  };
  for (const Case& c : cases) {
    const int fd = RawConnect(host.S.Port());
    RawSend(fd, c.kind, c.payload);
    EXPECT_TRUE(ClosedByOtherEnd(fd)) << c.what;
    ::close(fd);
  }
  // One that never says who it is is dropped at the handshake's time limit.
  const int mute = RawConnect(host.S.Port());
  // The limits in kFast are far below the three seconds that ClosedByOtherEnd waits.
  EXPECT_TRUE(ClosedByOtherEnd(mute));
  ::close(mute);

  EXPECT_FALSE(host.S.HasPeer());
  // The same host, after four dropped connections, still takes a proper joiner. This one needs no
  // receive thread, as Join does its side of the handshake on the calling thread.
  Running join;
  EXPECT_EQ(join.S.Join("127.0.0.1", host.S.Port(), "Jonas", 3000), "");
  ASSERT_TRUE(host.Events.WaitFor([&] { return !host.Events.Joined.empty(); }));
}

TEST(Session, JoinerHearsWhyTheHostRefused) {
  // A host speaking another version is named as such, not as a timeout.
  std::uint16_t port = 0;
  const int lfd = RawListen(&port);
  ASSERT_GE(lfd, 0);
  // The fake host reads the Hello before it answers, since closing with unread data could reset
  // the connection and lose the reply. The second recv holds the socket open until the joiner
  // sends more or hangs up.
  std::thread fake([&] {
    const int c = ::accept(lfd, nullptr, nullptr);
    char buf[200];
    ::recv(c, buf, sizeof buf, 0);
    RawSend(c, FrameKind::Welcome, {'M', 'G', 'R', 'V', 2, 0, 0});
    ::recv(c, buf, sizeof buf, 0);
    ::close(c);
  });
  Session s(kFast);
  const std::string why = s.Join("127.0.0.1", port, "Jonas", 3000);
  EXPECT_NE(why.find("version"), std::string::npos) << why;
  fake.join();
  ::close(lfd);
}

TEST(Session, TwoSendingThreadsNeverInterleaveFrames) {
  // Default times, so that a slow machine under this load is not taken for a lost peer.
  Running host(SessionTimes{});
  ASSERT_EQ(host.S.Host("127.0.0.1", 0, "Hanna"), "");
  host.Start();
  Running join(SessionTimes{});
  ASSERT_EQ(join.S.Join("127.0.0.1", host.S.Port(), "Jonas", 3000), "");
  constexpr int kEach = 10000;
  auto sender = [&](std::uint8_t id, std::size_t size) {
    // The record is filled with the sender's id, and bytes 1 and 2 hold the counter, low byte
    // first: i = 300 is stored as 44 and 1. With sizes of 100 and 504 as well, bytes of one sender
    // inside the other's frame show up as a wrong size or a wrong fill.
    std::vector<std::uint8_t> rec(size, id);
    for (int i = 0; i < kEach; ++i) {
      rec[1] = std::uint8_t(i);
      rec[2] = std::uint8_t(i >> 8);
      ASSERT_TRUE(join.S.Send(rec.data(), rec.size()));
    }
  };
  std::thread a(sender, std::uint8_t(1), std::size_t(100));
  std::thread b(sender, std::uint8_t(2), std::size_t(504));
  a.join();
  b.join();
  ASSERT_TRUE(host.Events.WaitFor([&] { return host.Events.Frames.size() == 2 * kEach; }, 20000ms));
  // One counter for each id, with index 0 unused. The two senders may alternate in any way, but
  // the records of each must arrive in the order sent.
  int next[3] = {0, 0, 0};
  std::lock_guard l(host.Events.M);
  for (const auto& f : host.Events.Frames) {
    const std::uint8_t id = f[0];
    ASSERT_TRUE(id == 1 || id == 2);
    ASSERT_EQ(f.size(), id == 1 ? 100u : 504u);
    for (std::size_t k = 3; k < f.size(); ++k) ASSERT_EQ(f[k], id);
    // The shift binds tighter than the |, so this is low + high * 256. The mask matches the two
    // bytes stored, should kEach ever pass 65536.
    ASSERT_EQ(f[1] | f[2] << 8, next[id] & 0xFFFF);
    ++next[id];
  }
}

TEST(Session, StopEndsAConnectAndABlockedReceiveInBoundedTime) {
  // A listener that never answers: the connect completes, the handshake does not.
  std::uint16_t port = 0;
  const int lfd = RawListen(&port);
  ASSERT_GE(lfd, 0);

  std::atomic<bool> cancel{false};
  Session s(SessionTimes{});
  std::thread canceller([&] {
    std::this_thread::sleep_for(100ms);
    cancel = true;
  });
  const auto t0 = std::chrono::steady_clock::now();
  // With a minute allowed, a return within five seconds can be put down to the flag.
  EXPECT_EQ(s.Join("127.0.0.1", port, "Jonas", 60000, &cancel), "cancelled");
  EXPECT_LT(std::chrono::steady_clock::now() - t0, 5s);
  canceller.join();
  ::close(lfd);

  Running host(SessionTimes{});
  ASSERT_EQ(host.S.Host("127.0.0.1", 0, "Hanna"), "");
  host.Start();
  // Gives the receive thread time to block before the wake event is signalled.
  std::this_thread::sleep_for(50ms);
  const auto t1 = std::chrono::steady_clock::now();
  host.Wake.Signal();
  host.T.join();
  EXPECT_LT(std::chrono::steady_clock::now() - t1, 5s);
}

TEST(Session, HeartbeatsKeepAQuietPairTogether) {
  Running host;
  ASSERT_EQ(host.S.Host("127.0.0.1", 0, "Hanna"), "");
  host.Start();
  Running join;
  ASSERT_EQ(join.S.Join("127.0.0.1", host.S.Port(), "Jonas", 3000), "");
  join.Start();
  // Neither side sends a record for three times the silence limit, so heartbeats are all that
  // keeps the pair together.
  std::this_thread::sleep_for(std::chrono::milliseconds(kFast.SilenceMs * 3));
  EXPECT_TRUE(host.S.HasPeer());
  EXPECT_TRUE(join.S.HasPeer());
  std::lock_guard l(host.Events.M);
  EXPECT_TRUE(host.Events.Left.empty());
}

}  // namespace
