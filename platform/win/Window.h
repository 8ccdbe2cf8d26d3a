#pragma once
// The framework's window class that every window of the game derives from. The object and its window
// live apart: the window (HWindow) is made by Create and ends with Destroy, the object is deleted only
// through platform::DeleteWindowObject, which waits until none of its handlers runs.

#include <string>
#include <vector>

#include "platform/win/CommandEnabler.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/Geometry.h"
#include "platform/win/ResponseTable.h"
#include "platform/win/User.h"

class TApplication;


// How the window will be made; the constructor fills it and the class may change it before Create.
struct TWindowAttr {
  DWORD Style = 0;
  DWORD ExStyle = 0;
  int X = 0;
  int Y = 0;
  int W = 0;
  int H = 0;
  int Id = 0;
  HMENU Menu = 0;
};

// What GetWindowClass may change about the window's class.
struct WNDCLASS {
  UINT style = CS_DBLCLKS;  // the framework's default asks for double clicks
  HBRUSH hbrBackground = 0;  // 0: WM_ERASEBKGND erases nothing; the framework's default is white
  HANDLE hIcon = 0;
  HANDLE hCursor = 0;
  const char* lpszClassName = "";
};

// CW_USEDEFAULT for a position or size lets the window system choose.
constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);

// Window flags (SetFlag / IsFlagSet).
constexpr unsigned wfAutoCreate = 0x0001;    // made when its parent's window is made
constexpr unsigned wfDeleteOnClose = 0x0002; // the object goes when its window is destroyed
constexpr unsigned wfModalWindow = 0x0004;
constexpr unsigned wfMainWindow = 0x0008;

class TWindow {
 public:
  explicit TWindow(TWindow* parent = nullptr, const char* title = nullptr);
  virtual ~TWindow();
  TWindow(const TWindow&) = delete;
  TWindow& operator=(const TWindow&) = delete;

  TWindowAttr Attr;
  HWND HWindow = 0;
  TWindow* Parent = nullptr;
  std::string Title;

  HWND GetHandle() const { return HWindow; }
  operator HWND() const { return HWindow; }  // NOLINT: the framework passes windows as handles
  TWindow* GetParent() const { return Parent; }
  TApplication* GetApplication() const;
  const std::vector<TWindow*>& Children() const { return ChildList; }
  TWindow* ChildWithId(int id) const;
  static TWindow* FromHandle(HWND hwnd);

  void SetFlag(unsigned f) { Flags |= f; }
  void ClearFlag(unsigned f) { Flags &= ~f; }
  bool IsFlagSet(unsigned f) const { return (Flags & f) != 0; }

  // Life of the window.
  virtual bool Create();
  virtual void Destroy(int retVal = 0);
  virtual bool CanClose();        // asks the children too
  virtual void CloseWindow(int retVal = 0);  // CanClose, then Destroy
  virtual void SetupWindow();     // the window exists: make the auto-create children
  virtual void CleanupWindow();   // the window is about to go
  virtual void GetWindowClass(WNDCLASS& wc);
  virtual const char* GetClassName();
  virtual int Execute();          // modal run; dialogs override it

  // Painting: Paint gets the paint DC, whether the background was to be erased, and the rectangle.
  virtual void Paint(TDC& dc, bool erase, TRect& rect);

  // The response table: registered messages, commands and enablers. The default finds nothing.
  virtual bool Find(TEventInfo& ev);
  // Every message to the window comes here: the table first, then the standard handlers.
  virtual LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam);
  // The window system's own handling of the message now being handled.
  LRESULT DefaultProcessing();
  LRESULT DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam);

  // Standard messages.
  virtual void EvTimer(UINT timerId);
  virtual void EvSize(UINT sizeType, const TSize& size);
  virtual void EvMove(const TPoint& clientOrigin);
  virtual void EvKeyDown(UINT key, UINT repeatCount, UINT flags);
  virtual void EvKeyUp(UINT key, UINT repeatCount, UINT flags);
  virtual void EvChar(UINT key, UINT repeatCount, UINT flags);
  virtual void EvSysKeyDown(UINT key, UINT repeatCount, UINT flags);
  virtual void EvLButtonDown(UINT modKeys, const TPoint& point);
  virtual void EvLButtonUp(UINT modKeys, const TPoint& point);
  virtual void EvLButtonDblClk(UINT modKeys, const TPoint& point);
  virtual void EvRButtonDown(UINT modKeys, const TPoint& point);
  virtual void EvRButtonUp(UINT modKeys, const TPoint& point);
  virtual void EvRButtonDblClk(UINT modKeys, const TPoint& point);
  virtual void EvMouseMove(UINT modKeys, const TPoint& point);
  virtual void EvSetFocus(HWND lostFocus);
  virtual void EvKillFocus(HWND getFocus);
  virtual void EvActivate(UINT active, bool minimized, HWND other);
  virtual void EvClose();
  virtual bool EvEraseBkgnd(HDC dc);
  virtual void EvPaint();
  virtual void EvHScroll(UINT code, UINT pos, HWND ctl);
  virtual void EvVScroll(UINT code, UINT pos, HWND ctl);
  virtual void EvPaletteChanged(HWND changer);
  virtual bool EvQueryNewPalette();
  virtual void EvCaptureChanged(HWND gaining);
  // A command (menu item, button, accelerator): the table's command entries, then the parent.
  virtual LRESULT EvCommand(UINT id, HWND ctl, UINT notifyCode);
  virtual void EvCommandEnable(TCommandEnabler& ce);

  // Operations on the window.
  bool ShowWindow(int cmd);
  bool Show(int cmd) { return ShowWindow(cmd); }
  bool EnableWindow(bool enable);
  bool IsWindow() const;
  bool IsWindowEnabled() const;
  bool IsWindowVisible() const;
  void Invalidate(bool erase = true);
  void InvalidateRect(const TRect& r, bool erase = true);
  void InvalidateRgn(HRGN rgn, bool erase = true);
  void Validate();
  void ValidateRect(const TRect& r);
  void UpdateWindow();
  UINT_PTR SetTimer(UINT_PTR id, UINT elapse, void* proc = nullptr);
  bool KillTimer(UINT_PTR id);
  bool PostMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
  LRESULT SendMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
  TRect GetClientRect() const;
  void GetClientRect(TRect& r) const { r = GetClientRect(); }
  TRect GetWindowRect() const;
  void GetWindowRect(TRect& r) const { r = GetWindowRect(); }
  void ClientToScreen(TPoint& p) const;
  void ScreenToClient(TPoint& p) const;
  bool MoveWindow(int x, int y, int w, int h, bool repaint = false);
  bool MoveWindow(const TRect& r, bool repaint = false) { return MoveWindow(r.left, r.top, r.Width(), r.Height(), repaint); }
  bool SetWindowPos(HWND after, int x, int y, int w, int h, UINT flags);
  bool SetWindowPos(HWND after, const TRect& r, UINT flags) {
    return SetWindowPos(after, r.left, r.top, r.Width(), r.Height(), flags);
  }
  HWND SetFocus();
  HWND SetCapture();
  void ReleaseCapture();
  void SetCaption(const char* text);
  void SetWindowText(const char* text) { SetCaption(text); }
  int GetWindowText(char* out, int size) const;
  int GetWindowTextLength() const;
  void SetBkgndColor(COLORREF color);
  COLORREF GetBkgndColor() const { return BkgndColor; }
  void ScrollWindow(int dx, int dy, const TRect* scroll = nullptr, const TRect* clip = nullptr);
  int GetId() const { return Attr.Id; }
  DWORD GetStyle() const;
  DWORD GetExStyle() const;
  bool BringWindowToTop();
  int MessageBox(const char* text, const char* caption, UINT type);

  // Called by the window system.
  LRESULT ReceiveMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  void WindowDestroyed();  // the window is gone; HWindow is cleared
  void CreateChildren();
  void AddChild(TWindow* child);
  void RemoveChild(TWindow* child);
  int HandlerDepth() const { return Depth; }
  bool DeletePending() const { return PendingDelete; }
  void MarkDeletePending() { PendingDelete = true; }
  bool BeingDeleted() const { return Deleting; }
  void MarkBeingDeleted() { Deleting = true; }

 protected:
  unsigned Flags = wfAutoCreate;
  COLORREF BkgndColor = 0xFFFFFFFF;  // CLR_INVALID: the class background
  bool BkgndSet = false;

 private:
  friend void DetachFromParent(TWindow* w);
  std::vector<TWindow*> ChildList;
  int Depth = 0;
  bool PendingDelete = false;
  bool Deleting = false;
  bool CleanedUp = false;
  // The message now being handled, for DefaultProcessing.
  UINT CurMsg = 0;
  WPARAM CurWParam = 0;
  LPARAM CurLParam = 0;
};

// Hook for message boxes (the dialogs install the real one); returns the button pressed.
namespace platform {
using MessageBoxFn = int (*)(HWND owner, const char* text, const char* caption, UINT type);
void SetMessageBoxHandler(MessageBoxFn fn);
MessageBoxFn CurrentMessageBoxHandler();
}  // namespace platform
