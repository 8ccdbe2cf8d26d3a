#pragma once
// Small windows for the window-system tests: each records what reached it.

#include <functional>
#include <string>
#include <vector>

#include "platform/win/Application.h"
#include "platform/win/FrameWindow.h"
#include "platform/win/Window.h"
#include "platform/win/WindowSystem.h"

namespace mgtest {

struct Seen {
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};

// A window that logs every message it is sent and lets a test hook any of them.
class TLogWindow : public TWindow {
 public:
  TLogWindow(TWindow* parent, const char* title, DWORD style, int x, int y, int w, int h, UINT classStyle = CS_DBLCLKS)
      : TWindow(parent, title), ClassStyle(classStyle) {
    Attr.Style = style;
    Attr.X = x;
    Attr.Y = y;
    Attr.W = w;
    Attr.H = h;
  }
  ~TLogWindow() override {
    if (OnDelete) OnDelete();
    if (Brush) DeleteObject(Brush);
  }

  std::vector<Seen> Log;
  std::function<bool(UINT, WPARAM, LPARAM)> Hook;  // true: handled, no default processing
  std::function<void()> OnCleanup;
  std::function<void()> OnDelete;
  UINT ClassStyle;
  COLORREF Background = 0xFFFFFFFF;  // CLR_INVALID: the white class brush

  int Count(UINT msg) const {
    int n = 0;
    for (auto& s : Log) n += s.msg == msg;
    return n;
  }
  std::vector<UINT> Messages(UINT first, UINT last) const {
    std::vector<UINT> out;
    for (auto& s : Log)
      if (s.msg >= first && s.msg <= last) out.push_back(s.msg);
    return out;
  }

  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    Log.push_back(Seen{msg, wParam, lParam});
    if (Hook && Hook(msg, wParam, lParam)) return 0;
    return TWindow::WindowProc(msg, wParam, lParam);
  }
  void CleanupWindow() override {
    if (OnCleanup) OnCleanup();
    TWindow::CleanupWindow();
  }
  void GetWindowClass(WNDCLASS& wc) override {
    TWindow::GetWindowClass(wc);
    wc.style = ClassStyle;
    if (Background != 0xFFFFFFFF) {
      if (Brush) DeleteObject(Brush);  // a class brush lives as long as its window
      Brush = CreateSolidBrush(Background);
      wc.hbrBackground = Brush;
    }
  }
  HBRUSH Brush = 0;
  const char* GetClassName() override { return "TLogWindow"; }
};

// Dispatches what is queued now (posted, input, paint, due timers) without waiting; a quit request
// stays queued for the caller.
inline void DispatchQueued() {
  MSG m;
  while (platform::TakeMessage(&m, platform::MessageFilter{}, PM_REMOVE)) {
    if (m.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(m.wParam));
      return;
    }
    DispatchMessage(&m);
  }
}

// The outer message loop of a test program: dispatches until the quit request, returns its code.
inline int RunMessageLoop() {
  MSG m;
  while (GetMessage(&m, 0, 0, 0)) DispatchMessage(&m);
  return static_cast<int>(m.wParam);
}

// The desktop presses and lets go of a mouse button at a screen point.
inline void DesktopClick(int x, int y, int button = 0) {
  platform::DesktopEvent ev;
  ev.kind = platform::DesktopEvent::Kind::ButtonDown;
  ev.x = x;
  ev.y = y;
  ev.button = button;
  platform::DeliverDesktopEvent(ev);
  ev.kind = platform::DesktopEvent::Kind::ButtonUp;
  platform::DeliverDesktopEvent(ev);
}

}  // namespace mgtest
