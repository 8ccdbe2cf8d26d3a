/*
 * Carries out the model's requests by passing them to the map, the main window, the dialogs and
 * the message layer. The object holds no data: windows are reached through their globals at the
 * time of the call, and where a method tests for a missing one, the request is dropped or gets a
 * fixed answer. Messages go out through whatever CurrentComms returns at that moment.
 */
#include "display/DisplayHost.h"

#include "comms/Comms.h"
#include "comms/MessageLayer.h"
#include "display/Delay.h"
#include "display/DispArea.h"
#include "display/MainWindow.h"
#include "display/Map.h"
#include "display/MessageDialogs.h"
#include "display/PromptArea.h"
#include "display/TitleBar.h"
#include "display/UnitImages.h"
#include "phases/SavePhase.h"
#include "platform/win/DialogIds.h"
#include "platform/win/MessageBoxKinds.h"
#include "platform/win/User.h"

void TDisplayHost::MapRedrawHex(const THexPos& hex) {
  if (MapWn) MapWn->RedrawHex(hex);
}
void TDisplayHost::MapRedrawMap() {
  // Draws from the present top-left hex, so the view does not move.
  if (MapWn) MapWn->DrawMapAt(MapWn->TopLeft);
}
bool TDisplayHost::MapIsHexInView(const THexPos& hex) { return MapWn && MapWn->IsHexInView(hex); }
void TDisplayHost::MapCenterOn(const THexPos& hex) {
  if (MapWn) MapWn->CenterOn(hex);
}
int TDisplayHost::MapZoom() { return MapWn ? MapWn->Zoom : -1; }
// With a map, *hex is written even when the result is false, so callers must go by the result.
// Without one it keeps its old value; a null hex is allowed.
bool TDisplayHost::MapClientToHex(int x, int y, THexPos* hex) {
  THexPos h;
  const bool on = MapWn && MapWn->ClientToHex(TPoint(x, y), h);
  if (hex && MapWn) *hex = h;
  return on;
}
POINT TDisplayHost::MapHexToClient(const THexPos& hex) {
  TPoint p;
  if (MapWn) MapWn->HexToClient(hex, p);
  return p;
}
// The :: is needed because this method hides the global function of the same name.
void TDisplayHost::DrawUnitOnMap(TUnitRec* unit) { ::DrawUnitOnMap(MapWn, unit); }
void TDisplayHost::RedrawUnitImage(TUnitRec* unit) { RedrawUnitImageInSheet(unit); }
void TDisplayHost::StartBlinkUnit(TUnitRec* unit, bool limited) { StartBlinkUnitOnMap(unit, limited); }
void TDisplayHost::StopBlinkUnit() { StopBlinkUnitOnMap(); }
void TDisplayHost::Delay(std::int16_t ticks) { DelayTicks(ticks); }
void TDisplayHost::UpdateMainWindow() {
  if (MainWn) MainWn->UpdateWindow();
}
void TDisplayHost::SetTitleMsg1(const char* text) { SetTitleMsg1Text(text); }
void TDisplayHost::SetTitleMsg2(const char* text) { SetTitleMsg2Text(text); }
void TDisplayHost::ClearTitleMsg1() { ClearTitleMsg1Text(); }
void TDisplayHost::ClearTitleMsg2() { ClearTitleMsg2Text(); }
void TDisplayHost::ShowErrWn(const char* text) { ShowErrWnText(text); }
void TDisplayHost::ShowMsgDlg(const char* text, int seconds, bool modal) { ShowTimedMsgDlg(text, seconds, modal); }
// The tick count is narrowed to 16 bits, so it must not exceed 32767.
void TDisplayHost::ShowTempMsgDlg(const char* text, const THexPos& hex, int ticks) {
  RunTempMsgDlg(text, hex.Col, hex.Row, static_cast<std::int16_t>(ticks));
}
// Without a main window no box appears and the caller gets IDOK, as if the player had confirmed.
int TDisplayHost::FatalErrorBox(const char* text) {
  return MainWn ? MainWn->MessageBox(text, "Fatal Error", MB_OK | MB_TASKMODAL) : IDOK;
}
int TDisplayHost::AuditBox(const char* text, const char* caption) {
  return MainWn ? MainWn->MessageBox(text, caption, MB_OK) : IDOK;
}
void TDisplayHost::FocusMsgHandlerWindow() {
  // Between phases there may be no handler window; the focus then stays where it is.
  if (const HWND w = GetMsgHandlerWindow()) ::SetFocus(w);
}
void TDisplayHost::RequestQuit(int exitCode) {
  // Quitting first: a WM_NEXTPHASE already queued must start nothing.
  Quitting = 1;
  ::PostQuitMessage(exitCode);
}
bool TDisplayHost::SendMsg(std::uint16_t type, std::uint16_t length, const void* data) {
  return CurrentComms().SendMsg(type, length, data);
}
bool TDisplayHost::SendMsgAndWait(std::uint16_t type, std::uint16_t length, const void* data) {
  return CurrentComms().SendMsgAndWait(type, length, data);
}
bool TDisplayHost::OpenSaveGameFile() { return ::OpenSaveGameFile(MainWn); }

TDisplayHost& DisplayHost() {
  // Built at the first call and kept until the program ends, so references to it stay valid.
  static TDisplayHost host;
  return host;
}
