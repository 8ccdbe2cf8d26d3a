// The queue: order, the quit request, filters, nested loops, timers, polls, dropped messages and
// posts from other threads.

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/win/ModalLoop.h"
#include "tests/platform/win/TestWindows.h"
#include "tests/support/PlatformFixture.h"

namespace {

using mgtest::TLogWindow;
using platform::Clock;

// Each test here drives the real queue with windows that log what reaches them, on the thread that
// made them. Where a second thread takes part, it touches the HWND and not the window object.
class MessageQueueTest : public mgtest::PlatformFixture {
 protected:
  // wfDeleteOnClose ties the object to its window, so a test frees it by destroying the window and
  // must not use the pointer afterwards. A failed Create is reported but does not stop the test.
  TLogWindow* MakeTop(const char* title = "Top") {
    auto* w = new TLogWindow(nullptr, title, WS_POPUP | WS_VISIBLE, 10, 10, 200, 100);
    EXPECT_TRUE(w->Create());
    w->SetFlag(wfDeleteOnClose);
    return w;
  }
};

// Neighbouring numbers, so that a filter from kA to kB takes two of them and leaves the third out.
constexpr UINT kA = WM_USER + 1, kB = WM_USER + 2, kC = WM_USER + 3;

TEST_F(MessageQueueTest, PostedMessagesComeInOrderAndBeforeTheQuitRequest) {
  TLogWindow* w = MakeTop();
  PostMessage(w->HWindow, kA, 1, 0);
  PostMessage(w->HWindow, kB, 2, 0);
  PostQuitMessage(7);
  // Posted after the quit request and still expected before it: the request is held back until no
  // posted message is left.
  PostMessage(w->HWindow, kC, 3, 0);
  std::vector<UINT> got;
  MSG m;
  // GetMessage returns 0 on WM_QUIT and ends the loop with m still holding that message, which is
  // why the exit code can be read from wParam below.
  while (GetMessage(&m, 0, 0, 0)) {
    // Other messages of the new window may pass through here as well; they are dispatched but kept
    // out of the comparison.
    if (m.message >= WM_USER) got.push_back(m.message);
    DispatchMessage(&m);
  }
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wParam, 7u);
  EXPECT_EQ(got, (std::vector<UINT>{kA, kB, kC}));
  EXPECT_EQ(w->Messages(WM_USER, WM_USER + 10), (std::vector<UINT>{kA, kB, kC}));
  w->Destroy();
}

TEST_F(MessageQueueTest, PeekMessageFilters) {
  TLogWindow* top = MakeTop();
  auto* child = new TLogWindow(top, "child", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10);
  ASSERT_TRUE(child->Create());
  TLogWindow* other = MakeTop("Other");
  // Empties the queue of what making the windows put there.
  mgtest::DispatchQueued();
  struct Case {
    const char* what;
    HWND filterWnd;
    // Both 0 means no limit on the message number.
    UINT first, last;
    UINT flags;
    HWND expectWnd;  // 0: nothing found
    UINT expectMsg;
  };
  // The order matters: the first match differs from filter to filter. For the top window without a
  // range, the search must pass over other's kA and stop at the child's kB, before it comes to
  // top's own kC.
  auto postAll = [&] {
    PostMessage(other->HWindow, kA, 0, 0);
    PostMessage(child->HWindow, kB, 0, 0);
    PostMessage(top->HWindow, kC, 0, 0);
  };
  const Case cases[] = {
      {"any window, any message", 0, 0, 0, PM_REMOVE, other->HWindow, kA},
      {"a window takes its children's", top->HWindow, 0, 0, PM_REMOVE, child->HWindow, kB},
      {"the child alone", child->HWindow, 0, 0, PM_REMOVE, child->HWindow, kB},
      {"a range", 0, kC, kC, PM_REMOVE, top->HWindow, kC},
      {"a range nothing is in", 0, WM_USER + 50, WM_USER + 60, PM_REMOVE, 0, 0},
      {"a window and a range together", top->HWindow, kC, kC, PM_REMOVE, top->HWindow, kC},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MSG m;
    // A case takes at most one of its three posts, so the rest must go before the next case posts
    // again; otherwise an old kA could be found in place of a new message.
    while (platform::TakeMessage(&m, platform::MessageFilter{0, WM_USER, WM_USER + 100}, PM_REMOVE)) {
    }
    postAll();
    bool found = platform::TakeMessage(&m, platform::MessageFilter{c.filterWnd, c.first, c.last}, c.flags);
    EXPECT_EQ(found, c.expectWnd != 0);
    if (found) {
      EXPECT_EQ(m.hwnd, c.expectWnd);
      EXPECT_EQ(m.message, c.expectMsg);
    }
  }
  // PM_NOREMOVE leaves the message where it was.
  MSG m;
  while (platform::TakeMessage(&m, platform::MessageFilter{0, WM_USER, WM_USER + 100}, PM_REMOVE)) {
  }
  PostMessage(top->HWindow, kA, 5, 0);
  // The same wParam must come from both peeks, and the third look must find nothing: the first
  // peek neither removed the message nor left a second copy.
  ASSERT_TRUE(PeekMessage(&m, top->HWindow, kA, kA, PM_NOREMOVE));
  ASSERT_TRUE(PeekMessage(&m, top->HWindow, kA, kA, PM_REMOVE));
  EXPECT_EQ(m.wParam, 5u);
  EXPECT_FALSE(platform::TakeMessage(&m, platform::MessageFilter{top->HWindow, kA, kA}, PM_REMOVE));
  top->Destroy();
  other->Destroy();
}

// The quit request comes whatever filter a loop uses, after the posted messages the filter takes;
// what the filter leaves stays queued.
TEST_F(MessageQueueTest, QuitComesWhateverTheFilter) {
  TLogWindow* top = MakeTop();
  TLogWindow* other = MakeTop("Other");
  mgtest::DispatchQueued();
  struct Case {
    const char* what;
    HWND hwnd;
    UINT first, last;
    bool takesThePost;  // the filter takes the message posted before the quit request
  };
  // The post always goes to the other window as kA, so a row expects true only if its window and
  // its range both let that through.
  const Case cases[] = {
      {"no filter", 0, 0, 0, true},
      {"the timer messages alone", 0, WM_TIMER, WM_TIMER, false},
      {"a range of the program's own", 0, kA, kB, true},
      {"a range the post is not in", 0, kB, kC, false},
      {"one window's timers, as a pause takes them", top->HWindow, WM_TIMER, WM_TIMER, false},
      {"the window posted to", other->HWindow, 0, 0, true},
      {"another window", top->HWindow, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PostMessage(other->HWindow, kA, 0, 0);
    PostQuitMessage(3);
    MSG m;
    // The post has to be taken first here, since the quit request stays behind it as long as the
    // filter matches a posted message.
    if (c.takesThePost) {
      ASSERT_TRUE(PeekMessage(&m, c.hwnd, c.first, c.last, PM_REMOVE));
      EXPECT_EQ(m.message, kA) << "posted before the quit request comes first";
    }
    // A peek with PM_NOREMOVE must leave the request pending, so that GetMessage below meets it
    // again with the same exit code. That call is the one that uses it up.
    ASSERT_TRUE(PeekMessage(&m, c.hwnd, c.first, c.last, PM_NOREMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(m.wParam, 3u);
    // FALSE is expected even for the range kB to kC, which WM_QUIT does not lie in.
    EXPECT_EQ(GetMessage(&m, c.hwnd, c.first, c.last), FALSE);
    EXPECT_EQ(m.wParam, 3u);
    // Taken once; what the filter left is still there.
    const bool left = platform::TakeMessage(&m, platform::MessageFilter{}, PM_REMOVE);
    EXPECT_EQ(left, !c.takesThePost);
    if (left) {
      EXPECT_EQ(m.message, kA);
    }
    // Also makes sure that the next case starts with an empty queue.
    EXPECT_FALSE(platform::TakeMessage(&m, platform::MessageFilter{}, PM_REMOVE));
  }
  top->Destroy();
  other->Destroy();
}

TEST_F(MessageQueueTest, SentMessagesRunAtOnceInsideNestedLoops) {
  TLogWindow* a = MakeTop("A");
  TLogWindow* b = MakeTop("B");
  b->Hook = [](UINT msg, WPARAM wParam, LPARAM) { return msg == kB && wParam == 41; };
  std::vector<std::string> order;
  bool done = false;
  a->Hook = [&](UINT msg, WPARAM, LPARAM) {
    if (msg == kA) {
      order.push_back("loop starts");
      PostMessage(a->HWindow, kC, 0, 0);
      // Runs while the handler of kA is still on the stack, and dispatches kC to that same window.
      // The condition turns true in the kC handler, so the loop ends after that one message.
      platform::RunModalLoop([&] { return done; });
      order.push_back("loop ends");
      return true;
    }
    if (msg == kC) {
      order.push_back("posted message inside the loop");
      SendMessage(b->HWindow, kB, 41, 0);
      // Nothing has turned a loop since SendMessage, so a count of 1 can only mean that B's
      // handler ran inside the call.
      order.push_back(b->Count(kB) == 1 ? "sent message already handled" : "sent message not handled");
      done = true;
      return true;
    }
    return false;
  };
  PostMessage(a->HWindow, kA, 0, 0);
  mgtest::DispatchQueued();
  EXPECT_EQ(order, (std::vector<std::string>{"loop starts", "posted message inside the loop",
                                             "sent message already handled", "loop ends"}));
  a->Destroy();
  b->Destroy();
}

TEST_F(MessageQueueTest, NestedLoopEndsOnTheQuitRequestAndPostsItAgain) {
  TLogWindow* w = MakeTop();
  // Starts as true so that the false checked below must have come from RunModalLoop.
  bool nestedResult = true;
  w->Hook = [&](UINT msg, WPARAM, LPARAM) {
    if (msg != kA) return false;
    PostQuitMessage(4);
    // The condition is never true, so only the quit request can end this loop. It reports that by
    // returning false.
    nestedResult = platform::RunModalLoop([] { return false; });
    return true;
  };
  PostMessage(w->HWindow, kA, 0, 0);
  // This outer loop gets its WM_QUIT only because the nested one posted the request again with its
  // exit code 4; a swallowed request would leave it waiting.
  MSG m;
  while (GetMessage(&m, 0, 0, 0)) DispatchMessage(&m);
  EXPECT_FALSE(nestedResult);
  EXPECT_EQ(m.wParam, 4u);
  w->Destroy();
}

TEST_F(MessageQueueTest, TimersFireInsideAModalLoopOnTheVirtualClock) {
  TLogWindow* w = MakeTop();
  // Timer id and the virtual time in milliseconds at which its message was handled.
  std::vector<std::pair<UINT, std::uint64_t>> ticks;
  w->Hook = [&](UINT msg, WPARAM id, LPARAM) {
    if (msg == WM_TIMER) ticks.emplace_back(static_cast<UINT>(id), Clock::Get().NowMs());
    return msg == WM_TIMER;
  };
  EXPECT_EQ(w->SetTimer(7, 100), 7u);
  EXPECT_EQ(w->SetTimer(3, 100), 3u);  // due together with 7: fires after it, in the order set
  EXPECT_EQ(w->SetTimer(9, 250), 9u);
  // The condition is looked at after each message. Ticks come at 100 and 200 for both 7 and 3, at
  // 250 for 9 and at 300 for 7, which makes six; the tick of 3 that is also due at 300 is not
  // handled any more.
  platform::RunModalLoop([&] { return ticks.size() >= 6; });
  std::vector<std::pair<UINT, std::uint64_t>> expect = {{7, 100}, {3, 100}, {7, 200}, {3, 200}, {9, 250}, {7, 300}};
  EXPECT_EQ(ticks, expect);
  // The same id again replaces the timer: its next tick is a full new period away.
  ticks.clear();
  // The clock stands at 300, so the new period ends at 1300. Had the old timer of 250 ms lived on,
  // a tick at 500 would show up first.
  w->SetTimer(9, 1000);
  w->KillTimer(7);
  // Timer 3 was already due at 300; killing it must take that tick away too, because the list
  // below holds nothing but 9.
  w->KillTimer(3);
  platform::RunModalLoop([&] { return !ticks.empty(); });
  EXPECT_EQ(ticks, (std::vector<std::pair<UINT, std::uint64_t>>{{9, 1300}}));
  EXPECT_TRUE(w->KillTimer(9));
  // The second call finds no such timer and says so.
  EXPECT_FALSE(w->KillTimer(9));
  w->Destroy();
}

TEST_F(MessageQueueTest, DelayStylePollShowsItsDrawingAndDispatchesNothing) {
  constexpr UINT kDelayTimer = 14;
  TLogWindow* main = MakeTop("Main");
  mgtest::DispatchQueued();
  PostMessage(main->HWindow, kA, 0, 0);  // input and posted work that must wait
  main->Invalidate();
  int presentsBefore = Screen().Presents();
  int paintsBefore = main->Count(WM_PAINT);
  ASSERT_EQ(main->SetTimer(kDelayTimer, 150), kDelayTimer);
  // A disabled window must still get its timer messages through the poll.
  main->EnableWindow(false);
  int count = 4, polls = 0;
  std::vector<platform::Pixel> shown;
  while (count > 0) {
    MSG m;
    ++polls;
    // The filter lets only this window's timer through, and a peek that finds none is expected to
    // wait for the next tick instead of returning at once over and over. Four ticks of 150 ms put
    // the clock at 600, with at most two peeks for each.
    if (PeekMessage(&m, main->HWindow, WM_TIMER, WM_TIMER, PM_REMOVE)) {
      // Counted down before drawing, so the squares start at x 30, 20, 10 and 0; the last one
      // covers the pixel that is checked at 5, 5.
      --count;
      // Draw straight onto the window, as an animation does between ticks.
      HDC dc = GetDC(main->HWindow);
      RECT r{count * 10, 0, count * 10 + 10, 10};
      HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
      FillRect(dc, &r, red);
      DeleteObject(red);
      ReleaseDC(main->HWindow, dc);
    }
  }
  main->EnableWindow(true);
  main->KillTimer(kDelayTimer);
  EXPECT_EQ(Clock::Get().NowMs(), 600u);
  EXPECT_LE(polls, 8) << "the poll spun instead of waiting";
  EXPECT_EQ(main->Count(kA), 0) << "a posted message was dispatched";
  EXPECT_EQ(main->Count(WM_PAINT), paintsBefore) << "a paint was dispatched";
  // The ticks were taken off the queue by the peek and never passed to DispatchMessage, so the
  // window's log has none.
  EXPECT_EQ(main->Count(WM_TIMER), 0) << "a timer was dispatched";
  EXPECT_GT(Screen().Presents(), presentsBefore) << "the drawing was not shown during the poll";
  RECT client = main->GetClientRect();
  POINT p{5, 5};
  ClientToScreen(main->HWindow, &p);
  // PixelAt gives red in the high byte, the reverse of a COLORREF, where RGB(255, 0, 0) is
  // 0x0000FF.
  EXPECT_EQ(PixelAt(p.x, p.y), 0xFF0000u);
  (void)client;
  // With an ordinary loop the waiting post and the waiting paint both arrive, once each.
  mgtest::DispatchQueued();
  EXPECT_EQ(main->Count(kA), 1);
  EXPECT_EQ(main->Count(WM_PAINT), paintsBefore + 1);
  main->Destroy();
}

// Timers come to their window as WM_TIMER; one with a timer procedure would never be called, so it is
// refused by name and no timer runs.
void NeverCalled(HWND, UINT, UINT_PTR, DWORD) {}

TEST_F(MessageQueueTest, TimerWithATimerProcedureIsRefused) {
  TLogWindow* w = MakeTop();
  // In a debug build the statement must die with this text, and it does so in a child process, so
  // no timer appears in this one. In a release build it runs here, and the inner check asks for a
  // return of 0.
  EXPECT_DEBUG_DEATH(EXPECT_EQ(SetTimer(w->HWindow, 7, 100, reinterpret_cast<void*>(&NeverCalled)), 0u),
                     "SetTimer timer procedure");
  EXPECT_EQ(platform::LiveTimerCount(), 0);
  EXPECT_EQ(SetTimer(w->HWindow, 8, 100, nullptr), 8u) << "a plain timer still runs";
  // Moves the clock by exactly one period, which makes one tick due.
  Clock::Get().Advance(100);
  mgtest::DispatchQueued();
  EXPECT_EQ(w->Count(WM_TIMER), 1);
  KillTimer(w->HWindow, 8);
  platform::DeleteWindowObject(w);
}

TEST_F(MessageQueueTest, MessageToADestroyedWindowIsDroppedAndItsBlockFreed) {
  // Static so that the lambdas that free the blocks can count without capturing anything. It is
  // set to 0 again because a static keeps its value if the test is run repeatedly in one process.
  static int freed = 0;
  freed = 0;
  TLogWindow* w = MakeTop();
  HWND h = w->HWindow;
  auto* block = new std::string("chat text");
  // The block belongs to the queue from here on; the function passed along is what frees it if the
  // message can no longer be delivered.
  platform::PostMessageWithBlock(h, kA, 0, reinterpret_cast<LPARAM>(block), [](LPARAM lp) {
    delete reinterpret_cast<std::string*>(lp);
    ++freed;
  });
  int handled = 0;
  w->Hook = [&](UINT msg, WPARAM, LPARAM) { return msg == kA && ++handled; };
  // The message is still queued at this point, so its window disappears between the post and the
  // dispatch.
  DestroyWindow(h);  // deletes the object too (wfDeleteOnClose)
  mgtest::DispatchQueued();
  EXPECT_EQ(freed, 1);
  EXPECT_EQ(SendMessage(h, kA, 0, 0), 0);
  // A post to the window that is gone fails, from this thread or another, and its block goes at once.
  EXPECT_EQ(PostMessage(h, kB, 0, 0), FALSE);
  // Ownership passes even when the post fails, so the caller must not delete the string after a
  // FALSE.
  auto* late = new std::string("late");
  EXPECT_EQ(platform::PostMessageWithBlock(h, kA, 0, reinterpret_cast<LPARAM>(late), [](LPARAM lp) {
              delete reinterpret_cast<std::string*>(lp);
              ++freed;
            }),
            FALSE);
  EXPECT_EQ(freed, 2);
  // launch::async forces a thread of its own; without it the call might be put off and run on this
  // thread inside get().
  EXPECT_EQ(std::async(std::launch::async, [h] { return PostMessage(h, kB, 0, 0); }).get(), FALSE);
  EXPECT_EQ(PostMessage(0, kB, 0, 0), TRUE) << "a message to no window goes to the queue";
  MSG m;
  EXPECT_TRUE(PeekMessage(&m, 0, kB, kB, PM_REMOVE));
  EXPECT_FALSE(platform::TakeMessage(&m, platform::MessageFilter{}, PM_REMOVE)) << "nothing else was queued";
}

TEST_F(MessageQueueTest, PostFromAnotherThreadWakesTheWait) {
  TLogWindow* w = MakeTop();
  mgtest::DispatchQueued();
  // Copied out so that the posting thread has no need of the window object.
  HWND h = w->HWindow;
  std::thread poster([h] {
    // Real time, not virtual: it gives the window thread a chance to be asleep in GetMessage
    // before the post comes.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    PostMessage(h, kA, 99, 0);
  });
  MSG m;
  // Nothing is due: the wait blocks until the other thread's post arrives, then takes it.
  while (GetMessage(&m, 0, 0, 0)) {
    // Leaves before dispatching, so m still holds the post for the checks.
    if (m.message == kA) break;
    DispatchMessage(&m);
  }
  poster.join();
  EXPECT_EQ(m.message, kA);
  EXPECT_EQ(m.wParam, 99u);
  EXPECT_EQ(Clock::Get().NowMs(), 0u) << "virtual time moved with nothing due";
  w->Destroy();
}

TEST_F(MessageQueueTest, EveryPostFromAnotherThreadEndsAWaitThatMissedIt) {
  // Each post lands at a random point of the window thread's way into its wait; one that comes
  // after the look at the queue but before the sleep must still end the sleep.
  TLogWindow* w = MakeTop();
  mgtest::DispatchQueued();
  HWND h = w->HWindow;
  constexpr int kRounds = 3000;
  // Keeps the two threads in step: post number i is made only once i posts have been taken, so at
  // most one is under way. A single missed wake-up therefore leaves both sides waiting and cannot
  // be covered up by a later post.
  std::atomic<int> taken{0};
  std::thread poster([&] {
    for (int i = 0; i < kRounds; ++i) {
      while (taken.load() < i) std::this_thread::yield();
      PostMessage(h, kA, static_cast<WPARAM>(i), 0);
    }
  });
  MSG m;
  // The count is tested first, so that after the last round no GetMessage waits for a post that
  // will not come.
  while (taken.load() < kRounds && GetMessage(&m, 0, 0, 0)) {
    // Raised before the dispatch, which lets the next post race with the rest of this turn and
    // with the way into the next wait.
    if (m.message == kA) ++taken;
    DispatchMessage(&m);
  }
  poster.join();
  EXPECT_EQ(taken.load(), kRounds);
  EXPECT_EQ(Clock::Get().NowMs(), 0u);
  w->Destroy();
}

TEST_F(MessageQueueTest, SendFromAnotherThreadRunsOnTheWindowThread) {
  TLogWindow* w = MakeTop();
  mgtest::DispatchQueued();
  // A default id belongs to no thread, so the comparison fails if the handler never ran.
  std::thread::id handlerThread;
  w->Hook = [&](UINT msg, WPARAM, LPARAM) {
    if (msg == kB) handlerThread = std::this_thread::get_id();
    return msg == kB;
  };
  HWND h = w->HWindow;
  // The sender is held in SendMessage until this thread serves it. Joining before the loop below
  // has done that would lock both threads.
  std::thread sender([h] { SendMessage(h, kB, 0, 0); });
  while (w->Count(kB) == 0) platform::WaitPoint(platform::MessageFilter{});
  sender.join();
  EXPECT_EQ(handlerThread, std::this_thread::get_id());
  w->Destroy();
}

TEST_F(MessageQueueTest, ASendFromAnotherThreadThatNoLoopTakesIsAnsweredAtTheReset) {
  TLogWindow* w = MakeTop();
  mgtest::DispatchQueued();
  HWND h = w->HWindow;
  std::promise<LRESULT> answer;
  std::future<LRESULT> answered = answer.get_future();
  // The future is used in place of a plain join because it can be waited on with a time limit.
  std::thread sender([&answer, h] { answer.set_value(SendMessage(h, kA, 0, 0)); });
  while (!platform::HasPendingMessage(platform::MessageFilter{})) std::this_thread::yield();
  // Done once the send is known to be pending and without any loop in between, so its window goes
  // while the sender still waits.
  w->Destroy();
  platform::ResetWindowSystem();  // as at the end of the program: no loop will take the send now
  // A sender left waiting would hang the test: give up on it (it ends with the process) and fail.
  if (answered.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    // Needed before FAIL returns: destroying a thread that is neither joined nor detached ends the
    // whole process.
    sender.detach();
    FAIL() << "the sender still waits for its answer";
  }
  sender.join();
  EXPECT_EQ(answered.get(), 0);
}

// A handler that throws is reported and the program goes on, however the message reached it.
TEST_F(MessageQueueTest, AHandlerThatThrowsIsReportedAndTheLoopGoesOn) {
  TLogWindow* w = MakeTop();
  mgtest::DispatchQueued();
  std::vector<std::string> reported;
  // The text is copied into a string here, as the pointer need not stay valid once the exception
  // is gone.
  platform::SetUnhandledExceptionHandler([&](const char* what) { reported.push_back(what); });
  w->Hook = [](UINT msg, WPARAM wParam, LPARAM) -> bool {
    if (msg == kA) throw std::runtime_error(wParam == 1 ? "posted" : "sent");
    return msg == kB;
  };
  HWND h = w->HWindow;
  PostMessage(h, kA, 1, 0);
  mgtest::DispatchQueued();

  // Not 0, so that the 0 checked below must have been written by the sender thread.
  LRESULT answer = -1;
  // This thread has to keep serving messages until the second report has come, or the send would
  // never reach the handler.
  std::thread sender([&] { answer = SendMessage(h, kA, 2, 0); });
  while (reported.size() < 2) platform::WaitPoint(platform::MessageFilter{});
  sender.join();  // the sender has its answer
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(reported, (std::vector<std::string>{"posted", "sent"}));

  PostMessage(h, kB, 0, 0);  // still served
  mgtest::DispatchQueued();
  EXPECT_EQ(w->Count(kB), 1);
  // The handler refers to the local list, so it must be taken out before the test returns.
  platform::SetUnhandledExceptionHandler(nullptr);
  w->Destroy();
}

TEST_F(MessageQueueTest, WindowDeletedWhileItsHandlerRunsANestedLoop) {
  std::vector<std::string> order;
  TLogWindow* w = MakeTop();
  w->OnDelete = [&] { order.push_back("object deleted"); };
  w->OnCleanup = [&] { order.push_back("cleanup"); };
  TLogWindow* other = MakeTop("Other");
  other->Hook = [&](UINT msg, WPARAM, LPARAM) {
    if (msg != kB) return false;
    // Called from inside a loop that w's own handler is running. The window and its cleanup go at
    // once, but the object has to wait, because its Hook is still executing further up the stack.
    platform::DeleteWindowObject(w);
    order.push_back("delete asked");
    return true;
  };
  w->Hook = [&, self = w](UINT msg, WPARAM, LPARAM) {
    if (msg != kA) return false;
    PostMessage(other->HWindow, kB, 0, 0);
    bool gone = false;
    // Read before the loop, since the window is gone by the time the handle is tested for the last
    // time.
    HWND h = self->HWindow;
    platform::RunModalLoop([&] { return gone = !IsWindow(h); });
    order.push_back("handler returns");
    return true;
  };
  w->SetFlag(0);
  PostMessage(w->HWindow, kA, 0, 0);
  mgtest::DispatchQueued();
  // The object goes last, only after its handler has returned.
  EXPECT_EQ(order, (std::vector<std::string>{"cleanup", "delete asked", "handler returns", "object deleted"}));
  other->Destroy();
}

}  // namespace
