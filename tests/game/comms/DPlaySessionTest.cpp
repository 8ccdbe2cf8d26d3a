// The game's live session in the running program, against a peer made by the test on 127.0.0.1: who
// the players are, the join and leave notices in the chat window, the refused third connection, the
// boxes of a failed host or join, a stop in bounded time; and the chat window's sending by mode.
#include "comms/DPlaySession.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "comms/ChatDialog.h"
#include "comms/ConnectDlg.h"
#include "comms/MessageLayer.h"
#include "comms/MsgEvents.h"
#include "display/AppMessages.h"
#include "platform/net/Frame.h"
#include "platform/net/NetSession.h"
#include "platform/sys/GlobalMemory.h"
#include "platform/win/Edit.h"
#include "platform/win/WindowSystem.h"
#include "platform/win/Messages.h"
#include "platform/win/User.h"
#include "platform/win/VirtualKeys.h"
#include "tests/game/display/support/AppFixture.h"

namespace {

using namespace std::chrono_literals;
using platform::net::Session;
using platform::net::SessionTimes;
using Clock = std::chrono::steady_clock;

// Short times, given both to the game's session and to the peers made here, so that a silent peer
// is noticed in about a second of real time.
constexpr SessionTimes kFast{200, 1000, 1000};

// A peer's side of the session, pumped on a thread of its own until it is told to stop.
class PumpedPeer : public platform::net::SessionEvents {
 public:
  // Nothing runs yet after construction: the tests call Net.Join or Net.Host first and Start
  // afterwards, so the handshake is over before the second thread touches Net.
  explicit PumpedPeer(SessionTimes t = kFast) : Net(t) {}
  // The thread uses Net, Wake, Lock and Frames, so it has to be joined before these members are
  // destroyed. Destroying a std::thread that is still joinable would also end the program.
  ~PumpedPeer() override { Stop(); }
  void Start() {
    Thread = std::thread([this] {
      while (Net.Pump(*this, Wake.Handle())) {
      }
    });
  }
  // The signal comes before the join because the thread may be waiting inside Pump. The joinable
  // test makes a second call do nothing, as when the destructor follows an explicit Stop.
  void Stop() {
    if (Thread.joinable()) {
      Wake.Signal();
      Thread.join();
    }
  }
  void OnPeerJoined(const std::string&) override {}
  // Runs on the pump thread while the test reads through Got, hence the lock. The bytes are copied
  // with their length, so zero bytes inside a frame are kept.
  void OnFrame(const std::uint8_t* d, std::size_t n) override {
    std::lock_guard lock(Lock);
    Frames.emplace_back(reinterpret_cast<const char*>(d), n);
  }
  void OnPeerLeft(const std::string&) override {}
  // Hands out a copy made under the lock, so the caller can index it while further frames arrive.
  std::vector<std::string> Got() {
    std::lock_guard lock(Lock);
    return Frames;
  }

  Session Net;
  platform::net::WakeEvent Wake;
  std::thread Thread;
  std::mutex Lock;
  std::vector<std::string> Frames;
};

// A joiner that speaks the handshake itself over a plain socket, so it can go without a goodbye.
class RawPeer {
 public:
  // Blocks until the handshake is decided. False means that the connect failed, the connection
  // ended, the bytes were no valid frame, or the first frame was something other than a Welcome.
  bool Join(std::uint16_t port, const std::string& name) {
    Fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(Fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) return false;
    const auto hello = platform::net::EncodeHandshake(name);
    Send(platform::net::FrameKind::Hello, hello.data(), hello.size());
    // The welcome, whole.
    platform::net::FrameDecoder dec;
    platform::net::Frame f;
    // TCP may deliver the welcome in pieces, so the decoder is asked first and the socket is read
    // again as long as no whole frame has come together.
    while (!dec.Next(&f)) {
      std::uint8_t buf[256];
      const ssize_t n = ::recv(Fd, buf, sizeof buf, 0);
      if (n <= 0 || !dec.Feed(buf, std::size_t(n))) return false;
    }
    return f.Kind == platform::net::FrameKind::Welcome;
  }
  // ASSERT_EQ leaves just this function, so a caller goes on after a failed send. MSG_NOSIGNAL
  // turns a write to a closed connection into an error return instead of a SIGPIPE that would end
  // the test program.
  void Send(platform::net::FrameKind kind, const void* data, std::size_t size) {
    const auto frame = platform::net::EncodeFrame(kind, data, size);
    ASSERT_EQ(::send(Fd, frame.data(), frame.size(), MSG_NOSIGNAL), ssize_t(frame.size()));
  }
  void Close() {
    if (Fd >= 0) ::close(Fd);
    // The -1 keeps the destructor from closing the same number twice; by then the system may have
    // given it to another socket.
    Fd = -1;
  }
  ~RawPeer() { Close(); }
  int Fd = -1;
};

// Runs the program with an interactive player called Hans, set to host. The session itself is left
// to each test, which calls Start after it has changed SessionLaunch or the name where it needs
// to.
class DPlaySessionTest : public mgtest::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    SetDPlaySessionTimes(kFast);
    // Port 0 lets the system pick a free port, so runs side by side do not collide. Port() tells
    // the peers which one it was.
    SessionLaunch = {TSessionLaunch::Host, "127.0.0.1", 0};
    StartApp(false);
    // Globals that the window thread reads are set on that thread through the driver, not from the
    // test's own thread.
    Drive().Call([] {
      PlayMode = ModeInteractive;
      CopyName("Hans");
    });
  }
  void TearDown() override {
    // The session is stopped while the program still runs, before the fixture takes that down. The
    // launch choice and the times then go back to their defaults, since they are globals that
    // would carry over into the next test.
    Drive().Call([] { StopDPlaySession(); });
    SessionLaunch = {};
    SetDPlaySessionTimes({});
    AppFixture::TearDown();
  }
  static void CopyName(const char* name) { std::snprintf(PlayerName, sizeof PlayerName, "%s", name); }
  bool Start() { return Drive().Get([] { return StartDPlaySession(); }); }
  std::uint16_t Port() { return Drive().Get([] { return HostedPort(); }); }
  // Read straight from the test's thread, which the atomic load allows. The other helpers go
  // through the driver.
  DPID Remote() { return DPlayContext.RemotePlayer.load(); }
  std::string Chat() {
    // Both the dialog and its window may be absent before the first line is shown; that reads as
    // an empty history.
    return Drive().Get([] { return ChatDialog && ChatDialog->HWindow ? ChatDialog->HistoryText() : std::string(); });
  }
  // Lets the window thread run, in real time, until the condition holds; the time it took, or -1.
  long long Within(std::chrono::milliseconds limit, const std::function<bool()>& cond) {
    // The condition runs on the window thread, with 5 ms of sleep between tries. Success may be
    // reported as 0 ms, so callers compare with >= 0 instead of testing for non-zero. The limit is
    // checked before each try, so a slow last try can return a little more than the limit.
    const auto start = Clock::now();
    while (Clock::now() - start < limit) {
      if (Drive().Get(cond)) return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
      std::this_thread::sleep_for(5ms);
    }
    return -1;
  }
  bool ChatHas(const std::string& text, std::chrono::milliseconds limit = 3000ms) {
    // The text is captured by value for the window thread. The whole history is searched, so a
    // match may stand anywhere in it.
    return Within(limit, [text] { return ChatDialog && ChatDialog->HistoryText().find(text) != std::string::npos; }) >= 0;
  }
};

TEST_F(DPlaySessionTest, TheHostLearnsTheJoinerByItsHandshakeAndARefusedThirdChangesNothing) {
  ASSERT_TRUE(Start());
  EXPECT_EQ(DPlayContext.IsHost, 1u);
  EXPECT_EQ(DPlayContext.LocalPlayer, HostPlayerId);
  EXPECT_EQ(Remote(), 0u) << "nobody until the join";
  PumpedPeer ivan;
  // Join returns an empty string on success and the reason as text otherwise, so comparing with ""
  // prints the reason when it fails.
  ASSERT_EQ(ivan.Net.Join("127.0.0.1", Port(), "Ivan", 2000), "");
  ivan.Start();
  EXPECT_TRUE(ChatHas("\"Ivan\" has joined\r\n")) << Chat();
  EXPECT_EQ(Remote(), JoinPlayerId);
  EXPECT_EQ(Drive().Get([] { return PlayerNameOf(JoinPlayerId); }), "Ivan");

  // The third connection: Hans hosts, Ivan holds the one place for a joiner, and Boris must be
  // turned away with a reason he can read.
  Session boris(kFast);
  const std::string refused = boris.Join("127.0.0.1", Port(), "Boris", 2000);
  EXPECT_NE(refused.find("refused"), std::string::npos) << refused;
  // The checks below look for something that must not happen, so the program is moved on first to
  // give a wrong notice the chance to appear.
  Drive().Advance(100);
  EXPECT_EQ(Remote(), JoinPlayerId);
  EXPECT_EQ(Chat().find("Boris"), std::string::npos) << "a refused connection is no player";
  EXPECT_EQ(Drive().Get([] { return PlayerNameOf(JoinPlayerId); }), "Ivan");
}

// Every way a joined peer can go is a leave, told within the silence time (1 s here).
TEST_F(DPlaySessionTest, EveryWayThePeerGoesIsALeaveInTime) {
  struct Case {
    const char* what;
    std::function<void(RawPeer&)> go;
  } cases[] = {
      {"says goodbye", [](RawPeer& p) { p.Send(platform::net::FrameKind::Bye, nullptr, 0); }},
      {"closes without a word", [](RawPeer& p) { p.Close(); }},
      {"resets the connection",
       [](RawPeer& p) {
         // Linger switched on with a time of zero makes close() drop the connection with a reset,
         // where the plain close of the case above ends it in the normal way.
         linger l{1, 0};
         setsockopt(p.Fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
         p.Close();
       }},
      {"sends a frame over the cap",
       [](RawPeer& p) {
         // Written straight to the socket because just a header is wanted: no payload follows it.
         const std::uint8_t head[8] = {0x00, 0x10, 0x01, 0, 0, 0, 0, 0};  // a length far past 504
         ::send(p.Fd, head, sizeof head, MSG_NOSIGNAL);
       }},
      {"falls silent", [](RawPeer&) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Drive().Call([] {
      // Each case gets a new session. On the first pass there is none to stop, which
      // StopDPlaySession accepts.
      StopDPlaySession();
      if (ChatDialog) ChatDialog->AppendLine("--\r\n");
    });
    ASSERT_TRUE(Start());
    // Lives until the end of the pass. In the silent case the socket therefore stays open during
    // the wait, and nothing but the missing traffic can give the peer away.
    RawPeer ivan;
    ASSERT_TRUE(ivan.Join(Port(), "Ivan"));
    // The join has to be seen first. Without this wait RemotePlayer could still be 0 from the
    // start, and the wait for the leave would be over before anything had happened.
    ASSERT_GE(Within(2000ms, [] { return DPlayContext.RemotePlayer.load() != 0; }), 0);
    c.go(ivan);
    // Waits up to 3 s although 1.5 s is the bound, so that a late leave is reported with the time
    // it took and not just as missing.
    const long long took = Within(3000ms, [] { return DPlayContext.RemotePlayer.load() == 0; });
    EXPECT_GE(took, 0);
    EXPECT_LE(took, 1500) << "within the silence time and a pump";
    EXPECT_TRUE(ChatHas("\"Ivan\" has left game\r\n"));
  }
}

TEST_F(DPlaySessionTest, TheJoinerKnowsTheHostAndItsNameAtOnce) {
  PumpedPeer hans;
  ASSERT_EQ(hans.Net.Host("127.0.0.1", 0, "Hans"), "");
  hans.Start();
  // Replaces the host launch made in SetUp. The peer's port is known by now because its Host call
  // has returned.
  SessionLaunch = {TSessionLaunch::Join, "127.0.0.1", hans.Net.Port()};
  Drive().Call([] { CopyName("Ivan"); });
  ASSERT_TRUE(Start());
  EXPECT_EQ(DPlayContext.IsHost, 0u);
  EXPECT_EQ(DPlayContext.LocalPlayer, JoinPlayerId);
  // Read without waiting, unlike in the host tests: for a joiner the handshake is finished when
  // StartDPlaySession returns, so the remote player and its name must already be there.
  EXPECT_EQ(Remote(), HostPlayerId);
  EXPECT_EQ(Drive().Get([] { return PlayerNameOf(HostPlayerId); }), "Hans");
  EXPECT_TRUE(Drive().Get([] { return WaitForPlayerToJoin(MainWn); })) << "no wait for a joiner";
  const std::string line = Drive().Get([] {
    void* block = nullptr;
    // The formatted line comes back as a block of global memory. It is read through TakeTextBlock,
    // which takes it in the form of a message parameter.
    if (!FormatChatLine(DPlayContext.LocalPlayer, "hello", &block)) return std::string("failed");
    return TakeTextBlock(static_cast<LPARAM>(reinterpret_cast<std::uintptr_t>(block)));
  });
  EXPECT_EQ(line, "Ivan>\thello\r\n");
}

TEST_F(DPlaySessionTest, AFailedHostOrJoinReleasesEverythingAndCanTryAgain) {
  // A port some other program holds.
  Session other(kFast);
  // Port 0 again, so the port that is taken is one the system has just given out and no fixed
  // number has to be free on the machine.
  ASSERT_EQ(other.Host("127.0.0.1", 0, "other"), "");
  SessionLaunch = {TSessionLaunch::Host, "127.0.0.1", other.Port()};
  EXPECT_FALSE(Start());
  ASSERT_FALSE(mgtest::Boxes.Texts.empty());
  // rfind with position 0 can match at the very start alone, so this tests what the text begins
  // with. The rest of the box may vary.
  EXPECT_EQ(mgtest::Boxes.Texts.back().rfind("Network Error: Could not host session because of error 0x4D470001\n\n", 0),
            0u)
      << mgtest::Boxes.Texts.back();
  EXPECT_EQ(DPlayContext.DirectPlay, nullptr);
  // Nobody listens there any more.
  other.Close();
  // The closed session may report port 0, which could not be connected to; port 1 then stands in
  // for a port where nobody listens.
  SessionLaunch = {TSessionLaunch::Join, "127.0.0.1", other.Port() ? other.Port() : 1};
  EXPECT_FALSE(Start());
  EXPECT_NE(mgtest::Boxes.Texts.back().find("Could not join session because of error 0x4D470002"), std::string::npos)
      << mgtest::Boxes.Texts.back();
  EXPECT_EQ(DPlayContext.DirectPlay, nullptr);
  // Both failures must have left nothing behind that blocks a new session, so an ordinary host
  // start is the last check.
  SessionLaunch = {TSessionLaunch::Host, "127.0.0.1", 0};
  EXPECT_TRUE(Start()) << "the next try works";
}

TEST_F(DPlaySessionTest, StoppingIsHarmlessWithoutASessionAndBoundedWithOne) {
  Drive().Call([] { StopDPlaySession(); });
  ASSERT_TRUE(Start());
  PumpedPeer ivan;
  ASSERT_EQ(ivan.Net.Join("127.0.0.1", Port(), "Ivan", 2000), "");
  ivan.Start();
  ASSERT_GE(Within(2000ms, [] { return DPlayContext.RemotePlayer.load() != 0; }), 0);
  const auto start = Clock::now();
  Drive().Call([] { StopDPlaySession(); });
  // The bound is half of the 1000 ms silence time, so a stop that had to sit out that time would
  // fail here.
  EXPECT_LT(Clock::now() - start, 500ms) << "the receive thread wakes at once";
  EXPECT_EQ(DPlayContext.DirectPlay, nullptr);
  EXPECT_EQ(Remote(), 0u);
  // A second stop finds the session already gone and must do nothing, like the one at the top.
  Drive().Call([] { StopDPlaySession(); });
}

// What a typed line becomes, by mode.
TEST_F(DPlaySessionTest, ChatSendsByModeWithinItsLimit) {
  ASSERT_TRUE(Start());
  PumpedPeer ivan;
  ASSERT_EQ(ivan.Net.Join("127.0.0.1", Port(), "Ivan", 2000), "");
  ivan.Start();
  ASSERT_GE(Within(2000ms, [] { return DPlayContext.RemotePlayer.load() != 0; }), 0);
  // The two helpers below use ChatDialog->HWindow, so the window has to exist before a line is
  // typed.
  Drive().Call([] { ShowChatWindow(MainWn); });
  // Replaces whatever the input holds and then calls the send command directly. The 80 characters
  // that stay behind are thus overwritten by the next call.
  auto type = [&](const std::string& text) {
    Drive().Call([text] {
      SetDlgItemText(ChatDialog->HWindow, IdChatInput, text.c_str());
      ChatDialog->CmSend();
    });
  };
  auto input = [&] {
    return Drive().Get([] {
      char t[256] = {};
      GetDlgItemText(ChatDialog->HWindow, IdChatInput, t, sizeof t);
      return std::string(t);
    });
  };
  // The two sides of the limit: 79 characters and the closing zero make 80 bytes, which are sent,
  // while 80 characters would need 81 and are not.
  const std::string line79(79, 'a'), line80(80, 'b');
  type(line79);
  EXPECT_EQ(input(), "") << "a sent line leaves the input";
  type(line80);
  EXPECT_EQ(input(), line80) << "80 characters stay for editing";
  type("");
  // In Solitaire the line is echoed in the window but must not reach the peer. The mode goes back
  // before "Hi" is typed.
  Drive().Call([] { PlayMode = ModeSolitaire; });
  type("alone");
  Drive().Call([] { PlayMode = ModeInteractive; });
  type("Hi");
  // "Hi" is typed last and the connection keeps its order, so once two frames are in, a wrongly
  // sent 80, empty line or "alone" would have taken a place before it. The short sleep after it
  // catches a frame too many behind it.
  ASSERT_GE(Within(2000ms, [&] { return ivan.Got().size() >= 2; }), 0);
  std::this_thread::sleep_for(50ms);
  const std::vector<std::string> got = ivan.Got();
  ASSERT_EQ(got.size(), 2u) << "nothing for the 80, the empty line or Solitaire";
  // Four zero bytes, the text, and its closing zero: 4 + 79 + 1 = 84 bytes for the longest line.
  EXPECT_EQ(got[0], std::string(4, '\0') + line79 + std::string(1, '\0'));
  EXPECT_EQ(got[1], std::string(4, '\0') + "Hi" + std::string(1, '\0'));
  EXPECT_EQ(Chat(), "\"Ivan\" has joined\r\nHans>\t" + line79 + "\r\nHans>\talone\r\nHans>\tHi\r\n")
      << "the sender's echo of each line it took";
}

TEST_F(DPlaySessionTest, TheChatWindowHidesAndComesBackWithItsHistory) {
  ASSERT_TRUE(Start());
  Drive().Call([] {
    ShowChatWindow(MainWn);
    ChatDialog->AppendLine("Ivan>\tfirst\r\n");
  });
  // Kept for the whole test: hiding must leave this same window alive, which the last check
  // confirms by comparing handles.
  const HWND chat = Drive().Get([] { return ChatDialog->HWindow; });
  // The key goes to the window with the focus, so the focus is put inside the chat window before
  // Escape is pressed.
  Drive().Call([chat] { ::SetFocus(::GetDlgItem(chat, IdChatInput)); });
  Drive().Key(VK_ESCAPE);
  EXPECT_FALSE(Drive().Get([chat] { return ::IsWindowVisible(chat) != 0; })) << "Escape hides it";
  Drive().Call([] { ShowChatWindow(MainWn); });
  EXPECT_TRUE(Drive().Get([chat] { return ::IsWindowVisible(chat) != 0; }));
  Drive().Call([chat] { ::SendMessage(chat, WM_CLOSE, 0, 0); });
  EXPECT_FALSE(Drive().Get([chat] { return ::IsWindowVisible(chat) != 0; })) << "the close box hides it";
  // A notice brings it up again, history and all.
  Drive().Call([] { PostSystemText(gMessageLayer, "\"Ivan\" has left game\r\n"); });
  EXPECT_TRUE(ChatHas("Ivan>\tfirst\r\n\"Ivan\" has left game\r\n"));
  EXPECT_EQ(Drive().Get([] { return ChatDialog->HWindow; }), chat) << "made once";
}

// The two dialogs of a game started by hand.
TEST_F(DPlaySessionTest, TheDialogsHostOrJoinAndEnableJoinOnceThereIsSomewhereToGo) {
  PumpedPeer hans;
  ASSERT_EQ(hans.Net.Host("127.0.0.1", 0, "Hans"), "");
  hans.Start();
  // With no launch choice made, StartDPlaySession has to ask, and the dialogs come up.
  SessionLaunch = {};
  Drive().Call([] { CopyName("Ivan"); });
  // Static because the dialogs are still open when the test goes on, and the result is written at
  // some later time. It is reset separately, since the initializer runs just once if the test is
  // repeated in one process.
  static bool result = false;
  result = false;
  Drive().Call([] { result = StartDPlaySession(); });
  const HWND hostDlg = platform::FindBox(Drive(), "Interactive Mode : Host Dialog");
  ASSERT_NE(hostDlg, 0u);
  Drive().Call([hostDlg] { ::UpdateWindow(hostDlg); });
  SaveScreen("comms", "host-dialog", hostDlg);
  ASSERT_TRUE(platform::PressButton(Drive(), hostDlg, "Join Session"));
  const HWND dlg = platform::FindBox(Drive(), "Choose A Connection");
  ASSERT_NE(dlg, 0u);
  auto enabled = [&](int id) { return Drive().Get([dlg, id] { return ::IsWindowEnabled(::GetDlgItem(dlg, id)) != 0; }); };
  EXPECT_TRUE(enabled(IdHostButton)) << "Host is always there";
  EXPECT_FALSE(enabled(IdJoinButton)) << "nowhere to join yet";
  // Games found on the local network, as the probe would list them.
  Drive().Call([dlgHandle = dlg] {
    auto* d = dynamic_cast<TConnectDlg*>(TWindow::FromHandle(dlgHandle));
    ASSERT_NE(d, nullptr);
    // Puts made-up games in the list directly, so the test does not depend on what a real local
    // network holds.
    d->ShowSessions({{"MossGrove - Otto", "192.0.2.7", 47841, false}, {"MossGrove - Boris", "192.0.2.9", 47841, true}});
  });
  EXPECT_FALSE(enabled(IdJoinButton)) << "listed is not chosen";
  // A port out of range still enables Join: the button asks just whether there is some address,
  // and the address is parsed when it is pressed.
  ASSERT_TRUE(platform::SetEditText(Drive(), Drive().FindChild(dlg, IdHostAddress), "127.0.0.1:99999"));
  EXPECT_TRUE(enabled(IdJoinButton));
  Drive().Call([dlg] { ::UpdateWindow(dlg); });
  SaveScreen("comms", "choose-a-connection", dlg);
  ASSERT_TRUE(platform::PressButton(Drive(), dlg, "Join"));
  EXPECT_NE(mgtest::Boxes.Texts.back().find("is not a number from 1 to 65535"), std::string::npos)
      << mgtest::Boxes.Texts.back();
  ASSERT_EQ(platform::FindBox(Drive(), "Choose A Connection"), dlg) << "the dialog stays for another try";
  ASSERT_TRUE(platform::SetEditText(Drive(), Drive().FindChild(dlg, IdHostAddress),
                                    "127.0.0.1:" + std::to_string(hans.Net.Port())));
  ASSERT_TRUE(platform::PressButton(Drive(), dlg, "Join"));
  // The connect runs in real time while the dialog goes on answering.
  EXPECT_GE(Within(3000ms, [] { return result; }), 0) << ::testing::PrintToString(mgtest::Boxes.Texts);
  EXPECT_EQ(Remote(), HostPlayerId);
  EXPECT_EQ(Drive().Get([] { return PlayerNameOf(HostPlayerId); }), "Hans");
}

TEST(SessionList, ARefreshKeepsTheSelectedGame) {
  TSessionList list;
  // Otto is given first but sorts behind Boris, so index 1 below is Otto. Indexes count in the
  // sorted order, not in the order given.
  list.Refresh({{"MossGrove - Otto", "10.0.0.2", 47841, true}, {"MossGrove - Boris", "10.0.0.3", 47841, true}});
  EXPECT_EQ(list.Entries()[0].Name, "MossGrove - Boris") << "sorted by name";
  list.Select(1);
  ASSERT_NE(list.SelectedSession(), nullptr);
  EXPECT_EQ(list.SelectedSession()->Addr, "10.0.0.2");
  // Otto's last field changes from true to false here, and the selection must survive that too.
  list.Refresh({{"MossGrove - Anna", "10.0.0.4", 47841, true}, {"MossGrove - Otto", "10.0.0.2", 47841, false}});
  ASSERT_EQ(list.Selected(), 1) << "Otto moved, the selection with him";
  EXPECT_EQ(list.SelectedSession()->Name, "MossGrove - Otto");
  list.Refresh({{"MossGrove - Anna", "10.0.0.4", 47841, true}});
  EXPECT_EQ(list.Selected(), -1) << "gone from the network, gone from the selection";
  // An address of blanks counts as none, and nothing is selected, so Join stays off. Either an
  // address or a selected game is enough to turn it on.
  EXPECT_FALSE(JoinEnabled("  ", list));
  EXPECT_TRUE(JoinEnabled("10.0.0.9", list));
  list.Select(0);
  EXPECT_TRUE(JoinEnabled("", list));
  // One entry is listed, so index 5 lies outside; the selection is cleared and not left at 0.
  list.Select(5);
  EXPECT_EQ(list.Selected(), -1);
}

TEST(SessionList, HostAddresses) {
  // Text without a port gets the default, 47841. An IPv6 address needs brackets, as its own colons
  // could not be told from the one before the port. Blanks around the text are dropped, and 65536
  // is one past the highest port.
  struct Case {
    const char* text;
    bool ok;
    const char* host;
    std::uint16_t port;
  } cases[] = {
      {"192.0.2.1", true, "192.0.2.1", 47841},
      {" example.org:5000 ", true, "example.org", 5000},
      {"[::1]:6000", true, "::1", 6000},
      {"[::1]", true, "::1", 47841},
      {"host:", false, "", 0},
      {"host:0", false, "", 0},
      {"host:65536", false, "", 0},
      {"host:12ab", false, "", 0},
      {"::1", false, "", 0},
      {"[::1", false, "", 0},
      {"", false, "", 0},
      {":5000", false, "", 0},
  };
  for (const Case& c : cases) {
    std::string host, error;
    std::uint16_t port = 0;
    EXPECT_EQ(ParseHostAddress(c.text, 47841, &host, &port, &error), c.ok) << c.text << ": " << error;
    // A refused address must come with a reason; host and port are not looked at then.
    if (!c.ok) {
      EXPECT_FALSE(error.empty()) << c.text;
      continue;
    }
    EXPECT_EQ(host, c.host) << c.text;
    EXPECT_EQ(port, c.port) << c.text;
  }
}

// Texts the main window does not show are freed all the same.
TEST_F(DPlaySessionTest, TextsTheMainWindowDropsAreFreed) {
  struct Case {
    const char* what;
    UINT msg;
    bool quitting, waitingForJoin;
  } cases[] = {
      {"a notice while waiting for the join", WM_PLAYERNOTICE, false, true},
      {"a notice while quitting", WM_PLAYERNOTICE, true, false},
      {"chat while quitting", WM_CHATTEXT, true, false},
  };
  for (const Case& c : cases) {
    // The count of live blocks is taken before the text is made, so an equal count afterwards
    // shows that the block sent with the message was released by the window that dropped it.
    const std::size_t before = Drive().Get([] { return platform::LiveGlobalBlocks(); });
    Drive().Call([&c] {
      // The flags are set and cleared within one call on the window thread. SendMessage returns
      // after the message was handled, so the text meets the flags and later messages do not.
      Quitting = c.quitting;
      WaitingForJoin = c.waitingForJoin;
      MainWn->SendMessage(c.msg, 0, TextBlock("\"Ivan\" has joined\r\n"));
      Quitting = 0;
      WaitingForJoin = 0;
    });
    EXPECT_EQ(Drive().Get([] { return platform::LiveGlobalBlocks(); }), before) << c.what;
    EXPECT_EQ(Drive().Get([] { return ChatDialog; }), nullptr) << c.what << ": nothing shown";
  }
}

TEST(ChatHistory, PastItsLimitTheOldestWholeLinesGo) {
  // Traced with "aaaa\r\nbbbb\r\ncc\r\n", 16 characters, and limit 9: the last 9 start inside the
  // b line, so its rest goes too and "cc\r\n" is kept. A single line longer than the limit has no
  // later line to start from, and nothing remains.
  struct Case {
    const char* what;
    std::string text;
    std::size_t limit;
    std::string kept;
  } cases[] = {
      {"within the limit", "a\r\nb\r\n", 16, "a\r\nb\r\n"},
      {"one line over", "aaaa\r\nbb\r\n", 6, "bb\r\n"},
      {"cut lands inside a line", "aaaa\r\nbbbb\r\ncc\r\n", 9, "cc\r\n"},
      {"one line longer than the limit", "aaaaaaaaaa", 4, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(TrimChatHistory(c.text, c.limit), c.kept) << c.what;
}

TEST_F(DPlaySessionTest, ALongConversationKeepsItsNewestLines) {
  Drive().Call([] {
    ShowChatWindow(MainWn);
    // Adds nearly 31,000 characters in all, enough to make the history shed its oldest lines many
    // times. No session is needed for that.
    for (int i = 0; i < 1000; ++i) ChatDialog->AppendLine("Ivan>\tline " + std::to_string(i) + " of a long talk\r\n");
  });
  const std::string h = Chat();
  EXPECT_LE(h.size(), MaxChatHistory);
  // The newest line is 31 characters long with its tab and line end, so it must start 31 before
  // the end of the history.
  EXPECT_EQ(h.rfind("Ivan>\tline 999 of a long talk\r\n"), h.size() - 31);
  EXPECT_EQ(h.find("line 0 "), std::string::npos);
  EXPECT_EQ(h.rfind("Ivan>\t", 0), 0u) << "whole lines";
}

TEST_F(DPlaySessionTest, Screenshots) {
  ASSERT_TRUE(Start());
  Drive().Call([] {
    ShowChatWindow(MainWn);
    // The lines are written directly, with no peer, so the picture does not depend on timing.
    ChatDialog->AppendLine("\"Ivan\" has joined\r\n");
    ChatDialog->AppendLine("Ivan>\tReady when you are.\r\n");
    ChatDialog->AppendLine("Hans>\tThe scenario is Summer 1941.\r\n");
    SetDlgItemText(ChatDialog->HWindow, IdChatInput, "Good luck");
    ::UpdateWindow(ChatDialog->HWindow);
  });
  SaveScreen("comms", "chat-window", Drive().Get([] { return ChatDialog->HWindow; }));
  Drive().Call([] { ChatDialog->ShowWindow(SW_HIDE); });
}

}  // namespace
