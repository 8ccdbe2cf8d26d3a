/*
 * Runs the game's main window from start-up to teardown and turns menu commands, timer ticks and
 * posted messages into calls on the map, the phase window and the communications code. SetupWindow
 * posts WM_STARTGAME, and each WM_NEXTPHASE then replaces one phase window by the next. Quitting
 * is the shared brake: once it is set, phase changes and chat texts that still arrive are dropped.
 * The destructor takes the windows down before the bitmaps and map data they draw from, so new
 * members need a place in that order.
 */
#include "display/MainWindow.h"

#include <cstdio>
#include <filesystem>

#include "comms/MessageLayer.h"
#include "comms/MsgEvents.h"
#include "comms/MoveFiles.h"
#include "comms/Session.h"
#include "display/AppMessages.h"
#include "display/CadreWin.h"
#include "display/DispArea.h"
#include "display/DocumentOpener.h"
#include "display/ForcesWin.h"
#include "display/GameBitmaps.h"
#include "display/GameMap.h"
#include "display/Layout.h"
#include "display/Map.h"
#include "display/MainFrame.h"
#include "display/PrefDialogs.h"
#include "display/Preferences.h"
#include "display/ProdWin.h"
#include "display/SeaCtrlWin.h"
#include "display/TerrainWn.h"
#include "display/TitleBar.h"
#include "display/UnitImages.h"
#include "display/VictoryWin.h"
#include "model/GameHost.h"
#include "platform/sys/GlobalMemory.h"
#include "platform/win/WindowSystem.h"
#include "model/HexGeometry.h"
#include "model/ModelState.h"
#include "phases/PhaseWindow.h"
#include "phases/Sequencer.h"
#include "platform/sys/FileLookup.h"
#include "platform/win/Menu.h"
#include "platform/win/DialogIds.h"
#include "platform/win/MessageBoxKinds.h"
#include "platform/win/Styles.h"
#include "platform/win/SystemMetrics.h"
#include "platform/win/VirtualKeys.h"

#ifndef MG_VERSION
#define MG_VERSION "0.1.0"
#endif

TMossGroveWindow::TMossGroveWindow() : TWindow(nullptr) {
  // Keeps this window's own painting from drawing over its children.
  Attr.Style |= WS_CLIPCHILDREN;
  OpScale.MakeBitmaps();
  TacScale.MakeBitmaps();
  OpUnitSym = LoadGameBitmap("OPUNITSYM");
  SovStarBmp = LoadGameBitmap("SOVSTAR");
  GermSymBmp = LoadGameBitmap("GERMSYM");
  // The same 28 columns and 26 rows that OpenGameMap gives the map.
  SetMapBounds(28, 26);
}

TMossGroveWindow::~TMossGroveWindow() {
  CloseReceiveMoveFile();
  CloseSendMoveFile(false);
  // The message layer must stop posting to this window before its parts are taken down.
  SetMsgMainWindow(0);
  // Windows first, then the data they draw from: the phase window, the children, the game data.
  if (PhaseWin) {
    if (PhaseWin->HWindow) PhaseWin->Destroy();
    platform::DeleteWindowObject(PhaseWin);
    PhaseWin = nullptr;
  }
  // The children are fetched before the loop, because the loop destroys the windows it walks over.
  const auto children = Children();
  for (TWindow* child : children) {
    // A window that goes with its window (the pop-up information windows) is deleted by Destroy.
    if (child->IsFlagSet(wfDeleteOnClose) && child->HWindow) {
      child->Destroy();
      continue;
    }
    if (child->HWindow) child->Destroy();
    platform::DeleteWindowObject(child);
  }
  // Code elsewhere tests these pointers before use, so they must not outlive the deleted children.
  MapWn = nullptr;
  TitleBar = nullptr;
  DispArea = nullptr;
  for (TBitmap** b : {&GermSymBmp, &SovStarBmp, &OpUnitSym}) {
    delete *b;
    *b = nullptr;
  }
  FreeUnitImages();
  // The map picture goes after MapWn, which was created on it.
  CloseGameMap();
  gModel.UnitsLoaded = false;
  gModel.HexStacksLoaded = false;
  gModel.HexArrayLoaded = false;
  OpScale.FreeBitmaps();
  TacScale.FreeBitmaps();
  if (PBEMMenu) {
    // The menu bar holds the popup while it is on the bar; take it off before it goes.
    if (const HMENU bar = FrameWn ? FrameWn->GetMenu() : 0) {
      // Counts down because removing an item shifts those after it. RemoveMenu detaches the popup
      // without destroying it, which leaves DestroyMenu below as its one release.
      for (int i = GetMenuItemCount(bar) - 1; i >= 0; --i)
        if (GetSubMenu(bar, i) == PBEMMenu) RemoveMenu(bar, static_cast<UINT>(i), MF_BYPOSITION);
    }
    DestroyMenu(PBEMMenu);
  }
  PBEMMenu = 0;
  if (MainWn == this) MainWn = nullptr;
}

void TMossGroveWindow::GetWindowClass(WNDCLASS& wc) {
  TWindow::GetWindowClass(wc);
  // The window keeps one device context of its own, so settings made in it last between uses.
  wc.style |= CS_OWNDC;
  wc.hbrBackground = GetStockObject(GRAY_BRUSH);
}

void TMossGroveWindow::SetupWindow() {
  TWindow::SetupWindow();
  ScreenClass = ScreenClassOf(GetSystemMetrics(SM_CXSCREEN));
  SetBkgndColor(0x808080);
  SetMsgMainWindow(HWindow);
  // The guide's viewer may find nothing to show the page with only after it started: it says so then.
  SetViewerEndHandler([h = HWindow](int code) {
    if (code != 0) ::PostMessage(h, WM_GUIDEFAILED, 0, 0);
  });
  // Posted, not called, so the game starts from the message loop after the window's creation has
  // finished.
  PostMessage(WM_STARTGAME);
}

bool TMossGroveWindow::CanClose() {
  const bool yes = MessageBox("Quit Game?", "Verification", MB_YESNO | MB_ICONQUESTION) == IDYES;
  // A session that ended while the question stood gave the box up: its "No" takes back no quit, or the
  // phase open would be ended (and saved) as the windows go.
  Quitting = yes || SessionEnded;
  if (Quitting) PrepareToQuit();
  return Quitting != 0;
}

// Shared by CanClose and EndSession. It ends the replay file, the blinking and the network, so
// that nothing goes on feeding the game while the program closes.
void TMossGroveWindow::PrepareToQuit() {
  CloseReceiveMoveFile();
  StopBlinkUnit();
  StopDirectPlay();
}

void TMossGroveWindow::EndSession() {
  // Set before anything else, so that a CanClose still waiting for its answer sees it and leaves
  // Quitting set.
  SessionEnded = true;
  Quitting = 1;
  PrepareToQuit();
  PostQuitMessage(0);
}

void TMossGroveWindow::CleanupWindow() {
  // The handler posts to this window's handle, so it is taken off before the window is gone.
  SetViewerEndHandler(nullptr);
  TWindow::CleanupWindow();
  WritePreferences();
}

bool TMossGroveWindow::Find(TEventInfo& ev) {
  using Self = TMossGroveWindow;
  static const platform::ResponseTable<Self> table = {
      platform::OnMessage(WM_STARTGAME, &Self::EvStartGame),
      platform::OnMessage(WM_NEXTPHASE, &Self::EvNextPhase),
      platform::OnMessage(WM_CHATTEXT, &Self::EvChatText),
      platform::OnMessage(WM_PLAYERNOTICE, &Self::EvPlayerNotice),
      platform::OnMessage(WM_NAKRECEIVED, &Self::EvNakReceived),
      platform::OnMessage(WM_ACKRECEIVED, &Self::EvAckReceived),
      platform::OnMessage(WM_COMMSREPORT, &Self::EvCommsReport),
      platform::OnMessage(WM_COMMSFAILURE, &Self::EvCommsFailure),
      platform::OnMessage(WM_GUIDEFAILED, &Self::EvGuideFailed),
      platform::OnCommand(CM_ABOUT, &Self::CmAbout),
      platform::OnCommand(CM_SENDMSG, &Self::CmSendMsg),
      platform::OnCommand(CM_EXIT, &Self::CmExit),
      platform::OnCommand(CM_SETSAVEFILE, &Self::CmSetSaveFile),
      platform::OnCommand(CM_TACMAP, &Self::CmTacMap),
      platform::OnCommand(CM_OPMAP, &Self::CmOpMap),
      platform::OnCommand(CM_VPSTATUS, &Self::CmVPStatus),
      platform::OnCommand(CM_CADRES, &Self::CmCadres),
      platform::OnCommand(CM_FORCES, &Self::CmForces),
      platform::OnCommand(CM_PRODUCTION, &Self::CmProduction),
      platform::OnCommand(CM_SEAZONES, &Self::CmSeaZones),
      platform::OnCommand(CM_TERRAIN, &Self::CmTerrain),
      platform::OnCommand(CM_ENDPHASE, &Self::CmEndPhase),
      platform::OnCommand(CM_TAKEBACK, &Self::CmTakeBack),
      platform::OnCommandEnable(CM_TAKEBACK, &Self::CeTakeBack),
      platform::OnCommand(CM_VERIFYENDPHASE, &Self::CmVerifyEndPhase),
      platform::OnCommand(CM_AUTOFIRESELECT, &Self::CmAutoFireSelect),
      platform::OnCommand(CM_VERIFYUNSUPPORTED, &Self::CmVerifyUnsupported),
      platform::OnCommand(CM_AUTOSAVEGAME, &Self::CmAutoSaveGame),
      platform::OnCommand(CM_SHOWOWNERSHIP, &Self::CmShowOwnership),
      platform::OnCommand(CM_PLAYERGUIDE, &Self::CmPlayerGuide),
      platform::OnCommand(CM_PAUSEREPLAY, &Self::CmPauseReplay),
      platform::OnCommand(CM_REPLAYSPEED, &Self::CmReplaySpeed),
      platform::OnCommand(CM_LOADSETUP, &Self::CmLoadSetup),
      platform::OnCommand(CM_SAVESETUP, &Self::CmSaveSetup),
  };
  // The table is built on the first call and searched first; events it doesn't list fall through
  // to TWindow.
  return table.Find(this, ev) || TWindow::Find(ev);
}

// An empty override, so a click on the bare client area does nothing.
void TMossGroveWindow::EvLButtonDown(UINT, const TPoint&) {}

void TMossGroveWindow::EvTimer(UINT timerId) {
  if (timerId == IDT_BLINK) {
    BlinkTimerTick();
  } else if (timerId == IDT_REPLAY) {
    // Each replay tick reads at most one move record; when the replay can't go on yet, the tick
    // passes and a later one tries again.
    if (!CanReplayNext()) return;
    if (!ReadNextMoveRecord()) {
      // Close the file before the box: the box's loop must not let another tick read it.
      CloseReceiveMoveFile();
      // Set before the box opens, since the box's loop still delivers messages and a WM_NEXTPHASE
      // must not start a phase now.
      Quitting = 1;
      MessageBox("Error reading move file", "PBEM Mode", MB_OK);
      PostQuitMessage(11);
    }
  }
}

void TMossGroveWindow::EvKeyDown(UINT key, UINT, UINT) {
  if (key == VK_TAB) {
    char text[64];
    // Tab shows how often each die face from 1 to 6 is tallied; index 0 is not shown.
    std::snprintf(text, sizeof text, "%d %d %d %d %d %d", DieTally[1], DieTally[2], DieTally[3], DieTally[4],
                  DieTally[5], DieTally[6]);
    SetTitleMsg1(text);
  } else if (key == VK_F5) {
    ShowDPlayDebugWindow(this);
  } else if (MapWn) {
    MapWn->HandleKey(key);
  }
}

// Returns false while there is no map palette. RealizePalette gives the number of entries that
// changed, so the window is repainted when colours moved or when the caller forces it.
bool TMossGroveWindow::RealizeMainPalette(bool force) {
  if (!GamePalette) return false;
  TClientDC dc(HWindow);
  dc.SelectObject(*GamePalette, false);
  if (dc.RealizePalette() > 0 || force) Invalidate(false);
  return true;
}

bool TMossGroveWindow::EvQueryNewPalette() { return RealizeMainPalette(true); }

void TMossGroveWindow::EvPaletteChanged(HWND changer) {
  // Realizing a palette sends this message to the window that did it as well; without the test the
  // window would answer its own change.
  if (changer != HWindow) RealizeMainPalette(false);
}

LRESULT TMossGroveWindow::EvNextPhase(WPARAM, LPARAM) {
  // Once the program is quitting no further phase is started.
  if (Quitting) return 1;
  if (PhaseWin) {
    // A finished phase window should have lost its handle by the time this message arrives. One
    // that still has it is reported, then destroyed before its object is deleted.
    if (PhaseWin->HWindow) FatalError("PhaseWin HWND not null", 0, 0);
    if (PhaseWin->HWindow) PhaseWin->Destroy();
    platform::DeleteWindowObject(PhaseWin);
    PhaseWin = nullptr;
  }
  NextGamePhase(this);
  return 1;
}

LRESULT TMossGroveWindow::EvChatText(WPARAM, LPARAM lParam) {
  if (!Quitting) {
    // The dialog is brought up first, so that the text has somewhere to go.
    ShowChatDialog(this);
    AddChatText(reinterpret_cast<void*>(lParam));
  } else if (lParam) {
    GlobalFree(static_cast<HGLOBAL>(lParam));  // a text not shown is still freed
  }
  return 1;
}

LRESULT TMossGroveWindow::EvPlayerNotice(WPARAM, LPARAM lParam) {
  // Notices are also dropped while waiting for the other player to join. As in EvChatText, lParam
  // is a global memory handle, and the dropped text must be freed here.
  if (!Quitting && !WaitingForJoin) {
    ShowChatDialog(this);
    AddChatText(reinterpret_cast<void*>(lParam));
  } else if (lParam) {
    GlobalFree(static_cast<HGLOBAL>(lParam));
  }
  return 1;
}

LRESULT TMossGroveWindow::EvNakReceived(WPARAM, LPARAM) {
  // A refused message puts the program back to waiting for an acknowledgement, unless it is
  // quitting.
  if (!Quitting) WaitForAck();
  return 1;
}

LRESULT TMossGroveWindow::EvAckReceived(WPARAM, LPARAM) {
  // There is no test of Quitting here, unlike in EvNakReceived, so a wait is woken even on the way
  // out.
  WakeAckWait();
  return 1;
}

LRESULT TMossGroveWindow::EvCommsReport(WPARAM, LPARAM lParam) {
  OnCommsReport(lParam);
  return 1;
}

LRESULT TMossGroveWindow::EvCommsFailure(WPARAM, LPARAM lParam) {
  OnCommsFailure(lParam);
  return 1;
}

void TMossGroveWindow::CmAbout() {
  MessageBox("MossGrove " MG_VERSION
             "\n\nA strategic wargame of the German-Soviet war, 1941 to 1944,\n"
             "for two players: at one machine, by e-mail or over the network.",
             "About MossGrove", MB_OK);
}

void TMossGroveWindow::CmSendMsg() {
  if (PlayMode != ModeSolitaire) ShowChatDialog(this);
}

void TMossGroveWindow::CmExit() {
  // Quitting stands at 1 while the question is open, which keeps EvNextPhase from starting a phase
  // behind the box. CanClose then overwrites it with the answer.
  Quitting = 1;
  if (CanClose()) PostQuitMessage(0);
}

void TMossGroveWindow::CmSetSaveFile() { RunSetSaveFileDialog(this); }

void TMossGroveWindow::CmTacMap() {
  // ToggleZoom flips between the two scales, so choosing the scale already shown must do nothing.
  // CmOpMap mirrors this.
  if (MapWn && MapWn->Zoom != ZoomTac) MapWn->ToggleZoom();
}

void TMossGroveWindow::CmOpMap() {
  if (MapWn && MapWn->Zoom != ZoomOp) MapWn->ToggleZoom();
}

// The menu item of an open window brings it to the front, where it can be seen again.
void TMossGroveWindow::CmVPStatus() {
  if (!VictoryWnOpen)
    OpenVictoryWn(this, false);
  else
    RaiseVictoryWn();
}

void TMossGroveWindow::CmCadres() { ShowCadreWin(this); }
void TMossGroveWindow::CmForces() { ShowForcesWin(this); }
void TMossGroveWindow::CmProduction() { ShowProdWin(this); }
void TMossGroveWindow::CmSeaZones() { ShowSeaCtrlWin(this); }

void TMossGroveWindow::CmTerrain() {
  if (!TerrainWnOpen)
    OpenTerrainWn(this, {1, 1});
  else if (TerrainWn && TerrainWn->HWindow)
    TerrainWn->BringWindowToTop();
}

void TMossGroveWindow::CmEndPhase() {
  // The command goes to the window the phase has registered for messages, and is posted so that it
  // runs after the menu command returns. With no such window it is ignored, as in CmLoadSetup and
  // CmSaveSetup.
  if (const HWND phase = GetMsgHandlerWindow()) ::PostMessage(phase, WM_ENDPHASE, 0, 0);
}

void TMossGroveWindow::CmTakeBack() {
  if (PhaseWin && PhaseWin->HWindow) PhaseWin->Undo();
}

// The item is enabled on the same conditions CmTakeBack needs, plus something to undo. The pointer
// is tested first because there is no phase window between phases.
void TMossGroveWindow::CeTakeBack(TCommandEnabler& ce) { ce.Enable(PhaseWin && PhaseWin->HWindow && PhaseWin->CanUndo()); }

void TMossGroveWindow::CmVerifyEndPhase() {
  // Flag and check mark change together; SetupGameMenu sets the marks from the flags at the start.
  // The other option commands work the same way.
  VerifyEndPhase = !VerifyEndPhase;
  SetMenuCheck(CM_VERIFYENDPHASE, VerifyEndPhase);
}

void TMossGroveWindow::CmAutoFireSelect() {
  AutoFireSelect = !AutoFireSelect;
  SetMenuCheck(CM_AUTOFIRESELECT, AutoFireSelect);
}

void TMossGroveWindow::CmVerifyUnsupported() {
  VerifyUnsupportedAttacks = !VerifyUnsupportedAttacks;
  SetMenuCheck(CM_VERIFYUNSUPPORTED, VerifyUnsupportedAttacks);
}

void TMossGroveWindow::CmAutoSaveGame() {
  // In PBEM mode saving can be turned on but not off, so just the step from on to off is refused.
  if (AutoSaveGame && PlayMode == ModePBEM) {
    MessageBox("You must save the game\nin PBEM mode", "Auto Save Game", MB_OK);
    return;
  }
  AutoSaveGame = !AutoSaveGame;
  SetMenuCheck(CM_AUTOSAVEGAME, AutoSaveGame);
}

void TMossGroveWindow::CmShowOwnership() {
  ShowOwnership = !ShowOwnership;
  SetMenuCheck(CM_SHOWOWNERSHIP, ShowOwnership);
  // Redraws the map at its present top left corner, so the view doesn't jump when ownership is
  // switched.
  if (MapWn) MapWn->DrawMapAt(MapWn->TopLeft);
}

void TMossGroveWindow::CmPlayerGuide() {
  const auto path = platform::FindFileForReading(PlayerGuideFile);
  std::error_code ec;
  const std::string absolute = path ? std::filesystem::absolute(*path, ec).string() : std::string();
  // An absent file or a failed path conversion leaves the string empty. This reports what is known
  // at once; a viewer that fails after starting comes back later as WM_GUIDEFAILED, to the same
  // handler.
  if (absolute.empty() || !GetDocumentOpener().Open(absolute)) EvGuideFailed(0, 0);
}

LRESULT TMossGroveWindow::EvGuideFailed(WPARAM, LPARAM) {
  MessageBox("The player's guide could not be opened.", "Player Guide", MB_OK);
  return 1;
}

void TMossGroveWindow::CmPauseReplay() {
  // Timers still tick while the box is open, so the flag, not the box, holds the replay. The
  // former value is put back, which keeps a suspension that was already in force.
  const std::uint8_t saved = SuspendFlag;
  SuspendFlag = 1;
  MessageBox("Click OK to resume", "PBEM Paused", MB_OK);
  SuspendFlag = saved;
}

void TMossGroveWindow::CmReplaySpeed() {
  // The replay is stopped for the dialog and resumed after it, but one that was already stopped
  // stays stopped. The interval is set again only if the dialog was confirmed with a different
  // speed.
  const bool held = ReplayStopped();
  if (!held) StopReplay();
  if (RunReplaySpeedDialog(this) && ReplaySpeedChoice != static_cast<std::uint16_t>(ReplaySpeed)) {
    SetReplayInterval(ReplaySpeedChoice);
    ReplaySpeed = static_cast<std::int16_t>(ReplaySpeedChoice);
  }
  if (!held) ResumeReplay();
}

void TMossGroveWindow::CmLoadSetup() {
  if (const HWND phase = GetMsgHandlerWindow()) ::PostMessage(phase, WM_LOADSETUP, 0, 0);
}

void TMossGroveWindow::CmSaveSetup() {
  if (const HWND phase = GetMsgHandlerWindow()) ::PostMessage(phase, WM_SAVESETUP, 0, 0);
}

HWND GetFrameHWnd() { return FrameWn ? FrameWn->HWindow : 0; }

TMossGroveWindow* GetMainWn() {
  if (!MainWn) FatalError("MainWn is NULL", 0, 0);
  return MainWn;
}

int CalcLayout() {
  TLayoutInput in;
  if (MainWn) {
    const TRect client = MainWn->GetClientRect();
    in.ClientW = client.Width();
    in.ClientH = client.Height();
  }
  in.ScreenClass = ScreenClass;
  in.CxDlgFrame = GetSystemMetrics(SM_CXDLGFRAME);
  in.CyDlgFrame = GetSystemMetrics(SM_CYDLGFRAME);
  // Without a picture the sizes stay 0, which ComputeLayout answers with LayoutNoMap.
  if (GameMap) {
    in.ImageW = GameMap->ImageW;
    in.ImageH = GameMap->ImageH;
  }
  const TLayoutResult r = ComputeLayout(in, gLayout);
  if (r.Ok()) return 0;
  FatalError("mossgrov", r.Code, r.Detail);
  // A missing map returns exit code 1 without posting a quit here; a window too low (1) or too
  // narrow (2) posts it.
  if (r.Code != LayoutNoMap) PostQuitMessage(r.ExitCode);
  return r.ExitCode;
}

void TMossGroveWindow::SetupGameMenu() {
  SetMenuCheck(CM_VERIFYENDPHASE, VerifyEndPhase);
  SetMenuCheck(CM_AUTOFIRESELECT, AutoFireSelect);
  SetMenuCheck(CM_VERIFYUNSUPPORTED, VerifyUnsupportedAttacks);
  SetMenuCheck(CM_AUTOSAVEGAME, AutoSaveGame);
  SetMenuCheck(CM_SHOWOWNERSHIP, ShowOwnership);
  // The map window is created at the Tac zoom, so that item starts with the mark.
  SetMenuCheck(CM_TACMAP, true);
  const HMENU bar = FrameWn ? FrameWn->GetMenu() : 0;
  if (!bar) return;
  // GetMenuState fails for an item that isn't on the bar, so "&Send Msg" is inserted once, before
  // the About item.
  if (PlayMode != ModeSolitaire && GetMenuState(bar, CM_SENDMSG, MF_BYCOMMAND) == kMenuFailed)
    InsertMenu(bar, CM_ABOUT, MF_BYCOMMAND | MF_STRING, CM_SENDMSG, "&Send Msg");
  if (PlayMode == ModePBEM) {
    // PBEM is not solitaire, so the item was just inserted above; here it is greyed, along with
    // the choice of save file.
    EnableMenuItem(bar, CM_SENDMSG, MF_BYCOMMAND | MF_GRAYED);
    EnableMenuItem(bar, CM_SETSAVEFILE, MF_BYCOMMAND | MF_GRAYED);
    // The popup is made once and kept in PBEMMenu, through which the destructor finds it on the
    // bar and frees it.
    if (!PBEMMenu) {
      PBEMMenu = CreatePopupMenu();
      AppendMenu(PBEMMenu, MF_STRING, CM_PAUSEREPLAY, "&Pause Replay");
      AppendMenu(PBEMMenu, MF_STRING, CM_REPLAYSPEED, "Replay &Speed");
      AppendMenu(bar, MF_POPUP, PBEMMenu, "PB&EM");
    }
  }
  // A bar changed after the window is shown must be redrawn by hand.
  FrameWn->DrawMenuBar();
}

void SetMenuCheck(UINT id, bool checked) {
  const HMENU menu = FrameWn ? FrameWn->GetMenu() : 0;
  // Without a frame or menu the mark is skipped; the flags keep the settings, and SetupGameMenu
  // can show them later.
  if (menu) CheckMenuItem(menu, id, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}
