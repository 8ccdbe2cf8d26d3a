#pragma once
// The game's side of the live session: the context the game knows (two players, who hosts), the
// connection by the command line or by the two dialogs, the receive thread over the TCP session, the
// join and leave notices and the "Network Error" boxes.
//
// The receive thread shares with the window thread only atomics, the message layer's slot, posted
// messages and the session's send lock. It shows nothing. The session connects (Host or Join) before
// the thread starts pumping it, and the thread is joined with a time limit.

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/net/NetSession.h"
#include "platform/sys/Types.h"

class TWindow;

using DPID = std::uint32_t;
constexpr DPID HostPlayerId = 1;
constexpr DPID JoinPlayerId = 2;

struct TDPlayContext {
  platform::net::Session* DirectPlay = nullptr;  // the session; none until connected
  DPID LocalPlayer = 0;
  std::atomic<DPID> RemotePlayer{0};  // 0 = none; only the accepted peer's handshake sets it
  std::uint32_t IsHost = 0;
};
inline TDPlayContext DPlayContext;

// How the program was launched: "--host [ADDR]" or "--join ADDR" connect without dialogs.
struct TSessionLaunch {
  enum Kind { None, Host, Join } How = None;
  std::string Addr;
  int Port = -1;  // "--port": over the INI file's "Port"; -1 = the setting, 0 = any free port (hosting)
};
inline TSessionLaunch SessionLaunch;

// "Port" in section "Network" of the INI file, platform::net::kDefaultPort when missing or out of range;
// "--port" overrides it.
std::uint16_t SessionPort();
// "MossGrove - " and the player's name ("Unknown Host" when empty).
std::string SessionName();
// The player's name as the session carries it.
std::string SessionPlayerName();

// Our own stable error codes of the "Network Error" boxes; the socket error in words goes below them.
constexpr std::uint32_t NetErrHost = 0x4D470001;
constexpr std::uint32_t NetErrJoin = 0x4D470002;
constexpr std::uint32_t NetErrSetup = 0x4D470003;

// A box captioned "Network Error"; "0x%08X" in the format shows the code, the detail goes on a line below.
void ShowDPlayError(const char* format, std::uint32_t code, const std::string& detail = "");

// Connected to the other copy; false after a failure or cancel (all released, the caller may try again).
bool StartDPlaySession();
// Harmless without a session; ends the receive thread within a time limit and closes the session.
void StopDPlaySession();

// "%s>\t%s\r\n" with the player's name, in a memory block the caller frees; false without a session.
bool FormatChatLine(DPID player, const char* text, void** block);
// The name of a player of the session ("" when unknown).
std::string PlayerNameOf(DPID player);

// The receive thread's body: pumps the session until the wake event.
void DPlayReceiveThread(TDPlayContext* context);

// The port a hosting copy listens on (0 without a session).
std::uint16_t HostedPort();

// Tests shorten the heartbeat and the silence.
void SetDPlaySessionTimes(const platform::net::SessionTimes& times);

// Sends one frame through the link (chat lines); false without a peer.
bool SendSessionFrame(const void* data, std::size_t size);
