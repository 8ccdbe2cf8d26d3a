#pragma once
// A scrolling character-cell terminal window: a fixed buffer of rows by columns printed at a cursor,
// with scroll bars to pan over it when the window is smaller. The game uses it for the network debug
// window (80 x 24, no input); with input it echoes typed lines and posts each to a notify window.

#include <cstdint>
#include <memory>

#include "comms/TTYBuffer.h"
#include "platform/win/Window.h"

class TFont;

class TTTYWin : public TWindow {
 public:
  // The place pointers are read here and written back when the window closes, so a window made again
  // with them opens where the last one was.
  TTTYWin(TWindow* parent, const char* title, bool* openFlag, std::int16_t cols, std::int16_t rows,
          std::int16_t* x, std::int16_t* y, std::int16_t* w, std::int16_t* h, bool noInput,
          std::uint32_t notifyMsg, HWND notifyWnd);
  ~TTTYWin() override;

  int WriteChars(const char* text, int count);
  int WriteText(const char* text);

  void SetupWindow() override;
  void CleanupWindow() override;
  void Paint(TDC& dc, bool erase, TRect& rect) override;
  void EvChar(UINT key, UINT repeatCount, UINT flags) override;
  void EvSize(UINT sizeType, const TSize& size) override;
  void EvHScroll(UINT code, UINT pos, HWND ctl) override;
  void EvVScroll(UINT code, UINT pos, HWND ctl) override;
  void EvSetFocus(HWND lostFocus) override;
  void EvKillFocus(HWND getFocus) override;

  const TTYBuffer& Buffer() const { return Buf; }
  TTYBuffer& Buffer() { return Buf; }
  int HorzPos() const { return HPos; }
  int VertPos() const { return VPos; }
  int HorzMax() const { return HMax; }
  int VertMax() const { return VMax; }
  int CellW() const { return CharW; }
  int CellH() const { return CharH; }

  bool& CrLf() { return Buf.CrLf; }
  bool& Wrap() { return Buf.Wrap; }
  bool Echo = true;

 private:
  void Apply(const TTYEffects& fx);
  void SetCaret();
  void Scroll(int bar, UINT code, UINT thumb);

  bool* OpenFlag;
  HWND NotifyWnd;
  std::uint32_t NotifyMsg;
  std::int16_t *PlaceX, *PlaceY, *PlaceW, *PlaceH;
  bool NoInput;
  TTYBuffer Buf;
  bool CaretShown = false;
  std::unique_ptr<TFont> Font;
  std::uint16_t LineLen = 0;
  char Line[81] = {};
  int ClientW = 0, ClientH = 0;
  int HMax = 0, VMax = 0;
  int HPos = 0, VPos = 0;
  int CharW = 8, CharH = 12;
};

// The network debug window: its place, kept while the program runs, and whether it is open.
struct TDebugWinState {
  std::int16_t X = 80, Y = 40, W = 480, H = 320;
  bool Open = false;
  TTTYWin* Window = nullptr;
};
inline TDebugWinState gDebugWin;

// Opens the network debug window, or brings the open one to the front.
void OpenNetworkDebugWindow(TWindow* parent);
// Writes text to the debug window when it is open.
void DebugWinWrite(const char* text);
