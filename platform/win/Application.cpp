/*
 * Makes and shows the main window through InitInstance, then pumps messages until WM_QUIT. The
 * application built last is the current one until it is destroyed. It owns its main window and
 * deletes it on destruction.
 */
#include "platform/win/Application.h"

#include "platform/win/WindowSystem.h"

namespace {
TApplication* gCurrent = nullptr;
}

TApplication::TApplication(const char* name) : Name(name ? name : "") { gCurrent = this; }

TApplication::~TApplication() {
  if (MainWindow) platform::DeleteWindowObject(MainWindow);
  MainWindow = nullptr;
  // A later application may have taken the place; it then stays current.
  if (gCurrent == this) gCurrent = nullptr;
}

TApplication* TApplication::Current() { return gCurrent; }

// The replaced window is handed back undeleted; the destructor deletes only the current one.
TFrameWindow* TApplication::SetMainWindow(TFrameWindow* window) {
  TFrameWindow* old = MainWindow;
  if (old) old->ClearFlag(wfMainWindow);
  MainWindow = window;
  if (window) window->SetFlag(wfMainWindow);
  return old;
}

void TApplication::InitMainWindow() { SetMainWindow(new TFrameWindow(nullptr, Name.c_str())); }

void TApplication::InitInstance() {
  InitMainWindow();
  if (!MainWindow) return;
  // Set again for an override of InitMainWindow that assigns MainWindow directly.
  MainWindow->SetFlag(wfMainWindow);
  if (!MainWindow->Create()) return;
  MainWindow->ShowWindow(nCmdShow);
}

bool TApplication::IdleAction(long) { return false; }

bool TApplication::CanClose() { return MainWindow ? MainWindow->CanClose() : true; }

void TApplication::ProcessMsg(MSG& msg) {
  TranslateMessage(&msg);
  DispatchMessage(&msg);
}

int TApplication::MessageLoop() {
  platform::MessageFilter all;
  // While zero, it lets IdleAction run once even if the queue starts empty.
  long idleCount = 0;
  for (;;) {
    MSG msg;
    bool any = false;
    while (platform::TakeMessage(&msg, all, PM_REMOVE)) {
      if (msg.message == WM_QUIT) return static_cast<int>(msg.wParam);
      ProcessMsg(msg);
      any = true;
    }
    // Once each time the queue has been emptied, then a wait (whatever IdleAction answers).
    if (any || idleCount == 0) IdleAction(idleCount++);
    platform::WaitPoint(all);
  }
}

int TApplication::Run() {
  InitInstance();
  return MessageLoop();
}
