#pragma once
// Everything the rules ask of the screen and of the other copy. The model includes no window or
// session code: the display and comms install a host that does these things; tests install one that
// records every call and answers boxes and waits as the test says. The free functions of the game's
// names below pass each call to the installed host, so rules code reads as the game's.
//
// Delay, SendMsgAndWait and the boxes run message loops in which other handlers run: code that calls
// them re-reads what it needs afterwards.

#include <cstdint>

#include "model/HexPos.h"
#include "platform/sys/Types.h"

struct TUnitRec;

class GameHost {
 public:
  virtual ~GameHost() = default;

  // The map.
  virtual void MapRedrawHex(const THexPos& hex) = 0;
  virtual void MapRedrawMap() = 0;  // the whole view again at its current origin
  virtual bool MapIsHexInView(const THexPos& hex) = 0;
  virtual void MapCenterOn(const THexPos& hex) = 0;
  virtual int MapZoom() = 0;  // 0 the Op scale, 1 the Tac scale; -1 when there is no map
  virtual bool MapClientToHex(int x, int y, THexPos* hex) = 0;
  virtual POINT MapHexToClient(const THexPos& hex) = 0;  // top-left of the hex cell, client coordinates
  virtual void DrawUnitOnMap(TUnitRec* unit) = 0;        // straight onto the map, for animation
  virtual void RedrawUnitImage(TUnitRec* unit) = 0;      // the unit's block in the unit sheet

  // Blinking and pauses.
  virtual void StartBlinkUnit(TUnitRec* unit, bool limited) = 0;
  virtual void StopBlinkUnit() = 0;
  virtual void Delay(std::int16_t ticks) = 0;
  virtual void UpdateMainWindow() = 0;

  // Player messages.
  virtual void SetTitleMsg1(const char* text) = 0;
  virtual void SetTitleMsg2(const char* text) = 0;
  virtual void ClearTitleMsg1() = 0;
  virtual void ClearTitleMsg2() = 0;
  virtual void ShowErrWn(const char* text) = 0;
  virtual void ShowMsgDlg(const char* text, int seconds, bool modal) = 0;
  // The timed box beside a hex (modal, closes after the ticks or on a click).
  virtual void ShowTempMsgDlg(const char* text, const THexPos& hex, int ticks) = 0;
  // The task-modal "Fatal Error" box with the formatted text; returns the box's result.
  virtual int FatalErrorBox(const char* text) = 0;
  // An OK box owned by the main window: the audits, "CalcUnitMix", "Non-fatal Error".
  virtual int AuditBox(const char* text, const char* caption) = 0;

  // The game.
  virtual void FocusMsgHandlerWindow() = 0;  // keyboard focus back to the window that takes game messages
  virtual void RequestQuit(int exitCode) = 0;
  virtual bool SendMsg(std::uint16_t type, std::uint16_t length, const void* data) = 0;
  virtual bool SendMsgAndWait(std::uint16_t type, std::uint16_t length, const void* data) = 0;
  // Opens SaveFileHandle for writing a saved game (the save phase's file name and dialog).
  virtual bool OpenSaveGameFile() = 0;
};

// A host that does nothing and answers boxes with IDOK: in use until another is installed.
GameHost& NullGameHost();

// Installs a host (null puts the do-nothing host back); returns the one it replaces.
GameHost* SetGameHost(GameHost* host);
GameHost& CurrentGameHost();

void MapRedrawHex(const THexPos& hex);
void MapRedrawMap();
bool MapIsHexInView(const THexPos& hex);
void MapCenterOn(const THexPos& hex);
int MapZoom();
bool MapClientToHex(int x, int y, THexPos* hex);
POINT MapHexToClient(const THexPos& hex);
void DrawUnitOnMap(TUnitRec* unit);
void RedrawUnitImage(TUnitRec* unit);
void StartBlinkUnit(TUnitRec* unit, bool limited = false);
void StopBlinkUnit();
void Delay(std::int16_t ticks);
void UpdateMainWindow();
void SetTitleMsg1(const char* text);
void SetTitleMsg2(const char* text);
void ClearTitleMsg1();
void ClearTitleMsg2();
void ShowErrWn(const char* text);
void ShowMsgDlg(const char* text, int seconds, bool modal);
void ShowTempMsgDlg(const char* text, const THexPos& hex, int ticks);
int AuditBox(const char* text, const char* caption);
void FocusMsgHandlerWindow();
void RequestQuit(int exitCode);
bool SendMsg(std::uint16_t type, std::uint16_t length, const void* data);
bool SendMsgAndWait(std::uint16_t type, std::uint16_t length, const void* data);
bool OpenSaveGameFile();

// "%s [%d] [%d]" in the "Fatal Error" box; returns the box's result and the caller decides what follows.
int FatalError(const char* tag, int a, int b);
