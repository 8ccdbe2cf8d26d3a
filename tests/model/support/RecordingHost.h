/*
 * Stands in for the game's window, dialogs and message link while model code runs under test.
 * Model calls arrive through the GameHost overrides, which mostly append a line to Calls and
 * return a preset field or the result of a hook. Sends go through Record, which also keeps the
 * payload in Sent. A test sets the answers and hooks before calling the model and reads Calls and
 * Sent afterwards.
 */
#pragma once
// A GameHost for tests: logs every call as one line of text, in order, and answers boxes, views and
// waits as the test sets it up. Installed for the lifetime of the object.

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "model/GameHost.h"
#include "model/UnitRec.h"

namespace mgtest {

// One message as the model passed it; Waited tells SendMsgAndWait from SendMsg.
struct SentMsg {
  std::uint16_t Type = 0;
  std::vector<std::uint8_t> Data;
  bool Waited = false;
};

class RecordingHost final : public GameHost {
 public:
  // SetGameHost hands back the host it replaces, and the destructor reinstalls that one. Nested
  // hosts must therefore be destroyed in reverse order of creation, or a dead one is installed
  // again.
  RecordingHost() { previous_ = SetGameHost(this); }
  ~RecordingHost() override { SetGameHost(previous_); }
  // A copy's destructor would also reset the global host, so copying is barred.
  RecordingHost(const RecordingHost&) = delete;
  RecordingHost& operator=(const RecordingHost&) = delete;

  // What the host answers.
  bool HexInView = true;
  int Zoom = 1;
  // Shared by FatalErrorBox and AuditBox; a test cannot answer them differently at the same time.
  int BoxResult = 1;
  // A failed send is still recorded, so a test can check what was tried.
  bool SendResult = true;
  std::function<bool()> OnOpenSaveGameFile;  // none: fails

  // What the host was asked.
  std::vector<std::string> Calls;
  std::vector<SentMsg> Sent;

  // Calls whose line starts with the prefix.
  std::vector<std::string> CallsStartingWith(const std::string& prefix) const {
    // The match is on the start of the line, not on the whole call name: "SendMsg" also finds
    // SendMsgAndWait lines, while "SendMsg " with a space does not.
    std::vector<std::string> out;
    for (const auto& c : Calls)
      if (c.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
  }
  int Count(const std::string& prefix) const { return static_cast<int>(CallsStartingWith(prefix).size()); }

  void MapRedrawHex(const THexPos& h) override { Log("MapRedrawHex " + Hex(h)); }
  void MapRedrawMap() override { Log("MapRedrawMap"); }
  bool MapIsHexInView(const THexPos& h) override {
    Log("MapIsHexInView " + Hex(h));
    return HexInView;
  }
  void MapCenterOn(const THexPos& h) override { Log("MapCenterOn " + Hex(h)); }
  // Leaves no line in Calls, so tests that compare the whole log do not see it.
  int MapZoom() override { return Zoom; }
  // Without a ClientToHex hook the call fails and *hex is left unwritten.
  bool MapClientToHex(int x, int y, THexPos* hex) override {
    Log("MapClientToHex " + std::to_string(x) + "," + std::to_string(y));
    if (ClientToHex) return ClientToHex(x, y, hex);
    return false;
  }
  // Not logged either; without a hook the answer is the point 0,0.
  POINT MapHexToClient(const THexPos& h) override {
    if (HexToClient) return HexToClient(h);
    return {};
  }
  void DrawUnitOnMap(TUnitRec* u) override { Log("DrawUnitOnMap " + Unit(u)); }
  void RedrawUnitImage(TUnitRec* u) override { Log("RedrawUnitImage " + Unit(u)); }
  void StartBlinkUnit(TUnitRec* u, bool limited) override {
    Log("StartBlinkUnit " + Unit(u) + (limited ? " limited" : ""));
  }
  void StopBlinkUnit() override { Log("StopBlinkUnit"); }
  // Returns without waiting; OnDelay lets a test change state at the moment the model would pause.
  void Delay(std::int16_t ticks) override {
    Log("Delay " + std::to_string(ticks));
    if (OnDelay) OnDelay(ticks);
  }
  void UpdateMainWindow() override { Log("UpdateMainWindow"); }
  void SetTitleMsg1(const char* t) override { Log(std::string("SetTitleMsg1 ") + t); }
  void SetTitleMsg2(const char* t) override { Log(std::string("SetTitleMsg2 ") + t); }
  void ClearTitleMsg1() override { Log("ClearTitleMsg1"); }
  void ClearTitleMsg2() override { Log("ClearTitleMsg2"); }
  void ShowErrWn(const char* t) override { Log(std::string("ShowErrWn ") + t); }
  // The text comes last, after the seconds and an optional "modal": "ShowMsgDlg 6 modal text".
  void ShowMsgDlg(const char* t, int seconds, bool modal) override {
    Log(std::string("ShowMsgDlg ") + std::to_string(seconds) + (modal ? " modal " : " ") + t);
  }
  void ShowTempMsgDlg(const char* t, const THexPos& h, int ticks) override {
    Log("ShowTempMsgDlg " + Hex(h) + " " + std::to_string(ticks) + " " + t);
  }
  int FatalErrorBox(const char* t) override {
    Log(std::string("FatalError ") + t);
    return BoxResult;
  }
  int AuditBox(const char* t, const char* caption) override {
    Log(std::string("AuditBox ") + caption + ": " + t);
    return BoxResult;
  }
  void FocusMsgHandlerWindow() override { Log("FocusMsgHandlerWindow"); }
  void RequestQuit(int code) override { Log("RequestQuit " + std::to_string(code)); }
  bool SendMsg(std::uint16_t type, std::uint16_t length, const void* data) override {
    return Record("SendMsg", type, length, data, false);
  }
  bool SendMsgAndWait(std::uint16_t type, std::uint16_t length, const void* data) override {
    return Record("SendMsgAndWait", type, length, data, true);
  }
  bool OpenSaveGameFile() override {
    Log("OpenSaveGameFile");
    return OnOpenSaveGameFile ? OnOpenSaveGameFile() : false;
  }

  std::function<void(std::int16_t)> OnDelay;
  std::function<bool(int, int, THexPos*)> ClientToHex;
  std::function<POINT(const THexPos&)> HexToClient;

  static std::string Hex(const THexPos& h) { return std::to_string(h.Col) + "," + std::to_string(h.Row); }
  static std::string Unit(const TUnitRec* u) {
    if (!u) return "null";
    return std::to_string(u->Side) + "/" + std::to_string(u->Uid);
  }

 private:
  void Log(std::string line) { Calls.push_back(std::move(line)); }
  bool Record(const char* what, std::uint16_t type, std::uint16_t length, const void* data, bool waited) {
    SentMsg m;
    m.Type = type;
    m.Waited = waited;
    const auto* p = static_cast<const std::uint8_t*>(data);
    // Copies the bytes, since the caller's buffer may be gone when the test looks. With null data
    // the vector stays empty, though the log line still gives the length.
    if (p) m.Data.assign(p, p + length);
    Sent.push_back(m);
    Log(std::string(what) + " " + std::to_string(type) + " " + std::to_string(length));
    return SendResult;
  }

  GameHost* previous_ = nullptr;
};

}  // namespace mgtest
