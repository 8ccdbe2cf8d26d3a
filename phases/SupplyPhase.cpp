/*
 * Takes a step from on-map units of the non-phasing side that are out of supply and eliminates
 * those that cannot bear the loss. DoSupplyCheck applies the losses, sends the two counts in an
 * interactive game and then sets LocalDone, while EvGameMsg stores the other copy's counts and
 * sets RemoteDone. Whichever comes second closes the window; CanClose refuses until both flags are
 * set and then compares the counts. SuspendFlag goes up when the other copy's result arrives and
 * is cleared by the destructor.
 */
#include "phases/SupplyPhase.h"

#include <cstdio>
#include <string>

#include "comms/MessageLayer.h"
#include "display/AppMessages.h"
#include "display/MainWindow.h"
#include "display/TitleBar.h"
#include "model/FireValues.h"
#include "model/GameHost.h"
#include "model/HexEntry.h"
#include "model/ModelState.h"
#include "model/Supply.h"
#include "phases/Sequencer.h"
#include "platform/win/DialogIds.h"
#include "platform/win/MessageBox.h"
#include "platform/win/MessageBoxKinds.h"

namespace {

// Valid columns and rows start at 1 and end one below HexCols and HexRows. HideEnemiesLeftIn
// relies on this test before it indexes HexStacks.
bool OnMap(const THexPos& h) {
  return h.Col >= 1 && h.Col < HexCols && h.Row >= 1 && h.Row < HexRows;
}

// After the last local unit of a hex is gone, the enemy units left there are hidden again.
void HideEnemiesLeftIn(const THexPos& hex, int localSide) {
  if (!OnMap(hex)) return;
  const THexStack& st = HexStacks[hex.Col][hex.Row];
  const int other = 1 - localSide;
  // Count and OverCount are added because a unit in either one still keeps the enemy in view.
  if (st.Count[localSide] + st.OverCount[localSide] != 0) return;
  if (st.Count[other] + st.OverCount[other] == 0) return;
  for (int i = 1; i <= SideInfo[other].UnitCount && i < UnitsPerSide; ++i) {
    TUnitRec& u = Units[other][i];
    if (u.Status != StatusOnMap || u.Hex.Col != hex.Col || u.Hex.Row != hex.Row) continue;
    u.Revealed = 0;
    RedrawUnitImage(&u);
  }
  MapRedrawHex(hex);
}

}  // namespace

TSupplyLosses ApplySupplyLosses(std::int16_t side) {
  const int s = side == SideSoviet ? 0 : 1;
  // Supply is rebuilt before the loop, which reads the Supplied flag of the units.
  CalcRailSupply(s);
  CalcSeaSupply();
  CalcSideSupply(s);
  TSupplyLosses losses;
  for (int i = 1; i <= SideInfo[s].UnitCount && i < UnitsPerSide; ++i) {
    TUnitRec& u = Units[s][i];
    if (u.Status != StatusOnMap || u.Supplied) continue;
    // A copy, so the message and the clean-up after EliminateUnit refer to the hex where the unit
    // stood, whatever happens to its record.
    const THexPos hex = u.Hex;
    MapCenterOn(hex);
    StartBlinkUnit(&u, false);
    std::string text = "Supply Check\n";
    text += UnitNameOf(u);
    // The step comes off first, so IsUnitEliminated judges the unit as reduced.
    u.Steps = static_cast<std::int16_t>(u.Steps - 1);
    if (!IsUnitEliminated(&u)) {
      ++losses.Attrited;
      text += " loses 1 step";
      ShowTempMsgDlg(text.c_str(), hex, 6);
      UpdateMainWindow();
      StopBlinkUnit();
      RedrawUnitImage(&u);
      MapRedrawHex(hex);
    } else {
      ++losses.Eliminated;
      text += " eliminated";
      ShowTempMsgDlg(text.c_str(), hex, 6);
      UpdateMainWindow();
      StopBlinkUnit();
      RUFHex(&u);
      EliminateUnit(&u);
      // Runs after EliminateUnit because it looks for a stack with no local units left; losses of
      // the other player's side hide nothing here.
      if (LocalSide == side) HideEnemiesLeftIn(hex, s);
    }
  }
  return losses;
}

TSupplyPhase::TSupplyPhase(TWindow* parent) : TPhaseWindow(parent, true) {
  // Without a live opponent no result will arrive, so the other side counts as done from the start
  // and the local check alone ends the phase.
  RemoteDone = PlayMode != ModeInteractive ? 1 : 0;
}

TSupplyPhase::~TSupplyPhase() {
  SuspendFlag = 0;
}

void TSupplyPhase::SetupWindow() {
  TPhaseWindow::SetupWindow();
  SetTitleBarPhase(TitleBar, NonPhasingSide == SideSoviet ? "Soviet Supply Check" : "German Supply Check", true);
}

bool TSupplyPhase::Find(TEventInfo& ev) {
  using Self = TSupplyPhase;
  static const platform::ResponseTable<Self> table = {
      platform::OnMessage(WM_GAMEMSG, &Self::EvGameMsg),
  };
  return table.Find(this, ev) || TPhaseWindow::Find(ev);
}

void TSupplyPhase::DoSupplyCheck() {
  const TSupplyLosses losses = ApplySupplyLosses(NonPhasingSide);
  OwnElim = static_cast<std::uint8_t>(losses.Eliminated);
  OwnAttrited = static_cast<std::uint8_t>(losses.Attrited);
  if (losses.Eliminated == 0 && losses.Attrited == 0) {
    SetTitleMsg1("No units unsupplied");
    Delay(6);
    ClearTitleMsg1();
  }
  if (PlayMode == ModeInteractive) {
    const std::uint8_t msg[2] = {OwnElim, OwnAttrited};
    SendMsgAndWait(MsgSupplyResult, sizeof msg, msg);
  }
  // Set after the send: a result handled during that wait finds LocalDone still 0 and leaves the
  // closing to the next line.
  LocalDone = 1;
  if (RemoteDone && HWindow) CloseWindow(0);
}

LRESULT TSupplyPhase::EvGameMsg(WPARAM type, LPARAM) {
  if (type != MsgSupplyResult) {
    ReportBadMsg("SupplyPhase", static_cast<std::uint16_t>(type));
    return 1;
  }
  std::uint8_t data[2] = {};
  std::uint16_t got = 0, gotType = 0;
  if (!GetMsg(&gotType, &got, data, sizeof data)) return 1;
  if (got != 2) {
    RejectBadMsg("SupplyPhase", MsgSupplyResult, got);
    return 1;
  }
  // Held off until this window goes: the other copy's next phase must wait for this one.
  SuspendFlag = 1;
  RemoteElim = data[0];
  RemoteAttrited = data[1];
  RemoteDone = 1;
  if (LocalDone) CloseWindow(0);
  return 1;
}

// Both flags must be set unless the game is quitting. With 1 eliminated and 2 attrited here but 1
// and 3 there, the box appears; Yes quits the game, while any other answer lets the phase close
// and play go on.
bool TSupplyPhase::CanClose() {
  if (Quitting) return true;
  if (!RemoteDone || !LocalDone) return false;
  if (PlayMode == ModeInteractive && (OwnElim != RemoteElim || OwnAttrited != RemoteAttrited)) {
    char text[200];
    std::snprintf(text, sizeof text,
                  "The two copies differ after the supply check:\n"
                  "eliminated here %d, there %d;\nlost a step here %d, there %d.\n\nQuit the game?",
                  OwnElim, RemoteElim, OwnAttrited, RemoteAttrited);
    if (PhaseBox(text, "Supply mismatch", MB_YESNO | MB_ICONEXCLAMATION) == IDYES) {
      QuitGame();
      return true;
    }
  }
  return true;
}
