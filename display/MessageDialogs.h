#pragma once
// The short box beside a hex, shown modally for a few ticks, and the timed message box, centred with
// an OK button, closing itself after some seconds or staying until clicked. Both hold off incoming
// game messages and the replay while they run.

#include <cstdint>

#include "platform/win/Window.h"

class TTempMsgDlg : public TWindow {
 public:
  TTempMsgDlg(TWindow* parent, const char* text, std::int16_t col, std::int16_t row, std::int16_t ticks);
  ~TTempMsgDlg() override;
  void SetupWindow() override;
  void CleanupWindow() override;
  void Paint(TDC& dc, bool erase, TRect& rect) override;
  void EvTimer(UINT timerId) override;
  void EvLButtonDown(UINT modKeys, const TPoint& point) override;

  std::uint8_t ReplayWasStopped = 0;
  std::uint8_t SavedSuspend = 0;
  std::uint16_t TimerId = 0;
  std::int16_t Ticks = 0;
  std::int16_t X = 0, Y = 0;
  char Text[260] = {};
};

class TMGMsgDlg : public TWindow {
 public:
  TMGMsgDlg(TWindow* parent, const char* text, int seconds);
  ~TMGMsgDlg() override;
  void SetupWindow() override;
  void CleanupWindow() override;
  void Paint(TDC& dc, bool erase, TRect& rect) override;
  void EvTimer(UINT timerId) override;
  void EvLButtonDown(UINT modKeys, const TPoint& point) override;
  LRESULT EvCommand(UINT id, HWND ctl, UINT notifyCode) override;

  std::int16_t Ticks = 0;
  char Text[300] = {};
  bool Closed = false;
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
