/*
 * Runs the window in which the phasing side moves its activated HQs one at a time, while the other
 * copy replays those moves from messages. In state 1 clicks go to SelectHQ, and in state 2 a map
 * click goes to MobilizeHQTo, which checks the move, fills UndoRec and hands it to
 * ExecuteUnitMove. On the receiving copy MobEHQ repeats the same changes for a move, an undo and
 * the end of the phase. ToMobilize, UndoRec and the HQ's own fields must therefore change alike on
 * both paths, or the two copies drift apart.
 */
#include "phases/HQMobPhase.h"

#include <cstdio>

#include "comms/MessageLayer.h"
#include "display/AppMessages.h"
#include "display/DispArea.h"
#include "display/MainWindow.h"
#include "display/PromptArea.h"
#include "display/TitleBar.h"
#include "model/FireValues.h"
#include "model/GameHost.h"
#include "model/HexEntry.h"
#include "model/HexGeometry.h"
#include "model/ModelState.h"
#include "model/MoveMessages.h"
#include "model/SaveGame.h"
#include "model/UnitMove.h"
#include "phases/MVPhase.h"
#include "phases/MoveChecks.h"
#include "phases/Sequencer.h"

const TPhaseButtonSpec MobButtonSpecs[3] = {
    {IDC_ENDPHASE, "End Phase", PhaseBtnRow1},
    {IDC_PHASE3, "Next HQ", PhaseBtnRow2},
    {IDC_PHASECANCEL, "Cancel", PhaseBtnRow1},
};

const TPhaseStateSpec MobStates[2] = {
    {1, "Select HQ to mobilize", MobBtnEnd | MobBtnNextHQ},
    {2, "Select destination", MobBtnCancel},
};

namespace {

constexpr const char* kTag = "MobEHQ";
constexpr int NextHQLookMax = 21;

void ShowHex(int side, const THexPos& hex) {
  if (DispArea && IsOnMap(hex)) DispArea->DisplayHexUnits(static_cast<std::int16_t>(side), &hex);
}

bool OnMapUnit(const TUnitRec& u) {
  return u.Status == StatusOnMap && IsOnMap(u.Hex);
}

// The phasing side's HQ range, kept inside the unit array.
void HQRange(int* first, int* last) {
  // The result may be empty, with first above last. The loops then do nothing, and CmNextHQ tests
  // for it before it indexes a unit.
  const TSideRec& info = SideInfo[PhasingSide];
  *first = info.FirstHQ < 1 ? 1 : info.FirstHQ;
  *last = info.LastHQ >= UnitsPerSide ? UnitsPerSide - 1 : info.LastHQ;
}

}  // namespace

THQMobPhase::THQMobPhase(TWindow* parent, bool blitz) : TPhaseWindow(parent, true), Blitz(blitz ? 1 : 0) {
  int first = 0, last = 0;
  HQRange(&first, &last);
  for (int i = first; i <= last; ++i) {
    const TUnitRec& hq = Units[PhasingSide][i];
    if (!hq.HQActive) continue;
    ++ToMobilize;
    // Ends as the hex of the highest-numbered active HQ. SetupWindow centres on it only when no
    // active HQ is in view already.
    LastHQHex = hq.Hex;
    if (IsOnMap(hq.Hex) && MapIsHexInView(hq.Hex)) AnyHQInView = 1;
  }
  if (ToMobilize == 0) FatalError("THQMobPhase", 0, 0);
  if (Phasing()) Buttons.Show(this, MobBtnEnd | MobBtnNextHQ);
}

bool THQMobPhase::Phasing() const {
  return LocalSide == PhasingSide;
}

bool THQMobPhase::Find(TEventInfo& ev) {
  using Self = THQMobPhase;
  static const platform::ResponseTable<Self> table = {
      platform::OnCommand(IDC_PHASE3, &Self::CmNextHQ),    platform::OnCommand(IDC_PHASECANCEL, &Self::CmCancel),
      platform::OnMessage(WM_MAPCLICK, &Self::EvMapClick), platform::OnMessage(WM_UNITCLICK, &Self::EvUnitClick),
      platform::OnMessage(WM_GAMEMSG, &Self::MobEHQ),
  };
  // What the table does not list, such as IDC_ENDPHASE, is left to the base class.
  return table.Find(this, ev) || TPhaseWindow::Find(ev);
}

void THQMobPhase::SetupWindow() {
  TPhaseWindow::SetupWindow();
  SetTitleBarPhase(TitleBar, PhasingSide == SideSoviet ? "Soviet HQ Mobilization" : "German HQ Mobilization", true);
  if (!Phasing()) {
    SetTitleMsg1("Opponent mobilizing ...");
    return;
  }
  if (!AnyHQInView && IsOnMap(LastHQHex)) MapCenterOn(LastHQHex);
  CloseAnswer = 0;
  NextHQIndex = SideInfo[PhasingSide].FirstHQ;
  PromptSelectHQ();
}

void THQMobPhase::ShowState(std::int16_t state) {
  for (const TPhaseStateSpec& s : MobStates) {
    if (s.State != state) continue;
    // With nothing left to mobilize the mask takes out the Next HQ bit, so state 1 shows (1 | 2) &
    // ~2 = 1, End Phase alone.
    Buttons.Show(this, s.Buttons & (ToMobilize >= 1 ? ~0u : ~MobBtnNextHQ));
    SetTitleMsg1(s.Prompt);
  }
  State = state;
}

void THQMobPhase::PromptSelectHQ() {
  StopBlinkUnit();
  // Must come before SelectedHQ is cleared, since the pointer tells which unit to unhighlight.
  if (SelectedHQ && DispArea) DispArea->UnhighlightUnit(SelectedHQ);
  SelectedHQ = nullptr;
  ShowState(1);
  SetFocus();
}

void THQMobPhase::CmNextHQ() {
  CloseErrWn();
  int first = 0, last = 0;
  HQRange(&first, &last);
  if (first > last) return;
  // After the last HQ was shown the stored index is one past the range. With HQs 1 to 4, showing 4
  // stores 5, and the next press starts again at 1.
  int index = NextHQIndex < first || NextHQIndex > last ? first : NextHQIndex;
  // The fixed number of looks ends the search when no HQ qualifies. With HQs 1 to 4 and a start at
  // 3 it looks at 3, 4, 1, 2, 3 and so on, and an empty search just leaves the map where it is.
  for (int looked = 0; looked < NextHQLookMax; ++looked) {
    if (index > last) index = first;
    TUnitRec& hq = Units[PhasingSide][index++];
    if (!hq.HQActive || hq.HQBlitz || !OnMapUnit(hq)) continue;
    MapCenterOn(hq.Hex);
    ShowHex(LocalSide, hq.Hex);
    StartBlinkUnit(&hq, true);
    break;
  }
  NextHQIndex = static_cast<std::int16_t>(index);
  SetFocus();
}

void THQMobPhase::CmCancel() {
  CloseErrWn();
  PromptSelectHQ();
}

LRESULT THQMobPhase::EvMapClick(WPARAM, LPARAM point) {
  const POINT p{GET_X_LPARAM(point), GET_Y_LPARAM(point)};
  // Clicks can still arrive while a move is being sent, and a second move must not start inside
  // the first.
  if (Moving) return 1;
  if (!Phasing()) {
    THexPos hex;
    if (MapClientToHex(p.x, p.y, &hex)) ShowHex(LocalSide, hex);
    return 1;
  }
  CloseErrWn();
  if (State == 1)
    SelectHQ(nullptr, &p);
  else
    MobilizeHQTo(p);
  return 1;
}

LRESULT THQMobPhase::EvUnitClick(WPARAM, LPARAM unit) {
  TUnitRec* u = UnitFromParam(unit);
  if (!Phasing() || !u || Moving) return 1;
  CloseErrWn();
  // In state 2 a unit click only closes the error window, because a destination is taken from map
  // clicks alone.
  if (State == 1) SelectHQ(u, nullptr);
  return 1;
}

// Takes either a unit or a point. A point is first turned into the unit drawn there, and if there
// is none the click only shows the hex's units.
void THQMobPhase::SelectHQ(TUnitRec* hq, const POINT* point) {
  if (point) {
    hq = UnitAtPixel(static_cast<std::int16_t>(point->x), static_cast<std::int16_t>(point->y));
    if (!hq) {
      THexPos hex;
      if (MapClientToHex(point->x, point->y, &hex)) ShowHex(PhasingSide, hex);
      return;
    }
    if (hq->Side == LocalSide) ShowHex(LocalSide, hq->Hex);
  }
  // The check returns the text of a refusal, or null to accept. A refusal leaves the window in
  // state 1 with nothing selected.
  if (const char* refusal = SelectHQCheck(hq, PhasingSide)) {
    ShowErrWn(refusal);
    return;
  }
  SelectedHQ = hq;
  PromptDestination();
}

void THQMobPhase::PromptDestination() {
  if (DispArea) DispArea->HighlightUnit(SelectedHQ);
  StartBlinkUnit(SelectedHQ, false);
  ShowState(2);
}

void THQMobPhase::MobilizeHQTo(const POINT& point) {
  THexPos hex;
  if (!MapClientToHex(point.x, point.y, &hex) || !IsOnMap(hex)) return;
  Target = hex;
  TUnitRec* hq = SelectedHQ;
  // Clicking the HQ's own hex gives up the selection.
  if (!hq || Target == hq->Hex) {
    PromptSelectHQ();
    return;
  }
  TMobChoice m;
  m.HQ = hq;
  m.Target = Target;
  if (const char* refusal = MobilizeHQToCheck(&m)) {
    ShowErrWn(refusal);
    return;
  }
  // The check worked on the local m, so a refused click has not touched these members.
  Request = m.Request;
  FromZone = m.FromZone;
  ToZone = m.ToZone;
  FromPort = m.FromPort;
  ToPort = m.ToPort;

  --ToMobilize;
  StopBlinkUnit();
  hq->HQActive = 0;
  hq->MobState = 1;
  // Taken before ExecuteUnitMove, so it holds the hex, move points and engagement the HQ started
  // with.
  UndoRec = {};
  UndoRec.Available = 1;
  UndoRec.Side = hq->Side;
  UndoRec.Unit = hq->Uid;
  UndoRec.StartHex = hq->Hex;
  UndoRec.MovePoints = hq->MovePoints;
  UndoRec.Engaged = hq->Engaged;
  UndoRec.Rail = m.Rail;
  UndoRec.Sea = m.Sea;
  // A sea move counts one use at each of its two ports, and the ports are recorded with the move.
  if (m.Sea) {
    UndoRec.FromPort = static_cast<std::uint16_t>(FromPort);
    UndoRec.ToPort = static_cast<std::uint16_t>(ToPort);
    ++PortUses[FromPort];
    ++PortUses[ToPort];
  }
  StartSlot = static_cast<std::int16_t>(hq->Overstacked ? -1 : hq->Slot);
  StartInCommand = hq->InCommand;
  if (m.Rail) ++hq->RailMoves;
  Buttons.Hide(this, MobBtnCancel);
  UpdateWindow();  // the move is drawn in a pause that paints nothing else
  SetTitleMsg1("Moving and deactivating...");
  // Held until the function returns, so that clicks, Undo and CanClose are all refused while the
  // move runs.
  const TFlagHold moving(Moving);
  ExecuteUnitMove(&Request, &UndoRec);

  // The HQ may no longer be on the map after the move, and then no step is taken. Otherwise an HQ
  // with 1 step stays with 0, and one that came with 0 is eliminated.
  if (OnMapUnit(*hq)) {
    ShowHex(PhasingSide, Target);
    if (hq->Steps >= 1) {
      --hq->Steps;
      RedrawUnitImage(hq);
      MapRedrawHex(hq->Hex);
    } else {
      // An HQ with no step left to lose is gone at its destination.
      RUFHex(hq);
      EliminateUnit(hq);
      if (DispArea) DispArea->ClearAll();
      // An eliminated HQ cannot be brought back by Undo.
      UndoRec.Available = 0;
    }
  } else if (DispArea) {
    DispArea->ClearAll();
  }
  ClearTitleMsg1();
  PromptSelectHQ();
  SetFocus();
}

// Serves both copies. The player's own undo arrives with UndoRec filled by MobilizeHQTo, a
// replayed one with the record MobEHQ has just loaded.
void THQMobPhase::Undo() {
  if (!UndoRec.Available || Moving) return;
  const bool own = UndoRec.Side == LocalSide;
  if (const char* refusal = TakeBackMobilization(TMoveRecord{UndoRec, StartSlot, StartInCommand})) {
    ShowErrWn(refusal);
    return;
  }
  // Sent only for the local side's move, so a replayed undo is not echoed back to the copy that
  // sent it.
  if (own) SendUndoMove(UndoRec);
  ++ToMobilize;
  UndoRec.Available = 0;
  if (own && Phasing()) PromptSelectHQ();
}

LRESULT THQMobPhase::MobEHQ(WPARAM wType, LPARAM) {
  const auto type = static_cast<std::uint16_t>(wType);
  std::uint8_t data[MsgDataMax] = {};
  std::uint16_t length = 0;
  if (!PeekSlotMsg(data, sizeof data, &length)) return 1;
  // A case that breaks out has failed its check and ends in RejectBadMsg below. A handled message
  // returns.
  switch (type) {
    case MsgMobDone: {
      if (length != 2) break;
      ConsumePhaseMsg();
      // Must be set before CloseWindow, because CanClose otherwise refuses on the copy that is not
      // phasing.
      RemoteDone = 1;
      CloseWindow(0);
      return 1;
    }
    case MsgPursuitFire:
      if (!ReplayPursuitFire(data, length, false)) break;
      return 1;
    case MsgUnitMove: {
      TMoveRequest q;
      if (!TakeReplayedMove(data, length, TReplayKind::Mobilization, &q)) break;
      TUnitRec* hq = &Units[q.Side][q.Unit];
      TMoveRecord rec;
      RecordReplayedMove(q, &rec);
      hq->HQActive = 0;
      hq->MobState = 1;
      // Here the step is taken before the move, not after it as in MobilizeHQTo. hadStep keeps the
      // old answer, so an HQ going from 1 to 0 survives and one already at 0 is eliminated.
      const bool hadStep = hq->Steps >= 1;
      if (hadStep) --hq->Steps;
      --ToMobilize;
      if (!MapIsHexInView(q.Target)) MapCenterOn(q.Target);
      if (ExecuteUnitMove(&q, &rec.Undo)) CountReplayedMove(q, TReplayKind::Mobilization, &rec);
      if (OnMapUnit(*hq) && !hadStep) {
        RUFHex(hq);
        EliminateUnit(hq);
        rec.Undo.Available = 0;
      }
      LastReplayed = rec;
      return 1;
    }
    case MsgUndoMove: {
      TMoveRecord rec;
      if (!TakeReplayedUndo(data, length, &LastReplayed, &rec)) break;
      UndoRec = rec.Undo;
      StartSlot = rec.StartSlot;
      StartInCommand = rec.InCommand;
      Undo();
      // Cleared even when Undo was refused, so this copy cannot offer the other side's move for
      // undoing.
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

bool THQMobPhase::CanClose() {
  if (Quitting || RemoteDone) return true;
  return Phasing() && !Moving;
}

void THQMobPhase::CleanupWindow() {
  if (!Quitting) {
    // Only the phasing copy announces the end. The other one is closing because of that message.
    if (Phasing()) SendPhaseMsg(MsgMobDone);
    StopBlinkUnit();
    if (DispArea) DispArea->ClearAll();
    ClearTitleMsg1();
    ClearTitleMsg2();
    int first = 0, last = 0;
    HQRange(&first, &last);
    for (int i = first; i <= last; ++i) {
      TUnitRec& hq = Units[PhasingSide][i];
      // HQs that moved already have state 1, so just those still at 0 become 2. This is done
      // before AutoSave so that the save holds it.
      if (OnMapUnit(hq) && hq.MobState == 0) hq.MobState = 2;
    }
    AutoSave(static_cast<std::uint16_t>(Blitz ? GameStepBlitzMobilization : GameStepMobilization));
  }
  TPhaseWindow::CleanupWindow();
}
