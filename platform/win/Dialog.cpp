/*
 * Builds dialogs from templates, runs them modally and answers their keyboard. Execute disables
 * the owner, calls Create, loops until EndDialog sets Ended, then enables the owner and destroys
 * the window. Create works out font, units and frame; the WM_CREATE that follows makes the
 * controls and calls InitDialog. Controls hand over keys to the platform functions, which climb
 * the parents to find the dialog and pick a target from a fresh list of its children. Raw dialog
 * procedures run inside a TDialog subclass, and the helpers by id work through messages to the
 * item.
 */
#include "platform/win/Dialog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cctype>
#include <string>

#include "platform/win/Button.h"
#include "platform/win/ClassicLook.h"
#include "platform/win/ComboBox.h"
#include "platform/win/ControlText.h"
#include "platform/win/DialogNavigation.h"
#include "platform/win/Edit.h"
#include "platform/win/ListBox.h"
#include "platform/win/Menu.h"
#include <functional>

#include "platform/win/Static.h"
#include "platform/win/WindowSystem.h"

namespace {

// Climbs from the window itself through its parents to the nearest TDialog, so it works for a
// dialog, a control or a part of a control. Null when there is none on the way.
TDialog* DialogOf(HWND hwnd) {
  for (HWND h = hwnd; h; h = platform::FindWindow(h) ? platform::FindWindow(h)->parent : 0) {
    if (auto* d = dynamic_cast<TDialog*>(TWindow::FromHandle(h))) return d;
  }
  return nullptr;
}

// The new object has the dialog as its parent and still lacks place, style and window, which
// CreateControls gives it. A scroll bar is stood in for by a TStatic.
TControl* MakeControl(TDialog* dialog, const platform::ControlTemplate& c) {
  switch (c.Class) {
    case platform::ControlClass::Button: return new TButton(dialog, c.Id);
    case platform::ControlClass::Edit: return new TEdit(dialog, c.Id);
    case platform::ControlClass::ListBox: return new TListBox(dialog, c.Id);
    case platform::ControlClass::ComboBox: return new TComboBox(dialog, c.Id);
    case platform::ControlClass::Static:
    case platform::ControlClass::ScrollBar: return new TStatic(dialog, c.Id);
  }
  return nullptr;
}

// Makes one item for each handle in the same order, so an index into the result is also an index
// into `order`.
std::vector<platform::NavItem> NavItems(const std::vector<HWND>& order) {
  std::vector<platform::NavItem> items;
  for (HWND h : order) {
    platform::NavItem n;
    n.Style = static_cast<DWORD>(GetWindowLongPtr(h, GWL_STYLE));
    // The control's own style bit is read, not IsWindowVisible, which also asks the parents:
    // during WM_CREATE the dialog may not be shown yet, and no control would count.
    n.Visible = (n.Style & WS_VISIBLE) != 0;
    n.Enabled = (n.Style & WS_DISABLED) == 0;
    // Statics and group boxes never take the focus.
    auto* obj = TWindow::FromHandle(h);
    auto* ctl = dynamic_cast<TControl*>(obj);
    UINT code = ctl ? ctl->GetDlgCode() : 0;
    // Enabled here means "can take the focus", so a static is marked as disabled for the search.
    if (code & DLGC_STATIC) n.Enabled = false;
    if (auto* b = dynamic_cast<TButton*>(obj)) {
      n.AutoRadio = b->Type() == BS_AUTORADIOBUTTON || b->Type() == BS_RADIOBUTTON;
      n.Checked = b->GetCheck() == BST_CHECKED;
    }
    items.push_back(n);
  }
  return items;
}

// The place of h in the list, or -1, with which a Tab search begins outside the list.
int IndexOf(const std::vector<HWND>& order, HWND h) {
  for (std::size_t i = 0; i < order.size(); ++i)
    if (order[i] == h) return static_cast<int>(i);
  return -1;
}

// The control of `dialog` that holds `h` (h itself, or the control a part of it belongs to).
HWND ControlHolding(HWND dialog, HWND h) {
  // Climbs until the parent is the dialog. An edit inside a combo box thus yields the combo box; a
  // window that is not below the dialog ends at 0.
  while (h && ::GetParent(h) != dialog) {
    platform::WindowRecord* w = platform::FindWindow(h);
    if (!w || !w->parent) return 0;
    h = w->parent;
  }
  return h;
}

// The modal loop of dialogs and boxes: it looks at its end condition before every wait, so an end
// that a nested loop's handler brought about is seen at once. False on the quit request, which is
// posted again for the outer loops.
bool RunDialogLoop(const std::function<bool()>& done) {
  platform::MessageFilter all;
  while (!done()) {
    if (!platform::HasPendingMessage(all)) {
      platform::WaitPoint(all);
      // Goes back to the end condition and not on to PeekMessage, since the dialog may have ended
      // during the wait.
      continue;
    }
    MSG m;
    if (!PeekMessage(&m, 0, 0, 0, PM_REMOVE)) continue;
    if (m.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(m.wParam));
      return false;
    }
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  return true;
}

void FocusControl(HWND h) {
  if (!h) return;
  ::SetFocus(h);
}

}  // namespace

namespace platform {

// A snapshot of the direct children. A handler that destroys a control while a caller walks the
// list leaves a dead handle in it.
std::vector<HWND> ControlOrder(HWND parent) {
  std::vector<HWND> out;
  for (HWND h = ::GetWindow(parent, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) out.push_back(h);
  return out;
}

bool HandleDialogKey(HWND from, UINT vk) {
  TDialog* dialog = DialogOf(from);
  if (!dialog || !dialog->HWindow) return false;
  HWND dlg = dialog->HWindow;
  // A key that arrives at the dialog itself is treated as coming from the control with the focus.
  HWND current = ControlHolding(dlg, from == dlg ? ::GetFocus() : from);
  auto* ctl = dynamic_cast<TControl*>(TWindow::FromHandle(current));
  UINT code = ctl ? ctl->GetDlgCode() : 0;
  if (code & DLGC_WANTALLKEYS) return false;
  std::vector<HWND> order = ControlOrder(dlg);
  std::vector<NavItem> items = NavItems(order);
  int at = IndexOf(order, current);
  switch (vk) {
    case VK_TAB: {
      if (code & DLGC_WANTTAB) return false;
      bool back = GetKeyState(VK_SHIFT) < 0;
      int next = NextTabItem(items, at, back);
      // With nothing to move to, the Tab is still used up, so it does not reach the control as a
      // character key.
      if (next >= 0) FocusControl(order[static_cast<std::size_t>(next)]);
      return true;
    }
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
      // Arrows mean something only inside a group, so they are refused when the focus is on no
      // control of the dialog.
      if ((code & DLGC_WANTARROWS) || at < 0) return false;
      bool back = vk == VK_LEFT || vk == VK_UP;
      int next = NextGroupItem(items, at, back);
      if (next < 0 || next == at) return true;
      HWND target = order[static_cast<std::size_t>(next)];
      FocusControl(target);
      auto* b = dynamic_cast<TButton*>(TWindow::FromHandle(target));
      // Moving onto an automatic radio button also chooses it, so the choice follows the focus.
      // Other buttons get just the focus.
      if (b && b->Type() == BS_AUTORADIOBUTTON) b->Click();
      return true;
    }
    case VK_RETURN: {
      auto* b = dynamic_cast<TButton*>(TWindow::FromHandle(current));
      // A push button with the focus comes before the default button: Enter on Cancel presses
      // Cancel, not OK.
      if (b && b->IsPushButton()) {
        b->Click();
        return true;
      }
      int def = dialog->GetDefaultId();
      HWND defWnd = def ? ::GetDlgItem(dlg, def) : 0;
      if (defWnd) {
        // A default button that is disabled or hidden uses up Enter without effect; sending IDOK
        // instead would get round the disabled button.
        if (::IsWindowEnabled(defWnd) && ::IsWindowVisible(defWnd)) {
          if (auto* db = dynamic_cast<TButton*>(TWindow::FromHandle(defWnd))) db->Click();
        }
        return true;
      }
      ::SendMessage(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      return true;
    }
    case VK_ESCAPE: {
      HWND cancel = ::GetDlgItem(dlg, IDCANCEL);
      // A disabled Cancel button blocks Escape. With no Cancel button at all the command is still
      // sent, with 0 as the control.
      if (cancel && !::IsWindowEnabled(cancel)) return true;
      ::SendMessage(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), static_cast<LPARAM>(cancel));
      return true;
    }
    default: return false;
  }
}

void NoteDialogFocus(HWND control) {
  TDialog* dialog = DialogOf(control);
  // The dialog's own handle is not noted, or the focus would later be sent back to the dialog and
  // not to a control.
  if (dialog && dialog->HWindow != control) dialog->RememberFocus(ControlHolding(dialog->HWindow, control));
}

bool HandleDialogMnemonic(HWND from, UINT letter) {
  TDialog* dialog = DialogOf(from);
  if (!dialog || !dialog->HWindow) return false;
  char want = static_cast<char>(std::toupper(static_cast<int>(letter & 0xFF)));
  if (!std::isalnum(static_cast<unsigned char>(want))) return false;
  std::vector<HWND> order = ControlOrder(dialog->HWindow);
  std::vector<NavItem> items = NavItems(order);
  for (std::size_t i = 0; i < order.size(); ++i) {
    HWND h = order[i];
    TWindow* w = TWindow::FromHandle(h);
    auto* ctl = dynamic_cast<TControl*>(w);
    if (!ctl || !::IsWindowVisible(h)) continue;
    DWORD style = static_cast<DWORD>(GetWindowLongPtr(h, GWL_STYLE));
    bool isStatic = std::string(w->GetClassName()) == "STATIC";
    if (isStatic && (style & SS_NOPREFIX)) continue;
    // Only labels and buttons lend their text as a mnemonic; what a user typed into an edit must
    // not count, even with a '&' in it.
    if (!isStatic && std::string(w->GetClassName()) != "BUTTON") continue;
    if (MenuMnemonic(ctl->GetText()) != want) continue;
    auto* b = dynamic_cast<TButton*>(w);
    if (b && b->Type() != BS_GROUPBOX) {
      // The mnemonic belongs to this button even while it is disabled, so the search stops and no
      // later control gets the key.
      if (!::IsWindowEnabled(h)) return true;
      // Check boxes and radio buttons take the focus before the click; a push button is pressed
      // and leaves the focus where it was.
      if (!b->IsPushButton()) ::SetFocus(h);
      b->Click();
      return true;
    }
    // A label or group box: the focus goes to the next control that takes it.
    for (std::size_t j = i + 1; j < order.size(); ++j) {
      const NavItem& n = items[j];
      // For a label at index 3 the search starts at 4 and passes hidden, disabled and static
      // controls, so a label has to come just before its field in the order.
      if (n.Visible && n.Enabled) {
        ::SetFocus(order[j]);
        return true;
      }
    }
    return true;
  }
  return false;
}

}  // namespace platform

// The template is copied, so later changes to this dialog leave the resource alone. An unknown id
// is only noted here through Found; the failure is reported by Create.
TDialog::TDialog(TWindow* parent, TResId resId) : TWindow(parent, nullptr), Name(resId.Id.ToString()) {
  if (const platform::DialogTemplate* t = platform::Resources().FindDialog(resId.Id)) {
    Template = *t;
    Found = true;
  }
  Attr.Style = Template.Style;
  ClearFlag(wfAutoCreate);  // made by Execute or Create, never with its parent
}

TDialog::TDialog(TWindow* parent, const platform::DialogTemplate& tmpl) : TWindow(parent, nullptr), Template(tmpl) {
  Found = true;
  Attr.Style = Template.Style;
  ClearFlag(wfAutoCreate);
}

TDialog::~TDialog() = default;

bool TDialog::Create() {
  if (HWindow) return true;
  // A modeless dialog may be created again after it ended. For a modal one Execute has already
  // cleared the flag.
  if (!Modal) Ended = false;
  if (!Found) {
    std::fprintf(stderr, "mossgrove: no dialog %s in the resource script\n", Name.c_str());
    return false;
  }
  Font = Template.HasFont ? platform::DialogFont(Template.FaceName, Template.PointSize)
                          : platform::DialogFont("", 0);
  // Every size and position below is in this font's units, so font and units must be known before
  // the first conversion.
  Units = platform::BaseUnitsOf(Font);
  // A dialog is a top-level window: the template's styles without WS_CHILD, a modal frame as an
  // extended style, laid out in its font's dialog units.
  DWORD style = (Template.Style & ~WS_CHILD) | WS_POPUP;
  DWORD ex = Template.ExStyle;
  if (Template.Style & DS_MODALFRAME) ex |= WS_EX_DLGMODALFRAME;
  RECT client{0, 0, platform::DialogXToPixels(Template.Cx, Units), platform::DialogYToPixels(Template.Cy, Units)};
  // A client size given in pixels replaces the one from the template.
  if (PixelClient.cx > 0) client = RECT{0, 0, PixelClient.cx, PixelClient.cy};
  RECT outer = client;
  // Grows the client rectangle by the frame, which moves its left and top below zero; the placing
  // further down relies on that.
  AdjustWindowRectEx(&outer, style, FALSE, ex);
  int w = outer.right - outer.left, h = outer.bottom - outer.top;
  int x, y;
  platform::Screen* screen = platform::GetScreen();
  int sw = screen ? screen->Width() : 1280, sh = screen ? screen->Height() : 1024;
  HWND owner = Owner();
  RECT ownerRect{0, 0, sw, sh};
  if (owner) ::GetWindowRect(platform::TopLevelOf(owner), &ownerRect);
  if (CenterOnOwner) {
    // The middle of the owner less half the dialog: an owner from 100 to 500 and a width of 200
    // give 200, with 100 free on each side.
    x = (ownerRect.left + ownerRect.right - w) / 2;
    y = (ownerRect.top + ownerRect.bottom - h) / 2;
  } else if (Template.Style & DS_CENTER) {
    x = (sw - w) / 2;
    y = (sh - h) / 2;
  } else {
    // Relative to the owner's client area, as the classic dialog manager places them.
    POINT origin{0, 0};
    if (owner) ::ClientToScreen(owner, &origin);
    // outer.left is the negative frame width, so the client area, not the frame, lands on the
    // template's position: origin 100, offset 20 and a frame of 3 give x = 117 and a client area
    // at 120.
    x = origin.x + platform::DialogXToPixels(Template.X, Units) + outer.left;
    y = origin.y + platform::DialogYToPixels(Template.Y, Units) + outer.top;
  }
  // Kept on the screen.
  if (x + w > sw) x = sw - w;
  if (y + h > sh) y = sh - h;
  // Done after the right and bottom limits, so a dialog too big for the screen keeps its top left
  // corner, and with it the caption, in view.
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  // A modal dialog always shows (unless its set-up hides it); a modeless one as its template says.
  if (Modal) style |= WS_VISIBLE;
  Attr.Style = style;
  Attr.ExStyle = ex;
  Attr.X = x;
  Attr.Y = y;
  Attr.W = w;
  Attr.H = h;
  Title = Template.Caption;
  SetBkgndColor(platform::kFace);
  if (!OwnerHandle || Parent) return TWindow::Create();
  // Owned by a window given by handle only.
  return platform::CreateOwnedWindow(this, OwnerHandle);
}

// Goes through the template in order, as that order sets the tab order. Each entry takes over an
// object the program bound to its id, or gets a new one of its class; then it receives the
// template's style and place and its window.
void TDialog::CreateControls() {
  for (const platform::ControlTemplate& c : Template.Controls) {
    TControl* obj = nullptr;
    // Many labels share IDC_STATIC, so that id cannot say which object is meant.
    if (c.Id != IDC_STATIC)
      for (TWindow* child : Children()) {
        auto* ctl = dynamic_cast<TControl*>(child);
        // An object that has its window is already taken, so two entries with the same id bind to
        // two different objects.
        if (ctl && ctl->IsFromResource() && !ctl->HWindow && ctl->Attr.Id == c.Id) {
          obj = ctl;
          break;
        }
      }
    if (!obj) obj = MakeControl(this, c);
    if (!obj) continue;
    obj->Attr.Style = c.Style;
    obj->Attr.ExStyle = c.ExStyle;
    obj->Attr.Id = c.Id;
    obj->Attr.X = platform::DialogXToPixels(c.X, Units);
    obj->Attr.Y = platform::DialogYToPixels(c.Y, Units);
    obj->Attr.W = platform::DialogXToPixels(c.Cx, Units);
    obj->Attr.H = platform::DialogYToPixels(c.Cy, Units);
    // Text the program gave the object beforehand wins over the template's.
    if (obj->Title.empty()) obj->Title = c.Text;
    obj->SetFont(Font, false);
    obj->Create();
  }
  // Controls the dialog makes itself in code draw in its font too.
  for (TWindow* child : Children())
    if (auto* ctl = dynamic_cast<TControl*>(child); ctl && !ctl->HasOwnFont()) ctl->SetFont(Font, false);
}

LRESULT TDialog::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_CREATE) {
    // Controls come first, so InitDialog can already find them by id and fill them.
    CreateControls();
    InitDialog();
    // The focus goes to the first control that takes it, unless the set-up placed it.
    HWND f = ::GetFocus();
    if (!f || !::IsChild(HWindow, f)) {
      std::vector<HWND> order = platform::ControlOrder(HWindow);
      int first = platform::NextTabItem(NavItems(order), -1, false);
      // The control is just noted here; EvSetFocus moves the focus to it once the dialog receives
      // it.
      LastFocus = first >= 0 ? order[static_cast<std::size_t>(first)] : 0;
    }
    return 0;
  }
  if (msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC) {
    TEventInfo ev;
    ev.Msg = msg;
    ev.WParam = wParam;
    ev.LParam = lParam;
    // The answer goes straight back to the control that asked. With 0, TControl::PrepareColors
    // paints in its own fallback colour.
    if (Find(ev)) return ev.Result;
    return 0;
  }
  return TWindow::WindowProc(msg, wParam, lParam);
}

LRESULT TDialog::EvCommand(UINT id, HWND ctl, UINT notifyCode) {
  TEventInfo ev;
  ev.Msg = WM_COMMAND;
  ev.WParam = MAKEWPARAM(static_cast<WORD>(id), static_cast<WORD>(notifyCode));
  ev.LParam = static_cast<LPARAM>(ctl);
  ev.Id = id;
  // The response table comes before the defaults: a handler for IDOK replaces CmOk and has to
  // close the dialog itself.
  if (Find(ev)) return ev.Result;
  // Other notifications from a control with the id IDOK or IDCANCEL, such as a change of focus,
  // must not end the dialog.
  if (notifyCode == BN_CLICKED || notifyCode == 0) {
    if (id == IDOK) {
      CmOk();
      return 0;
    }
    if (id == IDCANCEL) {
      CmCancel();
      return 0;
    }
  }
  return 0;
}

void TDialog::CmOk() { CloseWindow(IDOK); }
// Cancel ends the dialog without asking CanClose, unlike OK, so entries that fail a check do not
// keep the user in.
void TDialog::CmCancel() { EndDialog(IDCANCEL); }

// The close box takes the way of a Cancel command, so a handler for IDCANCEL sees both.
void TDialog::EvClose() { ::SendMessage(HWindow, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); }

void TDialog::CloseWindow(int retVal) {
  if (CanClose()) EndDialog(retVal);
}

void TDialog::Destroy(int retVal) { EndDialog(retVal); }

// Ends the dialog with a result. A modal one is hidden here and destroyed by Execute after its
// loop; a modeless one is destroyed at once.
void TDialog::EndDialog(int retVal) {
  if (Ended) return;  // the first end counts; the teardown that follows changes nothing
  Result = retVal;
  if (Modal) {
    // The window stays until the loop has ended, so handlers below it still find it.
    Ended = true;
    if (HWindow) ::ShowWindow(HWindow, SW_HIDE);
  } else if (HWindow) {
    // Set before the window goes, so a handler that calls EndDialog during the destruction returns
    // at the first line.
    Ended = true;
    ::DestroyWindow(HWindow);
  }
}

bool TDialog::EvEraseBkgnd(HDC dc) {
  RECT r;
  ::GetClientRect(HWindow, &r);
  // Group boxes, frames and labels show the dialog through them; controls with a frame of their own
  // (an edge, a scroll bar) are left out, so their frames stay as drawn.
  int saved = SaveDC(dc);
  for (HWND h : platform::ControlOrder(HWindow)) {
    DWORD st = static_cast<DWORD>(GetWindowLongPtr(h, GWL_STYLE));
    DWORD ex = static_cast<DWORD>(GetWindowLongPtr(h, GWL_EXSTYLE));
    if (!(st & WS_VISIBLE)) continue;
    if (!(ex & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE)) && !(st & (WS_VSCROLL | WS_HSCROLL | WS_BORDER | WS_DLGFRAME)))
      continue;
    RECT c;
    ::GetWindowRect(h, &c);
    POINT tl{c.left, c.top}, br{c.right, c.bottom};
    ::ScreenToClient(HWindow, &tl);
    ::ScreenToClient(HWindow, &br);
    // The control's rectangle, turned from screen to client coordinates, is taken out of the clip,
    // so the fill below does not touch it.
    ExcludeClipRect(dc, tl.x, tl.y, br.x, br.y);
  }
  struct Restore {
    HDC dc;
    int saved;
    // Puts the clip back on both ways out; without it, whoever uses the DC next could not draw
    // over the excluded controls.
    ~Restore() { RestoreDC(dc, saved); }
  } restore{dc, saved};
  TEventInfo ev;
  ev.Msg = WM_CTLCOLORDLG;
  ev.WParam = static_cast<WPARAM>(dc);
  ev.LParam = static_cast<LPARAM>(HWindow);
  // A handler's result counts only if it is a real brush; otherwise the plain colour below is
  // used.
  if (Find(ev) && ev.Result && GetObjectType(static_cast<HBRUSH>(ev.Result)) == OBJ_BRUSH) {
    FillRect(dc, &r, static_cast<HBRUSH>(ev.Result));
    return true;
  }
  platform::FillSolid(dc, r, BkgndSet && BkgndColor != 0xFFFFFFFF ? BkgndColor : platform::kFace);
  return true;
}

void TDialog::EvKeyDown(UINT key, UINT repeatCount, UINT flags) {
  if (!platform::HandleDialogKey(HWindow, key)) TWindow::EvKeyDown(key, repeatCount, flags);
}

void TDialog::EvSysKeyDown(UINT key, UINT repeatCount, UINT flags) {
  if (!platform::HandleDialogMnemonic(HWindow, key)) TWindow::EvSysKeyDown(key, repeatCount, flags);
}

void TDialog::EvSetFocus(HWND) {
  // All of this is asked anew each time, since the remembered control may have been destroyed,
  // disabled or hidden in the meantime.
  if (LastFocus && ::IsWindow(LastFocus) && ::IsChild(HWindow, LastFocus) && ::IsWindowEnabled(LastFocus) &&
      ::IsWindowVisible(LastFocus)) {
    ::SetFocus(LastFocus);
    return;
  }
  std::vector<HWND> order = platform::ControlOrder(HWindow);
  int first = platform::NextTabItem(NavItems(order), -1, false);
  if (first >= 0) ::SetFocus(order[static_cast<std::size_t>(first)]);
}

void TDialog::EvActivate(UINT active, bool, HWND) {
  if (active == WA_INACTIVE) {
    HWND f = ::GetFocus();
    // Notes the whole control even if the focus is in a part of it, such as the edit of a combo
    // box.
    if (f && ::IsChild(HWindow, f)) LastFocus = ControlHolding(HWindow, f);
    return;
  }
  HWND f = ::GetFocus();
  // A focus already in the dialog is left alone, so activation does not undo where a handler put
  // it.
  if (!f || (f != HWindow && !::IsChild(HWindow, f))) EvSetFocus(0);
}

// Asks the buttons as they are now instead of keeping an id. With 0, Enter in HandleDialogKey
// sends a plain IDOK.
int TDialog::GetDefaultId() const {
  for (HWND h : platform::ControlOrder(HWindow)) {
    auto* b = dynamic_cast<TButton*>(TWindow::FromHandle(h));
    if (b && b->Type() == BS_DEFPUSHBUTTON) return b->GetId();
  }
  return 0;
}

// A live owner handle comes before the parent object; once that window is gone, the parent serves.
HWND TDialog::Owner() const {
  if (OwnerHandle && ::IsWindow(OwnerHandle)) return OwnerHandle;
  return Parent && Parent->HWindow ? Parent->HWindow : 0;
}

LRESULT TDialog::SendDlgItemMessage(int id, UINT msg, WPARAM wParam, LPARAM lParam) {
  return ::SendDlgItemMessage(HWindow, id, msg, wParam, lParam);
}

// Runs the dialog modally and returns the value given to EndDialog, or -1 if it already has a
// window or cannot be created.
int TDialog::Execute() {
  if (HWindow) return -1;
  Modal = true;
  // Cleared before Create, because InitDialog may end the dialog: the loop then sees Ended on its
  // first test and takes no message.
  Ended = false;
  // The result that stands if the loop stops without EndDialog, on a quit request or when the
  // window is destroyed from outside.
  Result = IDCANCEL;
  HWND owner = Owner() ? platform::TopLevelOf(Owner()) : 0;
  // The owner, or for a task-modal box every window, takes no input while the dialog runs.
  std::vector<HWND> disabled;
  if (TaskModal || !owner) {
    if (TaskModal)
      for (HWND h : platform::WinState().topLevels)
        if (::IsWindowEnabled(h) && ::IsWindowVisible(h)) disabled.push_back(h);
  } else if (::IsWindowEnabled(owner)) {
    disabled.push_back(owner);
  }
  // The list holds just windows that were enabled, so a nested dialog does not wake a window that
  // an outer one disabled.
  for (HWND h : disabled) ::EnableWindow(h, FALSE);
  auto enableAgain = [&] {
    for (HWND h : disabled)
      if (::IsWindow(h)) ::EnableWindow(h, TRUE);
  };
  if (!Create()) {
    enableAgain();
    Modal = false;
    return -1;
  }
  // A copy of the handle, so the tests in and after the loop do not depend on the object's field
  // once the window is gone.
  HWND self = HWindow;
  RunDialogLoop([&] { return Ended || !::IsWindow(self); });
  // The owner must be enabled before the dialog's window goes; with a disabled owner, activation
  // could pass to some other window.
  enableAgain();
  if (::IsWindow(self)) ::DestroyWindow(self);
  if (owner && ::IsWindow(owner) && ::IsWindowVisible(owner)) ::SetActiveWindow(owner);
  Modal = false;
  return Result;
}

// ---- raw dialog procedures

namespace {

// Lets a raw dialog procedure drive a TDialog. Every message except WM_CREATE is offered to the
// procedure first, and a zero answer passes it on to TDialog. WM_CREATE goes to TDialog directly,
// which makes the controls and then calls InitDialog, so the procedure finds them at
// WM_INITDIALOG.
class TProcDialog : public TDialog {
 public:
  TProcDialog(TResId id, DLGPROC proc, LPARAM param) : TDialog(nullptr, id), Proc(proc), Param(param) {}
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg != WM_CREATE && HWindow && Proc(HWindow, msg, wParam, lParam)) return TRUE;
    return TDialog::WindowProc(msg, wParam, lParam);
  }
  void InitDialog() override { Proc(HWindow, WM_INITDIALOG, 0, Param); }
  // Without a handler the framework's defaults would end the dialog: a raw procedure decides.
  LRESULT EvCommand(UINT, HWND, UINT) override { return 0; }
  void EvClose() override { Proc(HWindow, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); }
  void SetOwnerHandle(HWND owner) { OwnerHandle = owner; }

 private:
  DLGPROC Proc;
  LPARAM Param;
};

// Owns the dialog object for one run and deletes it after Execute has destroyed the window. The -1
// for a missing procedure is the same value Execute gives for a failed start.
std::intptr_t RunProcDialog(TResId id, HWND owner, DLGPROC proc, LPARAM param) {
  if (!proc) return -1;
  auto* d = new TProcDialog(id, proc, param);
  d->SetOwnerHandle(owner);
  int r = d->Execute();
  platform::DeleteWindowObject(d);
  return r;
}

}  // namespace

std::intptr_t DialogBoxParam(HANDLE, const char* name, HWND owner, DLGPROC proc, LPARAM param) {
  return RunProcDialog(TResId(name), owner, proc, param);
}

std::intptr_t DialogBoxParam(HANDLE, int number, HWND owner, DLGPROC proc, LPARAM param) {
  return RunProcDialog(TResId(number), owner, proc, param);
}

// Works for any TDialog, not just those with a raw procedure, and cuts the result to an int. FALSE
// means the handle is no dialog.
BOOL EndDialog(HWND dialog, std::intptr_t result) {
  auto* d = dynamic_cast<TDialog*>(TWindow::FromHandle(dialog));
  if (!d) return FALSE;
  d->EndDialog(static_cast<int>(result));
  return TRUE;
}

// ---- items by id

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND item = ::GetDlgItem(dialog, id);
  // A missing item gives 0, which a caller cannot tell from a message that answered 0.
  return item ? ::SendMessage(item, msg, wParam, lParam) : 0;
}

BOOL SetDlgItemText(HWND dialog, int id, const char* text) {
  HWND item = ::GetDlgItem(dialog, id);
  return item ? ::SetWindowText(item, text) : FALSE;
}

UINT GetDlgItemText(HWND dialog, int id, char* out, int size) {
  HWND item = ::GetDlgItem(dialog, id);
  if (!item) {
    // The buffer becomes an empty string, so a caller that ignores the result still reads
    // terminated text.
    if (out && size > 0) out[0] = 0;
    return 0;
  }
  return static_cast<UINT>(::GetWindowText(item, out, size));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  // The longest text, "-2147483648", takes 12 bytes with its zero.
  char buf[16];
  if (isSigned)
    std::snprintf(buf, sizeof buf, "%d", static_cast<int>(value));
  else
    std::snprintf(buf, sizeof buf, "%u", value);
  return SetDlgItemText(dialog, id, buf);
}

// Reads the item's text as a decimal number. A failure returns 0 like a real 0, so `translated` is
// what tells them apart.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  char buf[32];
  GetDlgItemText(dialog, id, buf, sizeof buf);
  char* end = nullptr;
  long long v = std::strtoll(buf, &end, 10);
  // A signed read keeps to int's range, an unsigned one to UINT's.
  bool inRange = isSigned ? (v >= -2147483648ll && v <= 2147483647ll) : (v >= 0 && v <= 0xFFFFFFFFll);
  // At least one digit, nothing after the number, and in range: "12a" stops at the 'a' and fails,
  // empty text leaves end at buf, and "-5" fails as unsigned.
  bool ok = end != buf && *end == 0 && inRange;
  if (translated) *translated = ok ? TRUE : FALSE;
  // A negative number comes back as its unsigned pattern: -5 is 0xFFFFFFFB, and a cast to int
  // restores it.
  return ok ? static_cast<UINT>(v) : 0;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND item = ::GetDlgItem(dialog, id);
  if (!item) return FALSE;
  ::SendMessage(item, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  HWND item = ::GetDlgItem(dialog, id);
  return item ? static_cast<UINT>(::SendMessage(item, BM_GETCHECK, 0, 0)) : 0;
}

// Checks one button of a run of ids and clears the others, both ends included: 101, 103 and 102
// leave 102 checked. Gaps in the ids are skipped, and a `check` outside the run clears them all.
BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
  BOOL any = FALSE;
  for (int id = first; id <= last; ++id) {
    HWND item = ::GetDlgItem(dialog, id);
    if (!item) continue;
    ::SendMessage(item, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
    any = TRUE;
  }
  return any;
}
