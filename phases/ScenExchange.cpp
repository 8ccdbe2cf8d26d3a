/*
 * Checks at the start that two copies are set for the same game, and takes in a weather roll made
 * by the other one. TScenExWn sends its record on a message it posts to itself and stores the
 * other's when it comes; whichever of Sent and Received is set second leads to GetScenData and the
 * close. A failed check only sets ScenMismatch, which the sequencer reads at the initial
 * deployment. TWeatherWn applies one roll and may close only after that.
 */
#include "phases/ScenExchange.h"

#include "comms/MessageLayer.h"
#include "display/AppMessages.h"
#include "display/MainWindow.h"
#include "model/GameHost.h"
#include "model/ModelState.h"
#include "model/UnitData.h"
#include "model/Weather.h"
#include "phases/Sequencer.h"
#include "platform/win/MessageBox.h"
#include "platform/win/MessageBoxKinds.h"

namespace {

void Box(const char* text, const char* caption) {
  PhaseBox(text, caption, MB_OK);
}

constexpr const char* Incompatible = "Your opponent has an incompatible\nversion of the program.";

}  // namespace

// True means that the copies can play together. A wrong type or an unreadable record returns at
// once, while an old version still goes through the comparison below, so two boxes can appear.
bool CheckOtherScenData(std::uint16_t type, const std::vector<std::uint8_t>& payload, const TScenDataRec& own) {
  if (type == MsgOldScenData) {
    Box(Incompatible, "Compatibility Check");
    return false;
  }
  if (type != MsgScenData) {
    ReportBadMsg("GetScenData", type);
    return false;
  }
  TScenDataRec r;
  if (DecodeScenData(payload.data(), payload.size(), &r)) {
    // A record this program cannot read comes from a program it cannot play with.
    Box(Incompatible, "Compatibility Check");
    return false;
  }
  bool ok = true;
  // Only a lower version is refused: 33 fails here and 35 passes, because the newer copy finds the
  // difference by the same test.
  if (r.Version < ScenDataVersion) {
    Box(Incompatible, "Compatibility Check");
    ok = false;
  }
  // Worked out as in BuildOwnScenData, so that two new games compare 255 with 255.
  const std::uint8_t half = ResumeGame ? static_cast<std::uint8_t>(CurDate.Half) : 255;
  const char* mismatch = nullptr;
  // The first difference found is the one reported. The sides must differ, the rest must agree.
  if (r.Side == LocalSide)
    mismatch = "Both sides the same!\nGame must be restarted";
  else if (own.ScenCode != r.ScenCode)
    mismatch = "Scenario mismatch!\nGame must be restarted";
  else if (CurDate.Month != r.Month || half != r.Half)
    mismatch = "Date mismatch!\nGame must be restarted";
  else if (ResumeGame && (ResumeStep & 0xFF) != r.ResumeStep)
    mismatch = "Resumed phase mismatch!\nGame must be restarted";
  if (mismatch) {
    Box(mismatch, "MossGrove");
    ok = false;
  }
  // A resumed game keeps the opponent's name it has.
  if (ok && !ResumeGame && PlayMode == ModePBEM) SetOpponentName(r.Name);
  return ok;
}

TScenExWn::TScenExWn(TWindow* parent) : TPhaseWindow(parent, true) {}

TScenExWn::~TScenExWn() {
  if (!Quitting) ClearTitleMsg1();
}

void TScenExWn::SetupWindow() {
  TPhaseWindow::SetupWindow();
  // The performing side of a PBEM game gets no record at this point, so it counts as received and
  // the window closes after the send.
  Received = PlayMode == ModePBEM && PBEMPerforming ? 1 : 0;
  Sent = 0;
  if (PlayMode == ModeInteractive) SetTitleMsg1("Exchanging scenario data...");
  OwnRec = BuildOwnScenData();
  ScenCode = OwnRec.ScenCode;
  PostMessage(WM_SCENEXSTART);
}

bool TScenExWn::Find(TEventInfo& ev) {
  using Self = TScenExWn;
  static const platform::ResponseTable<Self> table = {
      platform::OnMessage(WM_SCENEXSTART, &Self::EvSendScenData),
      platform::OnMessage(WM_GAMEMSG, &Self::EvGameMsg),
  };
  return table.Find(this, ev) || TPhaseWindow::Find(ev);
}

LRESULT TScenExWn::EvSendScenData(WPARAM, LPARAM) {
  if (PlayMode == ModeInteractive || (PlayMode == ModePBEM && PBEMPerforming)) {
    const std::vector<std::uint8_t> bytes = EncodeScenData(OwnRec);
    SendMsgAndWait(MsgScenData, static_cast<std::uint16_t>(bytes.size()), bytes.data());
  }
  // The other record may have come during the wait, and closed the window already.
  if (!HWindow) return 1;
  Sent = 1;
  // A record that came during the wait was only stored by EvGameMsg, since Sent was still 0; it is
  // checked here.
  if (Received) {
    GetScenData();
    CloseWindow(0);
  }
  return 1;
}

LRESULT TScenExWn::EvGameMsg(WPARAM, LPARAM length) {
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(length) <= MsgDataMax ? static_cast<std::size_t>(length)
                                                                                  : MsgDataMax);
  std::uint16_t got = 0, gotType = 0;
  // Without a message nothing is marked, and the window goes on waiting.
  if (!GetMsg(&gotType, &got, buffer.data(), static_cast<std::uint16_t>(buffer.size()))) return 1;
  // DecodeScenData wants the exact length, so the buffer is cut to what came.
  buffer.resize(got < buffer.size() ? got : buffer.size());
  OtherType = gotType;
  OtherRec = std::move(buffer);
  Received = 1;
  if (Sent) {
    GetScenData();
    CloseWindow(0);
  }
  return 1;
}

void TScenExWn::GetScenData() {
  // Received was preset here without a record, so there is nothing to check.
  if (PlayMode == ModePBEM && PBEMPerforming) return;
  if (!CheckOtherScenData(OtherType, OtherRec, OwnRec)) ScenMismatch = 1;
}

bool TScenExWn::CanClose() {
  return Quitting || (Received && Sent);
}

TWeatherWn::TWeatherWn(TWindow* parent) : TPhaseWindow(parent, true) {}

bool TWeatherWn::Find(TEventInfo& ev) {
  using Self = TWeatherWn;
  static const platform::ResponseTable<Self> table = {
      platform::OnMessage(WM_GAMEMSG, &Self::GetWeather),
  };
  return table.Find(this, ev) || TPhaseWindow::Find(ev);
}

LRESULT TWeatherWn::GetWeather(WPARAM type, LPARAM) {
  if (type != MsgWeatherRoll) {
    ReportBadMsg("GetWeather", static_cast<std::uint16_t>(type));
  } else {
    std::uint8_t roll[2] = {};
    std::uint16_t got = 0, gotType = 0;
    if (GetMsg(&gotType, &got, roll, sizeof roll)) {
      // The message is two bytes with the roll, 2 to 12, in the first; the second is not looked
      // at.
      if (got != 2 || roll[0] < 2 || roll[0] > 12) {
        // Out of the slot already; the reject path reports it and nothing changes.
        RejectBadMsg("GetWeather", MsgWeatherRoll, got);
      } else {
        WeatherRoll = roll[0];
        CWRoll(static_cast<std::int16_t>(WeatherRoll));
        // Set only for an accepted roll. After a refused message CanClose still answers false.
        Done = 1;
      }
    }
  }
  CloseWindow(0);
  return 1;
}
