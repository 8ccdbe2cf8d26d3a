// The combat window's battles and modes: the battle table, the choice of battles, the messages of the
// other copy and the end of the phase.

#include "phases/CombatPhase.h"

#include <cstdio>

#include "comms/Comms.h"
#include "comms/MessageLayer.h"
#include "comms/MoveFiles.h"
#include "display/AppMessages.h"
#include "display/DispArea.h"
#include "display/Layout.h"
#include "display/MainWindow.h"
#include "display/Preferences.h"
#include "display/PromptArea.h"
#include "display/TitleBar.h"
#include "model/FireValues.h"
#include "model/GameHost.h"
#include "model/HQCommand.h"
#include "model/HexEntry.h"
#include "model/HexGeometry.h"
#include "model/ModelState.h"
#include "model/PursuitFire.h"
#include "model/SaveGame.h"
#include "phases/CombatChecks.h"
#include "phases/CombatMessages.h"
#include "phases/CombatRules.h"
#include "phases/MapMarks.h"
#include "platform/sys/Rand.h"
#include "platform/win/Button.h"
#include "platform/win/DialogIds.h"
#include "platform/win/MessageBoxKinds.h"

namespace {

// A side's units listed in a stack: its count, bounded by the list.
int ListedCount(const THexStack& st, int side) {
  // The stored count isn't trusted as an index bound: a negative count reads as an empty stack,
  // and one above StackListMax is cut to it, so loops over Ids stay inside the list.
  const int n = st.Count[side];
  return n < 0 ? 0 : (n > StackListMax ? StackListMax : n);
}

}  // namespace

// Visits just the hexes flagged as battles, so a NewBattle mark on a unit elsewhere is left alone.
// InitCI clears the same marks while it builds the table, and SetupWindow calls this on the copy
// that builds none.
void ClearNewBattleMarks() {
  for (std::int16_t row = 1; row <= MapRows; ++row)
    for (std::int16_t col = 1; col <= MapCols; ++col) {
      if (!HexArray[col][row].Battle) continue;
      const THexStack& st = HexStacks[col][row];
      const int n = ListedCount(st, PhasingSide);
      for (int i = 0; i < n; ++i) Units[PhasingSide][st.Ids[PhasingSide][i]].NewBattle = 0;
    }
}

// Builds BattleTbl by scanning the map row by row, which fixes the order in which "Next Battle"
// offers the battles. It uses up the NewBattle marks as it reads them, so a second run over the
// same stacks would no longer find the battles those marks made required.
int InitCI() {
  NumBattles = 0;
  // In these conditions repulse starts out forbidden for every battle; the straight-hexside case
  // further down can still allow it.
  const bool noRepulseSeason = (CurDate.Year == 1941 && CurDate.Month == MonthJun) || Weather == WeatherSnow;
  for (std::int16_t row = 1; row <= MapRows; ++row) {
    for (std::int16_t col = 1; col <= MapCols; ++col) {
      const THexRec& h = HexArray[col][row];
      if (!h.Battle) continue;
      if (NumBattles >= MaxBattles) {
        // Every battle holds a unit of each side, so this only follows from damaged stacks.
        FatalError("InitCI", col, row);
        return NumBattles;
      }
      // The count is raised before it is used, so entries run from 1 to NumBattles and index 0 can
      // mean "no battle". The MaxBattles test above has to come first to keep this write inside
      // the table.
      BattleRec& b = BattleTbl[++NumBattles];
      // The table outlives the combat window, so the whole record is reset; otherwise Done and
      // Required from an earlier phase would carry over.
      b = BattleRec{};
      b.Hex = {col, row};
      b.AttSide = static_cast<std::uint16_t>(PhasingSide);
      b.DefSide = static_cast<std::uint16_t>(NonPhasingSide);
      b.RepulseOK = noRepulseSeason ? 0 : 1;
      const THexStack& st = HexStacks[col][row];
      const int n = ListedCount(st, PhasingSide);
      // An empty list starts as false, so a hex with no phasing unit can't gain repulse from the
      // override after the loop.
      bool allStraight = n > 0;
      TUnitRec* last = nullptr;
      for (int i = 0; i < n; ++i) {
        TUnitRec& u = Units[PhasingSide][st.Ids[PhasingSide][i]];
        last = &u;
        if (u.NewBattle) {
          b.Required = 1;
          u.NewBattle = 0;
          // Without a valid entry side there is no hexside to look up, and HexSide must not be
          // indexed with it. Such a unit rules out repulse both ways.
          if (!IsHexDirection(u.EntrySide)) {
            b.RepulseOK = 0;
            allStraight = false;
          } else {
            const std::uint16_t side = h.HexSide[u.EntrySide];
            // One newly arrived unit that crossed an unrestricted hexside is enough to lose the
            // repulse, whatever the others crossed.
            if (!(side & HexsideRestricted)) b.RepulseOK = 0;
            if (!(side & HexsideStraight)) allStraight = false;
          }
        } else {
          // A unit that was in the battle already didn't just cross a hexside, so its presence
          // alone ends both ways of getting a repulse.
          b.RepulseOK = 0;
          allStraight = false;
        }
      }
      // This overrides the season and the restricted-hexside test. Example: in June 1941 two new
      // attackers both enter over straight hexsides; RepulseOK starts at 0, allStraight survives
      // both units, and the battle ends with RepulseOK 1.
      if (allStraight) b.RepulseOK = 1;
      // The last listed unit alone decides support for the whole stack; an empty list counts as
      // unsupported. The flag picks the wording in ConfirmOptionalAttack.
      b.Supported = last != nullptr && IsUnitInHQRange(last, false) ? 1 : 0;
      // A battle that no new unit made required still becomes so at a fortress city under
      // OtherSide's control. The range test on City comes first because it guards the CityTable
      // index.
      if (!b.Required && h.City >= 1 && h.City <= CityCount && (CityTable[h.City].Flags & CityFortress) &&
          h.Control == OtherSide)
        b.Required = 1;
    }
  }
  return NumBattles;
}

// On a miss *index is left untouched, so the caller must look at the result before using it.
bool FindBattleIndex(const THexPos& hex, std::int16_t* index) {
  for (std::int16_t i = 1; i <= NumBattles; ++i)
    if (BattleTbl[i].Hex == hex) {
      *index = i;
      return true;
    }
  return false;
}

// With no battles in the table this is true, which lets a phase without battles close like a
// finished one.
bool AllBattlesDone() {
  for (int i = 1; i <= NumBattles; ++i)
    if (!BattleTbl[i].Done) return false;
  return true;
}

// Also true when no battle is required, so optional battles never hold up the end of the phase.
bool RequiredBattlesDone() {
  for (int i = 1; i <= NumBattles; ++i)
    if (BattleTbl[i].Required && !BattleTbl[i].Done) return false;
  return true;
}

// Searches in a circle, starting just after the cursor and trying the cursor's own entry last.
// While a required battle is open the optional ones are passed over. Returns 0 when nothing can be
// offered.
std::int16_t NextOfferableBattle(std::int16_t cursor) {
  if (NumBattles < 1) return 0;
  const bool requiredOnly = !RequiredBattlesDone();
  std::int16_t c = cursor;
  for (int step = 0; step < NumBattles; ++step) {
    // With three battles and cursor 2 the order is 3, 1, 2. A cursor of 0, or one past the end,
    // starts at 1.
    c = c >= NumBattles || c < 1 ? 1 : static_cast<std::int16_t>(c + 1);
    const BattleRec& b = BattleTbl[c];
    if (!b.Done && (!requiredOnly || b.Required)) return c;
  }
  return 0;
}

// Makes this record the current battle and forgets the repulses and fire of the one before. The
// pointer is kept, not a copy, so the record must outlive the battle: it is an entry of BattleTbl
// or the window's RemoteBattle. Null leaves no battle and a default hex.
void BeginBattle(BattleRec* battle) {
  gCombat.CurBattle = battle;
  gCombat.BattleHex = battle ? battle->Hex : THexPos{};
  for (auto& r : gCombat.Repulsed) r = nullptr;
  gCombat.RepulsedCount = 0;
  for (auto& f : gCombat.Fired) f = 0;
}

// Returns 0 for a bad side or when no battle hex is set, so loops over the battle's units simply
// don't run.
int BattleListCount(int side) {
  const THexPos& h = gCombat.BattleHex;
  if ((side != 0 && side != 1) || !IsOnMap(h)) return 0;
  return ListedCount(HexStacks[h.Col][h.Row], side);
}

// Slots count from 0, but unit id 0 means no unit. Null comes back for a slot past the list or an
// id outside the unit table, so callers have to test the result.
TUnitRec* BattleListUnit(int side, int slot) {
  if (slot < 0 || slot >= BattleListCount(side)) return nullptr;
  const std::uint16_t id = HexStacks[gCombat.BattleHex.Col][gCombat.BattleHex.Row].Ids[side][slot];
  if (id == 0 || id >= UnitsPerSide) return nullptr;
  return &Units[side][id];
}

// Rolls the dice for the whole battle in advance: four, plus one for each step present on either
// side, capped at MaxBattleDice. Units of 3 and 2 steps against one of 4 give 4 + 9 = 13 dice.
// BeginBattle must have set the hex, or only the four are rolled.
void RollBattleDice() {
  int count = 4;
  for (int side = 0; side < 2; ++side)
    for (int i = 0; i < BattleListCount(side); ++i) {
      const TUnitRec* u = BattleListUnit(side, i);
      if (u && u->Steps > 0) count += u->Steps;
    }
  if (count > MaxBattleDice) count = MaxBattleDice;
  for (int i = 0; i < count; ++i) {
    // Clearing the low three bits leaves a random multiple of 8, and the die sits below it.
    // Example: 203 becomes 200, a roll of 5 makes 205, and 205 & 7 gives 5 again. The largest
    // value is 248 + 6 = 254, so it fits a byte.
    const int high = (rand() % 256) & ~7;
    gCombat.Dice[i] = static_cast<std::uint8_t>(high + rand() % 6 + 1);
  }
  gCombat.DiceCount = static_cast<std::uint16_t>(count);
  gCombat.DiceIndex = 0;
}

// The window.

namespace {

// One bit per combat mode, so a set of modes fits one byte: M0 | M3 is 1 + 8 = 9. The mode must be
// 0 to 7; ChkCombatMode tests the range before it shifts.
constexpr std::uint8_t ModeBit(int mode) {
  return static_cast<std::uint8_t>(1u << mode);
}
constexpr std::uint8_t M0 = ModeBit(0), M1 = ModeBit(1), M2 = ModeBit(2), M3 = ModeBit(3);

TButton* MakeButton(TWindow* parent, int id, const char* text, int y) {
  auto* b = new TButton(parent, id, text, PhaseBtnX, y, PhaseBtnWidth, PhaseBtnHeight);
  // Keeps the button from being created along with its parent window; ShowButton creates it when a
  // state needs it.
  b->ClearFlag(wfAutoCreate);
  return b;
}

// What the combat window takes in each state: a table of (state, type, handler, modes).
struct CombatRoute {
  std::uint16_t State;
  std::uint16_t Type;
  // Called with the announced length, but the handlers go by the length in the slot instead.
  void (TCombatPhase::*Handler)(std::uint16_t);
  // The modes, as ModeBit values, in which this row applies. A message that fits the state but not
  // the mode is refused.
  std::uint8_t Modes;
};

// GetECombat looks for a row matching state, type and mode together. The dice message has no row
// because AwaitingDice handles it before the table is searched.
const CombatRoute CombatRoutes[] = {
    {CombatStateGetHits, MsgStepLoss, &TCombatPhase::GetStepLossMsg, M0 | M3},
    {CombatStateDefFire, MsgUnitFire, &TCombatPhase::GetDefFireMsg, M0 | M3},
    {CombatStateWait, MsgCombatDone, &TCombatPhase::GetCombatDoneMsg, M0 | M2 | M3},
    {CombatStateWait, MsgPursuitFire, &TCombatPhase::GetPursuitEchoMsg, M3},
    {CombatStateWait, MsgAirStrikeMark, &TCombatPhase::GetAirMarkMsg, M0 | M2 | M3},
    {CombatStateWait, MsgBattle, &TCombatPhase::GetBattleMsg, M0 | M2 | M3},
    {CombatStateRemoteBattle, MsgAirStrikeResult, &TCombatPhase::GetAirStrikeMsg, M0 | M3},
    {CombatStateWaitRepulse, MsgRepulse, &TCombatPhase::GetRepulseMsg, M0 | M3},
    {CombatStateWaitAttFire, MsgUnitFire, &TCombatPhase::GetAttFireMsg, M0},
    {CombatStateRemoteAttFire, MsgUnitFire, &TCombatPhase::GetOwnAttFireMsg, M3},
};

// The seven buttons, made hidden; the states create and destroy them. "Next Battle" moves to the
// second row beside "End Phase" and in the confirmation.
struct CombatButton {
  int Id;
  const char* Text;
  int Y;
  // The window's pointer for this button, through which the constructor stores the object it
  // makes.
  TButton* TCombatPhase::*Member;
};
const CombatButton CombatButtons[] = {
    {IDC_PHASE4, "End Air", PhaseBtnRow1, &TCombatPhase::EndAirBtn},            // state 1
    {IDC_PHASE5, "Next HQ", PhaseBtnRow2, &TCombatPhase::NextHQBtn},            // state 1
    {IDC_PHASECANCEL, "Cancel", PhaseBtnRow1, &TCombatPhase::CancelStrikeBtn},  // state 2
    {IDC_ENDPHASE, "End Phase", PhaseBtnRow1, &TCombatPhase::EndPhaseBtn},      // state 3, required ones done
    {IDC_PHASE3, "Next Battle", PhaseBtnRow1, &TCombatPhase::NextBattleBtn},    // states 3 and 4
    {IDC_PHASE6, "Attack", PhaseBtnRow1, &TCombatPhase::AttackBtn},             // state 4
    {IDC_PHASE7, "Cancel", PhaseBtnRow3, &TCombatPhase::CancelBattleBtn},       // state 4
};

// Serves the error text alone. The waiting state takes several types, so no single one can be
// named and it yields 0, as does a state without a row.
std::uint16_t ExpectedType(std::uint16_t state) {
  for (const auto& r : CombatRoutes)
    if (r.State == state && state != CombatStateWait) return r.Type;
  return 0;
}

}  // namespace

TCombatPhase::TCombatPhase(TWindow* parent, std::int16_t mode, bool blitz, std::int16_t number)
    : TPhaseWindow(parent, true) {
  ResetCombatState();
  Mode = mode;
  Blitz = blitz ? 1 : 0;
  CombatNumber = number;
  CombatMode = mode;
  // Messages stay held until the window reaches a wait; WaitForMessage clears the flag.
  SuspendFlag = 1;
  // The resolving copy brings its units up to date here, before SetupWindow starts waiting for the
  // first battle.
  if (Mode == CombatModeResolve) ApplyPendingPursuitHits();
  SetTitleBarPhase(TitleBar, PhasingSide == SideSoviet ? "Soviet Combat Phase" : "German Combat Phase", true);
  // The brush is also this window's signature on the map: cleanup finds its own frames by
  // comparing HexFrameColor with this handle.
  BattleBrush = CreateSolidBrush(RGB(255, 0, 0));
  for (const auto& b : CombatButtons) this->*b.Member = MakeButton(this, b.Id, b.Text, b.Y);
}

TCombatPhase::~TCombatPhase() {
  // The map must not hold the brush past its deletion (a quit in the middle of a battle).
  for (auto& column : HexFrameColor)
    for (auto& frame : column)
      if (frame == BattleBrush) frame = 0;
  for (auto& column : AirStrikeMarks)
    for (auto& mark : column) mark = 0;
  // Has to follow the loop that takes the handle out of HexFrameColor, or the map could paint with
  // a deleted brush.
  if (BattleBrush) DeleteObject(BattleBrush);
  BattleBrush = 0;
  // The battle table stays for a look afterwards; the received battle goes with the window.
  gCombat.CurBattle = nullptr;
  SuspendFlag = 0;
}

// In solitaire play one copy acts for both sides, so it always counts as the phasing one.
bool TCombatPhase::IsPhasingCopy() const {
  return PlayMode == ModeSolitaire || LocalSide == PhasingSide;
}

// Decides who leads. The phasing copy builds the table and goes to air strikes if any HQ can
// strike, else straight to choosing battles; the other copy, and any replay, waits for messages.
void TCombatPhase::SetupWindow() {
  TPhaseWindow::SetupWindow();
  if (IsPhasingCopy() && Mode != CombatModeReplay) {
    InitCI();
    if (NumBattles > 0) {
      if (CountAirStrikeHQs())
        StartAirStrikeSelect();
      else
        StartBattleSelect();
    }
  } else {
    // The battle table is the phasing copy's; its making clears the attackers' new-battle marks,
    // which this copy clears alike, so both copies hold the same units.
    if (!IsPhasingCopy()) ClearNewBattleMarks();
    WaitForOpponent();
  }
  // Posted rather than called, so the box and the closing come after the window's setup has
  // returned.
  if (IsPhasingCopy() && (Mode == CombatModeLocal || Mode == CombatModeSelect) && NumBattles == 0)
    PostMessage(WM_NOBATTLES);
}

bool TCombatPhase::Find(TEventInfo& ev) {
  using Self = TCombatPhase;
  // Static, so the table is built once, on the first call. Events it doesn't know go on to
  // TPhaseWindow.
  static const platform::ResponseTable<Self> table = {
      platform::OnCommand(IDC_PHASE5, &Self::NextAirStrikeHQ),
      platform::OnCommand(IDC_PHASE4, &Self::ConfirmAirStrikesDone),
      platform::OnCommand(IDC_PHASECANCEL, &Self::CancelAirStrikeTarget),
      platform::OnCommand(IDC_PHASE3, &Self::GotoNextBattle),
      platform::OnCommand(IDC_PHASE6, &Self::ConfirmBattle),
      platform::OnCommand(IDC_PHASE7, &Self::CancelBattle),
      platform::OnMessage(WM_DEFFIRESEG, &Self::DefFireSeg),
      platform::OnMessage(WM_ATTFIRESEG, &Self::AttFireSeg),
      platform::OnMessage(WM_REMOTEDEFFIRE, &Self::RemoteDefFireSeg),
      platform::OnMessage(WM_REMOTEATTFIRE, &Self::RemoteAttFireSeg),
      platform::OnMessage(WM_NOBATTLES, &Self::EvNoBattles),
      platform::OnMessage(WM_MAPCLICK, &Self::EvMapClick),
      platform::OnMessage(WM_UNITCLICK, &Self::EvUnitClick),
      platform::OnMessage(WM_GAMEMSG, &Self::GetECombat),
  };
  return table.Find(this, ev) || TPhaseWindow::Find(ev);
}

// Makes a button visible at the given row. Calling it for a button already standing there changes
// nothing.
void TCombatPhase::ShowButton(TButton*& button, int y) {
  if (!button) return;
  // A button on another row is destroyed and made again below, since the new position in Attr is
  // applied at creation.
  if (button->HWindow && button->Attr.Y != y) button->Destroy();
  button->Attr.Y = y;
  button->Attr.X = PhaseBtnX;
  button->Attr.W = PhaseBtnWidth;
  if (!button->HWindow && HWindow) button->Create();
}

// Destroys the on-screen control but keeps the TButton object, so ShowButton can bring it back.
void TCombatPhase::HideButton(TButton*& button) {
  if (button && button->HWindow) button->Destroy();
}

// Callers must not count on either order: with SendMessage the step has already run when this
// returns, while with PostMessage it hasn't begun. So this belongs at the end of a handler.
void TCombatPhase::PostNextStep(UINT step) {
  // Two copies at their own pace: the loop stays responsive between steps. Otherwise the next step
  // runs inside this handler.
  if (PlayMode == ModeInteractive)
    PostMessage(step);
  else
    SendMessage(step);
}

// Holds the display for n ticks, a little longer in PBEM depending on the replay speed: Pause(4)
// at ReplaySpeed 4000 waits 4 + 3 = 7. The main window is updated first so that the text just set
// is visible during the wait.
void TCombatPhase::Pause(int n) {
  bool held = false;
  if (PlayMode == ModePBEM && !ReplayStopped()) {
    StopReplay(10);
    held = true;
  }
  UpdateMainWindow();
  int ticks = n;
  if (PlayMode == ModePBEM) ticks += ReplaySpeed == 2500 ? 2 : ReplaySpeed == 4000 ? 3 : 1;
  Delay(static_cast<std::int16_t>(ticks));
  // Resumes only a replay that this call stopped; one already halted by a caller stays halted.
  if (held) ResumeReplay();
}

// Reports a mode the caller doesn't expect but doesn't stop it: the caller carries on after the
// box.
void TCombatPhase::ChkCombatMode(const char* tag, std::uint8_t allowedMask) {
  if (CombatMode >= 0 && CombatMode <= 3 && (allowedMask & ModeBit(CombatMode))) return;
  char text[40];
  std::snprintf(text, sizeof text, "Disallowed mode : %d", CombatMode);
  PhaseBox(text, tag, MB_OK);
}

// Doesn't block. It just reopens the window to messages, so the handler must then return for the
// next one to arrive.
void TCombatPhase::WaitForMessage() {
  SuspendFlag = 0;
}

void TCombatPhase::WaitForOpponent() {
  if (PlayMode == ModePBEM && ReplayStopped()) ResumeReplay();
  // Set before the window is reopened, because the routes for a battle, an air mark and the end of
  // combat exist only in this state.
  CombatState = CombatStateWait;
  SetTitleMsg1(Mode == CombatModeReplay ? "Replaying combat results..." : "Opponent selecting battle...");
  ClearTitleMsg2();
  WaitForMessage();
}

LRESULT TCombatPhase::EvNoBattles(WPARAM, LPARAM) {
  PhaseBox("No battles this turn", "Combat Phase", MB_OK);
  // CanClose refuses a phasing copy in any other state. With an empty table its checks then pass
  // without a question.
  CombatState = CombatStatePickBattle;
  CloseWindow(0);
  return 1;
}

void TCombatPhase::SetFrame(const THexPos& hex, bool on) {
  if (!IsOnMap(hex)) return;
  HexFrameColor[hex.Col][hex.Row] = on ? BattleBrush : HBRUSH{0};
  MapRedrawHex(hex);
}

// The common return to choosing, after the strikes, a cancelled confirmation or a finished battle.
// It reads the old CombatState to see which buttons stand, so callers leave that state in place
// and the new one is set last.
void TCombatPhase::StartBattleSelect() {
  if (CombatState == CombatStateConfirmAttack) {
    HideButton(AttackBtn);
    HideButton(CancelBattleBtn);
    HideButton(NextBattleBtn);
  }
  StopBlinkUnit();
  if (CombatState != CombatStatePickBattle) {
    const bool requiredDone = RequiredBattlesDone();
    // "End Phase" appears once the required battles are done and takes the first row, which pushes
    // "Next Battle" to the second.
    if (requiredDone) ShowButton(EndPhaseBtn, PhaseBtnRow1);
    ShowButton(NextBattleBtn, requiredDone ? PhaseBtnRow2 : PhaseBtnRow1);
  }
  if (FirstSelect) {
    BattleCursor = 0;
    SetTitleMsg1("Select a battle hex");
    SetTitleMsg2("or click \"Next Battle\"");
    FirstSelect = 0;
  } else {
    ShowPrompt("Select next battle hex");
  }
  SetFocus();
  CombatState = CombatStatePickBattle;
}

// BattleIndex changes only when the check has no objection. BattleCursor is not moved, so "Next
// Battle" goes on from the last battle it offered, not from the hex clicked.
void TCombatPhase::PickBattleHex(const THexPos& hex) {
  std::int16_t index = 0;
  if (const char* refusal = PickBattleHexCheck(hex, Mode, &index)) {
    ShowErrWn(refusal);
    return;
  }
  BattleIndex = index;
  SelectBattle();
}

void TCombatPhase::SelectBattle() {
  BattleRec* b = &BattleTbl[BattleIndex];
  // Must come before BattleListUnit below, which reads the stack at gCombat.BattleHex.
  BeginBattle(b);
  if (DispArea) DispArea->DisplayHexUnits(PhasingSide, &b->Hex);
  if (TUnitRec* first = BattleListUnit(b->DefSide, 0)) StartBlinkUnit(first);
  SetFrame(b->Hex, true);
  // Required battles start at once; optional ones ask first, and only while the preference is on.
  if (!b->Required && VerifyUnsupportedAttacks) {
    ConfirmOptionalAttack();
  } else {
    ClearPrompt();
    Attack();
  }
}

void TCombatPhase::ConfirmOptionalAttack() {
  if (CombatState == CombatStateConfirmAttack) return;
  SetTitleMsg1(gCombat.CurBattle->Supported ? "Attack is not required" : "Attack is unsupported");
  SetTitleMsg2("Please confirm");
  HideButton(EndPhaseBtn);
  HideButton(NextBattleBtn);
  ShowButton(AttackBtn, PhaseBtnRow1);
  ShowButton(CancelBattleBtn, PhaseBtnRow3);
  ShowButton(NextBattleBtn, PhaseBtnRow2);
  CombatState = CombatStateConfirmAttack;
}

void TCombatPhase::ConfirmBattle() {
  // Ignores a click that arrives after the state has moved on, so the same battle can't be started
  // twice.
  if (CombatState != CombatStateConfirmAttack) return;
  ClearPrompt();
  Attack();
}

// The battle isn't marked done, so it can be chosen again later. CombatState is left alone here
// because StartBattleSelect needs it to remove the confirmation buttons.
void TCombatPhase::CancelBattle() {
  if (CombatState != CombatStateConfirmAttack) return;
  SetFrame(gCombat.BattleHex, false);
  ClearTitleMsg1();
  ClearTitleMsg2();
  StartBattleSelect();
}

void TCombatPhase::GotoNextBattle() {
  if (CombatState != CombatStatePickBattle && CombatState != CombatStateConfirmAttack) return;
  // Passing over a battle awaiting confirmation takes its frame off first, since SelectBattle is
  // about to replace gCombat.BattleHex.
  if (CombatState == CombatStateConfirmAttack) SetFrame(gCombat.BattleHex, false);
  HideRevealedHex();
  CloseErrWn();
  const std::int16_t next = NextOfferableBattle(BattleCursor);
  if (next == 0) {
    PhaseBox("NonFatal Error", "GotoNextBattle", MB_OK);
    return;
  }
  BattleCursor = next;
  BattleIndex = next;
  MapCenterOn(BattleTbl[next].Hex);
  SelectBattle();
}

// Ends a battle in selecting, local and replayed combat, then leads on: a replay waits for the
// next message, otherwise the choice reopens or the window closes when no battle is left.
void TCombatPhase::BattleDone() {
  ChkCombatMode("ACL", M0 | M1 | M3);
  StopBlinkUnit();
  ClearTitleMsg2();
  ClearPrompt();
  if (Mode == CombatModeSelect) {
    SetTitleMsg1("Battle selected");
    Pause(4);
    ClearTitleMsg1();
  } else {
    SetTitleMsg1("Battle complete");
    if (Mode == CombatModeReplay) {
      Pause(6);
      ClearTitleMsg1();
    }
    ClearDispUnit();
  }
  BattleRec* b = gCombat.CurBattle;
  // Set before ChkAllBattlesDone reads the table. For a received battle the pointer leads to
  // RemoteBattle, so BattleTbl stays as it was.
  if (b) b->Done = 1;
  SetFrame(gCombat.BattleHex, false);
  // When battles are only being selected nothing has been fought yet, so the strike mark stays on
  // the map.
  if (Mode != CombatModeSelect) ClearStrikeMark(gCombat.BattleHex);
  // Remembers the hex so that its units can be hidden later, at the next click, the next battle or
  // the cleanup.
  RevealedHex = gCombat.BattleHex;
  if (Mode == CombatModeReplay) {
    WaitForOpponent();
    return;
  }
  if (ChkAllBattlesDone()) {
    CombatState = CombatStatePickBattle;
    CloseWindow(0);
  } else {
    StartBattleSelect();
    SetFocus();
  }
}

// Ends the current battle through the cleanup that suits this copy's part: BattleDone where it
// leads or replays the attack, NPBCleanup where it answers or resolves.
void TCombatPhase::AbandonBattle() {
  const bool attackingChain =
      Mode == CombatModeReplay || Mode == CombatModeSelect || (Mode == CombatModeLocal && IsPhasingCopy());
  if (attackingChain)
    BattleDone();
  else
    NPBCleanup();
}

// More than a test: on success it also changes the title and pauses. Call it where that display is
// wanted, and AllBattlesDone for the plain answer.
bool TCombatPhase::ChkAllBattlesDone() {
  if (!AllBattlesDone()) return false;
  SetTitleMsg1(Mode == CombatModeSelect ? "All battles selected" : "All battles fought");
  ClearPrompt();
  Pause(5);
  return true;
}

bool TCombatPhase::ChkRequiredBattles(bool report) {
  if (RequiredBattlesDone()) return true;
  if (report)
    ShowErrWn(Mode == CombatModeSelect ? "Not all required battles selected" : "Not all required battles fought");
  return false;
}

bool TCombatPhase::CanClose() {
  // A quit, or the other copy's end message, overrides the conditions below.
  if (Quitting || CloseAllowed) return true;
  // The waiting copy can't end the phase by itself, and the phasing copy can do so only between
  // battles.
  if (!IsPhasingCopy() || Mode == CombatModeReplay || CombatState != CombatStatePickBattle) return false;
  if (!ChkRequiredBattles(true)) return false;
  // The question comes up only when optional battles remain and the preference asks for it; with
  // the preference off they are given up silently.
  if (!ChkAllBattlesDone() && VerifyEndPhase) {
    Confirmed = PhaseBox(Mode == CombatModeSelect ? "Selected all attacks?" : "Completed all attacks?", "Verification",
                         MB_YESNO | MB_ICONQUESTION) == IDYES;
    return Confirmed;
  }
  return true;
}

void TCombatPhase::CleanupWindow() {
  if (!Quitting) {
    HideRevealedHex();
    // The copies that lead or resolve the combat announce its end, on which a waiting copy closes
    // in GetCombatDoneMsg. A replay sends nothing.
    if (Mode == CombatModeSelect || Mode == CombatModeResolve || (Mode == CombatModeLocal && IsPhasingCopy()))
      SendPhaseMsg(MsgCombatDone);
    ClearPrompt();
    if (DispArea) DispArea->ClearAll();
    ClearTitleMsg1();
    ClearTitleMsg2();
    // The choosing PBEM copy runs these in its replay, so each copy runs them once.
    if (Mode != CombatModeSelect) {
      CheckBucharest();
      DeactivateHQs();
    }
    // Comes after the HQs are deactivated, so the save holds the state at the end of the phase.
    AutoSave(Blitz ? 23 : 18);
    if (PlayMode == ModePBEM && ReplayStopped()) ResumeReplay();
  }
  for (std::int16_t c = 1; c < HexCols; ++c)
    for (std::int16_t r = 1; r < HexRows; ++r) {
      if (HexFrameColor[c][r] == BattleBrush) HexFrameColor[c][r] = 0;
      if (AirStrikeMarks[c][r]) {
        AirStrikeMarks[c][r] = 0;
        // The redraw is skipped on a quit, but the arrays are cleared either way.
        if (!Quitting) MapRedrawHex({c, r});
      }
    }
  TPhaseWindow::CleanupWindow();
}

void TCombatPhase::Paint(TDC& dc, bool, TRect&) {
  if (ShownUnit) DispDetailedUnit(ShownUnit, PhaseWinW - 106, ScreenClass == 0 ? 0 : 3, dc);
}

void TCombatPhase::DispEnemyUnit(TUnitRec* unit) {
  if (!unit) {
    FatalError("DispEnemyUnit", 0, 0);
    return;
  }
  // Keeps the pointer, not a copy: Paint draws the unit as it stands at that moment, until
  // ClearDispUnit.
  ShownUnit = unit;
  Invalidate();
}

void TCombatPhase::ClearDispUnit() {
  ShownUnit = nullptr;
  Invalidate();
}

void TCombatPhase::HideRevealedHex() {
  // A default position means nothing is revealed. It is set again after hiding, so repeated calls
  // do nothing.
  if (RevealedHex == THexPos{}) return;
  HideBattleUnits(RevealedHex);
  RevealedHex = {};
}

// Clicks.

LRESULT TCombatPhase::EvMapClick(WPARAM, LPARAM lParam) {
  // The message boxes below run their own message loop, so another click can arrive before this
  // one is finished; it is dropped. Each way out past this point must clear the flag again.
  if (MapClickBusy) return 0;
  MapClickBusy = 1;
  HideRevealedHex();
  // While results are played there is nothing to pick, so a click serves as a pause: the replay
  // stops until the box is closed.
  if (Mode == CombatModeResolve || Mode == CombatModeReplay) {
    if (PlayMode == ModePBEM && !ReplayStopped()) {
      StopReplay(0);
      PhaseBox("Click OK to continue", "Game Paused", MB_OK);
      ResumeReplay();
    }
    MapClickBusy = 0;
    return 0;
  }
  CloseErrWn();
  const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
  THexPos hex;
  const bool onMap = MapClientToHex(x, y, &hex) && IsOnMap(hex);
  if (IsPhasingCopy() && onMap) {
    switch (CombatState) {
      case CombatStatePickStrikeHQ: {
        TUnitRec* unit =
            MapZoom() == 1 ? UnitAtPixel(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)) : nullptr;
        if (!unit) {
          if (DispArea) DispArea->DisplayHexUnits(LocalSide, &hex);
        } else {
          if (unit->Side == LocalSide && DispArea) DispArea->DisplayHexUnits(LocalSide, &unit->Hex);
          PickAirStrikeHQ(unit);
        }
        break;
      }
      case CombatStatePickStrikeHex:
        PickAirStrikeHex(hex);
        break;
      case CombatStatePickBattle:
        PickBattleHex(hex);
        break;
      default:
        break;
    }
  }
  MapClickBusy = 0;
  return 0;
}

LRESULT TCombatPhase::EvUnitClick(WPARAM wParam, LPARAM lParam) {
  // The window's own automatic picks always go through: dropping one would leave the battle waiting.
  const bool automatic = wParam == AutoPickClick;
  if (UnitClickBusy && !automatic) return 0;
  // An automatic pick can run inside a click still being handled. Restoring the earlier value,
  // instead of 0, keeps that outer click guarded.
  const std::uint8_t wasBusy = UnitClickBusy;
  UnitClickBusy = 1;
  auto* unit = reinterpret_cast<TUnitRec*>(lParam);
  if (!automatic) HideRevealedHex();
  if (Mode == CombatModeResolve || Mode == CombatModeReplay) {
    if (PlayMode == ModePBEM && !ReplayStopped()) {
      StopReplay(0);
      PhaseBox("Click OK to continue", "Game Paused", MB_OK);
      ResumeReplay();
    }
    UnitClickBusy = wasBusy;
    return 0;
  }
  if (!automatic) CloseErrWn();
  // The states differ by role: the phasing copy picks strikes, repulses and attacking fire, the
  // other one defensive fire. Both can apply hits, as either side may take losses.
  if (IsPhasingCopy()) {
    switch (CombatState) {
      case CombatStatePickStrikeHQ:
        PickAirStrikeHQ(unit);
        break;
      case CombatStateApplyHits:
        ApplyHits(unit);
        break;
      case CombatStatePickRepulse:
        PickRepulsedUnit(unit);
        break;
      case CombatStateAttFire:
        PickFiringUnit(unit);
        break;
      default:
        break;
    }
  } else {
    switch (CombatState) {
      case CombatStateApplyHits:
        ApplyHits(unit);
        break;
      case CombatStatePickDefFire:
        PickDefFiringUnit(unit);
        break;
      default:
        break;
    }
  }
  UnitClickBusy = wasBusy;
  return 0;
}

// Messages of the other copy.

LRESULT TCombatPhase::GetECombat(WPARAM wParam, LPARAM lParam) {
  const auto type = static_cast<std::uint16_t>(wParam);
  const auto len = static_cast<std::uint16_t>(lParam);
  // Reject reopens the window, so the failure paths put this value back afterwards: a window that
  // wasn't waiting when the bad message came isn't left open.
  const std::uint8_t before = SuspendFlag;
  SuspendFlag = 1;
  // Between a battle and its dice nothing but the dice message is accepted, although CombatState
  // still says waiting and the table would allow more.
  if (AwaitingDice) {
    if (CombatState == CombatStateWait && type == MsgDieRolls) {
      GetDieRollsMsg(len);
    } else {
      FatalError("DieRollMsg", type, len);
      Reject("Combat Phase", type, len);
      SuspendFlag = before;
    }
    return 1;
  }
  for (const auto& r : CombatRoutes) {
    // After a match the handler owns the outcome: the window stays suspended unless the handler
    // calls WaitForMessage or a step it starts does.
    if (r.State == CombatState && r.Type == type && (r.Modes & ModeBit(Mode))) {
      (this->*r.Handler)(len);
      return 1;
    }
  }
  char text[64];
  std::snprintf(text, sizeof text, "Msg Error Combat Phase %d %d %d %d", ExpectedType(CombatState), type, CombatState,
                CombatNumber);
  FatalError(text, 0, 0);
  // Out of the slot, through the reject path; the wait goes on.
  Reject("Combat Phase", type, len);
  SuspendFlag = before;
  return 1;
}

// Copies the payload but leaves the message in the slot, so it can still be rejected after
// decoding. An empty slot is reported and the wait goes on.
bool TCombatPhase::PeekSlot(std::uint8_t* buf, std::uint16_t capacity, std::uint16_t len) {
  if (!MsgInSlot()) {
    ReportEmptySlot();
    WaitForMessage();
    return false;
  }
  // Cutting the copy to the buffer hides nothing: the decoders receive the slot's full length and
  // refuse one that doesn't match.
  const std::uint16_t n = gMessageLayer.MsgSlotLen < capacity ? gMessageLayer.MsgSlotLen : capacity;
  for (std::uint16_t i = 0; i < n; ++i) buf[i] = gMessageLayer.MsgSlotData[i];
  (void)len;
  return true;
}

void TCombatPhase::TakeSlot() {
  std::uint16_t type = 0, length = 0;
  // No buffer is passed because the payload was copied by PeekSlot before; this just takes the
  // message out of the slot.
  GetMsg(&type, &length, nullptr, 0);
}

void TCombatPhase::Reject(const char* what, std::uint16_t type, std::uint16_t len) {
  RejectBadMsg(what, type, len);
  // Nothing changed: the copy goes on waiting for the message it expects.
  WaitForMessage();
}

namespace {
// The slot's length, which decides: a payload longer than its kind is refused.
std::uint16_t SlotLen() {
  return gMessageLayer.MsgSlotLen;
}
}  // namespace

// The path shared by the handlers with a payload: peek, decode, and take the message only if it is
// sound. On false the message has been dealt with and the window waits again, so the caller simply
// returns.
template <class Decode>
bool TCombatPhase::TakeDecoded(std::uint16_t type, Decode decode) {
  std::uint8_t buf[MsgDataMax] = {};
  if (!PeekSlot(buf, sizeof buf, SlotLen())) return false;
  if (const char* err = decode(buf, SlotLen())) {
    Reject(err, type, SlotLen());
    return false;
  }
  TakeSlot();
  return true;
}

void TCombatPhase::GetBattleMsg(std::uint16_t) {
  BattleRec b;
  if (!TakeDecoded(MsgBattle,
                   [&](const std::uint8_t* buf, std::uint16_t n) { return DecodeBattleMsg(buf, n, Mode, &b); }))
    return;
  if (Mode == CombatModeResolve && PlayMode == ModePBEM && ReplayStopped()) PhaseBox("RHF TRUE", "COMBAT", MB_OK);
  // Copied into the window because BeginBattle keeps a pointer, and the local record ends with
  // this call.
  RemoteBattle = b;
  BeginBattle(&RemoteBattle);
  if (Mode == CombatModeResolve) {
    // The dice come as the next record of the move file.
    AwaitingDice = 1;
    WaitForMessage();
    return;
  }
  ClearTitleMsg1();
  StartRemoteBattle();
}

void TCombatPhase::GetDieRollsMsg(std::uint16_t) {
  std::uint8_t dice[MaxBattleDice] = {};
  const auto check = [&](const std::uint8_t* buf, std::uint16_t n) {
    // The count announced by the battle message decides the length, so RemoteBattle must be filled
    // in before the dice arrive.
    const char* err = CheckDieRolls(buf, n, RemoteBattle.DiceCount);
    if (!err)
      for (int i = 0; i < RemoteBattle.DiceCount && i < MaxBattleDice; ++i) dice[i] = buf[i];
    return err;
  };
  if (!TakeDecoded(MsgDieRolls, check)) return;
  AwaitingDice = 0;
  // The shared dice are written only now, after the whole message has passed, so a refused one
  // leaves them unchanged.
  for (int i = 0; i < RemoteBattle.DiceCount && i < MaxBattleDice; ++i) gCombat.Dice[i] = dice[i];
  gCombat.DiceCount = RemoteBattle.DiceCount;
  gCombat.DiceIndex = 0;
  if (PlayMode == ModePBEM && !ReplayStopped()) StopReplay(9);
  std::uint8_t echo[MsgBattleLen];
  EncodeBattleMsg(RemoteBattle, echo);
  // The battle is sent on only once its dice have proved sound, and before its first step runs.
  SendMsgAndWait(MsgBattle, MsgBattleLen, echo);
  ClearTitleMsg1();
  StartRemoteBattle();
}

void TCombatPhase::GetCombatDoneMsg(std::uint16_t) {
  // This message has no decoder, so its length is checked here before it is consumed.
  if (SlotLen() != MsgCombatDoneLen) {
    Reject("combat end message of the wrong length", MsgCombatDone, SlotLen());
    return;
  }
  ConsumePhaseMsg();
  // Needed because CanClose would otherwise refuse a copy that is still waiting.
  CloseAllowed = 1;
  CloseWindow(0);
}

void TCombatPhase::GetPursuitEchoMsg(std::uint16_t) {
  TPursuitFireMsg m;
  if (!TakeDecoded(MsgPursuitFire,
                   [&](const std::uint8_t* buf, std::uint16_t n) { return DecodePursuitEchoMsg(buf, n, &m); }))
    return;
  const bool held = PlayMode == ModePBEM && !ReplayStopped();
  if (held) StopReplay(8);
  PursuitFireIfInPlay(&Units[m.Side][m.Unit], m.Hits);
  // The window is reopened before the replay resumes, so the next record finds it ready.
  WaitForMessage();
  if (held) ResumeReplay();
}

void TCombatPhase::GetAirMarkMsg(std::uint16_t) {
  TAirMarkMsg m;
  if (!TakeDecoded(MsgAirStrikeMark,
                   [&](const std::uint8_t* buf, std::uint16_t n) { return DecodeAirMarkMsg(buf, n, &m); }))
    return;
  AirMarkBuf = m;
  // The mark holds the strike's size and stays until the battle there is done or the window
  // closes.
  AirStrikeMarks[m.Hex.Col][m.Hex.Row] = m.Size;
  if (!MapIsHexInView(m.Hex)) MapCenterOn(m.Hex);
  MapRedrawHex(m.Hex);
  WaitForMessage();
}

void TCombatPhase::GetAirStrikeMsg(std::uint16_t) {
  TAirStrikeResultMsg m;
  if (!TakeDecoded(MsgAirStrikeResult,
                   [&](const std::uint8_t* buf, std::uint16_t n) { return DecodeAirStrikeResultMsg(buf, n, &m); }))
    return;
  AirStrikeBuf = m;
  ReplayAirStrike();
}

void TCombatPhase::GetRepulseMsg(std::uint16_t) {
  TRepulseMsg m;
  const auto decode = [&](const std::uint8_t* buf, std::uint16_t n) {
    const char* err = DecodeRepulseMsg(buf, n, &m);
    // With 2 repulses from the fire, messages are taken while RepulsesDone is 0 or 1; a third
    // meets 2 >= 2 and is refused.
    if (!err && RepulsesDone >= gCombat.CurBattle->Repulses) err = "repulse message past the repulses of the fire";
    return err;
  };
  if (!TakeDecoded(MsgRepulse, decode)) return;
  RepulseBuf = m;
  ReplayRepulse();
}

void TCombatPhase::GetStepLossMsg(std::uint16_t) {
  TStepLossMsg m;
  const auto decode = [&](const std::uint8_t* buf, std::uint16_t n) {
    // The loss is checked against what the waiting step left in WaitSide, WaitHits and
    // WaitDivisor. Without a hits pointer the pending hits count as 0.
    return DecodeStepLossMsg(buf, n, WaitSide, WaitHits ? *WaitHits : 0, WaitDivisor, &m);
  };
  if (!TakeDecoded(MsgStepLoss, decode)) return;
  StepLossBuf = m;
  GetUnitHits();
}

void TCombatPhase::GetDefFireMsg(std::uint16_t) {
  if (!TakeUnitFire(true)) return;
  DefFireRes();
}

void TCombatPhase::GetAttFireMsg(std::uint16_t) {
  if (!TakeUnitFire(false)) return;
  ReplayAttFire();
}

// Takes the same message as GetAttFireMsg but in another state and mode, and hands it to its own
// replay step.
void TCombatPhase::GetOwnAttFireMsg(std::uint16_t) {
  if (!TakeUnitFire(false)) return;
  ReplayOwnAttFire();
}

// The flag names the side whose units may fire. UnitFireBuf is filled only from a sound message,
// and the callers go on to their fire step only then.
bool TCombatPhase::TakeUnitFire(bool defending) {
  TUnitFireMsg m;
  if (!TakeDecoded(MsgUnitFire,
                   [&](const std::uint8_t* buf, std::uint16_t n) { return DecodeUnitFireMsg(buf, n, defending, &m); }))
    return false;
  UnitFireBuf = m;
  return true;
}
