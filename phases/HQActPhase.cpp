/*
 * Runs the HQ activation phase on both copies. In the phasing copy, State leads each click: 1
 * choose an HQ, 2 activate or blitz, 3 deploy or remain, 4 pick the hex; ActivateHQ then changes
 * the game, sends the message and files an undo record, and the prompt goes back to 1. The other
 * copy ignores the buttons' path and replays messages through EHQAct. Undo serves both, working
 * from UndoRec, which the owner refills from UndoStack and the other copy from the message.
 */
#include "phases/HQActPhase.h"

#include <cstdio>

#include "comms/Comms.h"
#include "comms/MessageLayer.h"
#include "display/AppMessages.h"
#include "display/DispArea.h"
#include "display/MainWindow.h"
#include "display/Map.h"
#include "display/MapScale.h"
#include "display/PromptArea.h"
#include "display/TitleBar.h"
#include "model/GameHost.h"
#include "model/HexEntry.h"
#include "model/HexGeometry.h"
#include "model/ModelState.h"
#include "model/MoveRules.h"
#include "model/SaveGame.h"
#include "model/UnitMove.h"
#include "model/Weather.h"
#include "phases/HQActMsgs.h"
#include "phases/Sequencer.h"
#include "platform/win/Button.h"
#include "platform/win/DialogIds.h"
#include "platform/win/MessageBox.h"
#include "platform/win/WindowSystem.h"

namespace {

// Bounds the search in CmNextHQ, so it ends even when no HQ is left to activate.
constexpr int NextHQLooks = 21;

void ShowHexUnits(int side, const THexPos& hex) {
  if (DispArea && IsOnMap(hex)) DispArea->DisplayHexUnits(static_cast<std::int16_t>(side), &hex);
}

bool InExitBox(const TUnitRec* u) {
  return IsOnMap(u->Hex) && IsExitBoxTerrain(HexArray[u->Hex.Col][u->Hex.Row].BaseTerrain);
}

}  // namespace

// Counts the side's HQs on the map and refreshes their values. HQCount then gives UndoStack one
// slot for each of them, which is enough because an active HQ is refused a second activation.
THQActPhase::THQActPhase(TWindow* parent) : TPhaseWindow(parent, true) {
  const int side = PhasingSide;
  SideInfo[side].SupremeCmds = 0;
  ActivatedCount = 0;
  for (int i = SideInfo[side].FirstHQ; i <= SideInfo[side].LastHQ; ++i) {
    if (i < 1 || i >= UnitsPerSide) continue;
    TUnitRec& hq = Units[side][i];
    if (hq.Status != StatusOnMap || hq.Type != UnitHQ) continue;
    CalcHQVal(&hq);
    ++HQCount;
    LastHQHex = hq.Hex;
    if (MapIsHexInView(hq.Hex)) AnyHQInView = 1;
  }
  if (HQCount == 0) FatalError("THQACTPhase", 0, 0);
  UndoStack.assign(static_cast<std::size_t>(HQCount), THQActUndoRec{});
  SetTitleBarPhase(TitleBar, side == SideSoviet ? "Soviet Activation" : "German Activation", true);
  ResetHexsideCounts(side);
  SetMoveAllowances(NonPhasingSide);
  // The waiting copy gets no buttons. They are only constructed here; Place calls Create itself
  // when the window already exists.
  if (IsPhasingCopy()) {
    EndPhaseBtn = new TButton(this, IDC_ENDPHASE, "End Phase", PhaseBtnX, PhaseBtnRow1, PhaseBtnWidth, PhaseBtnHeight);
    NextHQBtn = new TButton(this, IDC_PHASE7, "Next HQ", PhaseBtnX, PhaseBtnRow2, PhaseBtnWidth, PhaseBtnHeight);
  }
}

THQActPhase::~THQActPhase() = default;

bool THQActPhase::IsPhasingCopy() const { return PhasingSide == LocalSide; }

bool THQActPhase::Find(TEventInfo& ev) {
  using Self = THQActPhase;
  static const platform::ResponseTable<Self> table = {
      platform::OnCommand(IDC_PHASECANCEL, &Self::CmCancel),
      platform::OnCommand(IDC_PHASE7, &Self::CmNextHQ),
      platform::OnCommand(IDC_PHASE3, &Self::CmActivate),
      platform::OnCommand(IDC_PHASE4, &Self::CmBlitz),
      platform::OnCommand(IDC_PHASE6, &Self::CmRemain),
      platform::OnCommand(IDC_PHASE5, &Self::CmDeploy),
      platform::OnMessage(WM_MAPCLICK, &Self::EvMapClick),
      platform::OnMessage(WM_UNITCLICK, &Self::EvUnitClick),
      platform::OnMessage(WM_GAMEMSG, &Self::EHQAct),
  };
  // IDC_ENDPHASE is not in the table, so that button's command goes on to the base class.
  return table.Find(this, ev) || TPhaseWindow::Find(ev);
}

// Makes the button anew at the given height, because the same button sits on different rows in
// different states: Cancel is on row 3 beside Deploy and Remain, but on row 1 while a hex is
// picked.
void THQActPhase::Place(TButton*& b, int id, const char* text, int y) {
  if (b) {
    // Shown again at the y of this state.
    platform::DeleteWindowObject(b);
    b = nullptr;
  }
  b = new TButton(this, id, text, PhaseBtnX, y, PhaseBtnWidth, PhaseBtnHeight);
  if (HWindow) b->Create();
}

void THQActPhase::Drop(TButton*& b) {
  if (!b) return;
  platform::DeleteWindowObject(b);
  b = nullptr;
}

void THQActPhase::SetupWindow() {
  TPhaseWindow::SetupWindow();
  // The waiting copy stops at its title, so State stays 0 there.
  if (!IsPhasingCopy()) {
    SetTitleMsg1("Opponent activating ...");
    return;
  }
  // The view moves only if none of the HQs was visible when the phase was built.
  if (!AnyHQInView && IsOnMap(LastHQHex)) MapCenterOn(LastHQHex);
  CloseAnswer = 0;
  ActivatedCount = 0;
  NextHQIndex = SideInfo[PhasingSide].FirstHQ;
  ShowActivatedLine();
  PromptChooseHQ();
}

void THQActPhase::ShowActivatedLine() {
  char line[40];
  std::snprintf(line, sizeof line, "%d of %d HQ's activated", ActivatedCount, HQCount);
  SetTitleMsg2(line);
}

// The way back to state 1 from any other state, used after an activation and by Cancel. It can run
// with any set of buttons showing, since Drop ignores a null one.
void THQActPhase::PromptChooseHQ() {
  StopBlinkUnit();
  // The highlight must go while SelectedHQ still points to the unit; the next line forgets it.
  if (DispArea && SelectedHQ) DispArea->UnhighlightUnit(SelectedHQ);
  SelectedHQ = nullptr;
  Drop(CancelBtn);
  Drop(ActivateBtn);
  Drop(BlitzBtn);
  Drop(RemainBtn);
  Drop(DeployBtn);
  // These two exist already on the first call and after a cancel in state 1; OfferActivation is
  // what removes them.
  if (!EndPhaseBtn) Place(EndPhaseBtn, IDC_ENDPHASE, "End Phase", PhaseBtnRow1);
  if (!NextHQBtn) Place(NextHQBtn, IDC_PHASE7, "Next HQ", PhaseBtnRow2);
  SetTitleMsg1("Choose HQ to activate");
  if (HWindow) SetFocus();
  State = 1;
}

void THQActPhase::CmNextHQ() {
  CloseErrWn();
  const int side = PhasingSide;
  const int first = SideInfo[side].FirstHQ, last = SideInfo[side].LastHQ;
  if (first < 1 || last >= UnitsPerSide || first > last) return;
  // An index outside the side's HQs starts again at the first.
  int i = NextHQIndex < first || NextHQIndex > last ? first : NextHQIndex;
  for (int k = 0; k < NextHQLooks; ++k) {
    TUnitRec& hq = Units[side][i];
    // Stepping on before the test leaves i one past the HQ shown, so the next press continues from
    // there. With HQs 1 to 3, showing 3 stores 1.
    i = i >= last ? first : i + 1;
    if (hq.Status == StatusOnMap && hq.Type == UnitHQ && !hq.HQActive && IsOnMap(hq.Hex)) {
      MapCenterOn(hq.Hex);
      ShowHexUnits(LocalSide, hq.Hex);
      StartBlinkUnit(&hq, true);
      break;
    }
  }
  NextHQIndex = static_cast<std::int16_t>(i);
  if (HWindow) SetFocus();
}

LRESULT THQActPhase::EvMapClick(WPARAM, LPARAM lParam) {
  // The halves are read as signed 16-bit numbers, so 0xFFFF means -1 and not 65535.
  const int x = static_cast<std::int16_t>(lParam & 0xFFFF), y = static_cast<std::int16_t>((lParam >> 16) & 0xFFFF);
  if (!IsPhasingCopy()) {
    THexPos hex;
    if (MapClientToHex(x, y, &hex)) ShowHexUnits(LocalSide, hex);
    return 1;
  }
  CloseErrWn();
  // In states 2 and 3 a map click does nothing, as the buttons have to answer first.
  if (State == 1)
    SelectHQ(x, y, nullptr);
  else if (State == 4)
    DeployToHex(x, y);
  return 1;
}

LRESULT THQActPhase::EvUnitClick(WPARAM, LPARAM lParam) {
  auto* unit = reinterpret_cast<TUnitRec*>(lParam);
  if (!IsPhasingCopy() || !unit) return 1;
  CloseErrWn();
  // The unit is known here, so the coordinates passed are unused.
  if (State == 1 && unit != SelectedHQ) SelectHQ(0, 0, unit);
  return 1;
}

// Takes the unit from a unit click, or looks it up at the pixel for a map click. A click that hits
// no unit only shows the hex's units and leaves the state at 1.
void THQActPhase::SelectHQ(int x, int y, TUnitRec* unit) {
  if (!unit) {
    unit = UnitAtPixel(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
    if (!unit) {
      if (DispArea && SelectedHQ) DispArea->UnhighlightUnit(SelectedHQ);
      THexPos hex;
      if (MapClientToHex(x, y, &hex)) ShowHexUnits(PhasingSide, hex);
      return;
    }
    if (unit->Side == LocalSide) ShowHexUnits(LocalSide, unit->Hex);
  }
  // The refusal comes before SelectedHQ is set, so a refused unit is never carried into state 2.
  if (const char* refusal = SelectHQToActivateCheck(unit, PhasingSide)) {
    ShowErrWn(refusal);
    return;
  }
  SelectedHQ = unit;
  OfferActivation();
}

void THQActPhase::OfferActivation() {
  if (DispArea) DispArea->HighlightUnit(SelectedHQ);
  StartBlinkUnit(SelectedHQ);
  Drop(EndPhaseBtn);
  Drop(NextHQBtn);
  Place(ActivateBtn, IDC_PHASE3, "Activate", PhaseBtnRow1);
  // Blitz needs an ordinary HQ with a value of at least 1. Without it, Cancel moves up to row 2 to
  // leave no gap.
  if (SelectedHQ->HQValue >= 1 && !(SelectedHQ->Flags & UnitFlagSupreme)) {
    Place(BlitzBtn, IDC_PHASE4, "Blitz", PhaseBtnRow2);
    Place(CancelBtn, IDC_PHASECANCEL, "Cancel", PhaseBtnRow3);
  } else {
    Place(CancelBtn, IDC_PHASECANCEL, "Cancel", PhaseBtnRow2);
  }
  SetTitleMsg1("Activate this HQ?");
  State = 2;
}

void THQActPhase::CmActivate() {
  CloseErrWn();
  // A command that arrives in another state is dropped; the later button handlers guard themselves
  // the same way.
  if (State != 2) return;
  Blitz = 0;
  AskDeployOrRemain();
}

void THQActPhase::CmBlitz() {
  CloseErrWn();
  if (State != 2) return;
  Blitz = 1;
  AskDeployOrRemain();
}

void THQActPhase::AskDeployOrRemain() {
  Drop(CancelBtn);
  Drop(ActivateBtn);
  Drop(BlitzBtn);
  // In mud, or from an exit box, the HQ cannot move, so Deploy is not offered and state 4 cannot
  // be reached.
  if (Weather == WeatherMud || InExitBox(SelectedHQ)) {
    SetTitleMsg1("Remain in hex or cancel?");
    Place(RemainBtn, IDC_PHASE6, "Remain", PhaseBtnRow1);
    Place(CancelBtn, IDC_PHASECANCEL, "Cancel", PhaseBtnRow2);
  } else {
    SetTitleMsg1("Deploy or remain in hex?");
    Place(DeployBtn, IDC_PHASE5, "Deploy", PhaseBtnRow1);
    Place(RemainBtn, IDC_PHASE6, "Remain", PhaseBtnRow2);
    Place(CancelBtn, IDC_PHASECANCEL, "Cancel", PhaseBtnRow3);
  }
  State = 3;
}

void THQActPhase::CmRemain() {
  CloseErrWn();
  if (State != 3) return;
  Deploy = 0;
  // ActivateHQ works on SelectedHQ, which PromptChooseHQ clears, so this order matters.
  ActivateHQ(false);
  PromptChooseHQ();
}

void THQActPhase::CmDeploy() {
  CloseErrWn();
  if (State != 3) return;
  Deploy = 1;
  PromptDeployHex();
}

void THQActPhase::PromptDeployHex() {
  Drop(CancelBtn);
  Drop(RemainBtn);
  Drop(DeployBtn);
  Place(CancelBtn, IDC_PHASECANCEL, "Cancel", PhaseBtnRow1);
  SetTitleMsg1("Select adjacent hex");
  State = 4;
}

void THQActPhase::CmCancel() {
  CloseErrWn();
  PromptChooseHQ();
}

void THQActPhase::DeployToHex(int x, int y) {
  THexPos hex;
  // A click off the map or on the HQ's own hex is ignored without a message, and the phase goes on
  // waiting for a hex.
  if (!SelectedHQ || !MapClientToHex(x, y, &hex) || !IsOnMap(hex) || hex == SelectedHQ->Hex) return;
  bool overstack = false;
  if (const char* refusal = DeployHexCheck(SelectedHQ, hex, &overstack)) {
    ShowErrWn(refusal);
    return;
  }
  DeployHex = hex;
  ActivateHQ(overstack);
  PromptChooseHQ();
}

// Carries out the choice held in SelectedHQ, Blitz, Deploy and DeployHex. The caller has already
// checked the hex; no refusal is possible from here on.
void THQActPhase::ActivateHQ(bool overstack) {
  TUnitRec* hq = SelectedHQ;
  const int side = hq->Side;
  StopBlinkUnit();
  THQActivatedMsg m;
  // The message is filled in first because Deploy is reset further down, before it is sent.
  m.Unit = static_cast<std::uint8_t>(hq->Uid);
  m.Deploy = Deploy;
  m.Blitz = Blitz;
  m.Col = static_cast<std::uint8_t>(Deploy ? DeployHex.Col : 0);
  m.Row = static_cast<std::uint8_t>(Deploy ? DeployHex.Row : 0);
  m.Overstack = overstack;
  hq->HQActive = 1;
  if (hq->Flags & UnitFlagSupreme) {
    SideInfo[side].SupremeCmds = hq->HQValue;
    UpdateSupremeCmds(TitleBar);
  }
  ++ActivatedCount;
  hq->HQBlitz = Blitz;
  hq->MobState = 0;
  hq->AirStrike = 0;
  RedrawUnitImage(hq);
  UndoRec.Side = static_cast<std::uint16_t>(side);
  UndoRec.Unit = hq->Uid;
  UndoRec.Deployed = Deploy;
  // The hex and Engaged are noted before the HQ leaves, since Undo puts both back.
  UndoRec.Engaged = hq->Engaged;
  UndoRec.StartHex = hq->Hex;
  if (!Deploy) {
    MapRedrawHex(hq->Hex);
    if (DispArea) DispArea->DisplayUnitInSlot(hq, static_cast<std::int16_t>(hq->Slot));
  } else {
    Deploy = 0;
    RUFHex(hq);
    // Overstacked changes between the two calls, so RUFHex still sees the old value and AUHex the
    // new one.
    hq->Overstacked = overstack;
    AUHex(hq, DeployHex);
    ShowHexUnits(side, DeployHex);
  }
  // Command is given after the move, so distance counts from the new hex. A supreme HQ commands no
  // units this way; it has set SupremeCmds instead.
  if (!(hq->Flags & UnitFlagSupreme)) {
    for (TUnitRec* u : GiveCommandFrom(hq)) RedrawUnitImage(u);
    MapRedrawMap();
  }
  std::uint8_t bytes[6];
  EncodeTo(m, bytes);
  SendMsg(MsgHQActivated, sizeof bytes, bytes);
  ShowActivatedLine();
  // Available is set before the copy, so a record brought back from the stack can be undone too.
  // The first activation goes to slot 0.
  UndoRec.Available = 1;
  UndoStack[static_cast<std::size_t>(ActivatedCount - 1)] = UndoRec;
}

// Takes back the activation in UndoRec, in the owner's copy on request and in the other copy from
// a message. The room test comes before any change, so a refusal leaves the HQ active and the
// record in place.
void THQActPhase::Undo() {
  if (!UndoRec.Available || UndoRec.Side > 1 || UndoRec.Unit < 1 || UndoRec.Unit >= UnitsPerSide) return;
  TUnitRec* hq = &Units[UndoRec.Side][UndoRec.Unit];
  const bool owner = hq->Side == LocalSide;
  const THexPos start = UndoRec.StartHex;
  // Decides the list for the return from the stack as it is now, since units may have been added
  // to the first list in between.
  const bool over = HexStacks[start.Col][start.Row].Count[hq->Side] >= StackListMax;
  if (UndoRec.Deployed && hq->Hex != start) {
    // The HQ goes back only where its list has room; otherwise nothing is taken back.
    TUnitRec probe = *hq;
    probe.Overstacked = over;
    if (!CanAddUnitToHex(&probe, start)) {
      ShowErrWn("Destination at stacking limit");
      return;
    }
  }
  if (IsOnMap(hq->Hex) && !MapIsHexInView(hq->Hex)) MapCenterOn(hq->Hex);
  hq->HQActive = 0;
  hq->HQBlitz = 0;
  // An enemy HQ that goes back stays revealed only if this side controls its starting hex.
  if (hq->Side != LocalSide) hq->Revealed = HexArray[start.Col][start.Row].Control == LocalSide;
  if (!UndoRec.Deployed || hq->Hex == start) {
    RedrawUnitImage(hq);
    MapRedrawHex(hq->Hex);
  } else {
    RUFHex(hq);
    hq->Overstacked = over;
    RedrawUnitImage(hq);
    AUHex(hq, start);
    // Engaged is restored last, so the recorded value stands whatever the move did to it.
    hq->Engaged = UndoRec.Engaged;
  }
  if (hq->Flags & UnitFlagSupreme) {
    SideInfo[hq->Side].SupremeCmds = 0;
    UpdateSupremeCmds(TitleBar);
  } else if (owner) {
    // The HQ is inactive and back in place by now, so the trace no longer counts it. Only the
    // owner's copy does this; the replay in EHQAct gives no command either.
    const std::vector<TUnitRec*> lost = DropLostCommand(hq->Side);
    for (TUnitRec* u : lost) RedrawUnitImage(u);
    if (!lost.empty()) MapRedrawMap();
  }
  if (owner) {
    --ActivatedCount;
    ShowActivatedLine();
    std::uint8_t bytes[13];
    EncodeTo(UndoRec, bytes);
    SendMsg(MsgUndoHQAct, sizeof bytes, bytes);
    // The count has already dropped: after taking back the second of two, it is 1 and slot 0
    // becomes the next record to undo.
    if (ActivatedCount > 0)
      UndoRec = UndoStack[static_cast<std::size_t>(ActivatedCount - 1)];
    else
      UndoRec.Available = 0;
  } else {
    UndoRec.Available = 0;
    // Keeps the newest entry in step, so the next take-back is compared with the activation before
    // this one.
    if (!Replayed.empty()) Replayed.pop_back();
  }
}

// Handles the other copy's messages. An activation or take-back is read and decoded in full before
// the game changes; a bad one is rejected and the phase goes on.
LRESULT THQActPhase::EHQAct(WPARAM wParam, LPARAM lParam) {
  const auto type = static_cast<std::uint16_t>(wParam);
  const auto length = static_cast<std::uint16_t>(lParam);
  if (type == MsgHQActDone) {
    ConsumePhaseMsg();
    // Must be set before CloseWindow, because CanClose refuses the waiting copy without it.
    RemoteDone = 1;
    CloseWindow(0);
    return 1;
  }
  if (type != MsgHQActivated && type != MsgUndoHQAct) {
    ReportBadMsg("EHQAct", type);
    return 1;
  }
  std::uint8_t data[MsgDataMax] = {};
  std::uint16_t t = 0, n = 0;
  if (!GetMsg(&t, &n, data, sizeof data)) return 1;
  if (type == MsgUndoHQAct) {
    THQActUndoRec r;
    // The size is compared with the buffer before the decoder reads it. With nothing replayed, 0
    // is passed, and any take-back is refused.
    if (n > sizeof data || DecodeUndoHQAct(OtherSide, Replayed.empty() ? 0 : Replayed.back(), data, n, &r)) {
      RejectBadMsg("EHQAct", type, length);
      return 1;
    }
    UndoRec = r;
    // Set here whatever the sender's byte says, as Undo returns at once when it is 0.
    UndoRec.Available = 1;
    ClearTitleMsg2();
    Undo();
    return 1;
  }
  THQActivatedMsg m;
  if (n > sizeof data || DecodeHQActivated(OtherSide, data, n, &m)) {
    RejectBadMsg("EHQAct", type, length);
    return 1;
  }
  TUnitRec* hq = &Units[OtherSide][m.Unit];
  if (MapZoom() == ZoomOp && MapWn)
    MapWn->ToggleZoom();
  else
    MapCenterOn(hq->Hex);
  hq->HQActive = 1;
  if (hq->Flags & UnitFlagSupreme) SideInfo[OtherSide].SupremeCmds = hq->HQValue;
  hq->HQBlitz = m.Blitz;
  hq->MobState = 0;
  hq->AirStrike = 0;
  hq->Revealed = 1;
  RedrawUnitImage(hq);
  const THexPos to{m.Col, m.Row};
  // Col and Row count only with Deploy; otherwise, or when they name the HQ's own hex, a redraw is
  // enough.
  if (!m.Deploy || to == hq->Hex) {
    MapRedrawHex(hq->Hex);
  } else {
    RUFHex(hq);
    hq->Overstacked = m.Overstack;
    if (MapZoom() == ZoomOp && MapWn)
      MapWn->ToggleZoom();
    else if (!MapIsHexInView(to))
      MapCenterOn(to);
    AUHex(hq, to);
  }
  Replayed.push_back(hq->Uid);
  char line[48];
  // At most eight characters of the name are printed, which keeps the line within its buffer.
  std::snprintf(line, sizeof line, "Enemy HQ %.8s(%d) activates", hq->Name, hq->Steps);
  SetTitleMsg2(line);
  return 1;
}

// The phasing player is asked only if VerifyEndPhase is on and some HQ is still unused. The
// waiting copy can close only on quitting or after the other side is done.
bool THQActPhase::CanClose() {
  if (Quitting || RemoteDone) return true;
  if (!IsPhasingCopy()) return false;
  if (VerifyEndPhase && ActivatedCount < HQCount) {
    const bool yes = PhaseBox("Activation complete?", "Verification", MB_YESNO | MB_ICONQUESTION) == IDYES;
    CloseAnswer = yes;
    return yes;
  }
  return true;
}

void THQActPhase::CleanupWindow() {
  if (!Quitting) {
    // Tells the waiting copy to close its phase as well. On quitting, neither this message nor the
    // autosave is made.
    if (IsPhasingCopy()) SendPhaseMsg(MsgHQActDone);
    StopBlinkUnit();
    if (DispArea) DispArea->ClearAll();
    ClearTitleMsg1();
    ClearTitleMsg2();
    AutoSave(GameStepHQActivation);
  }
  TPhaseWindow::CleanupWindow();
}
