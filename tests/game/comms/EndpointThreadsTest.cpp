// The exchange with real threads, as live play runs it: each endpoint's receive thread answers frames
// the moment they arrive and hands messages over through the slot, while the receiving copy's window
// thread takes them and now and then holds them off. Run under ThreadSanitizer too.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "comms/MessageLayer.h"

namespace {

// Frames from one endpoint to the other, with a receive thread at the far end; one frame in five lost.
class ThreadLink : public TMsgLink {
 public:
  explicit ThreadLink(TMsgEndpoint* to) : to_(to), thread_([this] { Run(); }) {}
  ~ThreadLink() override {
    {
      std::lock_guard g(m_);
      stop_ = true;
    }
    cv_.notify_all();
    thread_.join();
  }
  bool SendFrame(const std::uint8_t* bytes, std::size_t size) override {
    {
      std::lock_guard g(m_);
      rng_ = rng_ * 1103515245u + 12345u;
      if ((rng_ >> 16) % 5 == 0) return true;  // lost on the way
      frames_.emplace_back(reinterpret_cast<const char*>(bytes), size);
    }
    cv_.notify_all();
    return true;
  }
  bool RemotePlayerPresent() override { return true; }

 private:
  void Run() {
    std::unique_lock lock(m_);
    for (;;) {
      cv_.wait(lock, [this] { return stop_ || !frames_.empty(); });
      if (stop_) return;
      const std::string f = std::move(frames_.front());
      frames_.pop_front();
      lock.unlock();
      ReceiveFrame(*to_, reinterpret_cast<const std::uint8_t*>(f.data()), f.size());
      lock.lock();
    }
  }
  TMsgEndpoint* to_;
  std::mutex m_;
  std::condition_variable cv_;
  std::deque<std::string> frames_;
  std::uint32_t rng_ = 99;
  bool stop_ = false;
  std::thread thread_;
};

// What the receive thread posts: the game messages go to the window thread's queue.
struct QueueEvents : TMsgEvents {
  std::mutex m;
  std::condition_variable cv;
  int gameMsgs = 0;
  std::atomic<int> failures{0};
  void PostGameMsg(HWND, std::uint16_t, std::uint16_t) override {
    {
      std::lock_guard g(m);
      ++gameMsgs;
    }
    cv.notify_all();
  }
  void PostNakReceived() override {}
  void PostAckReceived() override {}
  void PostChatText(const std::string&) override {}
  void PostPlayerNotice(const std::string&) override {}
  void PostReport(const std::string&) override {}
  void PostFailure(const std::string&) override { ++failures; }
};

TEST(EndpointThreads, EveryMessageOnceInOrderAcrossThreads) {
  TMsgEndpoint a, b;
  QueueEvents eventsA, eventsB;
  a.Events = &eventsA;
  b.Events = &eventsB;
  b.MsgHandlerWindow = 9;
  constexpr int N = 300;
  std::vector<int> got;
  std::atomic<bool> done{false};
  std::atomic<int> taken{0};
  {
    ThreadLink toB(&b), toA(&a);
    a.Link = &toB;
    b.Link = &toA;
    // The receiving copy's window thread: takes each announced message, sometimes busy animating.
    std::thread window([&] {
      int seen = 0, turn = 0;
      while (!done) {
        {
          std::unique_lock lock(eventsB.m);
          eventsB.cv.wait_for(lock, std::chrono::milliseconds(1), [&] { return eventsB.gameMsgs > seen; });
          seen = eventsB.gameMsgs;
        }
        b.SuspendFlag = (++turn % 7) == 0;
        std::uint8_t buf[2];
        std::uint16_t type = 0, len = 0;
        if (TakeFromSlot(b, &type, &len, buf, sizeof buf) && type == 40 && len == 2)
          got.push_back(buf[0] | buf[1] << 8), ++taken;
      }
    });
    // The sending copy's window thread: one message at a time, 1 ms ticks, Retry on failure.
    for (int i = 0; i < N; ++i) {
      const std::uint8_t data[2] = {static_cast<std::uint8_t>(i & 0xFF), static_cast<std::uint8_t>(i >> 8)};
      ASSERT_EQ(SendOnLink(a, 40, 2, data), SendResult::Sent);
      TAckWait w;
      AckWaitStart(a, w);
      w.TickCount = 2;  // a quick first resend: the line loses frames
      for (;;) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        const AckWaitStep s = AckWaitTick(a, w);
        if (s == AckWaitStep::Acked) break;
        if (s == AckWaitStep::Failed) AckWaitStart(a, w);
        if (w.TickCount > 2) w.TickCount = 2;
      }
    }
    // The last message is acknowledged: it is in the slot or taken.
    for (int k = 0; k < 2000 && taken < N; ++k) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    done = true;
    window.join();
    a.Link = b.Link = nullptr;
  }
  ASSERT_EQ(got.size(), static_cast<std::size_t>(N));
  for (int i = 0; i < N; ++i) ASSERT_EQ(got[i], i);
  EXPECT_EQ(eventsB.failures.load(), 0);
  EXPECT_EQ(b.RecvSeq.load(), N % 256);
}

}  // namespace
