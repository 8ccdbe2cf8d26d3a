#pragma once
// The short box beside a hex, shown modally for a few ticks, and the timed message box, centred with
// an OK button, closing itself after some seconds or staying until clicked. Both hold off incoming
// game messages and the replay while they run.

#include <cstdint>

#include "platform/win/Dialog.h"
#include "platform/win/Static.h"

// The message text of both boxes: a click on it is a click on the box, as on a label that does not
// notify its dialog.
class TMsgText : public TStatic {
 public:
  TMsgText(TWindow* parent, int resourceId) : TStatic(parent, resourceId) {}
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
};

// Dialog 701, run modally.
class TTempMsgDlg : public TDialog {
 public:
  TTempMsgDlg(TWindow* parent, const char* text, std::int16_t col, std::int16_t row, std::int16_t ticks);
  ~TTempMsgDlg() override;
  void SetupWindow() override;
  void CleanupWindow() override;
  void EvTimer(UINT timerId) override;
  void EvLButtonDown(UINT modKeys, const TPoint& point) override;

  std::uint8_t ReplayWasStopped = 0;
  std::uint8_t SavedSuspend = 0;
  std::uint16_t TimerId = 0;
  std::int16_t Ticks = 0;
  std::int16_t X = 0, Y = 0;
  char Text[260] = {};
  TMsgText* TextCtl;
};

// Dialog 601, modal or modeless.
class TMGMsgDlg : public TDialog {
 public:
  TMGMsgDlg(TWindow* parent, const char* text, int seconds);
  ~TMGMsgDlg() override;
  void SetupWindow() override;
  void CleanupWindow() override;
  void EvTimer(UINT timerId) override;
  void EvLButtonDown(UINT modKeys, const TPoint& point) override;

  std::int16_t Ticks = 0;
  TMsgText* TextCtl;
  char Text[300] = {};
};

struct TMessageDialogsState {
  TTempMsgDlg* TempMsgDlg = nullptr;
  TMGMsgDlg* MsgDlg = nullptr;
};
inline TMessageDialogsState gMessageDialogs;
inline auto& TempMsgDlg = gMessageDialogs.TempMsgDlg;
inline auto& MsgDlg = gMessageDialogs.MsgDlg;

// Where the box beside a hex goes: one hex width right of it when the hex is within 180 pixels of the
// map's left edge, else 180 pixels left of it; (x, y) in the map's client coordinates.
TPoint TempMsgPlace(const TPoint& hexClient, int hexW);

void RunTempMsgDlg(const char* text, std::int16_t col, std::int16_t row, std::int16_t ticks);
void ShowTimedMsgDlg(const char* text, int seconds, bool modal);
