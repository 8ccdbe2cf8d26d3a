/*
 * Runs a production phase in segments: 40 augments units, 41 rebuilds eliminated units, 42 enters
 * reinforcements. State gives a click its meaning: 1 picks a unit to augment, 3 and 5 offer a
 * cadre or a reinforcement, 4 waits for an entry hex. Attempts to close go through CanClose, which
 * starts the next segment until the last is over and then sends MsgProdDone. Local actions change
 * the tables and send a message; GetEProd applies the other side's messages to its units. In mode
 * 2 the window starts no segment and only receives.
 */
#include "phases/ProdPhase.h"

#include <cstdio>

#include "comms/Comms.h"
#include "comms/MessageLayer.h"
#include "comms/MoveFiles.h"
#include "display/AppMessages.h"
#include "display/DispArea.h"
#include "display/MainWindow.h"
#include "display/PromptArea.h"
#include "display/TitleBar.h"
#include "model/GameHost.h"
#include "model/HexControl.h"
#include "model/HexEntry.h"
#include "model/HexGeometry.h"
#include "model/ModelState.h"
#include "model/MoveRules.h"
#include "model/Production.h"
#include "model/SaveGame.h"
#include "model/UnitMove.h"
#include "phases/ProdMsgs.h"
#include "phases/Sequencer.h"
#include "platform/win/Button.h"
#include "platform/win/DialogIds.h"
#include "platform/win/MessageBox.h"
#include "platform/win/WindowSystem.h"

namespace {

constexpr int SiegeUnit = 36;

// Gives the highest unit index that loops from 1 may use. Index 0 is not a unit, so a count equal
// to UnitsPerSide is cut to UnitsPerSide - 1, the last element.
int UnitCountOf(int side) {
  const int n = SideInfo[side].UnitCount;
  return n < UnitsPerSide ? n : UnitsPerSide - 1;
}

void ShowInSlot(TUnitRec* u, int slot) {
  if (DispArea && u) DispArea->DisplayUnitInSlot(u, static_cast<std::int16_t>(slot));
}

void ClearDetail() {
  if (DispArea) DispArea->ClearAll();
}

void RedrawUnitAndHex(TUnitRec* u) {
  RedrawUnitImage(u);
  if (IsOnMap(u->Hex)) MapRedrawHex(u->Hex);
}

void SendProdMsg(std::uint16_t type, const TUnitRec* u, const THexPos& hex, int added) {
  // The byte order is that of Layout<TProdMsg>: unit, column, row, added. Augment messages pass an
  // empty hex, which the decoder does not look at for that type.
  const std::uint8_t m[4] = {static_cast<std::uint8_t>(u->Uid), static_cast<std::uint8_t>(hex.Col),
                             static_cast<std::uint8_t>(hex.Row), static_cast<std::uint8_t>(added)};
  SendMsg(type, sizeof m, m);
}

}  // namespace

// Call this after AUHex has placed the unit. The acting copy and the receiving copy both run it,
// so the battle flags come out alike on both.
void MarkEntryBattleFlags(TUnitRec* u) {
  const THexPos hex = u->Hex;
  if (!IsOnMap(hex) || !HexArray[hex.Col][hex.Row].Battle) return;
  const int s = u->Side;
  const THexStack& st = HexStacks[hex.Col][hex.Row];
  u->Engaged = 1;
  u->EntrySide = 0;
  u->BattleEntered = 0;
  // The entering unit is already in the stack, so a count of 1 means no other unit of its side is
  // there: it opens the battle, unless the hex is an exit box.
  if (st.Count[s] == 1 && !u->Overstacked && !IsExitBoxTerrain(HexArray[hex.Col][hex.Row].BaseTerrain))
    u->NewBattle = 1;
  // The enemy units listed in the hex become engaged too; StackListMax keeps the loop inside the
  // id list.
  for (int i = 0; i < st.Count[1 - s] && i < StackListMax; ++i) Units[1 - s][st.Ids[1 - s][i]].Engaged = 1;
}

TProdPhase::TProdPhase(TWindow* parent, std::int16_t mode) : TPhaseWindow(parent, true) {
  Mode = mode;
  Side = mode == 2 ? OtherSide : LocalSide;
  LocalDone = mode == 2;
  // Outside Interactive mode nobody else is waited for, so the phase can end with the local side.
  // The next line puts the wait back for mode 2, and for mode 1 on turn 1 when no PBEM turn is
  // being performed.
  RemoteDone = PlayMode != ModeInteractive;
  if (mode == 2 || (mode == 1 && TurnNumber == 1 && !PBEMPerforming)) RemoteDone = 0;
  // A mode 2 window has no end of its own to send, so CanClose waits only for RemoteDone.
  Finished = LocalDone;
  RecalcSupplySources();
  SideInfo[Side].ProdPoints = static_cast<std::int16_t>(CalcProduction(Side));
  for (int i = 1; i <= UnitCountOf(Side); ++i) Units[Side][i].Augmented = 0;
  TUnitRec& siege = Units[SideGerman][SiegeUnit];
  // The flag is or-ed in, so repeating this on a later turn in June 1942 changes nothing.
  if (siege.Status == StatusOnMap && CurDate.Month == MonthJun && CurDate.Year == 1942) siege.Flags |= UnitFlagSiege;
  EliteSteps = 0;
  if (mode == 2) {
    SetTitleBarPhase(TitleBar, Side == SideSoviet ? "Soviet Production Phase" : "German Production Phase", false);
    if (TurnNumber > 0) SetTitleMsg1("Replaying production...");
  }
}

TProdPhase::~TProdPhase() = default;

bool TProdPhase::Find(TEventInfo& ev) {
  using Self = TProdPhase;
  static const platform::ResponseTable<Self> table = {
      platform::OnCommand(IDC_PHASECANCEL, &Self::CmCancel),
      platform::OnCommand(IDC_PHASE5, &Self::CmNext),
      platform::OnCommand(IDC_PHASE6, &Self::CmEnterReinforcement),
      platform::OnCommand(IDC_PHASE4, &Self::CmBuildCadre),
      platform::OnMessage(WM_MAPCLICK, &Self::EvMapClick),
      platform::OnMessage(WM_UNITCLICK, &Self::EvUnitClick),
      platform::OnMessage(WM_GAMEMSG, &Self::GetEProd),
  };
  return table.Find(this, ev) || TPhaseWindow::Find(ev);
}

void TProdPhase::SetupWindow() {
  TPhaseWindow::SetupWindow();
  if (Mode == 1 && !ReplayStopped() && (TurnNumber > 1 || PBEMPerforming)) {
    // The replay pauses while the local side does its own production. HeldReplay records that this
    // window stopped it, so CleanupWindow resumes only a replay it paused itself.
    StopReplay();
    HeldReplay = 1;
  }
  if (Mode != 2) StartAugment();
}

void TProdPhase::CleanupWindow() {
  if (!Quitting) {
    StopBlinkUnit();
    ClearTitleMsg1();
    ClearTitleMsg2();
    ClearDetail();
    // The marks go before the autosave below, so the saved game holds none for the local side. The
    // redraw takes them off the screen as well.
    if (Side == LocalSide)
      for (int i = 1; i <= UnitCountOf(Side); ++i) {
        TUnitRec& u = Units[Side][i];
        if (!u.Augmented) continue;
        u.Augmented = 0;
        RedrawUnitAndHex(&u);
      }
    if (HeldReplay) {
      HeldReplay = 0;
      ResumeReplay();
    }
    AutoSave(GameStepProduction);
  }
  // Last, because the base class posts WM_NEXTPHASE: the save above must hold this phase's result
  // before the next one begins.
  TPhaseWindow::CleanupWindow();
}

// Buttons: "End Phase" 801 at y 8, "Cancel" 802 at y 8, "Next" 805 at y 36, "Build" 804 and "Enter"
// 806 at y 64; each made when its state shows it and gone when it hides it.
void TProdPhase::Place(TButton*& b, int id, const char* text, int y, bool shown) {
  // A call that asks for what is already there does nothing, so callers can state the full set of
  // buttons each time without flicker or duplicates.
  if (shown && !b) {
    b = new TButton(this, id, text, PhaseBtnX, y, PhaseBtnWidth, PhaseBtnHeight);
    if (HWindow) b->Create();
  } else if (!shown && b) {
    platform::DeleteWindowObject(b);
    // The null pointer is what lets a later call make the button again.
    b = nullptr;
  }
}

// End Phase and Cancel share the first row, Build and Enter the third, so a caller shows at most
// one of each pair.
void TProdPhase::ShowButtons(bool endPhase, bool cancel, bool next, bool build, bool enter) {
  Place(EndPhaseBtn, IDC_ENDPHASE, "End Phase", PhaseBtnRow1, endPhase);
  Place(CancelBtn, IDC_PHASECANCEL, "Cancel", PhaseBtnRow1, cancel);
  Place(NextBtn, IDC_PHASE5, "Next", PhaseBtnRow2, next);
  Place(BuildBtn, IDC_PHASE4, "Build", PhaseBtnRow3, build);
  Place(EnterBtn, IDC_PHASE6, "Enter", PhaseBtnRow3, enter);
}

// A negative amount is a refund: -3 raises the points by 3. The title bar follows at once.
void TProdPhase::SpendProductionPoints(int n) {
  SideInfo[LocalSide].ProdPoints = static_cast<std::int16_t>(SideInfo[LocalSide].ProdPoints - n);
  UpdateProductionPoints(TitleBar);
}

bool TProdPhase::CheckProductionPoints(int n) {
  if (SideInfo[LocalSide].ProdPoints >= n) return true;
  ShowErrWn("Insufficient production points");
  return false;
}

// Augmentation.

void TProdPhase::StartAugment() {
  // Turn 1 has neither augmentation nor cadres and goes straight to the reinforcements.
  if (TurnNumber == 1) {
    StartReinforcementSegment();
    return;
  }
  Segment = 40;
  SetTitleBarPhase(TitleBar, "Augmentation Segment", false);
  UpdateProductionPoints(TitleBar);
  CurUnit = nullptr;
  ShowAugmentPrompt();
}

void TProdPhase::ShowAugmentPrompt() {
  StopBlinkUnit();
  ClearTitleMsg2();
  if (DispArea && CurUnit) DispArea->UnhighlightUnit(CurUnit);
  CurUnit = nullptr;
  SetTitleMsg1("Select unit to augment");
  int hqs = 0;
  // The index test skips HQ bounds that lie outside the unit table.
  for (int i = SideInfo[Side].FirstHQ; i <= SideInfo[Side].LastHQ; ++i)
    if (i >= 1 && i < UnitsPerSide && CanAugment(&Units[Side][i])) ++hqs;
  if (hqs) {
    char line[40];
    std::snprintf(line, sizeof line, "%d HQs not augmented", hqs);
    SetTitleMsg2(line);
  }
  ShowButtons(true, false, false, false, false);
  State = 1;
}

// A map click passes a null unit and its coordinates; a click in the unit display passes the unit
// and the coordinates are ignored.
void TProdPhase::SelectAugmentUnit(int x, int y, TUnitRec* unit) {
  if (!unit) {
    unit = UnitAtPixel(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
    if (!unit) {
      if (DispArea && CurUnit) DispArea->UnhighlightUnit(CurUnit);
      return;
    }
    if (unit->Side == LocalSide && DispArea) DispArea->DisplayHexUnits(LocalSide, &unit->Hex);
  }
  // A unit augmented in this phase skips AugmentCheck, which might refuse it as being at full
  // strength, because this click takes the step back. Its side is still checked.
  if (!unit->Augmented) {
    if (const char* refusal = AugmentCheck(unit, LocalSide, EliteSteps)) {
      ShowErrWn(refusal);
      return;
    }
  } else if (unit->Side != LocalSide) {
    ShowErrWn("Must be a friendly unit");
    return;
  }
  Cost = static_cast<std::int16_t>(AugmentCost(unit));
  if (!unit->Augmented) {
    if (CheckProductionPoints(Cost)) Augment(unit);
    return;
  }
  // A second click takes the step back and refunds what it cost when it was bought.
  --unit->Steps;
  unit->Augmented = 0;
  // Giving back an elite step frees the allowance, so another elite unit may be chosen.
  if ((unit->Flags & UnitFlagElite) && EliteSteps > 0) --EliteSteps;
  RedrawUnitAndHex(unit);
  ShowInSlot(unit, unit->Slot);
  // With 4 recorded as paid, this spends -4 and so returns 4 points; the record is then cleared.
  SpendProductionPoints(-PaidCost[unit->Uid]);
  PaidCost[unit->Uid] = 0;
  SendProdMsg(MsgAugment, unit, {}, 0);
  ShowAugmentPrompt();
}

// Relies on SelectAugmentUnit having put the price in Cost and checked that the side can pay it.
// The price is kept per unit in PaidCost for a later refund.
void TProdPhase::Augment(TUnitRec* unit) {
  CloseErrWn();
  StopBlinkUnit();
  CurUnit = unit;
  ++unit->Steps;
  unit->Augmented = 1;
  if (unit->Flags & UnitFlagElite) ++EliteSteps;
  RedrawUnitAndHex(unit);
  ShowInSlot(unit, unit->Slot);
  PaidCost[unit->Uid] = Cost;
  SpendProductionPoints(Cost);
  SendProdMsg(MsgAugment, unit, {}, 1);
  ShowAugmentPrompt();
}

// Cadres.

void TProdPhase::StartCadreSegment() {
  Segment = 41;
  // The capacities are computed once and carried into the reinforcement segment, so a place used
  // by a cadre is no longer open to a reinforcement.
  ComputeEntryHexes();
  CadreCursor = 0;
  if (CadreCount > 0 && CanAffordAnyCadre()) {
    SetTitleBarPhase(TitleBar, "Cadre Segment", false);
    UpdateProductionPoints(TitleBar);
    OfferNextCadre();
  } else {
    StartReinforcementSegment();
  }
}

void TProdPhase::ComputeEntryHexes() {
  // Cadres get their rebuilt strength when one is built, on both copies alike.
  CadreCount = 0;
  for (int i = 1; i <= UnitCountOf(Side); ++i)
    if (Units[Side][i].Status == StatusEliminated) ++CadreCount;
  ComputeEntryCaps(Side, EntryCap);
}

// One affordable cadre is enough to keep the segment going. The cadre on offer may be a dearer
// one, so CmBuildCadre checks its price again.
bool TProdPhase::CanAffordAnyCadre() const {
  for (int i = 1; i <= UnitCountOf(Side); ++i) {
    const TUnitRec& u = Units[Side][i];
    if (u.Status == StatusEliminated && GetProdVal(Side, u.Type, u.Flags, true) <= SideInfo[Side].ProdPoints)
      return true;
  }
  return false;
}

void TProdPhase::OfferNextCadre() {
  StopBlinkUnit();
  // Cancel is removed before ShowButtons makes End Phase in the same place.
  Place(CancelBtn, IDC_PHASECANCEL, "Cancel", PhaseBtnRow1, false);
  if (CadreCount > 0 && CanAffordAnyCadre()) {
    ShowButtons(true, false, true, true, false);
    // After a build or a Cancel State is 4, so the offer moves on to the next cadre; in State 3
    // the current one stays.
    if (State != 3) SelectNextCadre();
    State = 3;
    return;
  }
  ClearDetail();
  ClearTitleMsg1();
  ClearTitleMsg2();
  StartReinforcementSegment();
}

void TProdPhase::SelectNextCadre() {
  const int n = UnitCountOf(Side);
  // The cursor wraps from n to 1 and takes at most n steps, ending on its starting unit if no
  // other fits. With n = 5 and the cursor at 4 it tries 5, 1, 2, 3, 4, so a sole remaining cadre
  // is offered again.
  for (int k = 0; k < n; ++k) {
    CadreCursor = static_cast<std::int16_t>(CadreCursor >= n ? 1 : CadreCursor + 1);
    if (Units[Side][CadreCursor].Status == StatusEliminated) break;
  }
  TUnitRec* u = &Units[Side][CadreCursor];
  if (u->Status != StatusEliminated) return;
  CurUnit = u;
  ClearDetail();
  ShowInSlot(u, 0);
  Cost = static_cast<std::int16_t>(GetUnitProdVal(u, 0));
  SetTitleMsg1("Build this cadre?");
  char line[32];
  std::snprintf(line, sizeof line, "Cost = %d", Cost);
  SetTitleMsg2(line);
}

void TProdPhase::CmBuildCadre() {
  CloseErrWn();
  if (State != 3 || !CheckProductionPoints(Cost)) return;
  ClearTitleMsg2();
  ShowButtons(false, true, false, false, false);
  SetTitleMsg1("Select entry hex");
  // Cadres and reinforcements share this state; EntryHexClicked tells them apart by Segment.
  State = 4;
}

void TProdPhase::CmNext() {
  CloseErrWn();
  // The clicked button has the focus; taking it back lets key presses reach the phase window
  // again.
  SetFocus();
  if (Segment == 42)
    SelectNextReinforcement();
  else if (Segment == 41)
    SelectNextCadre();
}

// Nothing needs undoing here, since a unit is placed and paid for only after its entry hex is
// accepted. Cancel just returns to the segment's offer.
void TProdPhase::CmCancel() {
  CloseErrWn();
  if (Segment == 40)
    ShowAugmentPrompt();
  else if (Segment == 41)
    OfferNextCadre();
  else if (Segment == 42)
    OfferNextReinforcement();
}

// Reinforcements.

void TProdPhase::StartReinforcementSegment() {
  Segment = 42;
  // On turn 1 the cadre segment, which normally fills the capacities, has been skipped.
  if (TurnNumber == 1) ComputeEntryHexes();
  CountReinforcementsDue();
  ReinfCursor = 0;
  if (ReinfCount == 0) {
    LocalDone = 1;
    // This can run inside CanClose, so the close is posted and not made on the spot. LocalDone is
    // already set, so that close asks no question.
    PostMessage(WM_ENDPHASE);
    return;
  }
  SetTitleBarPhase(TitleBar, "Reinforcement Segment", false);
  UpdateProductionPoints(TitleBar);
  OfferNextReinforcement();
}

void TProdPhase::CountReinforcementsDue() {
  ReinfCount = 0;
  for (int i = 1; i <= UnitCountOf(Side); ++i) {
    TUnitRec& u = Units[Side][i];
    if (!IsReinforcementDue(&u)) continue;
    ++ReinfCount;
    // Movement is worked out here for every due unit, so the unit is shown and later entered with
    // its allowance already set.
    u.MovePoints = GetMoveAllowance(&u);
    RedrawUnitImage(&u);
  }
}

void TProdPhase::OfferNextReinforcement() {
  Place(CancelBtn, IDC_PHASECANCEL, "Cancel", PhaseBtnRow1, false);
  if (ReinfCount <= 0) {
    LocalDone = 1;
    // While the other side is still at work there is no box; CanClose shows the waiting text
    // instead.
    if (RemoteDone) PhaseBox("Reinforcements all placed", "Production Phase", MB_OK);
    PostMessage(WM_ENDPHASE);
    return;
  }
  ShowButtons(true, false, true, false, true);
  if (State != 5) SelectNextReinforcement();
  State = 5;
}

void TProdPhase::SelectNextReinforcement() {
  const int n = UnitCountOf(Side);
  for (int k = 0; k < n; ++k) {
    ReinfCursor = static_cast<std::int16_t>(ReinfCursor >= n ? 1 : ReinfCursor + 1);
    if (IsReinforcementDue(&Units[Side][ReinfCursor])) break;
  }
  TUnitRec* u = &Units[Side][ReinfCursor];
  if (!IsReinforcementDue(u)) return;
  CurUnit = u;
  ClearDetail();
  ShowInSlot(u, 0);
  SetTitleMsg1("Enter this new unit?");
}

void TProdPhase::CmEnterReinforcement() {
  CloseErrWn();
  if (State != 5) return;
  ClearTitleMsg2();
  ShowButtons(false, true, false, false, false);
  SetTitleMsg1("Select entry hex");
  State = 4;
}

// Entry.

void TProdPhase::EntryHexClicked(int x, int y) {
  THexPos hex;
  if (!CurUnit || !MapClientToHex(x, y, &hex) || !IsOnMap(hex)) return;
  // A refused hex leaves State at 4, so the player can simply click another one.
  if (const char* refusal = EntryHexCheck(EntryCap, CurUnit, hex)) {
    ShowErrWn(refusal);
    return;
  }
  if (Segment == 41) {
    BuildCadreAt(hex);
    OfferNextCadre();
  } else if (Segment == 42) {
    EnterReinforcementAt(hex);
    OfferNextReinforcement();
  }
}

void TProdPhase::BuildCadreAt(const THexPos& hex) {
  TUnitRec* u = CurUnit;
  // An HQ comes back with 0 steps, other units with 1. GetEProd applies the same rule, which keeps
  // both copies equal without sending the strength.
  u->Steps = u->Type == UnitHQ ? 0 : 1;
  u->MovePoints = GetMoveAllowance(u);
  RedrawUnitImage(u);
  u->Overstacked = 0;
  // Points, capacity, the cadre count and the message all follow a successful placement; if it
  // fails, nothing is charged or sent.
  if (!AUHex(u, hex)) return;
  MarkEntryBattleFlags(u);
  // Cannot drop below 0, because EntryHexCheck refuses a hex whose capacity is used up.
  --EntryCap[hex.Col][hex.Row];
  SpendProductionPoints(Cost);
  --CadreCount;
  SendProdMsg(MsgCadreBuilt, u, hex, 0);
}

// A reinforcement costs no production points and keeps its strength, so unlike a cadre it is only
// placed, counted and reported.
void TProdPhase::EnterReinforcementAt(const THexPos& hex) {
  TUnitRec* u = CurUnit;
  u->Overstacked = 0;
  if (!AUHex(u, hex)) return;
  MarkEntryBattleFlags(u);
  --EntryCap[hex.Col][hex.Row];
  --ReinfCount;
  SendProdMsg(MsgReinforcement, u, hex, 0);
}

// Ending a segment.

bool TProdPhase::CanClose() {
  if (Quitting) return true;
  if (Ending) return false;
  if (Finished) return RemoteDone;
  if (!LocalDone) {
    // With VerifyEndPhase off, 10 unspent points in the augmentation segment raise no question and
    // 11 do.
    const bool ask = VerifyEndPhase || (Segment == 40 && SideInfo[LocalSide].ProdPoints >= 11);
    if (ask) {
      const char* q = Segment == 40   ? "Completed all augmentation?"
                      : Segment == 41 ? "Built all new cadres?"
                                      : "Entered all reinforcements?";
      if (PhaseBox(q, "Verification", MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
    }
    LocalDone = 1;
  }
  StopBlinkUnit();
  ClearTitleMsg1();
  ClearTitleMsg2();
  ClearDetail();
  ShowButtons(false, false, false, false, false);
  if (Segment == 40 || Segment == 41) {
    // Must be cleared before the next segment starts: with nothing due, StartReinforcementSegment
    // sets it again at once, and clearing it afterwards would lose that.
    LocalDone = 0;
    if (Segment == 40)
      StartCadreSegment();
    else
      StartReinforcementSegment();
    return false;
  }
  // The send may wait for the answer to the message before it, and the other side's end may come in
  // that wait: the window must neither close inside its own end nor send its end twice.
  {
    const TFlagHold ending(Ending);
    SendPhaseMsg(MsgProdDone);
  }
  // Read after the send, because GetEProd may have set it in the meantime; the window then closes
  // through the return value below.
  if (!RemoteDone) {
    SetTitleMsg1("Waiting for other side");
    SetTitleMsg2("to finish production");
  }
  State = 0;
  Segment = 0;
  Finished = 1;
  return RemoteDone;
}

LRESULT TProdPhase::EvMapClick(WPARAM, LPARAM lParam) {
  // The cast to 16 signed bits keeps coordinates left of or above the origin negative: 0xFFFF
  // becomes -1.
  const int x = static_cast<std::int16_t>(lParam & 0xFFFF), y = static_cast<std::int16_t>((lParam >> 16) & 0xFFFF);
  CloseErrWn();
  // Once the local side is done, or in mode 2, a click on the map only shows the local units in
  // that hex.
  if (LocalDone || Mode == 2) {
    THexPos hex;
    if (DispArea && MapClientToHex(x, y, &hex) && IsOnMap(hex)) DispArea->DisplayHexUnits(LocalSide, &hex);
    return 1;
  }
  if (State == 1)
    SelectAugmentUnit(x, y, nullptr);
  else if (State == 4)
    EntryHexClicked(x, y);
  else
    SetFocus();
  return 1;
}

LRESULT TProdPhase::EvUnitClick(WPARAM, LPARAM lParam) {
  CloseErrWn();
  auto* unit = reinterpret_cast<TUnitRec*>(lParam);
  if (LocalDone || Mode == 2 || !unit) return 1;
  if (State == 1)
    SelectAugmentUnit(0, 0, unit);
  else
    SetFocus();
  return 1;
}

LRESULT TProdPhase::GetEProd(WPARAM wParam, LPARAM lParam) {
  const auto type = static_cast<std::uint16_t>(wParam);
  const auto length = static_cast<std::uint16_t>(lParam);
  if (type == MsgProdDone) {
    ConsumePhaseMsg();
    // If the local side is still busy the end is only remembered, and CanClose finds it later. In
    // mode 2 LocalDone is set from the start, so the window closes right away.
    RemoteDone = 1;
    if (Ending) return 1;  // the own end, still sending, closes the window
    if (LocalDone) {
      StopBlinkUnit();
      ClearTitleMsg1();
      ClearTitleMsg2();
      ClearDetail();
      CloseWindow(0);
    }
    return 1;
  }
  if (type != MsgAugment && type != MsgCadreBuilt && type != MsgReinforcement) {
    ReportBadMsg("GetEProd", type);
    return 1;
  }
  std::uint8_t data[MsgDataMax] = {};
  std::uint16_t t = 0, n = 0;
  if (!GetMsg(&t, &n, data, sizeof data)) return 1;
  TProdMsg m;
  // The length is tested first, so the decoder is not called with more bytes than the buffer
  // holds. A reason from it refuses the message before any unit is touched.
  if (n > sizeof data || DecodeProdMsg(type, OtherSide, data, n, &m)) {
    RejectBadMsg("GetEProd", type, length);
    return 1;
  }
  TUnitRec* u = &Units[OtherSide][m.Unit];
  u->Revealed = 0;
  const THexPos hex{m.Col, m.Row};
  if (type == MsgAugment) {
    // DecodeProdMsg has already checked that the result stays within 0 and MaxSteps.
    u->Steps = static_cast<std::int16_t>(u->Steps + (m.Added ? 1 : -1));
    RedrawUnitAndHex(u);
    return 1;
  }
  if (type == MsgCadreBuilt) u->Steps = u->Type == UnitHQ ? 0 : 1;
  u->MovePoints = GetMoveAllowance(u);
  RedrawUnitImage(u);
  // In mode 2 the map moves to each entry, so the player can follow the other side's production.
  if (Mode == 2) MapCenterOn(hex);
  u->Overstacked = 0;
  if (AUHex(u, hex)) MarkEntryBattleFlags(u);
  return 1;
}
