/*
 * Runs one live connection and ties it to the message layer. StartDPlaySession connects by launch
 * options or dialogs, publishes the session in gLive and as the layer's link, and only then starts
 * the receive thread. That thread pumps the network and turns joins, frames and departures into
 * calls on the message layer. StopDPlaySession takes the link away, wakes the thread and waits for
 * it, then closes and frees the session. The peer's name and player id cross between the threads,
 * so the name is written before the flags that announce it.
 */
#include "comms/DPlaySession.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "comms/ConnectDlg.h"
#include "comms/LanProbe.h"
#include "comms/MessageLayer.h"
#include "comms/MsgEvents.h"
#include "display/Preferences.h"
#include "model/ModelState.h"
#include "platform/sys/GlobalMemory.h"
#include "platform/sys/Ini.h"
#include "platform/win/MessageBox.h"

namespace {

using platform::net::Session;
using platform::net::SessionTimes;
using platform::net::WakeEvent;

constexpr int JoinTimeLimitMs = 10000;
// The thread wakes at once for shutdown; this covers a send stuck on a full socket.
constexpr auto ThreadJoinLimit = std::chrono::seconds(3);

SessionTimes gTimes;

// The link the message layer sends through; its counts are this copy's frames.
class TSessionLink final : public TMsgLink {
 public:
  bool SendFrame(const std::uint8_t* bytes, std::size_t size) override {
    Session* s = DPlayContext.DirectPlay;
    if (!s || !s->Send(bytes, size)) return false;
    // Only frames the session accepted are counted; relaxed order is enough, as no other data
    // hangs on the count.
    Sent.fetch_add(1, std::memory_order_relaxed);
    return true;
  }
  bool RemotePlayerPresent() override { return DPlayContext.RemotePlayer.load(std::memory_order_acquire) != 0; }
  const char* RemoteName() override { return RemotePlayerPresent() || NameSet ? Name : ""; }
  std::uint64_t FramesSent() override { return Sent.load(); }
  std::uint64_t FramesReceived() override { return Received.load(); }

  // Written before RemotePlayer is released, never again for the session's life (one peer per game).
  char Name[NameLen] = {};
  std::atomic<bool> NameSet{false};
  std::atomic<std::uint64_t> Sent{0};
  std::atomic<std::uint64_t> Received{0};
};

// What the receive thread hears, turned into the game's notices.
class TSessionEvents final : public platform::net::SessionEvents {
 public:
  explicit TSessionEvents(TSessionLink& link) : Link(link) {}
  void OnPeerJoined(const std::string& name) override {
    // The accepted peer only: a refused connection never reaches here.
    SetName(name);
    // Released after the name is written, so a thread that sees the player present through the
    // acquire load also sees the whole name.
    DPlayContext.RemotePlayer.store(DPlayContext.IsHost ? JoinPlayerId : HostPlayerId, std::memory_order_release);
    PostSystemText(gMessageLayer, Notice("\"%s\" has joined\r\n"));
  }
  void OnFrame(const std::uint8_t* data, std::size_t size) override {
    Link.Received.fetch_add(1, std::memory_order_relaxed);
    ReceiveFrame(gMessageLayer, data, size);
  }
  void OnPeerLeft(const std::string& reason) override {
    // The exchange lets one call through per peer: a second report of the same departure, or one
    // before a join, finds 0 and says nothing.
    if (DPlayContext.RemotePlayer.exchange(0, std::memory_order_acq_rel) == 0) return;
    TraceMsg(("session: " + reason).c_str());
    if (gMessageLayer.Events) gMessageLayer.Events->PostReport("Session: " + reason + "\r\n");
    PostSystemText(gMessageLayer, Notice("\"%s\" has left game\r\n"));
  }
  void OnNote(const std::string& note) override {
    if (gMessageLayer.Events) gMessageLayer.Events->PostReport("Session: " + note + "\r\n");
  }

  void SetName(const std::string& name) {
    std::snprintf(Link.Name, sizeof Link.Name, "%s", name.c_str());
    Link.NameSet.store(true, std::memory_order_release);
  }

 private:
  std::string Notice(const char* format) const {
    const char* name = Link.Name[0] ? Link.Name : "unknown";
    // The longer notice adds 18 characters to a name of at most NameLen - 1, so 32 spare bytes
    // hold it and the end byte.
    char text[NameLen + 32];
    std::snprintf(text, sizeof text, format, name);
    return text;
  }
  TSessionLink& Link;
};

// Everything one connection holds; made by StartDPlaySession, gone after StopDPlaySession.
struct TLiveSession {
  std::unique_ptr<Session> Net;
  TSessionLink Link;
  // Keeps a reference to Link, so Link must be declared above it.
  TSessionEvents Events{Link};
  WakeEvent Wake;
  // Must be joined or detached before the struct is deleted: destroying a joinable std::thread
  // ends the program.
  std::thread Thread;
  std::mutex DoneLock;
  std::condition_variable DoneCv;
  bool Done = false;
};

// Read by the driver thread for the link counts.
std::atomic<TLiveSession*> gLive{nullptr};

// A session that outlived its thread's time limit stays allocated: freeing it under a running thread
// would be worse than the memory.
void Release(TLiveSession* live, bool threadEnded) {
  if (!live) return;
  if (threadEnded) delete live;
}

// Connects by the launch options; "" or the reason, shown in the box by the caller.
std::string ConnectFromCommandLine(Session& s, std::uint32_t* code) {
  const std::string name = SessionPlayerName();
  const std::uint16_t port = SessionPort();
  // The code and IsHost are set before connecting, so the caller can word the error box for
  // hosting or joining.
  if (SessionLaunch.How == TSessionLaunch::Host) {
    *code = NetErrHost;
    DPlayContext.IsHost = 1;
    return s.Host(SessionLaunch.Addr, port, name);
  }
  *code = NetErrJoin;
  DPlayContext.IsHost = 0;
  return s.Join(SessionLaunch.Addr, port, name, JoinTimeLimitMs);
}

}  // namespace

std::uint16_t SessionPort() {
  // A launch port from 0 to 65535 wins, so 0 counts as given. Otherwise the ini value must be 1 to
  // 65535: 70000, 0 or an empty IniPath gives the default port.
  if (SessionLaunch.Port >= 0 && SessionLaunch.Port <= 65535) return static_cast<std::uint16_t>(SessionLaunch.Port);
  const UINT v =
      IniPath.empty() ? 0 : GetPrivateProfileInt("Network", "Port", platform::net::kDefaultPort, IniPath.c_str());
  return v >= 1 && v <= 65535 ? static_cast<std::uint16_t>(v) : platform::net::kDefaultPort;
}

std::string SessionPlayerName() {
  return PlayerName[0] ? std::string(PlayerName) : std::string("Unknown Host");
}

std::string SessionName() {
  return "MossGrove - " + SessionPlayerName();
}

void ShowDPlayError(const char* format, std::uint32_t code, const std::string& detail) {
  char text[160];
  std::snprintf(text, sizeof text, format ? format : "", code);
  std::string body = text;
  // Added outside the 160-byte buffer, so a long reason is not cut.
  if (!detail.empty()) body += "\n\n" + detail;
  MainWindowBox(body.c_str(), "Network Error", MB_OK | MB_ICONSTOP | MB_TASKMODAL);
}

void SetDPlaySessionTimes(const SessionTimes& times) {
  gTimes = times;
}

void DPlayReceiveThread(TDPlayContext*) {
  // gLive must be set before the thread starts; the local copy stays usable after StopDPlaySession
  // clears gLive.
  TLiveSession* live = gLive;
  try {
    while (live->Net->Pump(live->Events, live->Wake.Handle())) {
    }
  } catch (...) {
    // Nothing may cross the thread's edge: the peer is gone as far as the game can tell.
    live->Events.OnPeerLeft("the receive thread stopped on an error");
  }
  // Done is set under the lock, so the wait in StopDPlaySession cannot miss it.
  std::lock_guard lock(live->DoneLock);
  live->Done = true;
  live->DoneCv.notify_all();
}

bool StartDPlaySession() {
  StopDPlaySession();
  DPlayContext.LocalPlayer = 0;
  DPlayContext.RemotePlayer = 0;
  DPlayContext.IsHost = 0;
  auto live = std::make_unique<TLiveSession>();
  // Until the release below, each early return frees the new session and leaves gLive null.
  if (!live->Wake.Ok()) {
    ShowDPlayError("Create Event 2 failed", 0);
    return false;
  }
  live->Net = std::make_unique<Session>(gTimes);
  if (SessionLaunch.How != TSessionLaunch::None) {
    std::uint32_t code = 0;
    const std::string why = ConnectFromCommandLine(*live->Net, &code);
    if (!why.empty()) {
      ShowDPlayError(code == NetErrHost ? "Could not host session because of error 0x%08X"
                                        : "Could not join session because of error 0x%08X",
                     code, why);
      return false;
    }
  } else if (!ConnectUsingDialog(*live->Net, &DPlayContext)) {
    ShowDPlayError("ConnectUsingDialog failed", 0);
    return false;
  }
  DPlayContext.LocalPlayer = DPlayContext.IsHost ? HostPlayerId : JoinPlayerId;
  if (!DPlayContext.IsHost) {
    // The joiner knows the host and its name at once.
    live->Events.SetName(live->Net->PeerName());
    DPlayContext.RemotePlayer.store(HostPlayerId, std::memory_order_release);
  }
  DPlayContext.DirectPlay = live->Net.get();
  TLiveSession* started = live.release();
  gLive = started;
  SetMsgLink(&started->Link);
  // Only a host answers probes, with the port the session reports rather than the one asked for.
  if (DPlayContext.IsHost) StartProbeAnswers(started->Net->Port(), SessionName());
  try {
    started->Thread = std::thread(DPlayReceiveThread, &DPlayContext);
  } catch (...) {
    ShowDPlayError("CreateThread failed", 0);
    // No thread is joinable here, so the stop skips the wait and goes straight to closing and
    // freeing.
    StopDPlaySession();
    return false;
  }
  return true;
}

void StopDPlaySession() {
  TLiveSession* live = gLive;
  if (!live) return;
  StopProbeAnswers();
  // The link goes first, so the message layer is not left holding one that is about to be freed.
  SetMsgLink(nullptr);
  bool ended = true;
  if (live->Thread.joinable()) {
    live->Wake.Signal();
    std::unique_lock lock(live->DoneLock);
    // The thread gets 3 seconds. If it ends, it is joined and the session closed and freed; if
    // not, it is detached and the session is neither closed nor freed, since the thread may still
    // be using it.
    ended = live->DoneCv.wait_for(lock, ThreadJoinLimit, [&] { return live->Done; });
    lock.unlock();
    if (ended)
      live->Thread.join();
    else
      live->Thread.detach();
  }
  if (ended) live->Net->Close();
  gLive = nullptr;
  DPlayContext.DirectPlay = nullptr;
  DPlayContext.LocalPlayer = 0;
  DPlayContext.RemotePlayer = 0;
  DPlayContext.IsHost = 0;
  Release(live, ended);
}

std::string PlayerNameOf(DPID player) {
  TLiveSession* live = gLive;
  if (!DPlayContext.DirectPlay || !live || player == 0) return "";
  if (player == DPlayContext.LocalPlayer) return SessionPlayerName();
  return live->Link.NameSet.load(std::memory_order_acquire) ? live->Link.Name : "";
}

bool FormatChatLine(DPID player, const char* text, void** block) {
  *block = nullptr;
  if (!DPlayContext.DirectPlay) return false;
  std::string name = PlayerNameOf(player);
  if (name.empty()) name = "unknown";
  // Name Ann and text hello give "Ann>", a tab, "hello" and a line end. The caller takes over the
  // block; AppendText frees it.
  const std::string line = name + ">\t" + (text ? text : "") + "\r\n";
  const LPARAM b = TextBlock(line);
  if (!b) return false;
  *block = reinterpret_cast<void*>(b);
  return true;
}

bool SendSessionFrame(const void* data, std::size_t size) {
  TLiveSession* live = gLive;
  return live && live->Link.SendFrame(static_cast<const std::uint8_t*>(data), size);
}

std::uint16_t HostedPort() {
  TLiveSession* live = gLive;
  // A joiner gets 0 even while connected.
  return live && DPlayContext.IsHost ? live->Net->Port() : 0;
}
