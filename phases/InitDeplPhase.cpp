/*
 * Runs the opening deployment, in a scenario form that places waiting units and a campaign form
 * that shifts units already assigned to cities or areas. Clicks enter through EvMapClick and
 * EvUnitClick and go to ScenMapXY, or in the campaign to SelectAdjustUnit and GetDest by turns of
 * AdjustState. Both forms place through MoveUnitTo, which sends each placement at once, while
 * later size changes gather in SizeChanged until the phase ends. EnDepl applies the other side's
 * messages to its units. Unless the game is quitting, the window closes only when LocalDone and
 * OtherDone are both set, in whichever order that happens.
 */
#include "phases/InitDeplPhase.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "comms/Comms.h"
#include "comms/MessageLayer.h"
#include "comms/MoveFiles.h"
#include "display/AppMessages.h"
#include "display/DispArea.h"
#include "display/ForcesWin.h"
#include "display/Layout.h"
#include "display/MainFrame.h"
#include "display/MainWindow.h"
#include "display/Map.h"
#include "display/PromptArea.h"
#include "display/TitleBar.h"
#include "display/UnitImages.h"
#include "model/GameHost.h"
#include "model/HexEntry.h"
#include "model/HexGeometry.h"
#include "model/MapTables.h"
#include "model/ModelState.h"
#include "model/SaveGame.h"
#include "model/Scenario.h"
#include "phases/DeployChecks.h"
#include "phases/DeployMsgs.h"
#include "phases/Deployment.h"
#include "phases/MapMarks.h"
#include "phases/Sequencer.h"
#include "phases/SetupChecks.h"
#include "platform/gdi/Dc.h"
#include "platform/text/Text.h"
#include "platform/win/Button.h"
#include "platform/win/DialogIds.h"
#include "platform/win/MessageBox.h"
#include "platform/win/WindowSystem.h"

namespace {

// DispArea can be null, so these wrappers skip the call then. Those that take a unit also accept
// null, which lets callers pass SelUnit without testing it.
void ShowUnitInSlot(TUnitRec* u, int slot) {
  if (DispArea && u) DispArea->DisplayUnitInSlot(u, static_cast<std::int16_t>(slot));
}
void ClearSlot(int slot) {
  if (DispArea) DispArea->ClearSlot(static_cast<std::int16_t>(slot));
}
void Highlight(TUnitRec* u) {
  if (DispArea && u) DispArea->HighlightUnit(u);
}
void Unhighlight(TUnitRec* u) {
  if (DispArea && u) DispArea->UnhighlightUnit(u);
}
void ShowHexUnits(int side, const THexPos& hex) {
  if (DispArea && IsOnMap(hex)) DispArea->DisplayHexUnits(static_cast<std::int16_t>(side), &hex);
}
void ClearDetailArea() {
  if (DispArea) DispArea->ClearAll();
}

// Gives an empty position for a point off the map. Map columns start at 1, so callers test Col for
// 0.
THexPos PointToHex(int x, int y) {
  THexPos hex;
  if (!MapClientToHex(x, y, &hex) || !IsOnMap(hex)) return {};
  return hex;
}

}  // namespace

TInitDeplPhase::TInitDeplPhase(TWindow* parent) : TPhaseWindow(parent, true) {
  StopReplay();
  // The popup hangs on the frame's menu bar, not on this window, so CleanupWindow has to take it
  // off again.
  if (const HMENU bar = FrameWn ? FrameWn->GetMenu() : 0) {
    SetupsMenu = CreatePopupMenu();
    AppendMenu(SetupsMenu, MF_STRING, CM_LOADSETUP, "&Load Setup");
    AppendMenu(SetupsMenu, MF_STRING, CM_SAVESETUP, "&Save Setup");
    AppendMenu(bar, MF_POPUP, SetupsMenu, "&Setups");
    FrameWn->DrawMenuBar();
  }
  if (!Campaign) {
    IncBtn = new TButton(this, IDC_PHASE3, "+", PhaseBtnX + 12, PhaseBtnRow1, 24, PhaseBtnHeight);
    DecBtn = new TButton(this, IDC_PHASE4, "-", PhaseBtnX + 12, PhaseBtnRow2, 24, PhaseBtnHeight);
  }
  InitDeplRect = {0, 62, PhaseWinW, SideTopH};
  Summer41Rule = IsSummer41Rule();
  // Must be set before the title is drawn, because ShownSide depends on it. While replaying, the
  // window shows the other side and LocalDone starts set, which shuts out local input.
  Replaying = PlayMode == ModePBEM && PBEMPerforming && RecvMoveFileStep == PBEM_SECONDSETUP;
  SetTitleBarPhase(TitleBar, ShownSide() == SideSoviet ? "Soviet Setup" : "German Setup", true);
  // A Win32 colour value is laid out as 0x00BBGGRR, so 0x0000FF is red.
  RedBrush = CreateSolidBrush(0x0000FF);
  GreyBrush = CreateSolidBrush(0x808080);
  LocalDone = Replaying;
  // Starts set where no end message from another side is awaited, as in solitaire play. CanClose
  // can then finish as soon as the local side is done.
  OtherDone = PlayMode == ModeSolitaire || (PlayMode == ModePBEM && PBEMPerforming && !Replaying);
  if (Replaying) SetTitleMsg1("Replaying setup...");
  if (Campaign) MapCenterOn(DeployViewHex(ShownSide()));
}

TInitDeplPhase::~TInitDeplPhase() {
  if (RedBrush) DeleteObject(RedBrush);
  if (GreyBrush) DeleteObject(GreyBrush);
  if (SetupsMenu) DestroyMenu(SetupsMenu);
}

int TInitDeplPhase::ShownSide() const {
  return Replaying ? OtherSide : LocalSide;
}

bool TInitDeplPhase::Find(TEventInfo& ev) {
  using Self = TInitDeplPhase;
  static const platform::ResponseTable<Self> table = {
      platform::OnCommand(IDC_PHASE3, &Self::CmIncSize),     platform::OnCommand(IDC_PHASE4, &Self::CmDecSize),
      platform::OnCommand(IDC_PHASECANCEL, &Self::CmCancel), platform::OnMessage(WM_MAPCLICK, &Self::EvMapClick),
      platform::OnMessage(WM_UNITCLICK, &Self::EvUnitClick), platform::OnMessage(WM_GAMEMSG, &Self::EnDepl),
      platform::OnMessage(WM_LOADSETUP, &Self::LoadSetup),   platform::OnMessage(WM_SAVESETUP, &Self::SaveSetup),
  };
  return table.Find(this, ev) || TPhaseWindow::Find(ev);
}

void TInitDeplPhase::SetupWindow() {
  TPhaseWindow::SetupWindow();
  if (!Campaign)
    ShowAvailUnits();
  else if (!Replaying)
    StartAdjust();
  ShowDeployOrder();
  // The constructor stopped the replay. It goes on only now, when the window is ready to take
  // messages.
  ResumeReplay();
}

void TInitDeplPhase::ShowDeployOrder() {
  // Shown once per window, and not at all in ModePBEM.
  if (OrderShown || PlayMode == ModePBEM) return;
  OrderShown = 1;
  const bool german = LocalSide == SideGerman;
  // In dry weather a German player whose side does not deploy second reads that he deploys first
  // and moves first. The Soviet player has the first move in snow.
  const bool movesFirst = (Weather == WeatherDry && german) || (Weather == WeatherSnow && !german);
  char text[128];
  std::snprintf(text, sizeof text, "As the %s player, you deploy %s\n\nand move %s", german ? "German" : "Soviet",
                GetSecondDeploySide() != LocalSide ? "first" : "last", movesFirst ? "first." : "second.");
  if (PlayMode == ModeInteractive)
    ShowMsgDlg(text, 6, false);
  else
    ShowMsgDlg(text, 0, true);
}

void TInitDeplPhase::RepaintPanel() {
  if (HWindow) InvalidateRect(TRect(InitDeplRect.left, InitDeplRect.top, InitDeplRect.right, InitDeplRect.bottom));
}

// Scenario placement.

void TInitDeplPhase::ShowAvailUnits() {
  for (std::int16_t& v : SizesToAdjust) v = 0;
  std::memset(SizeChanged, 0, sizeof SizeChanged);
  if (Replaying) return;
  for (int c = 1; c <= 4; ++c) {
    // Zero makes SelectNextUnit start its search at unit 1.
    AvailUnit[c] = 0;
    SelectNextUnit(c);
  }
  const int side = LocalSide;
  if (Summer41Rule && side == SideSoviet)
    for (int i = 1; i <= SideInfo[side].UnitCount && i < UnitsPerSide; ++i)
      if (Units[side][i].StartCode > CityCount) RedrawUnitImage(&Units[side][i]);
  THexPos first;
  for (std::int16_t col = 1; col <= MapCols; ++col)
    for (std::int16_t row = 1; row <= MapRows; ++row) {
      const std::uint16_t cell = AreaGrid[col][row];
      // Cells holding 0 get a red frame and those holding 1 a grey one. The first framed hex in
      // column order becomes the centre of the map.
      if (cell != 0 && cell != 1) continue;
      HexFrameColor[col][row] = cell == 0 ? RedBrush : GreyBrush;
      MapRedrawHex({col, row});
      if (first.Col == 0) first = {col, row};
    }
  if (first.Col) MapCenterOn(first);
  // SelectNextUnit may already have switched to readjusting in the loop above, and the titles set
  // there must then stay.
  if (!AllPlaced) {
    SelUnit = AvailUnit[1] ? &Units[side][AvailUnit[1]] : nullptr;
    Highlight(SelUnit);
    CurCategory = 1;
    ShowPrompt("Available Units");
    SetTitleMsg1("Select a unit, placement");
    SetTitleMsg2("hex or adjust unit size.");
  }
}

// Puts the next waiting unit of category c on offer in slot c - 1. The search runs in a circle and
// comes to the present unit last: with 5 units and unit 3 on offer it looks at 4, 5, 1, 2, 3, so a
// lone unit is offered again. With no units the loop does not run, which also avoids a division by
// zero.
void TInitDeplPhase::SelectNextUnit(int c) {
  const int side = LocalSide;
  const int count = SideInfo[side].UnitCount < UnitsPerSide ? SideInfo[side].UnitCount : UnitsPerSide - 1;
  const int start = AvailUnit[c] ? AvailUnit[c] : count;
  int found = 0;
  for (int k = 1; k <= count && !found; ++k) {
    const int i = (start - 1 + k) % count + 1;
    const TUnitRec& u = Units[side][i];
    // A unit waiting to be placed has the on-map status but column 0. Once it has a hex it drops
    // out of the search.
    if (u.Status == StatusOnMap && u.Hex.Col == 0 && GetUnitCategory(&u) == c) found = i;
  }
  if (found) {
    AvailUnit[c] = static_cast<std::uint16_t>(found);
    Units[side][found].Slot = static_cast<std::uint16_t>(c - 1);
    ShowUnitInSlot(&Units[side][found], c - 1);
  } else {
    ClearSlot(c - 1);
    AvailUnit[c] = 0;
  }
  const bool all = !AvailUnit[1] && !AvailUnit[2] && !AvailUnit[3] && !AvailUnit[4];
  if (all && !AllPlaced) EnterReadjust();
}

void TInitDeplPhase::EnterReadjust() {
  AllPlaced = 1;
  ClearPrompt();
  SetTitleMsg1("To readjust, select a unit");
  SetTitleMsg2("then a new placement hex");
  // Makes Paint run again, which leaves out the size label and the selected unit once AllPlaced is
  // set.
  if (HWindow) Invalidate(true);
}

// Handles a scenario click, with unit set for a click on a unit in the display area and null for
// one on the map. The cases are tried in order: a unit to readjust, a waiting unit, an own unit on
// the map, and last a destination hex for SelUnit.
void TInitDeplPhase::ScenMapXY(int x, int y, TUnitRec* unit) {
  const int side = LocalSide;
  if (unit && AllPlaced) {
    StopBlinkUnit();
    Unhighlight(SelUnit);
    SelUnit = unit;
    Highlight(SelUnit);
    if (IsOnMap(unit->Hex) && !MapIsHexInView(unit->Hex)) MapCenterOn(unit->Hex);
    StartBlinkUnit(unit);
    return;
  }
  if (unit) {
    const int c = GetUnitCategory(unit);
    if (AvailUnit[c] == 0) {
      AuditBox("NonFatal Error", "ScenMapXY");
      return;
    }
    StopBlinkUnit();
    // Clicking the category already chosen moves on to its next waiting unit. Clicking another
    // category only switches to the unit on offer there.
    if (c == CurCategory) {
      SelectNextUnit(c);
    } else {
      Unhighlight(SelUnit);
      CurCategory = static_cast<std::uint16_t>(c);
    }
    SelUnit = AvailUnit[c] ? &Units[side][AvailUnit[c]] : nullptr;
    Highlight(SelUnit);
    RepaintPanel();
    return;
  }
  // An own unit under the point wins over the hex, so a click is read as a destination only where
  // no friendly unit is drawn.
  if (TUnitRec* onMap = UnitAtPixel(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
      onMap && onMap->Side == side) {
    StopBlinkUnit();
    if (!AllPlaced) {
      Unhighlight(SelUnit);
      // Category 0 together with a selected unit means the selection is on the map and not in one
      // of the four slots. ChangeSize relies on this.
      CurCategory = 0;
      SelUnit = onMap;
      RepaintPanel();
    } else if (onMap != SelUnit) {
      SelUnit = onMap;
      ShowHexUnits(side, onMap->Hex);
      Highlight(onMap);
    }
    StartBlinkUnit(onMap);
    return;
  }
  const THexPos hex = PointToHex(x, y);
  if (!hex.Col) return;
  if (!SelUnit) {
    if (AllPlaced) ShowHexUnits(side, hex);
    return;
  }
  // A click on the unit's own hex drops the selection when readjusting, and does nothing during
  // first placement.
  if (SelUnit->Hex == hex) {
    if (AllPlaced) {
      StopBlinkUnit();
      Unhighlight(SelUnit);
      SelUnit = nullptr;
    }
    return;
  }
  if (const char* refusal = ScenPlacementCheck(SelUnit, hex, Summer41Rule)) {
    ShowErrWn(refusal);
    return;
  }
  TUnitRec* u = SelUnit;
  // Kept because MoveUnitTo overwrites the hex, and the stack left behind is shown afterwards.
  const THexPos from = u->Hex;
  StopBlinkUnit();
  if (CurCategory || AllPlaced) Unhighlight(u);
  MoveUnitTo(u, hex);
  if (!AllPlaced) {
    StartBlinkUnit(u);
    RepaintPanel();
  }
  // The placement message carries the unit's steps, so a size change made earlier has now been
  // sent and needs no second report.
  SizeChanged[u->Uid] = 0;
  if (!AllPlaced) {
    if (CurCategory) {
      const int c = CurCategory;
      // Cleared before the next unit is fetched. SelUnit stays on the unit just placed, so its
      // size can still be changed while the slot already offers the next one.
      CurCategory = 0;
      SelectNextUnit(c);
    }
  } else {
    ShowHexUnits(side, IsOnMap(from) ? from : hex);
    SelUnit = nullptr;
  }
}

// Moves a unit and tells the other copy at once. The unit must leave its old stack before AUHex
// puts it in the new one. The message is four bytes, so unit 12 with 3 steps going to column 30,
// row 7 is sent as 12, 30, 7, 3, and each value has to fit in a byte.
void TInitDeplPhase::MoveUnitTo(TUnitRec* u, const THexPos& hex) {
  if (IsOnMap(u->Hex)) {
    RUFHex(u);
    u->Hex = {};
  }
  u->Overstacked = 0;
  AUHex(u, hex);
  const std::uint8_t m[4] = {static_cast<std::uint8_t>(u->Uid), static_cast<std::uint8_t>(hex.Col),
                             static_cast<std::uint8_t>(hex.Row), static_cast<std::uint8_t>(u->Steps)};
  SendMsg(MsgUnitPlaced, sizeof m, m);
}

void TInitDeplPhase::CmIncSize() {
  CloseErrWn();
  if (!SelUnit || LocalDone) return;
  if (SelUnit->Steps >= SelUnit->MaxSteps) return;
  ++SelUnit->Steps;
  ChangeSize(+1);
}

void TInitDeplPhase::CmDecSize() {
  CloseErrWn();
  if (!SelUnit || LocalDone) return;
  // An HQ may go down to 0 steps, while any other unit keeps at least 1.
  const int least = SelUnit->Type == UnitHQ ? 0 : 1;
  if (SelUnit->Steps <= least) return;
  --SelUnit->Steps;
  ChangeSize(-1);
}

// Called after Steps has changed, with the same delta, to bring the picture, the totals and the
// pending report into line.
void TInitDeplPhase::ChangeSize(int delta) {
  TUnitRec* u = SelUnit;
  const bool onMap = IsOnMap(u->Hex);
  // Only a unit on the map is marked. One still waiting will report its steps when it is placed.
  if (onMap) SizeChanged[u->Uid] = 1;
  RedrawUnitImage(u);
  if (onMap) MapRedrawHex(u->Hex);
  if (CurCategory)
    ShowUnitInSlot(u, CurCategory - 1);
  else if (AllPlaced)
    ShowUnitInSlot(u, u->Slot);
  const int cls = UnitClassOf(u);
  // Holds the net change for each unit class: two steps added and one removed leave +1.
  SizesToAdjust[cls] = static_cast<std::int16_t>(SizesToAdjust[cls] + delta);
  RefreshForcesWin();
  if (onMap && !AllPlaced) RepaintPanel();
}

// Campaign adjustment.

void TInitDeplPhase::MakeButton(TButton*& button, int id, const char* text, int y) {
  if (button) return;
  button = new TButton(this, id, text, PhaseBtnX, y, PhaseBtnWidth, PhaseBtnHeight);
  if (HWindow) button->Create();
}

// Takes the pointer by reference and clears it, so that MakeButton can make the button again.
void TInitDeplPhase::DropButton(TButton*& button) {
  if (!button) return;
  platform::DeleteWindowObject(button);
  button = nullptr;
}

// Returns the campaign form to its first state from wherever it was, dropping the selection, its
// zone frames and the Cancel button.
void TInitDeplPhase::StartAdjust() {
  StopBlinkUnit();
  Unhighlight(SelUnit);
  SelUnit = nullptr;
  ShowZone(ZoneShown, 0);
  DropButton(CancelBtn);
  // Checked silently, because the player has not asked to end yet. The verdict also depends on
  // OtherDone, which is why EnDepl calls StartAdjust again when the other side finishes.
  if (VerifyDeployment(false))
    MakeButton(EndPhaseBtn, IDC_ENDPHASE, "End Phase", PhaseBtnRow1);
  else
    DropButton(EndPhaseBtn);
  SetTitleMsg1("Select unit to adjust");
  ClearTitleMsg2();
  AdjustState = 1;
}

void TInitDeplPhase::SelectAdjustUnit(int x, int y, TUnitRec* unit) {
  const int side = LocalSide;
  if (!unit) {
    unit = UnitAtPixel(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
    if (!unit) {
      ShowHexUnits(side, PointToHex(x, y));
      return;
    }
    if (unit->Side == side) ShowHexUnits(side, unit->Hex);
  }
  // Tested here for both kinds of click, since a unit found under the point may belong to either
  // side.
  if (unit->Side != side) {
    ShowErrWn("Must be a friendly unit");
    return;
  }
  SelUnit = unit;
  GDState();
}

void TInitDeplPhase::GDState() {
  if (!SelUnit) {
    FatalError("GDState", 0, 0);
    return;
  }
  Highlight(SelUnit);
  StartBlinkUnit(SelUnit);
  // When GetDest switches to another unit the state is already 2, and the title and Cancel button
  // are in place.
  if (AdjustState != 2) {
    SetTitleMsg1("Select new deployment hex");
    MakeButton(CancelBtn, IDC_PHASECANCEL, "Cancel", PhaseBtnRow2);
    AdjustState = 2;
  }
  // A start code from 1 to CityCount is an index into CityTable and asks for a hex next to that
  // city. Other codes name an area, whose hexes are framed if the code lies in the campaign range.
  const std::uint16_t code = SelUnit->StartCode;
  char line[64];
  if (code >= 1 && code <= CityCount) {
    std::snprintf(line, sizeof line, "Adjacent to %.16s", CityTable[code].Name);
  } else {
    std::snprintf(line, sizeof line, "%s", CampaignAreaName(code));
    if (code >= CampaignAreaFirst && code <= CampaignAreaLast)
      ShowZone(code, SelUnit->Side == SideSoviet ? RedBrush : GreyBrush);
  }
  SetTitleMsg2(line);
}

void TInitDeplPhase::GetDest(int x, int y, TUnitRec* unit) {
  if (!SelUnit) {
    FatalError("GetDest", 0, 0);
    return;
  }
  if (unit) {
    if (unit->Side != LocalSide) return;
    StopBlinkUnit();
    Unhighlight(SelUnit);
    // The old frames must go before GDState draws new ones, because ZoneShown remembers just one
    // zone.
    ShowZone(ZoneShown, 0);
    SelUnit = unit;
    GDState();
    return;
  }
  const THexPos hex = PointToHex(x, y);
  if (!hex.Col) return;
  // Choosing the unit's own hex ends the selection without sending anything.
  if (hex == SelUnit->Hex) {
    StartAdjust();
    return;
  }
  if (const char* refusal = CampaignDestCheck(SelUnit, hex)) {
    ShowErrWn(refusal);
    return;
  }
  TUnitRec* u = SelUnit;
  StopBlinkUnit();
  ClearTitleMsg1();
  ClearTitleMsg2();
  Unhighlight(u);
  ShowZone(ZoneShown, 0);
  MoveUnitTo(u, hex);
  ShowHexUnits(LocalSide, hex);
  SelUnit = nullptr;
  StartAdjust();
}

// Frames the hexes of one campaign area, or with a null brush removes the frames. Callers may
// always clear with ZoneShown, since 0 stands for no zone and is turned away by the range test.
void TInitDeplPhase::ShowZone(int code, HBRUSH brush) {
  // The code was passed by value, so resetting ZoneShown here does not change which hexes are
  // cleared below.
  ZoneShown = static_cast<std::int16_t>(brush ? code : 0);
  if (code < CampaignAreaFirst || code > CampaignAreaLast) return;
  for (std::int16_t col = 1; col <= MapCols; ++col)
    for (std::int16_t row = 1; row <= MapRows; ++row)
      if (AreaGrid[col][row] == code) {
        HexFrameColor[col][row] = brush;
        MapRedrawHex({col, row});
      }
}

void TInitDeplPhase::CmCancel() {
  CloseErrWn();
  StartAdjust();
}

LRESULT TInitDeplPhase::EvMapClick(WPARAM, LPARAM lParam) {
  // The 16-bit cast keeps the sign, so a word of 0xFFFF is read as -1 and not as 65535.
  const int x = static_cast<std::int16_t>(lParam & 0xFFFF), y = static_cast<std::int16_t>((lParam >> 16) & 0xFFFF);
  // Once the local side is done, a map click only shows what stands in the hex.
  if (LocalDone) {
    ShowHexUnits(LocalSide, PointToHex(x, y));
    return 1;
  }
  CloseErrWn();
  if (!Campaign)
    ScenMapXY(x, y, nullptr);
  else if (AdjustState == 1)
    SelectAdjustUnit(x, y, nullptr);
  else if (AdjustState == 2)
    GetDest(x, y, nullptr);
  return 1;
}

LRESULT TInitDeplPhase::EvUnitClick(WPARAM, LPARAM lParam) {
  auto* unit = reinterpret_cast<TUnitRec*>(lParam);
  if (LocalDone || !unit) return 1;
  CloseErrWn();
  if (!Campaign)
    ScenMapXY(0, 0, unit);
  else if (AdjustState == 1)
    SelectAdjustUnit(0, 0, unit);
  else if (AdjustState == 2)
    GetDest(0, 0, unit);
  return 1;
}

bool TInitDeplPhase::VerifyDeployment(bool show) {
  const DeployVerdict v = VerifyDeploymentCheck(LocalSide, OtherDone);
  // A null text means the deployment passes. With show set, a failure is explained and the map
  // moves to the offending hex if there is one.
  if (!v.Text) return true;
  if (show) {
    ShowErrWn(v.Text);
    if (v.Hex.Col) MapCenterOn(v.Hex);
  }
  return false;
}

// Ending the phase.

bool TInitDeplPhase::CanClose() {
  if (Quitting) return true;
  // A close request that arrives while the end is being sent is refused, and the call already
  // running decides about closing.
  if (Ending) return false;
  // After the local end the window stays open until the other side's MsgDeployDone sets OtherDone.
  if (LocalDone) return OtherDone;
  if (!VerifyDeployment(true)) return false;
  if (VerifyEndPhase) {
    LocalDone = PhaseBox("Deployment complete?", "Verification", MB_YESNO | MB_ICONQUESTION) == IDYES;
    SetFocus();
    // Answering No leaves the deployment as it was, open to further changes.
    if (!LocalDone) return false;
  } else {
    LocalDone = 1;
  }
  // The sends below may wait for the other copy's answers, and its end may come in that wait: the
  // window must not close (and start the next phase) inside its own end.
  {
    const TFlagHold ending(Ending);
    StopBlinkUnit();
    ClearTitleMsg1();
    ClearTitleMsg2();
    ClearDetailArea();
    CloseErrWn();
    ClearPrompt();
    if (Campaign) {
      DropButton(CancelBtn);
      DropButton(EndPhaseBtn);
      ShowZone(ZoneShown, 0);
    } else {
      DropButton(IncBtn);
      DropButton(DecBtn);
      // Goes out before MsgDeployDone, so the other copy has the final sizes when it learns that
      // this side has finished.
      SendAdjustedUnits();
    }
    SendPhaseMsg(MsgDeployDone);
  }
  // Read after the sends, since MsgDeployDone may have come in during them. EnDepl then left the
  // closing to this call.
  if (OtherDone) {
    FinishDeployment();
    return true;
  }
  SetTitleMsg1("Waiting for other side");
  SetTitleMsg2("to finish deploying");
  return false;
}

void TInitDeplPhase::SendAdjustedUnits() {
  StopBlinkUnit();
  const std::vector<std::uint8_t> m = EncodeAdjustedUnits(LocalSide, SizeChanged);
  // With no marked size changes the encoded message is empty and nothing is sent.
  if (!m.empty()) SendMsgAndWait(MsgAdjustedUnits, static_cast<std::uint16_t>(m.size()), m.data());
  // Marks the units of both sides in a hex as engaged. A winter 1942 scenario does this at
  // Stalingrad and Volkhov, a winter 1943 one at Kremenchug and Volkhov, and any other season of
  // those years at Volkhov alone.
  const auto engage = [](const THexPos& hex) {
    const THexStack& st = HexStacks[hex.Col][hex.Row];
    // Count is held against StackListMax as well, so the loop stays inside the list of ids.
    for (int s = 0; s < 2; ++s)
      for (int i = 0; i < st.Count[s] && i < StackListMax; ++i) Units[s][st.Ids[s][i]].Engaged = 1;
  };
  if (ScenSeason == SeasonWinter && ScenYear == 1942) engage(StalingradHex);
  if (ScenSeason == SeasonWinter && ScenYear == 1943) engage(KremenchugHex);
  if (ScenYear == 1942 || ScenYear == 1943) engage(VolkhovHex);
  // The grid holds the brush handles themselves, and the destructor deletes those brushes, so no
  // entry may keep one.
  for (auto& col : HexFrameColor)
    for (auto& b : col) b = 0;
  if (StartLineMarks && LocalSide == SideSoviet) {
    // Cleared before the images are redrawn, so that the marks are already off when they are.
    StartLineMarks = 0;
    for (int i = 1; i <= SideInfo[SideSoviet].UnitCount && i < UnitsPerSide; ++i)
      RedrawUnitImage(&Units[SideSoviet][i]);
  }
  MapRedrawMap();
}

// Reveals the other side's units in the three named hexes where there is a battle and the local
// side has control. It runs only after both sides are done, when those stacks are final.
void TInitDeplPhase::FinishDeployment() {
  for (const THexPos& hex : {StalingradHex, KremenchugHex, VolkhovHex}) {
    const THexRec& h = HexArray[hex.Col][hex.Row];
    if (!h.Battle || h.Control != LocalSide) continue;
    const THexStack& st = HexStacks[hex.Col][hex.Row];
    for (int i = 0; i < st.Count[OtherSide] && i < StackListMax; ++i) {
      TUnitRec& u = Units[OtherSide][st.Ids[OtherSide][i]];
      u.Revealed = 1;
      RedrawUnitImage(&u);
    }
    if (MapIsHexInView(hex)) MapRedrawHex(hex);
  }
}

LRESULT TInitDeplPhase::EnDepl(WPARAM wParam, LPARAM lParam) {
  const auto type = static_cast<std::uint16_t>(wParam);
  const auto length = static_cast<std::uint16_t>(lParam);
  // Each message is taken out whole, then checked whole: a refused one changes nothing.
  std::uint8_t data[MsgDataMax] = {};
  switch (type) {
    case MsgDeployDone:
      ConsumePhaseMsg();
      StopReplay();
      // Recorded before anything else is decided, because CanClose reads it both when called from
      // CloseWindow and after its own sends.
      OtherDone = 1;
      if (Ending) return 1;  // the own end, still sending, closes the window
      if (LocalDone) {
        FinishDeployment();
        ClearTitleMsg1();
        ClearTitleMsg2();
        CloseWindow(0);
      } else {
        // The campaign's "End Phase" comes with a deployment that passes, which may be now.
        if (Campaign && AdjustState == 1) StartAdjust();
        ShowErrWn("Other side now completed");
      }
      return 1;
    case MsgUnitPlaced: {
      std::uint16_t t = 0, n = 0;
      if (!GetMsg(&t, &n, data, sizeof data)) return 1;
      // The reported length is tested against the buffer before decoding, so that the decoder does
      // not read past its end.
      if (n > sizeof data) {
        RejectBadMsg("EnDepl", type, length);
        return 1;
      }
      TUnitPlacedMsg m;
      // The decoders return true for a refusal. No unit has been touched at that point.
      if (DecodeUnitPlaced(OtherSide, data, n, &m)) {
        RejectBadMsg("EnDepl", type, length);
        return 1;
      }
      TUnitRec& u = Units[OtherSide][m.Unit];
      u.Steps = m.Steps;
      RedrawUnitImage(&u);
      const THexPos hex{m.Col, m.Row};
      // A placement in the same hex carries only a new size, so a redraw is enough. Otherwise the
      // unit leaves its old stack before it joins the new one.
      if (u.Hex != hex) {
        if (IsOnMap(u.Hex)) {
          RUFHex(&u);
          u.Hex = {};
        }
        u.Overstacked = 0;
        AUHex(&u, hex);
      } else {
        MapRedrawHex(hex);
      }
      return 1;
    }
    case MsgSetup: {
      std::uint16_t t = 0, n = 0;
      if (!GetMsg(&t, &n, data, sizeof data)) return 1;
      if (n > sizeof data) {
        RejectBadMsg("EnDepl", type, length);
        return 1;
      }
      TPackedSetup p;
      if (DecodePackedSetup(OtherSide, data, n, &p)) {
        RejectBadMsg("EnDepl", type, length);
        return 1;
      }
      ApplySetup(p, OtherSide);
      return 1;
    }
    case MsgAdjustedUnits: {
      std::uint16_t t = 0, n = 0;
      if (!GetMsg(&t, &n, data, sizeof data)) return 1;
      if (n > sizeof data) {
        RejectBadMsg("EnDepl", type, length);
        return 1;
      }
      std::vector<TSizePair> pairs;
      if (DecodeAdjustedUnits(OtherSide, data, n, &pairs)) {
        RejectBadMsg("EnDepl", type, length);
        return 1;
      }
      // Changes sizes only. Positions came earlier, one MsgUnitPlaced at a time.
      for (const TSizePair& p : pairs) {
        TUnitRec& u = Units[OtherSide][p.Unit];
        u.Steps = p.Steps;
        RedrawUnitImage(&u);
        if (IsOnMap(u.Hex)) MapRedrawHex(u.Hex);
      }
      return 1;
    }
    default:
      ReportBadMsg("EnDepl", type);
      return 1;
  }
}

void TInitDeplPhase::ApplySetup(const TPackedSetup& setup, int side) {
  ApplyPackedSetup(setup, side);
}

void TInitDeplPhase::RemoveSetupsMenu() {
  if (!SetupsMenu) return;
  if (const HMENU bar = FrameWn ? FrameWn->GetMenu() : 0) {
    // Looks for the popup by its handle, since its position on the bar is not stored, and goes
    // from the end so that a removal does not shift items still to be looked at. RemoveMenu
    // detaches the popup without destroying it, which leaves that to the destructor.
    for (int i = GetMenuItemCount(bar) - 1; i >= 0; --i)
      if (GetSubMenu(bar, i) == SetupsMenu) RemoveMenu(bar, static_cast<UINT>(i), MF_BYPOSITION);
    FrameWn->DrawMenuBar();
  }
}

void TInitDeplPhase::CleanupWindow() {
  RemoveSetupsMenu();
  if (!Quitting) {
    if (GameStep != GameStepInitSave) AutoSave(GameStepInitDepl);
    CloseForcesWin();
    // Lifts the stop set when MsgDeployDone came in, so that the messages after it can go on.
    ResumeReplay();
  }
  TPhaseWindow::CleanupWindow();
}

void TInitDeplPhase::Paint(TDC& dc, bool erase, TRect& rect) {
  TPhaseWindow::Paint(dc, erase, rect);
  // The size label and the selected unit belong to the first placement in a scenario, so the
  // campaign, a replay and the readjusting stage leave them out.
  if (Campaign || Replaying || AllPlaced) return;
  SetBkMode(dc.GetHDC(), TRANSPARENT);
  SetTextColor(dc.GetHDC(), 0x000000);
  TextOut(dc.GetHDC(), PhaseBtnX + 44, 18, "Adjust", 6);
  TextOut(dc.GetHDC(), PhaseBtnX + 44, 34, " Size", 5);
  if (!SelUnit) return;
  const char* name = SelUnit->Name;
  // The length is bounded because a name that fills its field may have no terminating null.
  const int len = static_cast<int>(strnlen(name, UnitNameLen));
  SIZE ext{};
  GetTextExtentPoint32(dc.GetHDC(), name, len, &ext);
  // The middle of the panel below the buttons. Subtracting half the text or picture height centres
  // each on the same line.
  const int midY = (InitDeplRect.top + InitDeplRect.bottom) / 2;
  SetTextColor(dc.GetHDC(), 0x00FFFF);
  // A waiting unit is already pictured in its slot, so its name alone is drawn, centred. A placed
  // one gets its picture at the left with the name beside it.
  if (!IsOnMap(SelUnit->Hex)) {
    TextOut(dc.GetHDC(), (PhaseWinW - ext.cx) / 2, midY - ext.cy / 2, name, len);
    return;
  }
  if (UnitSheetDC)
    BitBlt(dc.GetHDC(), 18, midY - TacUnitHeight / 2, TacUnitWidth, TacUnitHeight, UnitSheetDC->GetHDC(),
           SelUnit->SheetX, SelUnit->SheetY, SRCCOPY);
  TextOut(dc.GetHDC(), 40, midY - ext.cy / 2, name, len);
}
