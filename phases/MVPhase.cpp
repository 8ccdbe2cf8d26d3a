/*
 * Runs a movement phase on both copies of the game. On the phasing copy a click selects a unit in
 * state 1 and a destination in state 2; the choice passes the checks of MoveChecks, an undo record
 * is filled, and ExecuteUnitMove plays the request. On the other copy GetEMV peeks at each
 * message, checks it, takes it out of the slot and replays it. UndoRec serves both own and
 * replayed take-backs, and Moving keeps clicks and take-backs out while an own move is in
 * progress. Closing asks about unfinished business, then cleanup ends the phase on each copy.
 */
#include "phases/MVPhase.h"

#include <cstdio>
#include <cstring>

#include "comms/MessageLayer.h"
#include "display/AppMessages.h"
#include "display/DispArea.h"
#include "display/MainWindow.h"
#include "display/PromptArea.h"
#include "display/TitleBar.h"
#include "model/FireValues.h"
#include "model/GameHost.h"
#include "model/HQCommand.h"
#include "model/HexEntry.h"
#include "model/HexGeometry.h"
#include "model/ModelState.h"
#include "model/MoveMessages.h"
#include "model/PursuitFire.h"
#include "model/SaveGame.h"
#include "model/SeaZones.h"
#include "model/UnitMove.h"
#include "phases/MoveChecks.h"
#include "phases/PursuitHits.h"
#include "phases/Sequencer.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/ControlMessages.h"
#include "platform/win/DialogIds.h"
#include "platform/win/MessageBoxKinds.h"
#include "platform/win/WindowSystem.h"

// The order is fixed by the MVBtn bits and by the indices passed to Buttons.Get: 1 is rail, 2 is
// sea, 3 is cancel. End Phase and Rail MV can share a row because no state in MVStates offers
// both.
const TPhaseButtonSpec MVButtonSpecs[4] = {
    {IDC_ENDPHASE, "End Phase", PhaseBtnRow1},
    {IDC_PHASE3, "Rail MV", PhaseBtnRow1},
    {IDC_PHASE4, "Sea MV", PhaseBtnRow2},
    {IDC_PHASECANCEL, "Cancel", PhaseBtnRow3},
};

// The buttons listed are the most a state can show; ShowState masks them with what the selected
// unit is offered.
const TPhaseStateSpec MVStates[2] = {
    {1, "Select unit to move", MVBtnEnd},
    {2, "Select destination", MVBtnRail | MVBtnSea | MVBtnCancel},
};

namespace {

constexpr const char* kTag = "GetEMV";

void ShowHex(int side, const THexPos& hex) {
  if (DispArea && IsOnMap(hex)) DispArea->DisplayHexUnits(static_cast<std::int16_t>(side), &hex);
}

bool OnMapUnit(const TUnitRec& u) {
  return u.Status == StatusOnMap && IsOnMap(u.Hex);
}

}  // namespace

// The parameter is compared as a plain number before it becomes a pointer. Its distance from the
// first record must be a whole multiple of the record size and its index must lie within the two
// sides' records. If a record took 50 bytes, a distance of 120 would point inside record 2 and
// give null.
TUnitRec* UnitFromParam(LPARAM p) {
  const auto at = static_cast<std::uintptr_t>(p), first = reinterpret_cast<std::uintptr_t>(&Units[0][0]);
  if (at < first) return nullptr;
  const std::uintptr_t offset = at - first;
  if (offset % sizeof(TUnitRec) != 0 || offset / sizeof(TUnitRec) >= 2 * UnitsPerSide) return nullptr;
  return &Units[0][0] + offset / sizeof(TUnitRec);
}

// The length reported is that of the slot, capped at the slot's size, even when capacity cut the
// copy short. A caller with a smaller buffer must not read up to *length.
bool PeekSlotMsg(std::uint8_t* data, std::uint16_t capacity, std::uint16_t* length) {
  if (!MsgInSlot()) return false;
  std::uint16_t len = gMessageLayer.MsgSlotLen;
  if (len > sizeof gMessageLayer.MsgSlotData) len = sizeof gMessageLayer.MsgSlotData;
  *length = len;
  std::memcpy(data, gMessageLayer.MsgSlotData, len < capacity ? len : capacity);
  return true;
}

bool ReplayPursuitFire(const std::uint8_t* data, std::uint16_t length, bool echoWaits) {
  TUnitRec* unit = nullptr;
  std::uint16_t hits = 0;
  // Checked on the peeked copy first: GetMsg then drops the message from the slot, while a refused
  // one stays there for the caller to reject.
  if (CheckPursuitFire(data, length, &unit, &hits)) return false;
  GetMsg(nullptr, nullptr, nullptr, 0);
  if (PlayMode != ModePBEM) {
    PursuitFireAndCapture(unit, hits);
    return true;
  }
  if (echoWaits)
    SendMsgAndWait(MsgPursuitFire, length, data);
  else
    SendMsg(MsgPursuitFire, length, data);
  // Hits are filed under the unit's Uid for later use; a Uid beyond the table is passed over.
  if (unit->Uid < PendingPursuitHitCount) PendingPursuitHits[unit->Uid] = static_cast<std::int16_t>(hits);
  const THexPos hex = unit->Hex;
  if (!IsOnMap(hex)) return true;
  // The check admits only units of the other side, so control of the hex passes from the firing
  // target's side to this one.
  HexArray[hex.Col][hex.Row].Control = LocalSide;
  if (!MapIsHexInView(hex)) MapCenterOn(hex);
  StartBlinkUnit(unit, false);
  ShowTempMsgDlg("Unit subject to\npursuit fire", hex, 5);
  UpdateMainWindow();
  StopBlinkUnit();
  return true;
}

// The tests run from left to right: the length, then the decoding, then the rules, which read the
// decoded request. GetMsg comes last so that a failed message is still in the slot.
bool TakeReplayedMove(const std::uint8_t* data, std::uint16_t length, TReplayKind kind, TMoveRequest* q) {
  if (length != MsgUnitMoveLen || !DecodeUnitMoveMsg(data, length, q) || CheckReplayedMove(*q, kind)) return false;
  GetMsg(nullptr, nullptr, nullptr, 0);
  return true;
}

// The record is handed over before last->Undo.Available is cleared. The copy therefore still
// counts as available, which Undo() requires, while a second take-back of the same move is
// refused.
bool TakeReplayedUndo(const std::uint8_t* data, std::uint16_t length, TMoveRecord* last, TMoveRecord* undo) {
  TMoveUndoRec msg;
  if (!DecodeUndoMoveMsg(data, length, &msg) || CheckUndoMoveMsg(msg, last->Undo)) return false;
  GetMsg(nullptr, nullptr, nullptr, 0);
  *undo = *last;
  last->Undo.Available = 0;
  return true;
}

void SendUndoMove(const TMoveUndoRec& rec) {
  std::uint8_t bytes[MsgUndoMoveLen];
  EncodeTo(rec, bytes);
  SendMsg(MsgUndoMove, MsgUndoMoveLen, bytes);
}

void EliminateOverstackedHQs(int side) {
  // The hexes first: taking out an HQ moves an overstacked unit up into the first list.
  bool over[HexCols][HexRows] = {};
  for (int c = 1; c <= MapCols; ++c)
    for (int r = 1; r <= MapRows; ++r) over[c][r] = HexStacks[c][r].OverCount[side] > 0;
  const TSideRec& info = SideInfo[side];
  // The marks are not refreshed inside the loop. If a hex has one overstacked unit and two HQs,
  // both HQs go, even when removing the first has already emptied the second list.
  for (int i = info.FirstHQ; i <= info.LastHQ; ++i) {
    if (i < 1 || i >= UnitsPerSide) continue;
    TUnitRec& hq = Units[side][i];
    if (!OnMapUnit(hq) || !over[hq.Hex.Col][hq.Hex.Row]) continue;
    RUFHex(&hq);
    EliminateUnit(&hq);
  }
}

TMVPhase::TMVPhase(TWindow* parent, bool blitz) : TPhaseWindow(parent, true), Blitz(blitz ? 1 : 0) {
  const TSideRec& info = SideInfo[PhasingSide];
  int active = 0;
  for (int i = info.FirstHQ; i <= info.LastHQ; ++i)
    if (i >= 1 && i < UnitsPerSide && Units[PhasingSide][i].HQActive) ++active;
  // Movement needs at least one activated HQ on the phasing side; entering the phase without one
  // is treated as a fatal error.
  if (active == 0) FatalError("TMVPhase", 0, 0);
  char title[40];
  std::snprintf(title, sizeof title, "%s%sMovement", PhasingSide == SideSoviet ? "Soviet " : "German ",
                Blitz ? "Blitz " : "");
  SetTitleBarPhase(TitleBar, title, true);
  if (Blitz) {
    if (Phasing()) RefreshInCommand();
    ResetHexsideCounts(PhasingSide);
    SetMoveAllowances(NonPhasingSide);
  }
  if (Phasing()) Buttons.Show(this, MVBtnEnd);
  // ChkSeaMove reads SeaZoneControl without recomputing it, so zone control is set up before the
  // first move.
  SetSeaZC();
}

bool TMVPhase::Phasing() const {
  return LocalSide == PhasingSide;
}

// Messages not listed here go on to the base window's table. IDC_ENDPHASE is one of them, so the
// End Phase button is not handled by this class itself.
bool TMVPhase::Find(TEventInfo& ev) {
  using Self = TMVPhase;
  static const platform::ResponseTable<Self> table = {
      platform::OnMessage(WM_CTLCOLORBTN, &Self::EvCtlColor), platform::OnCommand(IDC_PHASECANCEL, &Self::CmCancel),
      platform::OnCommand(IDC_PHASE3, &Self::CmRailMV),       platform::OnCommand(IDC_PHASE4, &Self::CmSeaMV),
      platform::OnMessage(WM_MAPCLICK, &Self::EvMapClick),    platform::OnMessage(WM_UNITCLICK, &Self::EvUnitClick),
      platform::OnMessage(WM_GAMEMSG, &Self::GetEMV),
  };
  return table.Find(this, ev) || TPhaseWindow::Find(ev);
}

void TMVPhase::SetupWindow() {
  TPhaseWindow::SetupWindow();
  if (!Phasing()) {
    SetTitleMsg1("Opponent moving...");
    return;
  }
  MapRedrawMap();
  SelectedUnit = nullptr;
  PromptSelectUnit();
}

// Units count from 1, and the second bound keeps the index inside the array whatever UnitCount
// says. Units off the map keep their former InCommand flag.
void TMVPhase::RefreshInCommand() {
  for (int i = 1; i <= SideInfo[PhasingSide].UnitCount && i < UnitsPerSide; ++i) {
    TUnitRec& u = Units[PhasingSide][i];
    if (u.Status == StatusOnMap) u.InCommand = IsUnitInHQRange(&u, true);
  }
}

// A button appears only if both the state and the caller allow it. In state 2 the spec has bits 2,
// 4 and 8; a unit with rail but no sea is offered 2 and 8, so Rail MV and Cancel are shown.
void TMVPhase::ShowState(std::int16_t state, unsigned offered) {
  for (const TPhaseStateSpec& s : MVStates) {
    if (s.State != state) continue;
    Buttons.Show(this, s.Buttons & offered);
    SetTitleMsg1(s.Prompt);
  }
  State = state;
}

// The common way back to state 1, after a move, a refusal by the move player, a cancel or a
// take-back. The highlight is removed while SelectedUnit still names the unit; only then is the
// pointer cleared.
void TMVPhase::PromptSelectUnit() {
  StopBlinkUnit();
  ClearTitleMsg2();
  if (SelectedUnit && DispArea) DispArea->UnhighlightUnit(SelectedUnit);
  SelectedUnit = nullptr;
  ShowState(1, ~0u);
  SetFocus();
}

// The text background has the same grey as the stock brush returned for the button's background.
// Stock brushes are not to be deleted, so nothing has to be released.
LRESULT TMVPhase::EvCtlColor(WPARAM dc, LPARAM) {
  const HDC hdc = static_cast<HDC>(dc);
  SetBkColor(hdc, 0x808080);
  SetTextColor(hdc, 0x000000);
  return static_cast<LRESULT>(GetStockObject(GRAY_BRUSH));
}

// The Moving test comes first because a send may still be waiting. On the copy that is not
// phasing, a click just lists its own side's units in the hex.
LRESULT TMVPhase::EvMapClick(WPARAM, LPARAM point) {
  const POINT p{GET_X_LPARAM(point), GET_Y_LPARAM(point)};
  if (Moving) return 1;
  if (!Phasing()) {
    THexPos hex;
    if (MapClientToHex(p.x, p.y, &hex)) ShowHex(LocalSide, hex);
    return 1;
  }
  CloseErrWn();
  if (State == 1)
    SelectUnit(nullptr, &p);
  else
    MoveUnitTo(nullptr, &p);
  return 1;
}

LRESULT TMVPhase::EvUnitClick(WPARAM, LPARAM unit) {
  TUnitRec* u = UnitFromParam(unit);
  if (!Phasing() || !u || Moving) return 1;
  CloseErrWn();
  if (State == 1)
    SelectUnit(u, nullptr);
  else
    MoveUnitTo(u, nullptr);
  return 1;
}

// Takes either a unit or a pixel. A pixel without a unit lists the phasing side's units in that
// hex and selects nothing. StartZone and UsingSupreme are taken over only after the check accepts,
// and MoveUnitTo passes them on to the destination check.
void TMVPhase::SelectUnit(TUnitRec* unit, const POINT* point) {
  if (point) {
    unit = UnitAtPixel(static_cast<std::int16_t>(point->x), static_cast<std::int16_t>(point->y));
    if (!unit) {
      THexPos hex;
      if (MapClientToHex(point->x, point->y, &hex)) ShowHex(PhasingSide, hex);
      return;
    }
    if (unit->Side == LocalSide) ShowHex(LocalSide, unit->Hex);
  }
  TUnitChoice choice;
  if (const char* refusal = SelectUnitCheck(unit, PhasingSide, &choice)) {
    ShowErrWn(refusal);
    return;
  }
  SelectedUnit = unit;
  StartZone = choice.StartZone;
  UsingSupreme = choice.UsingSupreme;
  if (choice.OutOfCommand) SetTitleMsg2("Using Supreme Command");
  PromptDestination();
}

// Opens state 2 for the unit. Rail and sea cost Supreme Commands, so neither is offered when none
// are left; rail also needs a rail-supplied hex and a unit that is not retreating. CanSeaMove
// fills in the departure zone and port that MoveUnitTo needs later.
void TMVPhase::PromptDestination() {
  TUnitRec* u = SelectedUnit;
  if (DispArea) DispArea->HighlightUnit(u);
  StartBlinkUnit(u, false);
  FromZone = ToZone = 0;
  RailEnabled = SeaEnabled = 0;
  if (SideInfo[PhasingSide].SupremeCmds > 0) {
    RailEnabled = (SupplyMap[u->Hex.Col][u->Hex.Row][PhasingSide] & SupplyRail) && !IsRetreatMove(u);
    SeaEnabled = CanSeaMove(u, &FromZone, &FromPort);
  }
  // Both modes start off, so without a button press the destination click means a land or exit
  // zone move.
  RailMode = SeaMode = 0;
  ShowState(2, (RailEnabled ? MVBtnRail : 0u) | (SeaEnabled ? MVBtnSea : 0u) | MVBtnCancel);
}

namespace {
// Rail and sea are pressed-in buttons, one at a time: pressing one turns it on or off, and the other off.
void ToggleMoveMode(std::uint8_t& mode, TButton* button, std::uint8_t& other, TButton* otherButton) {
  // MoveUnitTo reads the two mode flags, and BM_SETSTATE only keeps the drawn button in step with
  // them. Turning one mode off never turns the other on.
  if (mode) {
    mode = 0;
    if (button) button->SendMessage(BM_SETSTATE, 0);
    return;
  }
  mode = 1;
  if (button) button->SendMessage(BM_SETSTATE, 1);
  if (other) {
    other = 0;
    if (otherButton) otherButton->SendMessage(BM_SETSTATE, 0);
  }
}
}  // namespace

void TMVPhase::CmRailMV() {
  CloseErrWn();
  SetFocus();
  if (!RailEnabled) return;
  ToggleMoveMode(RailMode, Buttons.Get(1), SeaMode, Buttons.Get(2));
}

void TMVPhase::CmSeaMV() {
  CloseErrWn();
  SetFocus();
  if (!SeaEnabled) return;
  ToggleMoveMode(SeaMode, Buttons.Get(2), RailMode, Buttons.Get(1));
}

void TMVPhase::CmCancel() {
  if (!Buttons.Get(3)) return;
  CloseErrWn();
  PromptSelectUnit();
}

// A click on another unit counts as a new selection, and a click on the unit's own hex drops the
// selection. Otherwise the move is checked, confirmed if need be, recorded for undo, played and
// finally paid for.
void TMVPhase::MoveUnitTo(TUnitRec* unit, const POINT* point) {
  if (unit) {
    PromptSelectUnit();
    SelectUnit(unit, nullptr);
    return;
  }
  THexPos hex;
  if (!MapClientToHex(point->x, point->y, &hex) || !IsOnMap(hex)) return;
  Target = hex;
  TUnitRec* u = SelectedUnit;
  if (!u || Target == u->Hex) {
    PromptSelectUnit();
    return;
  }
  TMoveChoice m;
  m.Unit = u;
  m.Target = Target;
  m.RailMode = RailMode;
  m.SeaMode = SeaMode;
  m.StartZone = StartZone;
  m.UsingSupreme = UsingSupreme;
  m.FromZone = FromZone;
  m.FromPort = FromPort;
  if (const char* refusal = MoveUnitToCheck(&m)) {
    ShowErrWn(refusal);
    return;
  }
  const THexPos start = u->Hex;
  // The question is put only when the start hex's first list holds more than the moving unit: with
  // a count of 2 it appears, with a count of 1 the unit retreats unasked.
  if (IsRetreatMove(u) && HexStacks[start.Col][start.Row].Count[PhasingSide] > 1 &&
      PhaseBox("Unit subject to pursuit fire.\nRetreat unit?", "Warning", MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  // The box ran a message loop: the selection may have gone meanwhile.
  if (SelectedUnit != u || !(u->Hex == start)) return;

  ZoneMove = m.ZoneMove;
  ToZone = m.ToZone;
  ToPort = m.ToPort;
  SeaCost = m.SeaCost;
  UsingSupreme = m.UsingSupreme;
  Request = m.Request;
  Buttons.Hide(this, MVBtnRail | MVBtnSea | MVBtnCancel);
  UpdateWindow();  // the move is drawn in a pause that paints nothing else

  // The record must be filled before the points are spent below, since it keeps the values that a
  // take-back restores.
  UndoRec = {};
  UndoRec.Available = 1;
  UndoRec.Side = u->Side;
  UndoRec.Unit = u->Uid;
  UndoRec.StartHex = start;
  UndoRec.MovePoints = u->MovePoints;
  UndoRec.Engaged = u->Engaged;
  UndoRec.InCommand = u->InCommand;
  UndoRec.Sea = SeaMode;
  UndoRec.Rail = RailMode;
  // Minus one marks a unit from the second list, which has no slot to return to.
  StartSlot = static_cast<std::int16_t>(u->Overstacked ? -1 : u->Slot);
  const std::uint16_t oldPoints = u->MovePoints;
  // A rail move counts in RailMoves and leaves MovePoints alone, so the unit can be selected
  // again; MoveUnitToCheck then admits only further rail moves. Other moves use up the points at
  // once.
  if (RailMode)
    ++u->RailMoves;
  else
    u->MovePoints = 0;

  SetTitleMsg1("Moving...");
  // Held to the end of the function, so the early return below is covered as well. Clicks and
  // Undo() turn back while it is set.
  const TFlagHold moving(Moving);
  if (!ExecuteUnitMove(&Request, &UndoRec)) {
    // Refused by the move player: nothing was played, so nothing is spent.
    if (RailMode) --u->RailMoves;
    u->MovePoints = oldPoints;
    UndoRec.Available = 0;
    PromptSelectUnit();
    ShowErrWn("Unit can't reach target");
    return;
  }
  // Playing the move can take the unit off the map; the display area is then cleared, as there is
  // no arrival hex to list.
  if (OnMapUnit(*u))
    ShowHex(PhasingSide, Target);
  else if (DispArea)
    DispArea->ClearAll();

  // Paid only after the move has been played. A sea move costing 2 takes the commands from 5 to 3,
  // sets CmdsSpent to 2 and counts one use of each port; other supreme moves cost 1.
  if (UsingSupreme) {
    TSideRec& info = SideInfo[PhasingSide];
    const std::int16_t cost = SeaMode ? SeaCost : 1;
    info.SupremeCmds = static_cast<std::int16_t>(info.SupremeCmds - cost);
    UndoRec.CmdsSpent = static_cast<std::uint16_t>(cost);
    if (SeaMode) {
      ++PortUses[FromPort];
      ++PortUses[ToPort];
      UndoRec.FromPort = static_cast<std::uint16_t>(FromPort);
      UndoRec.ToPort = static_cast<std::uint16_t>(ToPort);
    }
    UpdateSupremeCmds(TitleBar);
  }
  PromptSelectUnit();
  SetFocus();
}

// Serves own and replayed take-backs alike, told apart by the side in UndoRec. An own one is sent
// only after it succeeded here, and before Available is cleared, because CheckUndoMoveMsg on the
// other copy expects that field to be 1.
void TMVPhase::Undo() {
  if (!UndoRec.Available || Moving) return;
  const bool own = UndoRec.Side == LocalSide;
  TMoveRecord rec{UndoRec, StartSlot, UndoRec.InCommand};
  if (const char* refusal = TakeBackUnitMove(rec, own)) {
    ShowErrWn(refusal);
    return;
  }
  if (own) SendUndoMove(UndoRec);
  UndoRec.Available = 0;
  if (own && Phasing()) PromptSelectUnit();
}

// The slot is only peeked at here, and each case removes its message once it has been accepted. A
// break leads to RejectBadMsg below the switch.
LRESULT TMVPhase::GetEMV(WPARAM wType, LPARAM) {
  const auto type = static_cast<std::uint16_t>(wType);
  std::uint8_t data[MsgDataMax] = {};
  std::uint16_t length = 0;
  if (!PeekSlotMsg(data, sizeof data, &length)) return 1;
  switch (type) {
    case MsgMoveDone: {
      if (length != 2) break;
      ConsumePhaseMsg();
      // Set before CloseWindow, since CanClose lets a copy that is not phasing close only when
      // this flag or Quitting is set.
      RemoteDone = 1;
      CloseWindow(0);
      return 1;
    }
    case MsgPursuitFire:
      if (!ReplayPursuitFire(data, length, true)) break;
      return 1;
    case MsgUnitMove: {
      TMoveRequest q;
      if (!TakeReplayedMove(data, length, TReplayKind::Movement, &q)) break;
      if (!MapIsHexInView(q.Target)) MapCenterOn(q.Target);
      // The record is made before the move is played, while the unit still stands at its start. It
      // replaces LastReplayed only if the move succeeds, so a take-back cannot name a move that
      // was not played.
      TMoveRecord rec;
      RecordReplayedMove(q, &rec);
      if (ExecuteUnitMove(&q, &rec.Undo)) {
        CountReplayedMove(q, TReplayKind::Movement, &rec);
        LastReplayed = rec;
      }
      return 1;
    }
    case MsgUndoMove: {
      TMoveRecord rec;
      if (!TakeReplayedUndo(data, length, &LastReplayed, &rec)) break;
      UndoRec = rec.Undo;
      StartSlot = rec.StartSlot;
      Undo();
      // Cleared even if Undo() was refused, so the other side's move does not remain on offer as
      // something to undo here.
      UndoRec.Available = 0;
      return 1;
    }
    default:
      ReportBadMsg(kTag, type);
      return 1;
  }
  RejectBadMsg(kTag, type, length);
  return 1;
}

// With VerifyEndPhase set, units that could still move are asked about first, and leftover Supreme
// Commands only if there are none. A refusal there skips the overstacking question.
bool TMVPhase::CanClose() {
  if (Quitting || RemoteDone) return true;
  if (!Phasing() || Moving) return false;
  const int side = LocalSide;
  bool answer = true;
  if (VerifyEndPhase) {
    TUnitRec* lastFree = nullptr;
    TUnitRec* firstEngaged = nullptr;
    int left = 0;
    for (int i = 1; i <= SideInfo[side].UnitCount && i < UnitsPerSide; ++i) {
      TUnitRec& u = Units[side][i];
      if (!OnMapUnit(u) || !u.InCommand || u.HQActive || u.MovePoints < 1) continue;
      ++left;
      if (!u.Engaged)
        lastFree = &u;
      else if (!firstEngaged)
        firstEngaged = &u;
    }
    if (left > 0) {
      // The last unengaged unit is preferred, then the first engaged one. If unit 3 is engaged and
      // units 5 and 9 are free, the map centers on 9. A count above zero guarantees that one of
      // the two is set.
      TUnitRec* show = lastFree ? lastFree : firstEngaged;
      MapCenterOn(show->Hex);
      answer = PhaseBox("Completed movement?", "Verification", MB_YESNO | MB_ICONQUESTION) == IDYES;
    } else if (SideInfo[side].SupremeCmds > 0) {
      answer = PhaseBox("Remaining Supreme Commands\n\nCompleted movement?", "Verification",
                        MB_YESNO | MB_ICONQUESTION) == IDYES;
    }
  }
  // Asked whatever the preference: the answer decides eliminations.
  if (answer) {
    for (int i = 1; i <= SideInfo[side].UnitCount && i < UnitsPerSide; ++i) {
      TUnitRec& u = Units[side][i];
      if (!OnMapUnit(u) || !u.Overstacked) continue;
      MapCenterOn(u.Hex);
      answer =
          PhaseBox("Hex is overstacked!\nEnd phase and elim. units?", "Verification", MB_YESNO | MB_ICONSTOP) == IDYES;
      // One answer covers all overstacked hexes, so the search ends at the first.
      break;
    }
  }
  if (HWindow) SetFocus();
  CloseAnswer = answer;
  return answer;
}

// Both copies run this and each removes the overstacked HQs itself; the phasing one alone
// announces the end. The autosave follows the eliminations so that the saved game contains them.
// Quitting skips it all except the base cleanup.
void TMVPhase::CleanupWindow() {
  if (!Quitting) {
    SideInfo[PhasingSide].SupremeCmds = 0;
    if (Phasing()) SendPhaseMsg(MsgMoveDone);
    UpdateSupremeCmds(TitleBar);
    StopBlinkUnit();
    if (DispArea) DispArea->ClearAll();
    ClearTitleMsg1();
    ClearTitleMsg2();
    EliminateOverstackedHQs(PhasingSide);
    AutoSave(static_cast<std::uint16_t>(Blitz ? GameStepBlitzMovement : GameStepMovement));
  }
  TPhaseWindow::CleanupWindow();
}
