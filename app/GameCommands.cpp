/*
 * Registers the game's commands with the line driver and sets the gate that paces its virtual
 * clock. Each command is a lambda that fetches game state, largely through Driver::Get, and
 * returns one line of text starting with "ok", "none" or "error". The program calls this once
 * under --drive, before the line driver starts to run the game. The gate and the "comstats" and
 * "frames" commands all look at the same message layer.
 */
#include "app/GameCommands.h"

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "comms/ChatDialog.h"
#include "comms/DPlaySession.h"
#include "comms/MessageLayer.h"
#include "comms/MoveFiles.h"
#include "display/MainFrame.h"
#include "display/MainWindow.h"
#include "model/ModelState.h"
#include "model/StateDigest.h"
#include "platform/drive/Driver.h"
#include "platform/win/WindowSystem.h"
#include "platform/drive/LineDriver.h"
#include "platform/sys/Clock.h"

namespace {

std::vector<std::string> Words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

bool Number(const std::string& s, long lo, long hi, long* out) {
  char* end = nullptr;
  const long v = std::strtol(s.c_str(), &end, 10);
  // strtol stops at the first character it can't use, so anything but the terminator at end means
  // trailing text. An overflowing number comes back as the limit of long, which the callers'
  // narrower ranges refuse.
  if (s.empty() || !end || *end || v < lo || v > hi) return false;
  *out = v;
  return true;
}

}  // namespace

void AddGameLineCommands() {
  // Each copy runs on its own virtual clock while frames cross in real time. While a message of this
  // copy waits for its answer, its clock keeps at most half the pace of real time from the send on: the
  // other copy may be busy for a while (a move's animation refuses messages), and this copy's ten
  // seconds of resends must not pass in a moment of real time, nor a frame in transit time out.
  platform::Driver::SetClockGate([] {
    // The starting point of the current wait: both clocks as they stood when it was first seen,
    // and the sequence number it belongs to.
    struct Pace {
      bool On = false;
      std::uint8_t Seq = 0;
      std::chrono::steady_clock::time_point Real;
      std::uint64_t Virtual = 0;
    };
    static Pace pace;
    // With no answer due, or no other copy to give one, the clock is not held back, and the next
    // wait starts from a fresh point.
    if (!gMessageLayer.WaitingForAck.load() || DPlayContext.RemotePlayer.load() == 0) {
      pace.On = false;
      return false;
    }
    const auto now = std::chrono::steady_clock::now();
    const std::uint64_t virtualNow = platform::Clock::Get().NowMs();
    const std::uint8_t seq = gMessageLayer.AwaitSeq.load();
    // A new sequence number is a new wait, so the time spent on the last one must not count. A
    // virtual clock behind its starting point also restarts the measure, since the unsigned
    // subtraction below would wrap to a huge value.
    if (!pace.On || pace.Seq != seq || virtualNow < pace.Virtual) pace = {true, seq, now, virtualNow};
    const auto realMs = std::chrono::duration_cast<std::chrono::milliseconds>(now - pace.Real).count();
    // True means the virtual clock is ahead of half pace. After 1000 ms of real time, 500 virtual
    // ms give 1000 > 1000, false; 501 give 1002 > 1000, true.
    return static_cast<long long>(2 * (virtualNow - pace.Virtual)) > realMs;
  });
  platform::AddLineCommand("session", [](platform::Driver& d, const std::string&) -> std::string {
    const int port = d.Get([] { return static_cast<int>(HostedPort()); });
    return "ok " + std::to_string(port) + " " + (DPlayContext.RemotePlayer.load() ? "1" : "0");
  });
  platform::AddLineCommand("comstats", [](platform::Driver& d, const std::string&) -> std::string {
    std::string t = d.Get([] { return FormatComStats(gMessageLayer); });
    // An answer must stay on one line, so line ends inside the text become blanks.
    for (char& ch : t)
      if (ch == '\r' || ch == '\n') ch = ' ';
    return "ok " + t;
  });
  platform::AddLineCommand("chat", [](platform::Driver& d, const std::string& args) -> std::string {
    return d.Get([&] {
      // The dialog object can exist without a window, so both are checked before its text is read.
      if (!ChatDialog || !ChatDialog->HWindow) return std::string("none");
      std::string t = ChatDialog->HistoryText();
      for (char& ch : t)
        if (ch == '\r' || ch == '\n') ch = '|';
        else if (ch == '\t') ch = ' ';
      (void)args;
      return "ok " + t;
    });
  });
  platform::AddLineCommand("state", [](platform::Driver& d, const std::string& args) -> std::string {
    const auto w = Words(args);
    if (w.empty()) return "ok " + d.Get([] { return FormatStateDigest(); });
    if (w.size() != 2 || w[0] != "dump") return "error usage: state [dump <section>]";
    std::vector<std::string> lines;
    if (!d.Get([&] { return DumpStateSection(w[1], &lines); })) return "error no section " + w[1];
    std::string out = "ok";
    // The first field follows "ok" after a blank, later ones after a bar: "ok a | b". A section
    // without lines answers plain "ok".
    for (std::size_t i = 0; i < lines.size(); ++i) out += (i ? " | " : " ") + lines[i];
    return out;
  });
  platform::AddLineCommand("step", [](platform::Driver& d, const std::string&) -> std::string {
    return "ok " + std::to_string(d.Get([] { return static_cast<int>(GameStep); }));
  });
  platform::AddLineCommand("waitstep", [](platform::Driver& d, const std::string& args) -> std::string {
    const auto w = Words(args);
    long ms = 0, step = 0;
    // The wait is limited to 1 to 86400000 ms, which is one day, and the step to 0 to 32.
    if (w.size() != 2 || !Number(w[0], 1, 24L * 3600 * 1000, &ms) || !Number(w[1], 0, 32, &step))
      return "error usage: waitstep <ms> <step>";
    return platform::WaitInRealTime(d, [step] { return GameStep == step; }, ms) ? "ok" : "error timeout";
  });
  platform::AddLineCommand("frames", [](platform::Driver& d, const std::string&) -> std::string {
    return d.Get([] {
      // The link is read once and both counts are taken in the same call, so they belong to the
      // same link.
      TMsgLink* link = gMessageLayer.Link;
      return "ok " + std::to_string(link ? link->FramesSent() : 0) + " " +
             std::to_string(link ? link->FramesReceived() : 0);
    });
  });
  platform::AddLineCommand("frame", [](platform::Driver& d, const std::string&) -> std::string {
    const HWND h = d.Get([] { return FrameWn ? FrameWn->HWindow : HWND{0}; });
    // A zero handle stands both for no main frame and for a frame whose window does not exist.
    return h ? "ok " + std::to_string(h) : "none";
  });
  platform::AddLineCommand("movefile", [](platform::Driver& d, const std::string&) -> std::string {
    const std::string name = d.Get([] { return std::string(SendMoveFileName); });
    return name.empty() ? "none" : "ok " + name;
  });
}
