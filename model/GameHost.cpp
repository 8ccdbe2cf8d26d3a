/*
 * Routes the rules' requests for drawing, messages, pauses and sending through one process-wide
 * host pointer. The free functions look the host up on each call, so a host installed with
 * SetGameHost takes effect from the next call on. While the pointer is null, calls land in a
 * do-nothing host, so rules code can run without a window. FatalError also formats its text before
 * handing it to the host's box.
 */
#include "model/GameHost.h"

#include <cstdio>

namespace {

// Same value as the Windows IDOK, the answer of a box closed with its OK button.
constexpr int IdOk = 1;

// The answers let callers carry on without a display: zoom -1 makes UnitAtPixel return null at
// once, and the boxes answer without waiting for anyone.
class NullHost final : public GameHost {
 public:
  void MapRedrawHex(const THexPos&) override {}
  void MapRedrawMap() override {}
  bool MapIsHexInView(const THexPos&) override { return false; }
  void MapCenterOn(const THexPos&) override {}
  int MapZoom() override { return -1; }
  bool MapClientToHex(int, int, THexPos*) override { return false; }
  POINT MapHexToClient(const THexPos&) override { return {}; }
  void DrawUnitOnMap(TUnitRec*) override {}
  void RedrawUnitImage(TUnitRec*) override {}
  void StartBlinkUnit(TUnitRec*, bool) override {}
  void StopBlinkUnit() override {}
  void Delay(std::int16_t) override {}
  void UpdateMainWindow() override {}
  void SetTitleMsg1(const char*) override {}
  void SetTitleMsg2(const char*) override {}
  void ClearTitleMsg1() override {}
  void ClearTitleMsg2() override {}
  void ShowErrWn(const char*) override {}
  void ShowMsgDlg(const char*, int, bool) override {}
  void ShowTempMsgDlg(const char*, const THexPos&, int) override {}
  int FatalErrorBox(const char*) override { return IdOk; }
  int AuditBox(const char*, const char*) override { return IdOk; }
  void FocusMsgHandlerWindow() override {}
  void RequestQuit(int) override {}
  // Both sends report success although nothing goes out, so a caller does not take the missing
  // session for a failed send.
  bool SendMsg(std::uint16_t, std::uint16_t, const void*) override { return true; }
  bool SendMsgAndWait(std::uint16_t, std::uint16_t, const void*) override { return true; }
  bool OpenSaveGameFile() override { return false; }
};

// Null means that no host is installed. The pointer does not own the host: replacing it deletes
// nothing.
GameHost* gHost = nullptr;

}  // namespace

// The static is built on the first call, so the fallback is ready however early a request comes.
GameHost& NullGameHost() {
  static NullHost host;
  return host;
}

// A caller can keep the returned pointer and install it again later; null is a valid value in both
// directions. An installed host must live until it is replaced.
GameHost* SetGameHost(GameHost* host) {
  GameHost* old = gHost;
  gHost = host;
  return old;
}

GameHost& CurrentGameHost() { return gHost ? *gHost : NullGameHost(); }

void MapRedrawHex(const THexPos& hex) { CurrentGameHost().MapRedrawHex(hex); }
void MapRedrawMap() { CurrentGameHost().MapRedrawMap(); }
bool MapIsHexInView(const THexPos& hex) { return CurrentGameHost().MapIsHexInView(hex); }
void MapCenterOn(const THexPos& hex) { CurrentGameHost().MapCenterOn(hex); }
int MapZoom() { return CurrentGameHost().MapZoom(); }
bool MapClientToHex(int x, int y, THexPos* hex) { return CurrentGameHost().MapClientToHex(x, y, hex); }
POINT MapHexToClient(const THexPos& hex) { return CurrentGameHost().MapHexToClient(hex); }
void DrawUnitOnMap(TUnitRec* unit) { CurrentGameHost().DrawUnitOnMap(unit); }
void RedrawUnitImage(TUnitRec* unit) { CurrentGameHost().RedrawUnitImage(unit); }
void StartBlinkUnit(TUnitRec* unit, bool limited) { CurrentGameHost().StartBlinkUnit(unit, limited); }
void StopBlinkUnit() { CurrentGameHost().StopBlinkUnit(); }
void Delay(std::int16_t ticks) { CurrentGameHost().Delay(ticks); }
void UpdateMainWindow() { CurrentGameHost().UpdateMainWindow(); }
void SetTitleMsg1(const char* text) { CurrentGameHost().SetTitleMsg1(text); }
void SetTitleMsg2(const char* text) { CurrentGameHost().SetTitleMsg2(text); }
void ClearTitleMsg1() { CurrentGameHost().ClearTitleMsg1(); }
void ClearTitleMsg2() { CurrentGameHost().ClearTitleMsg2(); }
void ShowErrWn(const char* text) { CurrentGameHost().ShowErrWn(text); }
void ShowMsgDlg(const char* text, int seconds, bool modal) { CurrentGameHost().ShowMsgDlg(text, seconds, modal); }
void ShowTempMsgDlg(const char* text, const THexPos& hex, int ticks) {
  CurrentGameHost().ShowTempMsgDlg(text, hex, ticks);
}
int AuditBox(const char* text, const char* caption) { return CurrentGameHost().AuditBox(text, caption); }
void FocusMsgHandlerWindow() { CurrentGameHost().FocusMsgHandlerWindow(); }
void RequestQuit(int exitCode) { CurrentGameHost().RequestQuit(exitCode); }
bool SendMsg(std::uint16_t type, std::uint16_t length, const void* data) {
  return CurrentGameHost().SendMsg(type, length, data);
}
bool SendMsgAndWait(std::uint16_t type, std::uint16_t length, const void* data) {
  return CurrentGameHost().SendMsgAndWait(type, length, data);
}
bool OpenSaveGameFile() { return CurrentGameHost().OpenSaveGameFile(); }

int FatalError(const char* tag, int a, int b) {
  // A tag too long for the buffer is cut by snprintf and still terminated. A null tag prints as
  // nothing, because passing null to %s is undefined.
  char text[160];
  std::snprintf(text, sizeof text, "%s [%d] [%d]", tag ? tag : "", a, b);
  return CurrentGameHost().FatalErrorBox(text);
}
