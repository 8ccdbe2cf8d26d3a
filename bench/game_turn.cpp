// One full game turn of the 1941 campaign, Solitaire, on the virtual clock: every phase of both sides
// played by the scripted player through the windows (clicks on the map, the unit panel and the phase
// buttons), beside the same moves made through the model alone, with no window and the do-nothing game
// host. The ratio of the two is what the windows cost.
//
// The windowed turn is recorded as it is played: the model's whole state as each step begins, and every
// message the game sends (a unit's move, a take-back, an HQ's activation...). The model's turn starts each
// phase from the state the windowed one had there and makes the same moves by the model functions the
// phase windows call; after each phase its units are checked against the windowed ones at the next step. The steps paired this way: HQ activation (with its saves),
// movement and blitz movement with their take-backs, the supply check and the player-turn end's save.
// Combat is timed through the windows only: making a battle the same way through the model would take
// the combat window's order of fire, losses and dice.
//
// Where the windows' time goes (perf): movement is the slowest phase. Each click first centres the map on
// its hex (a whole-map redraw of the gridded picture), the unit panel is refilled on each selection, and
// the move is drawn hex by hex with a pause after each. Combat comes close in real time, mostly in its
// own pauses (the flashed prompts of each fire), which on the virtual clock are handoffs between the
// driver's thread and the window thread rather than work.

#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <utility>
#include <memory>
#include <string>
#include <vector>

#include "comms/Comms.h"
#include "display/DisplayHost.h"
#include "display/MainWindow.h"
#include "display/MossGroveApp.h"
#include "model/GameHost.h"
#include "model/ModelState.h"
#include "model/StateDigest.h"
#include "model/MoveMessages.h"
#include "model/UnitMove.h"
#include "model/HexControl.h"
#include "model/HexEntry.h"
#include "model/SaveGame.h"
#include "phases/HQActChecks.h"
#include "phases/HQActMsgs.h"
#include "phases/MoveChecks.h"
#include "phases/MoveTakeBack.h"
#include "phases/Sequencer.h"
#include "phases/StartUp.h"
#include "phases/SupplyPhase.h"
#include "platform/drive/DialogDriver.h"
#include "platform/drive/Driver.h"
#include "platform/screen/HeadlessScreen.h"
#include "platform/sys/Clock.h"
#include "platform/sys/FileIo.h"
#include "platform/sys/Rand.h"
#include "platform/win/DialogIds.h"
#include "platform/win/MessageBox.h"
#include "platform/win/ResourceScript.h"
#include "platform/win/WindowSystem.h"
#include "tests/support/ScriptedPlayer.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Msg {
  std::size_t Step;  // index into the turn's steps
  std::uint16_t Type;
  std::vector<std::uint8_t> Data;
};

// The window thread's own time on a core, in ms.
double ThreadCpuMs() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

struct StepRec {
  std::int16_t Step, Phasing;
  Clock::time_point Start;
  double StartCpu = 0;
  double Ms = 0;                      // real time until the next step began
  double CpuMs = 0;                   // the window thread's time on a core meanwhile
  std::unique_ptr<ModelState> State;  // as the step began
};

struct Turn {
  std::vector<StepRec> Steps;
  std::vector<Msg> Msgs;
  std::unique_ptr<ModelState> End;  // as the next turn began
  double Ms = 0, CpuMs = 0;
  bool Ok = false;
  std::string Why;
};

Turn* gRecording = nullptr;

// Every message the game sends, recorded, then passed on to the table that was installed.
class RecordingComms : public Comms {
 public:
  RecordingComms() : next_(SetComms(this)) {}
  ~RecordingComms() override { SetComms(next_ == &BuiltInComms() ? nullptr : next_); }
  bool CanPlay(std::uint16_t m) override { return next_->CanPlay(m); }
  bool SendMsg(std::uint16_t t, std::uint16_t n, const void* d) override {
    Record(t, n, d);
    return next_->SendMsg(t, n, d);
  }
  bool SendMsgAndWait(std::uint16_t t, std::uint16_t n, const void* d) override {
    Record(t, n, d);
    return next_->SendMsgAndWait(t, n, d);
  }
  bool GetMsg(std::uint16_t* t, std::uint16_t* n, void* d, std::uint16_t c) override { return next_->GetMsg(t, n, d, c); }
  void RejectMsg(const char* tag, std::uint16_t t, std::uint16_t n) override { next_->RejectMsg(tag, t, n); }
  void SetMsgHandlerWindow(HWND w) override { next_->SetMsgHandlerWindow(w); }
  void WaitForAck() override { next_->WaitForAck(); }
  bool WaitForPlayerToJoin(TWindow* p) override { return next_->WaitForPlayerToJoin(p); }
  bool OpenReceiveMoveFile(const char* p) override { return next_->OpenReceiveMoveFile(p); }
  bool CreateSendMoveFile() override { return next_->CreateSendMoveFile(); }
  bool CloseSendMoveFile(bool c) override { return next_->CloseSendMoveFile(c); }
  void CloseReceiveMoveFile() override { next_->CloseReceiveMoveFile(); }
  bool CanReplayNext() override { return next_->CanReplayNext(); }
  bool ReadNextMoveRecord() override { return next_->ReadNextMoveRecord(); }
  void SetReplayInterval(int ms) override { next_->SetReplayInterval(ms); }
  bool ReplayStopped() override { return next_->ReplayStopped(); }
  void StopReplay(int code) override { next_->StopReplay(code); }
  void ResumeReplay() override { next_->ResumeReplay(); }
  bool StartDirectPlay() override { return next_->StartDirectPlay(); }
  void StopDirectPlay() override { next_->StopDirectPlay(); }
  void ShowDPlayDebugWindow(TWindow* p) override { next_->ShowDPlayDebugWindow(p); }
  void ShowChatDialog(TWindow* p) override { next_->ShowChatDialog(p); }
  void AddChatText(void* b) override { next_->AddChatText(b); }

 private:
  void Record(std::uint16_t t, std::uint16_t n, const void* d) {
    if (!gRecording || gRecording->Steps.empty() || gRecording->End) return;
    const auto* p = static_cast<const std::uint8_t*>(d);
    gRecording->Msgs.push_back({gRecording->Steps.size() - 1, t, p ? std::vector<std::uint8_t>(p, p + n) : std::vector<std::uint8_t>{}});
  }
  Comms* next_;
};

fs::path Scratch() {
  static const fs::path dir = [] {
    auto d = fs::temp_directory_path() / ("mossgrove-bench-turn-" + std::to_string(getpid()));
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

// The program on a headless screen, as the tests run it: "Startup Options" -> Solitaire, the campaign.
struct Program {
  std::unique_ptr<platform::HeadlessScreen> screen;
  std::unique_ptr<platform::Driver> driver;
  std::unique_ptr<RecordingComms> comms;

  Program() {
    setenv("MOSSGROVE_DATA_DIR", MG_DATA_DIR, 1);
    fs::current_path(Scratch());
    platform::Clock::Get().UseVirtual(0);
    platform::ResetWindowSystem();
    platform::SetWindowThread();
    platform::SetWaitHook(nullptr);
    screen = std::make_unique<platform::HeadlessScreen>(platform::HeadlessScreen::kDefaultWidth,
                                                        platform::HeadlessScreen::kDefaultHeight);
    platform::SetScreen(screen.get());
    // The same dice every time, so every iteration plays the same turn.
    platform::PinSeed(1);
    srand(1);
    ResetModelState();
    gMainWindow = {};
    mgtest::Boxes = {};
    SaveFileName.clear();
    platform::ResourceScript rs;
    platform::ScriptError error;
    if (!platform::LoadResourceScript(MG_DATA_DIR "/mossgrove.rc", &rs, &error)) {
      std::fprintf(stderr, "bench_game_turn: %s\n", error.ToString().c_str());
      std::abort();
    }
    platform::InstallResourceScript(std::move(rs));
    SetGameHost(&DisplayHost());
    comms = std::make_unique<RecordingComms>();
    OpenCampaignAtStart = true;
    driver = std::make_unique<platform::Driver>();
    driver->Start([] {
      TMossGroveApp app;
      return app.Run();
    });
  }
  ~Program() {
    if (!driver->Finished()) {
      driver->Call([] { PostQuitMessage(0); });
      driver->RunUntil([] { return false; }, 50);
    }
    driver.reset();
    comms.reset();
    SetGameHost(nullptr);
    platform::ResetWindowSystem();
    platform::SetScreen(nullptr);
    platform::PinSeed(std::nullopt);
  }
};

// Plays the campaign's first game turn through the windows, recording it; false when the game did not
// get there.
bool PlayTurnThroughWindows(Turn* turn, unsigned seed) {
  Program prog;
  platform::Driver& d = *prog.driver;
  mgtest::ScriptedPlayer player(d, seed);
  player.AnswerBoxes();
  player.SaveAs = (Scratch() / "turn.mg").string();
  const HWND box = platform::FindBox(d, "Startup Options");
  if (!box || !platform::CheckButton(d, d.FindChild(box, 105)) || !platform::CheckButton(d, d.FindChild(box, 116)) ||
      !platform::PressButton(d, box, "Ok")) {
    turn->Why = "no \"Startup Options\"";
    return false;
  }
  d.RunUntilIdle(1000);
  int begins = 0;
  player.OnStep = [turn, &begins](std::int16_t step) {
    if (step == GameStepBeginTurn) ++begins;
    if (begins == 0 || turn->End) return;
    const auto now = Clock::now();
    const double cpu = ThreadCpuMs();
    if (!turn->Steps.empty()) {
      turn->Steps.back().Ms = std::chrono::duration<double, std::milli>(now - turn->Steps.back().Start).count();
      turn->Steps.back().CpuMs = cpu - turn->Steps.back().StartCpu;
    }
    if (begins == 2) {
      turn->End = std::make_unique<ModelState>(gModel);
      turn->Ms = std::chrono::duration<double, std::milli>(now - turn->Steps.front().Start).count();
      turn->CpuMs = cpu - turn->Steps.front().StartCpu;
      return;
    }
    // The copy is the recording's own cost: it is taken before the step's clocks start.
    auto snapshot = std::make_unique<ModelState>(gModel);
    turn->Steps.push_back({step, PhasingSide, Clock::now(), ThreadCpuMs(), 0, 0, std::move(snapshot)});
  };
  gRecording = turn;
  for (int guard = 0; guard < 600 && !d.Finished() && !turn->End; ++guard) {
    if (d.Get([] { return int{GameStep}; }) == GameStepGameOver) break;
    if (!player.Step()) {
      d.RunUntilIdle(2000);
      if (player.Kind().empty() && !platform::FindBox(d)) {
        d.Advance(1000);
        d.RunUntilIdle(2000);
      }
    }
  }
  gRecording = nullptr;
  player.OnStep = nullptr;
  turn->Ok = turn->End != nullptr;
  if (!turn->Ok) turn->Why = "the turn did not end";
  return turn->Ok;
}

const char* StepName(std::int16_t s) {
  switch (s) {
    case GameStepBeginTurn: return "weather";
    case GameStepFirstPlayer: return "first_player";
    case GameStepProduction: return "production";
    case GameStepSecondProd: return "second_prod";
    case GameStepHQActivation: return "hq_activation";
    case GameStepMovement: return "movement";
    case GameStepMobilization: return "mobilization";
    case GameStepCombat: return "combat";
    case GameStepBlitzMovement: return "blitz_movement";
    case GameStepBlitzMobilization: return "blitz_mobilization";
    case GameStepBlitzCombat: return "blitz_combat";
    case GameStepSupply: return "supply";
    case GameStepPlayerTurnEnd: return "player_turn_end";
    case GameStepTurnEnd: return "turn_end";
    default: return "other";
  }
}

// The steps whose moves the model alone makes as the windows made them.
bool Paired(std::int16_t step) {
  return step == GameStepHQActivation || step == GameStepMovement || step == GameStepBlitzMovement ||
         step == GameStepSupply || step == GameStepPlayerTurnEnd;
}

// The auto-save a phase makes at its end: the game's file dialog is the host's, so the file is named here.
double gSaveMs = 0;  // the model's turn: time in its saves
void ModelSave(std::int16_t finishedStep) {
  if (!AutoSaveGame) return;
  const auto start = Clock::now();
  struct Count {
    Clock::time_point From;
    ~Count() { gSaveMs += std::chrono::duration<double, std::milli>(Clock::now() - From).count(); }
  } count{start};
  SaveFileHandle = _lcreat((Scratch() / "model.mg").string().c_str(), 0);
  if (SaveFileHandle == HFILE_ERROR) return;
  LastSaveStep = finishedStep;
  LastSaveSide = PhasingSide;
  WriteSaveGame();
}

// One move as the movement window makes it on the destination's click: the unit's selection check, the
// destination's checks with the path search, the points spent, the move played, the supreme command spent.
struct Mover {
  TMoveRecord Last;
  bool Have = false;
};
bool ModelMove(const TMoveRequest& q, Mover* mv) {
  if (q.Side > 1 || q.Unit < 1 || q.Unit >= UnitsPerSide) return false;
  TUnitRec* u = &Units[q.Side][q.Unit];
  TUnitChoice c;
  if (SelectUnitCheck(u, PhasingSide, &c)) return false;
  TMoveChoice m;
  m.Unit = u;
  m.Target = q.Target;
  m.RailMode = (q.Mode & 0xFFFF) == MoveRail;
  m.SeaMode = (q.Mode & 0xFFFF) == MoveSea;
  m.StartZone = c.StartZone;
  m.UsingSupreme = c.UsingSupreme;
  if (m.SeaMode) CanSeaMove(u, &m.FromZone, &m.FromPort);
  if (MoveUnitToCheck(&m)) return false;
  TMoveUndoRec undo;
  undo.Available = 1;
  undo.Side = u->Side;
  undo.Unit = u->Uid;
  undo.StartHex = u->Hex;
  undo.MovePoints = u->MovePoints;
  undo.Engaged = u->Engaged;
  undo.InCommand = u->InCommand;
  undo.Sea = m.SeaMode;
  undo.Rail = m.RailMode;
  const std::int16_t startSlot = static_cast<std::int16_t>(u->Overstacked ? -1 : u->Slot);
  const std::uint16_t oldPoints = u->MovePoints;
  if (m.RailMode)
    ++u->RailMoves;
  else
    u->MovePoints = 0;
  if (!ExecuteUnitMove(&m.Request, &undo)) {
    if (m.RailMode) --u->RailMoves;
    u->MovePoints = oldPoints;
    return false;
  }
  if (m.UsingSupreme) {
    const std::int16_t cost = m.SeaMode ? m.SeaCost : 1;
    SideInfo[PhasingSide].SupremeCmds = static_cast<std::int16_t>(SideInfo[PhasingSide].SupremeCmds - cost);
    undo.CmdsSpent = static_cast<std::uint16_t>(cost);
    if (m.SeaMode) {
      ++PortUses[m.FromPort];
      ++PortUses[m.ToPort];
      undo.FromPort = static_cast<std::uint16_t>(m.FromPort);
      undo.ToPort = static_cast<std::uint16_t>(m.ToPort);
    }
  }
  mv->Last = {undo, startSlot, undo.InCommand};
  mv->Have = true;
  return true;
}

// An HQ's activation as the activation window makes it on Activate/Blitz and Remain (or a deployment hex).
bool ModelActivate(const std::vector<std::uint8_t>& data) {
  THQActivatedMsg m;
  const int side = PhasingSide;
  if (DecodeHQActivated(side, data.data(), data.size(), &m)) return false;
  TUnitRec* hq = &Units[side][m.Unit];
  if (ActivationHQCheck(hq, side)) return false;
  hq->HQActive = 1;
  if (hq->Flags & UnitFlagSupreme) SideInfo[side].SupremeCmds = hq->HQValue;
  hq->HQBlitz = m.Blitz;
  hq->MobState = 0;
  hq->AirStrike = 0;
  const THexPos to{m.Col, m.Row};
  if (m.Deploy) {
    RUFHex(hq);
    hq->Overstacked = m.Overstack;
    AUHex(hq, to);
  }
  if (!(hq->Flags & UnitFlagSupreme)) benchmark::DoNotOptimize(GiveCommandFrom(hq));
  return true;
}

struct ModelTurn {
  double Ms = 0, SaveMs = 0, SupplyMs = 0;
  int Actions = 0, Refused = 0, UnitsDiffering = 0;
};

// The paired steps of the recorded turn through the model alone, each from the windowed state at its
// start; the units are then compared with the windowed state at the next step.
ModelTurn PlayPairedStepsThroughTheModel(const Turn& turn) {
  ModelTurn out;
  SetGameHost(nullptr);
  gSaveMs = 0;
  for (std::size_t i = 0; i < turn.Steps.size(); ++i) {
    if (!Paired(turn.Steps[i].Step)) continue;
    gModel = *turn.Steps[i].State;
    if (turn.Steps[i].Step == GameStepHQActivation) {
      // The step gives the turn's first side the phase before its window opens.
      PhasingSide = LocalSide = TurnFirstSide;
      NonPhasingSide = OtherSide = static_cast<std::int16_t>(TurnFirstSide == SideSoviet ? SideGerman : SideSoviet);
    }
    Mover mover;
    const auto start = Clock::now();
    if (turn.Steps[i].Step == GameStepSupply) {
      HexControlChk();
      benchmark::DoNotOptimize(ApplySupplyLosses(NonPhasingSide));
      out.SupplyMs += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    } else if (turn.Steps[i].Step == GameStepPlayerTurnEnd) {
      ++PlayerTurnsDone;
      ModelSave(GameStepSupply);
    }
    for (const Msg& msg : turn.Msgs) {
      if (msg.Step != i) continue;
      bool ok = true;
      if (msg.Type == MsgUnitMove) {
        TMoveRequest q;
        ok = DecodeUnitMoveMsg(msg.Data.data(), msg.Data.size(), &q) && ModelMove(q, &mover);
      } else if (msg.Type == MsgUndoMove) {
        ok = mover.Have && !TakeBackUnitMove(mover.Last, true);
        mover.Have = false;
      } else if (msg.Type == MsgHQActivated) {
        ok = ModelActivate(msg.Data);
      } else if (msg.Type == MsgHQActDone) {
        // The window saves as it closes. Both sides activate in this step, the first side's phase and then
        // the other's.
        ModelSave(GameStepHQActivation);
        std::swap(PhasingSide, NonPhasingSide);
        LocalSide = PhasingSide;
        OtherSide = NonPhasingSide;
        continue;
      } else {
        continue;
      }
      ++out.Actions;
      if (!ok) ++out.Refused;
    }
    out.Ms += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    const ModelState& next = i + 1 < turn.Steps.size() ? *turn.Steps[i + 1].State : *turn.End;
    for (int s = 0; s < 2; ++s)
      for (int k = 1; k < UnitsPerSide; ++k) {
        const TUnitRec &a = Units[s][k], &b = next.Units[s][k];
        if (!(a.Hex == b.Hex) || a.Status != b.Status || a.Steps != b.Steps || a.HQActive != b.HQActive) ++out.UnitsDiffering;
      }
  }
  out.SaveMs = gSaveMs;
  return out;
}

const Turn& RecordedTurn() {
  static Turn turn;
  static bool played = false;
  if (!played) {
    played = true;
    PlayTurnThroughWindows(&turn, 7);
  }
  return turn;
}

double PairedWindowMs(const Turn& turn, bool cpu = false) {
  double ms = 0;
  for (const StepRec& s : turn.Steps)
    if (Paired(s.Step)) ms += cpu ? s.CpuMs : s.Ms;
  return ms;
}

void BM_GameTurn_ThroughTheWindows(benchmark::State& state) {
  for (auto _ : state) {
    Turn turn;
    if (!PlayTurnThroughWindows(&turn, 7)) {
      state.SkipWithError(turn.Why.c_str());
      return;
    }
    state.SetIterationTime(turn.Ms / 1000);
    // Each kind of step, both sides together: real time, and the window thread's time on a core.
    std::map<std::string, std::pair<double, double>> byStep;
    for (const StepRec& s : turn.Steps) {
      auto& [ms, cpu] = byStep[StepName(s.Step)];
      ms += s.Ms;
      cpu += s.CpuMs;
    }
    for (const auto& [name, t] : byStep) {
      if (t.first < 1) continue;
      state.counters[name + "_ms"] = t.first;
      state.counters[name + "_cpu"] = t.second;
    }
    state.counters["turn_cpu"] = turn.CpuMs;
    std::map<int, int> types;
    for (const Msg& m : turn.Msgs) ++types[m.Type];
    std::string label = std::to_string(turn.Steps.size()) + " steps, msgs";
    for (const auto& [t, n] : types) label += " " + std::to_string(t) + "x" + std::to_string(n);
    state.SetLabel(label);
    state.counters["paired_ms"] = PairedWindowMs(turn);
    state.counters["paired_cpu"] = PairedWindowMs(turn, true);
  }
}
BENCHMARK(BM_GameTurn_ThroughTheWindows)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The same moves of the paired steps through the model alone; windows_ms is what the windows took for
// those steps in the recorded turn, and ratio the one over the other.
void BM_GameTurn_PairedStepsThroughTheModel(benchmark::State& state) {
  const Turn& turn = RecordedTurn();
  if (!turn.Ok) {
    state.SkipWithError(turn.Why.c_str());
    return;
  }
  ModelTurn last;
  double total = 0, saves = 0, supply = 0;
  for (auto _ : state) {
    last = PlayPairedStepsThroughTheModel(turn);
    state.SetIterationTime(last.Ms / 1000);
    total += last.Ms;
    saves += last.SaveMs;
    supply += last.SupplyMs;
  }
  const double windows = PairedWindowMs(turn), windowsCpu = PairedWindowMs(turn, true);
  const double n = static_cast<double>(state.iterations());
  const double model = total / n;
  // The saves (encode, temporary file, flush, rename) are most of the model's time: shown apart.
  state.counters["model_saves_ms"] = saves / n;
  state.counters["model_supply_ms"] = supply / n;
  state.counters["model_moves_ms"] = (total - saves - supply) / n;
  state.counters["windows_ms"] = windows;
  state.counters["windows_cpu"] = windowsCpu;
  state.counters["ratio"] = windows / model;
  state.counters["ratio_cpu"] = windowsCpu / model;
  // The windows make the same saves through the same function: taking the model's save time off both
  // sides leaves what the windows cost the moves and the supply check.
  state.counters["ratio_without_saves"] = (windows - saves / n) / (model - saves / n);
  state.counters["actions"] = last.Actions;
  state.counters["refused"] = last.Refused;
  state.counters["units_differing"] = last.UnitsDiffering;
}
BENCHMARK(BM_GameTurn_PairedStepsThroughTheModel)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
