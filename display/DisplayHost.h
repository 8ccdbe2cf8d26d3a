/*
 * Declares the GameHost through which the rules reach map, titles, dialogs, pauses and messages.
 * Each method overrides a virtual one of the base, so code that holds a GameHost needs no window
 * header. The class has no data members, and DisplayHost hands out the one shared object.
 */
#pragma once
// What the rules ask of the screen, answered by the windows; installed while the main window lives.

#include "model/GameHost.h"

class TDisplayHost : public GameHost {
 public:
  void MapRedrawHex(const THexPos& hex) override;
  void MapRedrawMap() override;
  bool MapIsHexInView(const THexPos& hex) override;
  void MapCenterOn(const THexPos& hex) override;
  // Gives -1 while there is no map window, so the result must be checked before it serves as an
  // index.
  int MapZoom() override;
  bool MapClientToHex(int x, int y, THexPos* hex) override;
  POINT MapHexToClient(const THexPos& hex) override;
  void DrawUnitOnMap(TUnitRec* unit) override;
  void RedrawUnitImage(TUnitRec* unit) override;
  void StartBlinkUnit(TUnitRec* unit, bool limited) override;
  void StopBlinkUnit() override;
  void Delay(std::int16_t ticks) override;
  void UpdateMainWindow() override;
  void SetTitleMsg1(const char* text) override;
  void SetTitleMsg2(const char* text) override;
  void ClearTitleMsg1() override;
  void ClearTitleMsg2() override;
  void ShowErrWn(const char* text) override;
  void ShowMsgDlg(const char* text, int seconds, bool modal) override;
  void ShowTempMsgDlg(const char* text, const THexPos& hex, int ticks) override;
  int FatalErrorBox(const char* text) override;
  int AuditBox(const char* text, const char* caption) override;
  void FocusMsgHandlerWindow() override;
  void RequestQuit(int exitCode) override;
  bool SendMsg(std::uint16_t type, std::uint16_t length, const void* data) override;
  bool SendMsgAndWait(std::uint16_t type, std::uint16_t length, const void* data) override;
  bool OpenSaveGameFile() override;
};

// Returns the same object at each call; the caller does not own it.
TDisplayHost& DisplayHost();
