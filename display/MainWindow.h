#pragma once
// The main client window: it holds the title bar, the map and its overview, the phase window, the
// unit detail area and the prompt strip; owns the preferences, the hex bitmaps, the replay and blink
// timers; hands over from one phase window to the next; and answers the menu.

#include <cstdint>

#include "platform/win/Window.h"

class TMossGroveWindow;
class TMainFrameWin;

struct TMainWindowState {
  TMossGroveWindow* MainWn = nullptr;
  TMainFrameWin* FrameWn = nullptr;
  std::int32_t ScreenClass = 0;
  std::uint8_t Quitting = 0;
  std::uint8_t WaitingForJoin = 0;
  std::uint16_t ReplaySpeedChoice = 0;
};
inline TMainWindowState gMainWindow;
inline auto& MainWn = gMainWindow.MainWn;
inline auto& FrameWn = gMainWindow.FrameWn;
inline auto& ScreenClass = gMainWindow.ScreenClass;
inline auto& Quitting = gMainWindow.Quitting;
inline auto& WaitingForJoin = gMainWindow.WaitingForJoin;
inline auto& ReplaySpeedChoice = gMainWindow.ReplaySpeedChoice;

// 0 below 800 pixels of screen width, 1 below 1024, else 2.
constexpr std::int32_t ScreenClassOf(int screenWidth) { return screenWidth < 800 ? 0 : screenWidth < 1024 ? 1 : 2; }

class TMossGroveWindow : public TWindow {
 public:
  TMossGroveWindow();
  ~TMossGroveWindow() override;

  bool CanClose() override;
  // The session ends: what a confirmed exit does, without the question.
  void EndSession();
  void GetWindowClass(WNDCLASS& wc) override;
  void SetupWindow() override;
  void CleanupWindow() override;
  bool Find(TEventInfo& ev) override;

  void EvLButtonDown(UINT modKeys, const TPoint& point) override;
  void EvTimer(UINT timerId) override;
  void EvKeyDown(UINT key, UINT repeatCount, UINT flags) override;
  void EvPaletteChanged(HWND changer) override;
  bool EvQueryNewPalette() override;

  LRESULT EvStartGame(WPARAM, LPARAM);
  LRESULT EvNextPhase(WPARAM, LPARAM);
  LRESULT EvChatText(WPARAM, LPARAM);
  LRESULT EvPlayerNotice(WPARAM, LPARAM);
  LRESULT EvNakReceived(WPARAM, LPARAM);
  LRESULT EvAckReceived(WPARAM, LPARAM);
  LRESULT EvCommsReport(WPARAM, LPARAM);
  LRESULT EvCommsFailure(WPARAM, LPARAM);
  LRESULT EvGuideFailed(WPARAM, LPARAM);

  // The menu.
  void CmAbout();
  void CmSendMsg();
  void CmExit();
  void CmSetSaveFile();
  void CmTacMap();
  void CmOpMap();
  void CmVPStatus();
  void CmCadres();
  void CmForces();
  void CmProduction();
  void CmSeaZones();
  void CmTerrain();
  void CmEndPhase();
  void CmTakeBack();
  void CeTakeBack(TCommandEnabler& ce);
  void CmVerifyEndPhase();
  void CmAutoFireSelect();
  void CmVerifyUnsupported();
  void CmAutoSaveGame();
  void CmShowOwnership();
  void CmPlayerGuide();
  void CmPauseReplay();
  void CmReplaySpeed();
  void CmLoadSetup();
  void CmSaveSetup();

  bool RealizeMainPalette(bool force);

  // What the frame's menu gains once the game's mode is known: the preference check marks, "&Send Msg"
  // in a game against another player, and in PBEM the "PB&EM" popup. The start-up calls it once.
  void SetupGameMenu();

  HMENU PBEMMenu = 0;  // the "PB&EM" popup, made by a PBEM game's start-up

 private:
  // What a confirmed exit stops before the program ends.
  void PrepareToQuit();
  // The session has ended: the program is on its way out, whatever a question open then is answered.
  bool SessionEnded = false;
};

// The frame's window handle, and the main window (a fatal box when there is none).
HWND GetFrameHWnd();
TMossGroveWindow* GetMainWn();
// Writes the layout globals from the main window's client area: 0 when every window has its place,
// else the exit code the program now ends with (the fatal box is shown and the quit requested).
int CalcLayout();
// Check mark of a menu item on the frame's menu bar.
void SetMenuCheck(UINT id, bool checked);
