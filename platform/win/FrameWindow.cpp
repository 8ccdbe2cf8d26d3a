/*
 * Fits one client window into the frame and passes focus and commands on to it. SetClientWindow
 * adopts the client, SetupWindow creates it if needed, and PlaceClient resizes it whenever the
 * frame's size or menu changes. Client, menu and icon may be set before the frame has a window:
 * the values are stored and take effect once it is made. Menu commands and their enabling ask the
 * client's handlers before the frame's.
 */
#include "platform/win/FrameWindow.h"

#include <cstdio>

#include "platform/gdi/IconFile.h"
#include "platform/win/ResourceScript.h"
#include "platform/win/Screen.h"
#include "platform/win/WindowSystem.h"

namespace {
// A client window keeps only the styles that make sense inside a frame.
void MakeClientStyle(TWindow* client) {
  // Drops captions, borders and the like: WS_CAPTION | WS_VSCROLL comes out as WS_VSCROLL |
  // WS_CHILD | WS_VISIBLE. The zero position and size are placeholders until PlaceClient runs.
  client->Attr.Style = (client->Attr.Style & (WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_VSCROLL | WS_HSCROLL)) |
                       WS_CHILD | WS_VISIBLE;
  client->Attr.X = client->Attr.Y = client->Attr.W = client->Attr.H = 0;
}
}  // namespace

TFrameWindow::TFrameWindow(TWindow* parent, const char* title, TWindow* clientWnd, bool shrinkToClient)
    : TWindow(parent, title), ShrinkToClient(shrinkToClient) {
  Attr.Style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
  if (!parent) Attr.X = Attr.Y = Attr.W = Attr.H = CW_USEDEFAULT;
  SetClientWindow(clientWnd);
}

TFrameWindow::~TFrameWindow() = default;

// Returns the former client, which is not destroyed here. Null leaves the frame without a client.
TWindow* TFrameWindow::SetClientWindow(TWindow* clientWnd) {
  TWindow* old = ClientWnd;
  ClientWnd = clientWnd;
  if (clientWnd) {
    // Leaves the former parent's list first, so that two windows do not hold the same child.
    if (clientWnd->Parent && clientWnd->Parent != this) clientWnd->Parent->RemoveChild(clientWnd);
    clientWnd->Parent = this;
    AddChild(clientWnd);
    MakeClientStyle(clientWnd);
    // Before the frame has a window, creation is left to SetupWindow.
    if (HWindow && !clientWnd->HWindow) clientWnd->Create();
    PlaceClient();
  }
  return old;
}

// Without a window the handle is just stored. With one, the record gets the menu before the client
// area is worked out, and the WM_SIZE that follows makes EvSize refit the client to the space
// left.
bool TFrameWindow::AssignMenu(HMENU menu) {
  Attr.Menu = menu;
  if (!HWindow) return true;
  if (platform::WindowRecord* w = platform::FindWindow(HWindow)) {
    w->menu = menu;
    w->frameDirty = true;
    RECT c = platform::ClientInWindow(*w);
    ::SendMessage(HWindow, WM_SIZE, SIZE_RESTORED,
                  MAKELPARAM(static_cast<WORD>(c.right - c.left), static_cast<WORD>(c.bottom - c.top)));
  }
  return true;
}

void TFrameWindow::DrawMenuBar() {
  if (platform::WindowRecord* w = platform::FindWindow(HWindow)) w->frameDirty = true;
}

void TFrameWindow::SetupWindow() {
  TWindow::SetupWindow();
  // Creation comes before PlaceClient, which does nothing until both windows exist.
  if (ClientWnd && !ClientWnd->HWindow) ClientWnd->Create();
  PlaceClient();
  ShowIcon();
}

// Before the window exists, true means just that the script lists the icon. Later, for the main
// window, ShowIcon also reads the file and clears IconName if that fails, which the last line
// turns into false.
bool TFrameWindow::SetIcon(const char* resourceName) {
  IconName = resourceName ? resourceName : "";
  const platform::ResourceFile* file = platform::Resources().FindIcon(platform::ResourceId::Of(IconName));
  if (!file) {
    std::fprintf(stderr, "mossgrove: the resource script has no icon %s\n", IconName.c_str());
    IconName.clear();
    return false;
  }
  if (HWindow) ShowIcon();
  return !IconName.empty();
}

void TFrameWindow::ShowIcon() {
  if (IconName.empty() || !IsFlagSet(wfMainWindow)) return;
  platform::Screen* screen = platform::GetScreen();
  const platform::ResourceFile* file = platform::Resources().FindIcon(platform::ResourceId::Of(IconName));
  if (!screen || !file) return;
  platform::IconImage icon;
  std::string why;
  // Desktops show 32 x 32 best; the file's nearest image is taken.
  if (!platform::LoadIconFile(file->Path.string(), 32, &icon, &why)) {
    std::fprintf(stderr, "mossgrove: the icon %s (%s) does not read: %s\n", IconName.c_str(),
                 file->Path.string().c_str(), why.c_str());
    // Forgetting the name keeps later calls from trying the same unreadable file again.
    IconName.clear();
    return;
  }
  screen->SetIcon(icon.width, icon.height, icon.argb.data());
}

void TFrameWindow::PlaceClient() {
  if (!HWindow || !ClientWnd || !ClientWnd->HWindow) return;
  TRect r = GetClientRect();
  ::SetWindowPos(ClientWnd->HWindow, 0, 0, 0, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

bool TFrameWindow::Find(TEventInfo& ev) { return TWindow::Find(ev); }

void TFrameWindow::EvSize(UINT, const TSize&) { PlaceClient(); }

void TFrameWindow::EvSetFocus(HWND) {
  // A disabled client is passed over, and the focus stays on the frame.
  if (ClientWnd && ClientWnd->HWindow && ClientWnd->IsWindowEnabled()) ClientWnd->SetFocus();
}

// A null ctl marks a menu command. Notifications from controls carry their window and skip the
// client.
LRESULT TFrameWindow::EvCommand(UINT id, HWND ctl, UINT notifyCode) {
  // Menu commands reach the client first, then the frame's own table.
  if (!ctl && ClientWnd && ClientWnd->HWindow) {
    TEventInfo ev;
    ev.Msg = WM_COMMAND;
    ev.WParam = MAKEWPARAM(static_cast<WORD>(id), static_cast<WORD>(notifyCode));
    ev.Id = id;
    if (ClientWnd->Find(ev)) return ev.Result;
  }
  return TWindow::EvCommand(id, ctl, notifyCode);
}

// Asks in the same order as EvCommand, so the window that would handle a command also decides
// whether it is enabled.
void TFrameWindow::EvCommandEnable(TCommandEnabler& ce) {
  if (ClientWnd && ClientWnd->HWindow) {
    TEventInfo ev;
    ev.Msg = WM_COMMAND_ENABLE;
    ev.Id = ce.GetId();
    ev.Enabler = &ce;
    ev.LParam = reinterpret_cast<LPARAM>(&ce);
    if (ClientWnd->Find(ev)) return;
  }
  TWindow::EvCommandEnable(ce);
}

bool TFrameWindow::EvEraseBkgnd(HDC dc) {
  if (ClientWnd && ClientWnd->HWindow) return true;  // the client covers it all
  return TWindow::EvEraseBkgnd(dc);
}
