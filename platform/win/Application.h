#pragma once
// The framework's application: makes the main window (InitMainWindow), runs the message loop and
// ends with the code of the quit request. The loop calls IdleAction once each time it has emptied the
// queue, and then waits; it never spins.

#include <string>

#include "platform/win/FrameWindow.h"

class TApplication {
 public:
  explicit TApplication(const char* name = nullptr);
  virtual ~TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  static TApplication* Current();

  // Makes the main window and runs the loop until the quit request; returns its exit code.
  virtual int Run();
  virtual void InitMainWindow();
  virtual void InitInstance();  // InitMainWindow, then creates and shows the main window
  // Called once each time the queue has been emptied; the loop then waits whatever it returns.
  virtual bool IdleAction(long idleCount);
  // The loop itself; returns the quit request's code.
  virtual int MessageLoop();
  // Dispatches one message, with the unhandled-exception guard.
  virtual void ProcessMsg(MSG& msg);
  virtual bool CanClose();

  TFrameWindow* GetMainWindow() const { return MainWindow; }
  TFrameWindow* SetMainWindow(TFrameWindow* window);
  const std::string& GetName() const { return Name; }

  // How the main window is first shown (SW_SHOWMAXIMIZED in the game).
  int nCmdShow = SW_SHOWNORMAL;

 protected:
  std::string Name;
  TFrameWindow* MainWindow = nullptr;
};
