// The live session's costs, each beside its baseline in the same run:
// - a game message's round trip from its send to its acknowledgement, through the message layer and the
//   TCP session to a second process (this binary started with --peer) that answers through the real
//   receive path, beside a raw TCP ping-pong of the same bytes with a second process (--raw-peer);
// - the receive thread's CPU time over idle seconds of a session (heartbeats only), beside a thread
//   blocked in a plain recv. MG_BENCH_IDLE_MS sets the idle time (default 10 s).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>

#include "comms/MessageLayer.h"
#include "platform/net/NetSession.h"

namespace {

using platform::net::Session;
using platform::net::WakeEvent;

// Measures a game message's round trip and the idle cost of a receive thread, each next to bare
// sockets. For the round trip the program starts itself again as a second process: main sees the
// mode argument and runs RunPeer or RunRawPeer instead of the benchmarks. SendOnLink sends through
// SessionLink, the pump thread passes the answer through EndpointEvents to the endpoint, and
// AckEvents wakes the waiting benchmark thread. Link and events must be in place before pumping
// starts, and the pump thread must be joined before those objects go away.
constexpr std::uint32_t kType = 42;
constexpr std::size_t kData = 34;  // a 42-byte message, as a unit's move is

std::string gSelf;

class SessionLink final : public TMsgLink {
 public:
  explicit SessionLink(Session& s) : Net(s) {}
  bool SendFrame(const std::uint8_t* b, std::size_t n) override { return Net.Send(b, n); }
  bool RemotePlayerPresent() override { return Net.HasPeer(); }
  Session& Net;
};

// Hands every frame to an endpoint, on the thread that pumps.
class EndpointEvents final : public platform::net::SessionEvents {
 public:
  explicit EndpointEvents(TMsgEndpoint& ep) : Ep(ep) {}
  void OnPeerJoined(const std::string&) override {
    std::lock_guard lock(M);
    Joined = true;
    Cv.notify_all();
  }
  void OnFrame(const std::uint8_t* d, std::size_t n) override { ReceiveFrame(Ep, d, n); }
  void OnPeerLeft(const std::string&) override {
    std::lock_guard lock(M);
    Left = true;
    Cv.notify_all();
  }
  TMsgEndpoint& Ep;
  std::mutex M;
  std::condition_variable Cv;
  bool Joined = false;
  bool Left = false;
};

// The peer's receiver takes each message at once, as a phase window would.
class TakingEvents final : public TMsgEvents {
 public:
  explicit TakingEvents(TMsgEndpoint& ep) : Ep(ep) {}
  void PostGameMsg(HWND, std::uint16_t, std::uint16_t) override { TakeFromSlot(Ep, nullptr, nullptr, nullptr, 0); }
  void PostNakReceived() override {}
  void PostAckReceived() override {}
  void PostChatText(const std::string&) override {}
  void PostPlayerNotice(const std::string&) override {}
  void PostReport(const std::string&) override {}
  void PostFailure(const std::string&) override {}
  TMsgEndpoint& Ep;
};

// The sender wakes when its answer comes.
class AckEvents final : public TMsgEvents {
 public:
  void PostGameMsg(HWND, std::uint16_t, std::uint16_t) override {}
  void PostNakReceived() override {}
  void PostAckReceived() override {
    std::lock_guard lock(M);
    // A count, not a flag: the sender compares it with the value it read before sending, so an
    // early answer is not lost.
    ++Acks;
    Cv.notify_all();
  }
  void PostChatText(const std::string&) override {}
  void PostPlayerNotice(const std::string&) override {}
  void PostReport(const std::string&) override {}
  void PostFailure(const std::string&) override {}
  std::mutex M;
  std::condition_variable Cv;
  std::uint64_t Acks = 0;
};

pid_t StartPeer(const char* mode, std::uint16_t port) {
  const pid_t pid = fork();
  // execl replaces the copied process, so the peer starts at main with state of its own. If it
  // fails, _exit leaves without running the exit handlers inherited from the parent.
  if (pid == 0) {
    const std::string p = std::to_string(port);
    execl(gSelf.c_str(), gSelf.c_str(), mode, p.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

void EndPeer(pid_t pid) {
  int status = 0;
  // Blocks until the peer has exited, so the caller must first give it a reason to: a closed
  // connection or a kill.
  waitpid(pid, &status, 0);
}

// --- The peer processes.

int RunPeer(std::uint16_t port) {
  static TMsgEndpoint ep;
  Session net;
  if (!net.Join("127.0.0.1", port, "peer", 5000).empty()) return 2;
  SessionLink link(net);
  TakingEvents events(ep);
  ep.Link = &link;
  ep.Events = &events;
  ep.MsgHandlerWindow = 1;
  EndpointEvents pump(ep);
  WakeEvent wake;
  // Left can be read without the lock here, because the callbacks that set it run on this same
  // thread inside Pump.
  while (net.Pump(pump, wake.Handle()) && !pump.Left) {
  }
  return 0;
}

int RunRawPeer(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  int one = 1;
  // Without TCP_NODELAY the kernel may hold small packets back to merge them, and the delay would
  // swamp the round trip.
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(port);
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) return 2;
  // Each ping is a whole frame of a game message; each pong the frame of its answer.
  const std::size_t ping = 8 + 8 + kData, pong = 8 + 8;
  std::uint8_t buf[1024] = {};
  for (;;) {
    std::size_t got = 0;
    // TCP delivers a stream, not messages: the 8 + 8 + 34 = 50 bytes of a ping may come as 20 and
    // then 30. A result of 0 means that the benchmark closed its end, which is the normal way out.
    while (got < ping) {
      const ssize_t n = ::recv(fd, buf + got, ping - got, 0);
      if (n <= 0) return 0;
      got += std::size_t(n);
    }
    if (::send(fd, buf, pong, MSG_NOSIGNAL) != ssize_t(pong)) return 0;
  }
}

// --- The benchmarks.

void BM_GameMessageRoundTrip(benchmark::State& state) {
  static TMsgEndpoint ep;
  // The endpoint is static and the library may run this function several times, so what an earlier
  // run left in it is cleared.
  ResetEndpoint(ep);
  Session net;
  // Port 0 lets the system pick a free port; net.Port() passes it to the peer.
  if (!net.Host("127.0.0.1", 0, "bench").empty()) {
    state.SkipWithError("cannot host");
    return;
  }
  SessionLink link(net);
  AckEvents acks;
  ep.Link = &link;
  ep.Events = &acks;
  EndpointEvents pump(ep);
  WakeEvent wake;
  std::thread receive([&] {
    while (net.Pump(pump, wake.Handle())) {
    }
  });
  const pid_t peer = StartPeer("--peer", net.Port());
  {
    std::unique_lock lock(pump.M);
    if (!pump.Cv.wait_for(lock, std::chrono::seconds(5), [&] { return pump.Joined; })) {
      // The lock is released before the join: a callback waiting for it would keep the pump thread
      // from ending.
      lock.unlock();
      state.SkipWithError("no peer");
      wake.Signal();
      receive.join();
      kill(peer, SIGKILL);
      EndPeer(peer);
      return;
    }
  }
  std::uint8_t data[kData] = {};
  for (auto _ : state) {
    std::unique_lock lock(acks.M);
    // Read before the send, because the answer can arrive before this thread waits. If Acks was 7
    // and is already 8 by then, the condition holds and the wait returns at once.
    const std::uint64_t before = acks.Acks;
    lock.unlock();
    if (SendOnLink(ep, kType, kData, data) != SendResult::Sent) {
      state.SkipWithError("send failed");
      break;
    }
    lock.lock();
    acks.Cv.wait(lock, [&] { return acks.Acks > before; });
  }
  // Closing comes first, so that the peer sees its partner leave and ends; only then can EndPeer
  // return.
  net.Close();
  wake.Signal();
  receive.join();
  EndPeer(peer);
}
// Real time, because this thread sleeps while the answer is on its way and its CPU time would
// leave that out.
BENCHMARK(BM_GameMessageRoundTrip)->UseRealTime();

void BM_RawTcpPingPong(benchmark::State& state) {
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof sa;
  ::bind(listener, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
  ::listen(listener, 1);
  getsockname(listener, reinterpret_cast<sockaddr*>(&sa), &len);
  const pid_t peer = StartPeer("--raw-peer", ntohs(sa.sin_port));
  const int fd = ::accept(listener, nullptr, nullptr);
  int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  const std::size_t ping = 8 + 8 + kData, pong = 8 + 8;
  std::uint8_t buf[1024] = {};
  for (auto _ : state) {
    ::send(fd, buf, ping, MSG_NOSIGNAL);
    std::size_t got = 0;
    while (got < pong) {
      const ssize_t n = ::recv(fd, buf + got, pong - got, 0);
      if (n <= 0) break;
      got += std::size_t(n);
    }
  }
  ::close(fd);
  ::close(listener);
  EndPeer(peer);
}
BENCHMARK(BM_RawTcpPingPong)->UseRealTime();

double ThreadCpuSeconds() {
  // Counts only the calling thread's time on a processor, so it must be called inside the thread
  // being measured; time spent blocked adds nothing.
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

int IdleMs() {
  const char* v = std::getenv("MG_BENCH_IDLE_MS");
  // An unset, non-numeric, zero or negative value ends up as 0 or less here and gives the default.
  const int ms = v ? std::atoi(v) : 0;
  return ms > 0 ? ms : 10000;
}

class NoEvents final : public platform::net::SessionEvents {
 public:
  void OnPeerJoined(const std::string&) override {}
  void OnFrame(const std::uint8_t*, std::size_t) override {}
  void OnPeerLeft(const std::string&) override {}
};

// A joined session with nothing to say: the host's receive thread only sends and hears heartbeats.
void BM_ReceiveThreadIdleCpu(benchmark::State& state) {
  for (auto _ : state) {
    Session host, join;
    host.Host("127.0.0.1", 0, "host");
    NoEvents hostEvents, joinEvents;
    WakeEvent hostWake, joinWake;
    std::atomic<double> cpu{0};
    std::thread joiner([&] {
      while (join.Pump(joinEvents, joinWake.Handle())) {
      }
    });
    std::thread receive([&] {
      const double start = ThreadCpuSeconds();
      while (host.Pump(hostEvents, hostWake.Handle())) {
      }
      cpu = ThreadCpuSeconds() - start;
    });
    join.Join("127.0.0.1", host.Port(), "join", 5000);
    std::this_thread::sleep_for(std::chrono::milliseconds(IdleMs()));
    hostWake.Signal();
    receive.join();
    joinWake.Signal();
    joiner.join();
    state.SetIterationTime(IdleMs() / 1000.0);
    state.counters["cpu_ms"] = cpu * 1000.0;
    // 5 ms of CPU time over 10 s idle is 0.005 * 100 / 10 = 0.05 percent.
    state.counters["cpu_percent"] = cpu * 100.0 / (IdleMs() / 1000.0);
  }
}
// One iteration is fixed, since each lasts the whole idle time, and the reported time is the one
// given to SetIterationTime.
BENCHMARK(BM_ReceiveThreadIdleCpu)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_ThreadBlockedInRecv(benchmark::State& state) {
  for (auto _ : state) {
    int sv[2];
    socketpair(AF_UNIX, SOCK_STREAM, 0, sv);
    std::atomic<double> cpu{0};
    std::thread blocked([&] {
      const double start = ThreadCpuSeconds();
      // The single byte sent after the idle time is what ends this recv.
      char c;
      ::recv(sv[0], &c, 1, 0);
      cpu = ThreadCpuSeconds() - start;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(IdleMs()));
    ::send(sv[1], "x", 1, MSG_NOSIGNAL);
    blocked.join();
    ::close(sv[0]);
    ::close(sv[1]);
    state.SetIterationTime(IdleMs() / 1000.0);
    state.counters["cpu_ms"] = cpu * 1000.0;
    state.counters["cpu_percent"] = cpu * 100.0 / (IdleMs() / 1000.0);
  }
}
BENCHMARK(BM_ThreadBlockedInRecv)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  gSelf = "/proc/self/exe";
  char path[4096] = {};
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n > 0) gSelf.assign(path, std::size_t(n));
  // The peer modes are handled before Initialize, so the library never sees their arguments.
  if (argc == 3 && std::strcmp(argv[1], "--peer") == 0) return RunPeer(static_cast<std::uint16_t>(std::atoi(argv[2])));
  if (argc == 3 && std::strcmp(argv[1], "--raw-peer") == 0)
    return RunRawPeer(static_cast<std::uint16_t>(std::atoi(argv[2])));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
