/*
 * Builds the main window before the frame that takes it as an argument.
 */
#include "display/MossGroveApp.h"

#include <ctime>

#include "display/MainFrame.h"
#include "display/MainWindow.h"
#include "display/Preferences.h"
#include "platform/sys/Rand.h"
#include "platform/win/Menu.h"

TMossGroveApp::TMossGroveApp(const char* name) : TApplication(name) {}

void TMossGroveApp::InitMainWindow() {
  MainWn = new TMossGroveWindow;
  FrameWn = new TMainFrameWin(nullptr, "MossGrove", MainWn);
  SetMainWindow(FrameWn);
  nCmdShow = SW_SHOWMAXIMIZED;
  FrameWn->AssignMenu(LoadMenu("MOSSGROVE"));
  FrameWn->SetIcon("MOSSGROVEICON");
  ReadPlayerName();
  srand(static_cast<unsigned>(time(nullptr)));
}

// The discarded draw moves the generator on at each idle call, so later rolls do not follow from
// the start-up second alone.
bool TMossGroveApp::IdleAction(long) {
  rand();
  return true;
}
