#include "tests/program/PlayerCommands.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "comms/DPlaySession.h"
#include "comms/MessageLayer.h"
#include "model/ModelState.h"
#include "model/StateDigest.h"
#include "display/PromptArea.h"
#include "display/TitleBarState.h"
#include "phases/PhaseWindow.h"
#include "phases/Sequencer.h"
#include "platform/drive/Driver.h"
#include "platform/drive/LineDriver.h"
#include "tests/support/BoxLog.h"
#include "tests/support/ScriptedPlayer.h"

namespace {

// The sections both copies hold alike at every phase end; "step" differs between a copy that performs
// and one that replays. The production-point totals are left out: each copy keeps its side's own.
const char* const kShared[] = {"hexes", "stacks", "units", "sides", "date"};
constexpr int kDumpsKept = 40;

// The phase a step plays, by the name both copies give it; "" for steps between phases. The PBEM copy
// that chooses the battles ends its run before they are fought: its combat is not the other's.
std::string PhaseOfStep(std::int16_t step) {
  const bool choosing = PlayMode == ModePBEM && PBEMPerforming;
  switch (step) {
    case GameStepInitDepl:
    case GameStepSecondDepl:
    case GameStepReplayDepl:
      return "Deployment";
    case GameStepProduction:
    case GameStepSecondProd:
    case GameStepReplayFirstProd:
    case GameStepReplayProd:
      // Both sides produce at once, each copy its own first: the state is whole only after both.
      return PlayMode == ModeSolitaire ? "Production" : "";
    case GameStepHQActivation:
      return "Activation";
    case GameStepMovement:
      return "Movement";
    case GameStepMobilization:
      return "Mobilization";
    case GameStepCombat:
      return choosing ? "CombatChosen" : "Combat";
    case GameStepReplayCombat:
      return "Combat";
    case GameStepBlitzMovement:
      // A PBEM copy that does not blitz stops its run here; it replays the blitz in its next.
      return PlayMode == ModePBEM && !PBEMPerforming ? "" : "BlitzMovement";
    case GameStepReplayBlitz:
      return "BlitzMovement";
    case GameStepBlitzMobilization:
      return "BlitzMobilization";
    case GameStepBlitzCombat:
      return choosing ? "BlitzCombatChosen" : "BlitzCombat";
    case GameStepReplayBlitzCombat:
      return "BlitzCombat";
    case GameStepSupply:
      return "Supply";
    case GameStepTurnEnd:
      return "TurnEnd";
    default:
      return "";
  }
}

struct PhaseEnd {
  std::string Key, Hashes;
};

// The message exchange and the player's acts, with the real time, in states/trace.txt: what a test that
// finds two copies apart, or standing still, reads to see which side held up the other.
std::mutex gTraceLock;
std::FILE* gTraceFile = nullptr;
void TraceLine(const char* text) {
  std::lock_guard<std::mutex> lock(gTraceLock);
  if (!gTraceFile) {
    std::error_code ec;
    std::filesystem::create_directories("states", ec);
    gTraceFile = std::fopen("states/trace.txt", "a");
    if (!gTraceFile) return;
  }
  using namespace std::chrono;
  const long long ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count() % 10000000;
  std::fprintf(gTraceFile, "%07lld %s\n", ms, text);
  std::fflush(gTraceFile);
}

struct PlayerState {
  mgtest::ScriptedPlayer* Player = nullptr;  // lives as long as the program; never freed before the end
  std::string Running;                       // the phase of the step running now
  std::vector<PhaseEnd> Ends;
  std::map<std::string, int> Seen;
};
PlayerState gPlay;

// On the window thread, as each step begins: the phase that just ended is logged with the state it left.
void RecordPhaseEnd(std::int16_t step) {
  if (!gPlay.Running.empty()) {
    std::string key = "T" + std::to_string(TurnNumber) + "-" + gPlay.Running + "-" + std::to_string(PhasingSide);
    if (const int n = ++gPlay.Seen[key]; n > 1) key += "#" + std::to_string(n);
    std::string hashes, dump;
    std::vector<std::string> lines;
    for (const char* name : kShared) {
      DumpStateSection(name, &lines);
      std::string text;
      for (std::string& l : lines) {
        // A copy does not learn the production points the other side has left (both produce at once).
        if (l.find(" ProdPoints ") != std::string::npos) l = l.substr(0, l.find(" ProdPoints ")) + " ProdPoints --";
        text += std::string(name) + " " + l + "\n";
      }
      char h[17];
      std::snprintf(h, sizeof h, "%016llx", static_cast<unsigned long long>(std::hash<std::string>{}(text)));
      hashes += (hashes.empty() ? "" : ",") + std::string(h);
      dump += text;
    }
    const int index = static_cast<int>(gPlay.Ends.size());
    gPlay.Ends.push_back({key, hashes});
    std::error_code ec;
    std::filesystem::create_directories("states", ec);
    std::ofstream("states/" + key + ".txt") << dump;
    if (index >= kDumpsKept) std::filesystem::remove("states/" + gPlay.Ends[index - kDumpsKept].Key + ".txt", ec);
    // The log outlives the program's end (and a kill), and a PBEM copy's runs add to the same one.
    std::ofstream("states/phases.txt", std::ios::app) << key << " " << hashes << "\n";
    TraceLine(("phase end " + key).c_str());
  }
  gPlay.Running = PhaseOfStep(step);
}

std::vector<std::string> Words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

long Number(const std::string& s, long fallback) {
  char* end = nullptr;
  const long v = std::strtol(s.c_str(), &end, 10);
  return s.empty() || *end ? fallback : v;
}

// " FATAL <box>" for the first "Fatal" box the copy showed, "" for none. Read only where the window
// thread waits or has ended.
std::string Fatal() {
  // The boxes outlive the program too.
  std::ofstream boxes("states/boxes.txt");
  for (const std::string& t : mgtest::Boxes.Texts) boxes << t << "\n";
  boxes.close();
  if (gPlay.Player) {
    std::ofstream log("states/player.txt");
    for (const std::string& l : gPlay.Player->Log) log << l << "\n";
  }
  for (const std::string& t : mgtest::Boxes.Texts)
    if (t.find("Fatal") != std::string::npos) return " FATAL " + t;
  return "";
}

std::string Play(platform::Driver& d, const std::string& args) {
  const auto w = Words(args);
  if (w.size() != 2) return "error usage: play <seed> <realMs>";
  const long seed = Number(w[0], -1), realMs = Number(w[1], -1);
  if (seed < 0 || realMs <= 0) return "error usage: play <seed> <realMs>";
  if (d.Finished()) return "ok ended " + std::to_string(d.ExitCode());
  if (!gPlay.Player) {
    gPlay.Player = new mgtest::ScriptedPlayer(d, static_cast<unsigned>(seed));
    gPlay.Player->SaveAs = "saved.mg";
    gPlay.Player->AnswerBoxes();
    gPlay.Player->OnStep = RecordPhaseEnd;
  }
  mgtest::ScriptedPlayer& p = *gPlay.Player;
  const bool live = d.Get([] { return PlayMode == ModeInteractive; });
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(realMs);
  std::string did;
  int still = 0, same = 0;
  std::string last;
  while (std::chrono::steady_clock::now() < until) {
    if (d.Finished()) return "ok ended " + std::to_string(d.ExitCode()) + did + Fatal();
    const std::size_t logged = p.Log.size();
    if (p.Step()) {
      if (p.Log.size() > logged) {
        did += " " + p.Log.back();
        TraceLine(("player " + p.Log.back()).c_str());
      }
      still = 0;
      // A phase played again and again with nothing changed: the player cannot end it.
      const std::string now = d.Get([] { return FormatStateDigest() + " " + std::string(TitleMsg1) + " " + ErrText; });
      if (now == last) {
        // It may wait for the other side's replay, which runs on its timers.
        d.Advance(1000);
        if (++same > 600) return "ok stuck" + did.substr(0, 200) + " | " + now;
      } else {
        same = 0;
        last = now;
      }
      continue;
    }
    if (d.Finished()) continue;
    if (live) {
      // The other copy plays: what it sends is run as it comes, the clock keeping pace with real time
      // so that no wait for the other copy times out sooner than it would for a player.
      d.Advance(10);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } else {
      // A replay of the other player's move file runs on its timers.
      d.Advance(500);
      if (++still > 4000) return "ok idle" + did + Fatal();
    }
  }
  if (live && did.empty()) return "ok wait" + Fatal();
  return "ok busy" + did + Fatal();
}

}  // namespace

void AddPlayerCommands() {
  SetMsgTrace(TraceLine);
  platform::AddLineCommand("play", Play);
  // F5 pressed in the phase window open now, as a player opens the terminal window there.
  platform::AddLineCommand("terminal", [](platform::Driver& d, const std::string&) -> std::string {
    if (d.Finished() || !d.Get([] { return PhaseWin && PhaseWin->HWindow; })) return "error no phase window";
    d.Call([] { ::SetFocus(PhaseWin->HWindow); });
    d.Key(VK_F5);
    return "ok";
  });
  platform::AddLineCommand("phase", [](platform::Driver& d, const std::string&) -> std::string {
    if (d.Finished()) return "ok none 0 0 0 0 0";
    mgtest::ScriptedPlayer* p = gPlay.Player;
    std::string kind = "none";
    bool mine = false;
    if (p) {
      kind = p->Kind();
      if (kind.empty()) kind = "none";
      mine = kind != "none" && p->Mine();
    }
    return "ok " + kind + " " + (mine ? "1" : "0") + " " + d.Get([] {
             return std::to_string(GameStep) + " " + std::to_string(PhasingSide) + " " + std::to_string(LocalSide) +
                    " " + std::to_string(TurnNumber) + " | " + TitleMsg1 + " | " + ErrText +
                    (dynamic_cast<TCombatPhase*>(PhaseWin) ? " | combat state " +
                         std::to_string(static_cast<TCombatPhase*>(PhaseWin)->CombatState) + " mode " +
                         std::to_string(static_cast<TCombatPhase*>(PhaseWin)->Mode) : std::string());
           });
  });
  platform::AddLineCommand("phaselog", [](platform::Driver& d, const std::string& args) -> std::string {
    const long from = Number(Words(args).empty() ? "0" : Words(args)[0], 0);
    const auto read = [from] {
      std::string out = "ok";
      for (std::size_t i = from < 0 ? 0 : static_cast<std::size_t>(from); i < gPlay.Ends.size(); ++i)
        out += (out.size() > 2 ? " | " : " ") + std::to_string(i) + " " + gPlay.Ends[i].Key + " " + gPlay.Ends[i].Hashes;
      return out;
    };
    // Once the program has ended its window thread is gone, and the log is read as it stands.
    return d.Finished() ? read() : d.Get(read);
  });
  platform::AddLineCommand("boxes", [](platform::Driver& d, const std::string& args) -> std::string {
    const long from = Number(Words(args).empty() ? "0" : Words(args)[0], 0);
    const auto read = [from] {
      std::string out = "ok";
      for (std::size_t i = from < 0 ? 0 : static_cast<std::size_t>(from); i < mgtest::Boxes.Texts.size(); ++i) {
        std::string t = mgtest::Boxes.Texts[i];
        for (char& ch : t)
          if (ch == '\r' || ch == '\n' || ch == '|') ch = ' ';
        out += (out.size() > 2 ? " | " : " ") + t;
      }
      return out;
    };
    return d.Finished() ? read() : d.Get(read);
  });
  platform::AddLineCommand("rss", [](platform::Driver&, const std::string&) -> std::string {
    std::ifstream status("/proc/self/status");
    std::string hwm = "0", rss = "0";
    for (std::string line; std::getline(status, line);) {
      std::istringstream in(line);
      std::string key, value;
      in >> key >> value;
      if (key == "VmHWM:") hwm = value;
      if (key == "VmRSS:") rss = value;
    }
    return "ok " + hwm + " " + rss;
  });
}
