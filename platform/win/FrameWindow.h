#pragma once
// The framework's frame: a top-level window with caption, close box and sizing border, holding one
// client window that fills its client area, gets the focus and sees the frame's commands first.

#include <string>

#include "platform/win/Window.h"

class TFrameWindow : public TWindow {
 public:
  TFrameWindow(TWindow* parent, const char* title, TWindow* clientWnd = nullptr, bool shrinkToClient = false);
  ~TFrameWindow() override;

  TWindow* GetClientWindow() const { return ClientWnd; }
  TWindow* SetClientWindow(TWindow* clientWnd);
  // A menu handle that the menus made; the frame shows it as its menu bar.
  virtual bool AssignMenu(HMENU menu);
  HMENU GetMenu() const { return Attr.Menu; }
  void DrawMenuBar();
  // The frame's icon: the resource script's ICON of that name. The application's main frame hands it
  // to the desktop. False (and no icon) when the script has none or its file does not read.
  bool SetIcon(const char* resourceName);

  void SetupWindow() override;
  bool Find(TEventInfo& ev) override;
  void EvSize(UINT sizeType, const TSize& size) override;
  void EvSetFocus(HWND lostFocus) override;
  LRESULT EvCommand(UINT id, HWND ctl, UINT notifyCode) override;
  void EvCommandEnable(TCommandEnabler& ce) override;
  bool EvEraseBkgnd(HDC dc) override;

 protected:
  TWindow* ClientWnd = nullptr;
  bool ShrinkToClient = false;

 private:
  void PlaceClient();
  void ShowIcon();
  std::string IconName;
};
