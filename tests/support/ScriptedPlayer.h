#pragma once
// A player who plays whatever window the game shows, through the test driver: the save dialog, the
// deployment order box and every phase window. Its choices are pure reads of the game state (where a
// unit may deploy, which unit may move where, which battle comes next); every choice is then made as
// the player makes it, by a click on the map, the unit panel or a phase button. Boxes are answered yes
// (and OK), so each phase ends when its work is done.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "display/AppMessages.h"
#include "display/MainWindow.h"
#include "comms/MessageLayer.h"
#include "display/Map.h"
#include "display/PromptArea.h"
#include "display/TitleBarState.h"
#include "model/GameHost.h"
#include "model/FireValues.h"
#include "model/HexEntry.h"
#include "model/HexGeometry.h"
#include "model/MapTables.h"
#include "model/Production.h"
#include "model/ModelState.h"
#include "model/Supply.h"
#include "phases/CombatPhase.h"
#include "phases/CombatRules.h"
#include "phases/HQActChecks.h"
#include "phases/HQActPhase.h"
#include "phases/HQMobPhase.h"
#include "phases/InitDeplPhase.h"
#include "phases/MVPhase.h"
#include "phases/MoveChecks.h"
#include "phases/PhaseWindow.h"
#include "phases/ProdChecks.h"
#include "phases/ProdPhase.h"
#include "phases/SavePhase.h"
#include "phases/Sequencer.h"
#include "platform/drive/DialogDriver.h"
#include "platform/drive/Driver.h"
#include "platform/win/DialogIds.h"
#include "platform/win/MessageBox.h"
#include "tests/support/BoxLog.h"
#include "tests/game/phases/support/ScriptedDeployer.h"

namespace mgtest {

// Every question yes, every notice OK, a failed write given up; logged as the fixture logs boxes.
inline int AnswerYes(HWND, const char* text, const char* caption, UINT type) {
  Boxes.Texts.push_back(std::string(caption) + ": " + text);
  TraceMsg(("box " + Boxes.Texts.back()).c_str());
  switch (type & 0xF) {
    case MB_YESNO:
    case MB_YESNOCANCEL:
      return IDYES;
    case MB_RETRYCANCEL:
      return IDCANCEL;
    default:
      return IDOK;
  }
}

// The phase window as the kind the player expects; null once it has gone (in a live game the other
// copy's message can close it between two of the player's steps).
template <class W>
W* Window() {
  return dynamic_cast<W*>(PhaseWin);
}

class ScriptedPlayer {
 public:
  // Follows the sequencer's steps from now on, as they run.
  explicit ScriptedPlayer(platform::Driver& d, unsigned seed = 1) : d_(d), rng_(seed) {
    Call([this] {
      current_ = this;
      SetStepObserver(&ScriptedPlayer::Observe);
    });
  }
  ~ScriptedPlayer() {
    const auto off = [] {
      SetStepObserver(nullptr);
      current_ = nullptr;
    };
    if (d_.Finished()) off();
    else Call(off);
  }
  ScriptedPlayer(const ScriptedPlayer&) = delete;
  ScriptedPlayer& operator=(const ScriptedPlayer&) = delete;

  // Called with a phase's name when its window is open and again when its first choice is made.
  std::function<void(const std::string&)> Shot;
  // Called on the window thread as each step begins, before its work.
  std::function<void(std::int16_t)> OnStep;
  // Where the save dialog's file goes; empty cancels the dialog.
  std::string SaveAs;
  // What was seen: one line per phase window ("Movement German"), per step change ("step 16 German").
  std::vector<std::string> Log;
  struct Seen {
    int Turn, Step, Phasing, Local;
  };
  std::vector<Seen> Steps;
  int Deployed = 0, Bought = 0, Entered = 0, Activated = 0, Moves = 0, RailMoves = 0, TakeBacks = 0, Battles = 0,
      Strikes = 0, Saves = 0, Attacks = 0, Blitzes = 0, SeaMoves = 0, Mobilized = 0, SupremeActivations = 0,
      RailMobilized = 0, SeaMobilized = 0;

  void AnswerBoxes() {
    Call([] { platform::SetMessageBoxHandler(AnswerYes); });
  }

  // One thing done: a dialog answered or a phase window played to its end. False when nothing is open.
  bool Step() {
    if (const HWND save = platform::FindBox(d_, "Enter Save Game Filename")) {
      if (SaveAs.empty()) return platform::PressButton(d_, save, "Cancel") && Idle();
      ++Saves;
      return platform::SetEditText(d_, d_.FindChild(save, 1152), SaveAs) && platform::PressButton(d_, save, "OK") &&
             Idle();
    }
    // The deployment order, the turn's weather and a resumed game are told in boxes that wait for their OK.
    if (const HWND box = platform::FindBox(d_)) {
      const std::string text = platform::BoxText(d_, box);
      if (text.rfind("As the ", 0) == 0 || text.find("Weather is") != std::string::npos ||
          text.rfind("You are resuming", 0) == 0)
        return platform::PressButton(d_, box, "OK") && Idle();
    }
    const std::string kind = Kind();
    if (kind.empty() || !Mine()) return false;
    // The other side's battle in a live game: this copy only takes its own losses.
    if (kind == "Combat" && !Get([] {
          auto* w = dynamic_cast<TCombatPhase*>(PhaseWin);
          return !w || w->IsPhasingCopy();
        })) {
      TakeOwnLosses();
      return true;
    }
    const HWND w = Get([] { return PhaseWin->HWindow; });
    const std::string name = kind + (Get([] { return int{PhasingSide}; }) == SideSoviet ? " Soviet" : " German");
    Log.push_back(name);
    if (Shot) Shot(kind);
    if (kind == "Deployment") Deploy();
    else if (kind == "Production") Produce();
    else if (kind == "Activation") Activate();
    else if (kind == "Movement") Move();
    else if (kind == "Combat") Fight();
    else if (kind == "Mobilization") Mobilize();
    // Whatever is left: the phase ends as the player ends it, segment by segment.
    for (int k = 0; k < 8 && d_.Exists(w) && Kind() == kind && Get([] { return PhaseWin->HWindow; }) == w; ++k) {
      if (kind == "Combat") CombatSettle();
      if (!d_.Exists(w)) break;
      Call([w] { ::PostMessage(w, WM_ENDPHASE, 0, 0); });
      Idle();
      if (kind == "Production") ProduceSegment();
    }
    return true;
  }

  // What the player reads and does on the window thread. Once the program has ended (a quit in the
  // middle of an act: the opponent gone, "Quit the game?" answered yes) neither runs: the windows it
  // names are gone.
  template <class F>
  auto Get(F f) -> decltype(f()) {
    if (d_.Finished()) return decltype(f()){};
    return d_.Get(f);
  }
  void Call(const std::function<void()>& f) {
    if (!d_.Finished()) d_.Call(f);
  }

  // The phase window open now, by what it does; "" for none.
  std::string Kind() {
    return Get([] {
      if (!PhaseWin || !PhaseWin->HWindow) return std::string();
      if (dynamic_cast<TInitDeplPhase*>(PhaseWin)) return std::string("Deployment");
      if (dynamic_cast<TProdPhase*>(PhaseWin)) return std::string("Production");
      if (dynamic_cast<THQActPhase*>(PhaseWin)) return std::string("Activation");
      if (dynamic_cast<TMVPhase*>(PhaseWin)) return std::string("Movement");
      if (dynamic_cast<THQMobPhase*>(PhaseWin)) return std::string("Mobilization");
      if (dynamic_cast<TCombatPhase*>(PhaseWin)) return std::string("Combat");
      return std::string("Other");
    });
  }

  // Whether the phase window open now waits on this copy's player: always in Solitaire; in a game of
  // two copies the side's own phases (not a replay of the other's), and its losses in the other's battles.
  bool Mine() {
    return Get([] {
      if (!PhaseWin || !PhaseWin->HWindow) return false;
      if (PlayMode == ModeSolitaire) return true;
      if (auto* w = dynamic_cast<TInitDeplPhase*>(PhaseWin)) return !w->Replaying && !w->LocalDone;
      if (auto* w = dynamic_cast<TProdPhase*>(PhaseWin)) return w->Mode != 2 && !w->LocalDone;
      if (auto* w = dynamic_cast<TCombatPhase*>(PhaseWin)) {
        if (w->Mode == CombatModeReplay) return false;
        if (w->Mode == CombatModeResolve || w->IsPhasingCopy()) return true;
        if (w->HandlerDepth() != 0) return false;
        return (w->CombatState == CombatStateApplyHits && w->LossSide == LocalSide) ||
               w->CombatState == CombatStatePickDefFire;
      }
      if (dynamic_cast<THQActPhase*>(PhaseWin) || dynamic_cast<TMVPhase*>(PhaseWin) || dynamic_cast<THQMobPhase*>(PhaseWin))
        return PhasingSide == LocalSide;
      return false;  // the scenario's exchange, the weather, the supply and the save run by themselves
    });
  }

  // Until every animation and timed box is over and nothing is queued.
  bool Idle() {
    // The combat window holds SuspendFlag while it waits for the player's pick: only its queue counts.
    if (!Get([] { return dynamic_cast<TCombatPhase*>(PhaseWin) != nullptr; }))
      d_.RunUntil([] { return SuspendFlag == 0; }, 60000);
    d_.RunUntilIdle(60000);
    // While a message of this copy waits for its answer, the wait holds the main window disabled, so a
    // player's next act comes after it; the commands this player posts would get in between.
    d_.RunUntil([] { return gMessageLayer.AckWaitDepth == 0; }, 60000);
    return true;
  }

 private:
  static void Observe(std::int16_t step) {
    if (!current_) return;
    current_->Steps.push_back({TurnNumber, step, PhasingSide, LocalSide});
    if (current_->OnStep) current_->OnStep(step);
  }
  inline static ScriptedPlayer* current_ = nullptr;

  // --- Clicks, as the player makes them ---
  static POINT FreePointOf(const THexPos& hex) {
    MapCenterOn(hex);
    const POINT o = MapHexToClient(hex);
    static const POINT tries[] = {{31, 23}, {8, 23}, {54, 23}, {31, 4}, {31, 44}, {20, 4}, {42, 44}, {20, 44}, {42, 4}};
    for (const POINT& t : tries) {
      const int x = o.x + t.x, y = o.y + t.y;
      THexPos at;
      if (MapClientToHex(x, y, &at) && at == hex && !UnitAtPixel(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)))
        return {x, y};
    }
    return {o.x + 31, o.y + 23};
  }
  void ClickMapAt(POINT (*where)(const void*), const void* arg) {
    d_.Advance(1000);  // two clicks with no time between are a double click, which the map ignores
    const POINT p = Get([&] { return where(arg); });
    d_.ClickWindow(Get([] { return MapWn->HWindow; }), p);
    Idle();
  }
  void ClickHex(const THexPos& hex) {
    ClickMapAt([](const void* a) { return FreePointOf(*static_cast<const THexPos*>(a)); }, &hex);
  }
  void ClickUnit(const TUnitRec* u) {
    ClickMapAt(
        [](const void* a) {
          const auto* unit = static_cast<const TUnitRec*>(a);
          MapCenterOn(unit->Hex);
          const POINT o = MapHexToClient(unit->Hex);
          return POINT{o.x + unit->TacOfs.x + 7, o.y + unit->TacOfs.y + 9};
        },
        u);
  }
  // The unit panel's click (a unit off the map, or one of a stack).
  void ClickPanelUnit(TUnitRec* u) {
    Call([u] {
      if (PhaseWin && PhaseWin->HWindow) ::PostMessage(PhaseWin->HWindow, WM_UNITCLICK, 0, reinterpret_cast<LPARAM>(u));
    });
    Idle();
  }
  bool Press(int id) {
    const HWND b = Get([id] {
      TWindow* c = PhaseWin ? PhaseWin->ChildWithId(id) : nullptr;
      return c ? c->HWindow : HWND{0};
    });
    if (!b) return false;
    d_.ClickWindow(b);
    Idle();
    return true;
  }
  std::string Title1() {
    return Get([] { return std::string(TitleMsg1); });
  }

  // --- Deployment: every unit, where the side's rules still need it ---
  void Deploy() {
    for (int guard = 0; guard < 300; ++guard) {
      struct Next {
        int Category = 0, Cur = 0;
        TUnitRec* Unit = nullptr;
        bool All = false, Open = false;
      };
      const Next n = Get([] {
        Next x;
        auto* w = dynamic_cast<TInitDeplPhase*>(PhaseWin);
        if (!w) return x;
        x.Open = true;
        x.All = w->AllPlaced;
        x.Cur = w->CurCategory;
        for (int c = 1; c <= 4 && !x.Category; ++c)
          if (w->AvailUnit[c]) {
            x.Category = c;
            x.Unit = &Units[LocalSide][w->AvailUnit[c]];
          }
        return x;
      });
      if (!n.Open || n.All || !n.Unit) return;
      if (n.Cur != n.Category) ClickPanelUnit(n.Unit);
      TUnitRec* sel = Get([] {
        auto* w = dynamic_cast<TInitDeplPhase*>(PhaseWin);
        return w ? w->SelUnit : nullptr;
      });
      if (!sel) return;
      const THexPos to = Get([sel] { return ChooseDeployHex(sel); });
      if (!to.Col) return;
      ClickHex(to);
      if (Get([sel, to] { return sel->Hex == to; })) ++Deployed;
      if (guard == 8 && Shot) Shot("Deployment-placing");
    }
  }

  // --- Production: every reinforcement entered, a damaged unit brought back to strength ---
  void ProduceSegment() {
    for (int guard = 0; guard < 60; ++guard) {
      if (!Get([] { return dynamic_cast<TProdPhase*>(PhaseWin) != nullptr && PhaseWin->HWindow; })) return;
      if (Get([] { return Window<TProdPhase>() ? Window<TProdPhase>()->State : -1; }) != 5) return;
      Press(IDC_PHASE6);  // Enter
      const THexPos hex = Get([] {
        auto* w = dynamic_cast<TProdPhase*>(PhaseWin);
        if (!w || !w->CurUnit) return THexPos{};
        for (std::int16_t c = 1; c <= MapCols; ++c)
          for (std::int16_t r = 1; r <= MapRows; ++r)
            if (!EntryHexCheck(w->EntryCap, w->CurUnit, {c, r})) return THexPos{c, r};
        return THexPos{};
      });
      if (!hex.Col) return;
      ClickHex(hex);
      ++Entered;
    }
  }
  void Produce() {
    ProduceSegment();
    if (Title1() != "Select unit to augment") return;
    TUnitRec* u = Get([]() -> TUnitRec* {
      const int side = LocalSide;
      for (int i = 1; i <= SideInfo[side].UnitCount && i < UnitsPerSide; ++i) {
        TUnitRec& x = Units[side][i];
        if (x.Status == StatusOnMap && x.Type != UnitHQ && x.Steps < x.MaxSteps && !x.Engaged &&
            IsUnitSupplied(&x) && GetUnitProdVal(&x, 2) <= SideInfo[side].ProdPoints)
          return &x;
      }
      return nullptr;
    });
    if (!u) return;
    const int before = Get([u] { return int{u->Steps}; });
    ClickUnit(u);
    if (Get([u] { return int{u->Steps}; }) > before) ++Bought;
  }

  // --- HQ activation: the first HQs that may be activated, kept in their hexes ---
  void Activate() {
    for (int n = 0; n < 2; ++n) {
      TUnitRec* hq = Get([n] { return ChooseHQToActivate(n == 1); });
      if (!hq) break;
      ClickUnit(hq);
      // The second HQ blitzes where the rules offer it, so the blitz phases have a window to play.
      const bool blitz = n == 1 && Press(IDC_PHASE4);
      if (!blitz && !Press(IDC_PHASE3)) break;  // Activate
      if (blitz) ++Blitzes;
      if (Title1() == "Deploy or remain in hex?") Press(IDC_PHASE6);  // Remain
      if (Get([hq] { return hq->HQActive != 0; })) ++Activated;
      if (n == 0 && Shot) Shot("Activation-done");
    }
    // No unit in command reaches an enemy hex: the supreme HQ's commands let units out of command attack.
    TUnitRec* supreme = Get([] { return ChooseMove(false, true, 0).Unit ? nullptr : SupremeHQToActivate(); });
    if (!supreme) return;
    ClickUnit(supreme);
    if (!Press(IDC_PHASE3)) return;
    if (Title1() == "Deploy or remain in hex?") Press(IDC_PHASE6);
    if (Get([supreme] { return supreme->HQActive != 0; })) {
      ++Activated;
      ++SupremeActivations;
      attackFirst_ = true;
    }
  }
  static TUnitRec* SupremeHQToActivate() {
    const int side = PhasingSide;
    if (SideInfo[side].SupremeCmds > 0) return nullptr;
    for (int i = SideInfo[side].FirstHQ; i <= SideInfo[side].LastHQ && i < UnitsPerSide; ++i) {
      TUnitRec& u = Units[side][i];
      if (i >= 1 && u.Status == StatusOnMap && u.Type == UnitHQ && (u.Flags & UnitFlagSupreme) && !u.HQActive &&
          !ActivationHQCheck(&u, side))
        return &u;
    }
    return nullptr;
  }

  // The HQs nearest the enemy, so that their units have battles to seek: for the first (which mobilizes
  // later) the one nearest an enemy fortress when one is near; for the blitzing one the nearest that
  // does not reach that fortress, so that an attack there can lose its support.
  static TUnitRec* ChooseHQToActivate(bool blitzPick) {
    const int side = PhasingSide;
    std::vector<THexPos> enemy, forts;
    for (std::int16_t c = 1; c <= MapCols; ++c)
      for (std::int16_t r = 1; r <= MapRows; ++r)
        if (HexStacks[c][r].Count[!side] > 0 && IsOnMap({c, r})) {
          enemy.push_back({c, r});
          if (EnemyFortress({c, r}, side)) forts.push_back({c, r});
        }
    const auto nearest = [](const THexPos& from, const std::vector<THexPos>& to) {
      int best = 1000;
      for (const THexPos& h : to) best = std::min(best, int{HexDistance(from, h)});
      return best;
    };
    TUnitRec* best = nullptr;
    int bestScore = 1 << 20;
    for (int i = SideInfo[side].FirstHQ; i <= SideInfo[side].LastHQ && i < UnitsPerSide; ++i) {
      TUnitRec& u = Units[side][i];
      if (i < 1 || u.Status != StatusOnMap || u.Type != UnitHQ || u.HQActive || ActivationHQCheck(&u, side)) continue;
      const int fort = nearest(u.Hex, forts);
      int score = nearest(u.Hex, enemy);
      if (!blitzPick && fort <= u.HQValue + 3) score = fort - 100;
      if (blitzPick && fort <= u.HQValue + 1) score += 100;
      if (score < bestScore) {
        best = &u;
        bestScore = score;
      }
    }
    return best;
  }

  // --- Movement: a land move taken back, land moves, a rail move ---
  struct Choice {
    TUnitRec* Unit = nullptr;
    THexPos To;
  };
  static Choice ChooseMove(bool rail, bool attack, std::uint32_t pick) {
    const int side = PhasingSide;
    std::vector<Choice> all;
    for (int i = 1; i <= SideInfo[side].UnitCount && i < UnitsPerSide; ++i) {
      TUnitRec& u = Units[side][i];
      TUnitChoice c;
      if (u.Status != StatusOnMap || u.Type == UnitHQ || u.Engaged || !IsOnMap(u.Hex) || SelectUnitCheck(&u, side, &c))
        continue;
      // An attack may come from a few hexes back: the path search says whether the unit gets there.
      const int reach = rail ? 6 : attack ? 3 : 2;
      for (std::int16_t col = 1; col <= MapCols; ++col)
        for (std::int16_t row = 1; row <= MapRows; ++row) {
          const THexPos to{col, row};
          const int dist = HexDistance(u.Hex, to);
          if (dist < (rail ? 3 : 1) || dist > reach) continue;
          // An attack goes into a hex the enemy holds; other moves stay among the side's own hexes.
          if (attack ? !HexStacks[col][row].Count[!side] : HexStacks[col][row].Count[!side] || HexArray[col][row].Control != side)
            continue;
          TMoveChoice m;
          m.Unit = &u;
          m.Target = to;
          m.RailMode = rail;
          m.StartZone = c.StartZone;
          m.UsingSupreme = c.UsingSupreme;
          if (!MoveUnitToCheck(&m)) {
            all.push_back({&u, to});
            break;
          }
        }
      if (all.size() >= 12) break;
    }
    // A fortress the enemy holds is attacked whenever one is in reach: its battle is a kind of its own.
    if (attack)
      for (const Choice& c : all)
        if (EnemyFortress(c.To, side)) return c;
    if (all.empty()) return {};
    return all[pick % all.size()];
  }
  static bool EnemyFortress(const THexPos& hex, int side) {
    const THexRec& h = HexArray[hex.Col][hex.Row];
    return h.City >= 1 && h.City <= CityCount && (CityTable[h.City].Flags & CityFortress) && h.Control == !side &&
           HexStacks[hex.Col][hex.Row].Count[!side] > 0;
  }
  // An attack on a fortress looked for over the whole side, before the seeded picks thin it out.
  static Choice ChooseFortressAttack() {
    const int side = PhasingSide;
    for (int i = 1; i <= SideInfo[side].UnitCount && i < UnitsPerSide; ++i) {
      TUnitRec& u = Units[side][i];
      TUnitChoice c;
      if (u.Status != StatusOnMap || u.Type == UnitHQ || u.Engaged || !IsOnMap(u.Hex) || SelectUnitCheck(&u, side, &c))
        continue;
      for (std::int16_t dir = 1; dir <= 6; ++dir) {
        const THexPos to = GetAdjacentHex(u.Hex, dir);
        if (!IsOnMap(to) || !EnemyFortress(to, side)) continue;
        TMoveChoice m;
        m.Unit = &u;
        m.Target = to;
        m.StartZone = c.StartZone;
        m.UsingSupreme = c.UsingSupreme;
        if (!MoveUnitToCheck(&m)) return {&u, to};
      }
    }
    return {};
  }
  // A move by sea: a unit in a port of its side to another of its side's ports, where the zones allow.
  static Choice ChooseSeaMove() {
    const int side = PhasingSide;
    if (SideInfo[side].SupremeCmds < 1) return {};
    for (int i = 1; i <= SideInfo[side].UnitCount && i < UnitsPerSide; ++i) {
      TUnitRec& u = Units[side][i];
      TUnitChoice c;
      std::int16_t fromZone = 0, fromPort = 0;
      if (u.Status != StatusOnMap || u.Type == UnitHQ || u.Engaged || !IsOnMap(u.Hex) || SelectUnitCheck(&u, side, &c) ||
          !CanSeaMove(&u, &fromZone, &fromPort))
        continue;
      for (int city = 1; city <= CityCount; ++city) {
        const THexPos to = CityTable[city].Hex;
        if (!CityTable[city].SeaZone || to == u.Hex || !IsOnMap(to) || HexStacks[to.Col][to.Row].Count[!side]) continue;
        TMoveChoice m;
        m.Unit = &u;
        m.Target = to;
        m.SeaMode = true;
        m.FromZone = fromZone;
        m.FromPort = fromPort;
        m.StartZone = c.StartZone;
        m.UsingSupreme = c.UsingSupreme;
        if (!MoveUnitToCheck(&m)) return {&u, to};
      }
    }
    return {};
  }
  // The unit clicked, the move's mode pressed (when it has one: 0 for a land move) and the hex clicked;
  // false, the selection cancelled and the refusal logged, when the unit did not get there.
  bool PlayMove(const Choice& c, int modeButton, const char* what) {
    ClickUnit(c.Unit);
    if (modeButton && !Press(modeButton)) {  // the mode not offered after all
      Press(IDC_PHASECANCEL);
      return false;
    }
    ClickHex(c.To);
    if (Get([&] { return c.Unit->Hex == c.To; })) return true;
    if (Get([] { return PhaseWin && PhaseWin->ChildWithId(IDC_PHASECANCEL) != nullptr; })) Press(IDC_PHASECANCEL);
    Log.push_back(std::string(what) + " refused: " + Get([] { return std::string(ErrWn ? ErrText : ""); }));
    return false;
  }
  bool MoveBySea() {
    const Choice c = Get([] { return ChooseSeaMove(); });
    if (!c.Unit || !PlayMove(c, IDC_PHASE4, "sea move")) return false;
    ++SeaMoves;
    if (Shot && SeaMoves == 1) Shot("Movement-sea");
    return true;
  }
  bool MoveOne(bool rail, bool attack = false, bool fortressOnly = false) {
    const std::uint32_t pick = rng_();
    Choice c = attack ? Get([] { return ChooseFortressAttack(); }) : Choice{};
    if (!c.Unit && fortressOnly) return false;
    if (!c.Unit) c = Get([rail, attack, pick] { return ChooseMove(rail, attack, pick); });
    if (!c.Unit) return false;
    const THexPos from = Get([&] { return c.Unit->Hex; });
    if (!PlayMove(c, rail ? IDC_PHASE3 : 0, "move")) return false;
    (rail ? RailMoves : Moves)++;
    if (attack) ++Attacks;
    if (Shot && Moves + RailMoves == 1) Shot("Movement-moved");
    moved_ = from;
    return true;
  }
  void Move() {
    // A fortress in reach is attacked first, while the side still has the supreme commands it may need;
    // so are the attacks that only the supreme HQ's commands make possible.
    for (int k = 0; k < 2; ++k)
      if (!MoveOne(false, true, true)) break;
    if (attackFirst_)
      for (int k = 0; k < 2; ++k) MoveOne(false, true);
    attackFirst_ = false;
    if (MoveOne(false)) {
      TUnitRec* u = Get([]() -> TUnitRec* {
        auto* w = Window<TMVPhase>();
        return w && w->CanUndo() ? &Units[w->UndoRec.Side][w->UndoRec.Unit] : nullptr;
      });
      if (u) {
        Call([] { MainWn->PostMessage(WM_COMMAND, CM_TAKEBACK, 0); });
        Idle();
        if (Get([&] { return u->Hex == moved_; })) ++TakeBacks;
      }
    }
    for (int k = 0; k < 3; ++k) MoveOne(false);
    MoveOne(true);
    MoveBySea();
    for (int k = 0; k < 2; ++k) MoveOne(false, true);
  }

  // --- Mobilization: each HQ that may mobilize moves a hex or two, and so leaves its command ---
  struct MobChoice {
    TUnitRec* HQ = nullptr;
    THexPos To;
    bool Rail = false, Sea = false;
  };
  // An HQ whose command covers an attack on a fortress goes first: once it has moved, that attack is
  // fought without support. Its destination is the first the mobilization checks accept, nearest first.
  static MobChoice ChooseMobilization() {
    const int side = PhasingSide;
    std::vector<TUnitRec*> hqs;
    for (int i = SideInfo[side].FirstHQ; i <= SideInfo[side].LastHQ && i < UnitsPerSide; ++i) {
      TUnitRec& hq = Units[side][i];
      if (i >= 1 && hq.Status == StatusOnMap && !SelectHQCheck(&hq, side)) hqs.push_back(&hq);
    }
    const auto coversFortress = [side](const TUnitRec* hq) {
      for (std::int16_t c = 1; c <= MapCols; ++c)
        for (std::int16_t r = 1; r <= MapRows; ++r)
          if (HexArray[c][r].Battle && EnemyFortress({c, r}, side) && HexDistance(hq->Hex, {c, r}) <= hq->HQValue + 1)
            return true;
      return false;
    };
    std::stable_partition(hqs.begin(), hqs.end(), coversFortress);
    for (TUnitRec* hq : hqs) {
      // A supreme HQ goes where its land move falls short: by sea to a port when one is in reach, else
      // by rail, the farthest first.
      if (hq->Flags & UnitFlagSupreme) {
        for (int city = 1; city <= CityCount; ++city) {
          const THexPos to = CityTable[city].Hex;
          if (!CityTable[city].SeaZone || !IsOnMap(to) || to == hq->Hex) continue;
          TMobChoice m;
          m.HQ = hq;
          m.Target = to;
          if (!MobilizeHQToCheck(&m) && m.Sea) return {hq, to, false, true};
        }
        for (int dist = 10; dist >= 3; --dist)
          if (const THexPos to = AcceptedAt(hq, dist, true); to.Col) return {hq, to, true, false};
      }
      for (int dist = 1; dist <= 2; ++dist)
        if (const THexPos to = AcceptedAt(hq, dist, false); to.Col) return {hq, to};
    }
    return {};
  }
  // The first hex of the side's at that distance from the HQ that the mobilization checks accept (by
  // rail only, when asked); column 0 for none.
  static THexPos AcceptedAt(TUnitRec* hq, int dist, bool byRail) {
    for (std::int16_t c = 1; c <= MapCols; ++c)
      for (std::int16_t r = 1; r <= MapRows; ++r) {
        const THexPos to{c, r};
        if (HexDistance(hq->Hex, to) != dist || HexArray[c][r].Control != static_cast<int>(hq->Side)) continue;
        TMobChoice m;
        m.HQ = hq;
        m.Target = to;
        if (!MobilizeHQToCheck(&m) && (!byRail || m.Rail)) return to;
      }
    return {};
  }
  void Mobilize() {
    for (int guard = 0; guard < 8; ++guard) {
      const MobChoice c = Get([] { return ChooseMobilization(); });
      if (!c.HQ) return;
      ClickUnit(c.HQ);
      if (Get([] { return Window<THQMobPhase>() ? Window<THQMobPhase>()->State : -1; }) != 2) {
        Log.push_back("mobilization: HQ not taken: " + Get([] { return std::string(ErrWn ? ErrText : ""); }));
        return;
      }
      const int portUses = Get([&] { return c.Sea ? PortUses[HexArray[c.To.Col][c.To.Row].City] : 0; });
      ClickHex(c.To);
      // Mobilizing an HQ of no steps eliminates it where it arrives.
      if (Get([&] { return c.HQ->Status != StatusOnMap; })) {
        Log.push_back("mobilized HQ " + std::to_string(c.HQ->Uid) + " eliminated, it had no step to lose");
        ++Mobilized;
        continue;
      }
      if (!Get([&] { return c.HQ->Hex == c.To && c.HQ->MobState == 1; })) {
        Log.push_back("mobilization refused: " + Get([&] {
          return std::string(ErrWn ? ErrText : "") + " hq " + std::to_string(c.HQ->Uid) + " at " +
                 std::to_string(c.HQ->Hex.Col) + "," + std::to_string(c.HQ->Hex.Row) + " to " + std::to_string(c.To.Col) +
                 "," + std::to_string(c.To.Row) + " status " + std::to_string(c.HQ->Status) + " steps " +
                 std::to_string(c.HQ->Steps) + " mob " + std::to_string(c.HQ->MobState) + " state " +
                 std::to_string(Window<THQMobPhase>() ? Window<THQMobPhase>()->State : -1);
        }));
        Press(IDC_PHASECANCEL);
        return;
      }
      ++Mobilized;
      // The window's record of the move says how it went; a sea move also used the arrival port.
      const auto how = Get([] {
        const TMoveUndoRec& u = static_cast<THQMobPhase*>(PhaseWin)->UndoRec;
        return std::pair<bool, bool>{u.Rail != 0, u.Sea != 0};
      });
      if (how.first && c.Rail) ++RailMobilized;
      if (how.second && c.Sea &&
          Get([&] { return PortUses[HexArray[c.To.Col][c.To.Row].City]; }) == portUses + 1)
        ++SeaMobilized;
      if (Shot && Mobilized == 1) Shot("Mobilization-moved");
    }
  }

  // --- Combat: strikes where an HQ can give one, every battle fought ---
  TCombatPhase* Combat() { return Get([] { return dynamic_cast<TCombatPhase*>(PhaseWin); }); }
  std::uint16_t State() {
    return Get([] {
      auto* w = dynamic_cast<TCombatPhase*>(PhaseWin);
      return w && w->HWindow ? w->CombatState : std::uint16_t{0};
    });
  }
  void CombatSettle() {
    d_.RunUntil([] { return !PhaseWin || (PhaseWin->HandlerDepth() == 0 && MainWn->IsWindowEnabled()); }, 60000);
    Idle();
  }
  // The defender's part of the other side's battle: its units' fire, its losses.
  void TakeOwnLosses() {
    for (int guard = 0; guard < 40 && Combat() && (State() == CombatStateApplyHits || State() == CombatStatePickDefFire);
         ++guard) {
      TUnitRec* u = Get([]() -> TUnitRec* {
        auto* w = Window<TCombatPhase>();
        if (!w) return nullptr;
        if (w->CombatState == CombatStatePickDefFire)
          return gCombat.CurBattle ? BattleListUnit(gCombat.CurBattle->DefSide, w->DefFireIndex) : nullptr;
        return w->LossSide == LocalSide ? UnitToTakeLoss(LocalSide) : nullptr;
      });
      if (!u) return;
      ClickPanelUnit(u);
      CombatSettle();
    }
  }
  void Fight() {
    for (auto& side : triedHQ_)
      for (bool& t : side) t = false;
    CombatSettle();
    bool shot = false;
    int stuck = 0;
    for (int guard = 0; guard < 400 && Combat(); ++guard) {
      const std::uint16_t s = State();
      if (s == CombatStatePickStrikeHex) {
        // Left here by an earlier call (its Cancel not taken): back to the HQ choice.
        if (!Press(IDC_PHASECANCEL)) return;
        CombatSettle();
        continue;
      }
      if (s == CombatStatePickStrikeHQ) {
        // Each active HQ of the phasing side once: its strike on the first battle it may support.
        TUnitRec* hq = Get([this]() -> TUnitRec* {
          const int side = PhasingSide;
          for (int i = SideInfo[side].FirstHQ; i <= SideInfo[side].LastHQ && i < UnitsPerSide; ++i) {
            TUnitRec& u = Units[side][i];
            if (u.Status == StatusOnMap && u.HQActive && !triedHQ_[side][i]) return &u;
          }
          return nullptr;
        });
        if (!hq) {
          Press(IDC_PHASE4);  // End Air
          CombatSettle();
          if (State() == CombatStatePickStrikeHQ) return;
          continue;
        }
        Call([this, hq] { triedHQ_[hq->Side][hq->Uid] = true; });
        ClickPanelUnit(hq);
        CombatSettle();
        if (State() != CombatStatePickStrikeHex) continue;
        const int before = Get([] { return int{gCombat.NumBattles}; });
        for (int b = 1; b <= before && State() == CombatStatePickStrikeHex; ++b) {
          ClickHex(Get([b] { return gCombat.BattleTbl[b].Hex; }));
          CombatSettle();
          if (State() != CombatStatePickStrikeHex) ++Strikes;
        }
        if (State() == CombatStatePickStrikeHex) Press(IDC_PHASECANCEL);
        if (Shot && Strikes == 1 && !shot) {
          Shot("Combat-strike");
          shot = true;
        }
        continue;
      }
      if (s == CombatStatePickBattle) {
        const std::int16_t index = Get([] {
          for (std::int16_t b = 1; b <= gCombat.NumBattles; ++b)
            if (!gCombat.BattleTbl[b].Done) return b;
          return std::int16_t{0};
        });
        if (!index) return;
        const THexPos hex = Get([index] { return gCombat.BattleTbl[index].Hex; });
        const BattleRec picked = Get([index] { return gCombat.BattleTbl[index]; });
        // One that cannot be fought unsupported is refused in a box and fought by no one.
        const bool refused = Get([index] {
          const BattleRec& b = gCombat.BattleTbl[index];
          TUnitRec* def = BattleListUnit(b.DefSide, 0);
          return !b.Required && !b.Supported && def && GetDefenseValue(def) >= 3;
        });
        ClickHex(hex);
        CombatSettle();
        if (Get([index] { return gCombat.BattleTbl[index].Done == 0 && gCombat.BattleHex != gCombat.BattleTbl[index].Hex; }))
          return;
        ++Battles;
        if (!refused) RecordKinds(picked, index);
        continue;
      }
      if (s == CombatStateConfirmAttack) {
        Press(IDC_PHASE6);  // Attack
        CombatSettle();
        continue;
      }
      // A click that changes nothing twice over ends the battle's play here, so a refusal never loops.
      const auto where = [this] {
        return Get([] {
          auto* w = Window<TCombatPhase>();
          if (!w) return std::string("closed");
          return std::to_string(w->CombatState) + " " + std::to_string(w->AttFireIndex) + " " +
                 std::to_string(w->LossSide) + " " + std::to_string(gCombat.DiceIndex) + " " + std::string(TitleMsg1);
        });
      };
      const std::string before = where();
      if (s == CombatStateAttFire)
        ClickPanelUnit(Get([] {
          const int side = gCombat.CurBattle ? gCombat.CurBattle->AttSide : PhasingSide;
          return Window<TCombatPhase>() ? BattleListUnit(side, Window<TCombatPhase>()->AttFireIndex) : nullptr;
        }));
      else if (s == CombatStateApplyHits)
        ClickPanelUnit(Get([]() -> TUnitRec* {
          return Window<TCombatPhase>() ? UnitToTakeLoss(Window<TCombatPhase>()->LossSide) : nullptr;
        }));
      else if (s == CombatStatePickRepulse)
        ClickPanelUnit(Get([] { return GWeakU(); }));
      else
        return;
      if (Shot && !shot) {
        Shot("Combat-battle");
        shot = true;
      }
      CombatSettle();
      if (Combat() && where() == before && ++stuck > 2) {
        Log.push_back("combat click changed nothing: " + before);
        return;
      }
    }
  }

  // The kinds of a battle as it is picked; forced unsupported is known once the attack has begun, and the
  // window shows the battle while it waits for the player's first pick.
  void RecordKinds(const BattleRec& b, std::int16_t index) {
    std::vector<std::string> kinds{b.Required ? "required" : "optional"};
    if (!b.Supported) kinds.push_back("unsupported");
    if (Get([index] { return gCombat.BattleTbl[index].ForcedUnsupported != 0; }))
      kinds.push_back("forced unsupported");
    if (b.StrikeHQ) kinds.push_back("strike");
    if (Get([&] {
          const THexRec& h = HexArray[b.Hex.Col][b.Hex.Row];
          return h.City >= 1 && h.City <= CityCount && (CityTable[h.City].Flags & CityFortress) != 0;
        }))
      kinds.push_back("fortress");
    for (const std::string& k : kinds) {
      if (!BattleKinds[k]++ && Shot && (k == "fortress" || k == "forced unsupported") && Combat())
        Shot(k == "fortress" ? "Combat-fortress" : "Combat-forced-unsupported");
    }
  }

 public:
  // Battles fought, by kind: "required", "optional", "unsupported", "forced unsupported", "strike",
  // "fortress" (one battle may be of several).
  std::map<std::string, int> BattleKinds;

 private:
  platform::Driver& d_;
  std::mt19937 rng_;
  THexPos moved_;
  bool attackFirst_ = false;  // this player-turn's attacks need the supreme HQ's commands
  bool triedHQ_[2][UnitsPerSide] = {};
};

}  // namespace mgtest
