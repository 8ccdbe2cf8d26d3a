/*
 * Finds dialogs and works their controls and menus for a test, through the Driver that carries
 * each step to the window thread. Lookups and reads go through Driver::Get; actions go through
 * Driver::Call, which may return while a modal box opened by the action is still up. Handles are
 * turned back into window objects with dynamic_cast, so a handle of the wrong kind gives a false
 * or empty result. Changes made directly to a list or an edit are followed by the WM_COMMAND that
 * the parent would expect from a user.
 */
#include "platform/drive/DialogDriver.h"

#include "platform/win/Button.h"
#include "platform/win/ComboBox.h"
#include "platform/win/Dialog.h"
#include "platform/win/Edit.h"
#include "platform/win/ListBox.h"
#include "platform/win/ListItems.h"
#include "platform/win/Menu.h"
#include "platform/win/MenuBar.h"

namespace platform {

namespace {

// Reduces a caption to its displayed form, so that "&Yes" can match "Yes"; the position reported
// in u is not needed.
std::string Shown(const std::string& text) {
  int u;
  return MenuDisplayText(text, &u, nullptr);
}

// The buffer has one extra byte for the terminator, which the final resize drops: a 5-character
// text is read into 6 bytes and returned as 5.
std::string WindowText(HWND h) {
  int n = GetWindowTextLength(h);
  std::string s(static_cast<std::size_t>(n) + 1, '\0');
  GetWindowText(h, s.data(), n + 1);
  s.resize(static_cast<std::size_t>(n));
  return s;
}

// Looks at direct children in sibling order and returns the first match; both texts are reduced by
// Shown before the comparison, which ignores case.
HWND ButtonByText(HWND box, const std::string& text) {
  for (HWND h = GetWindow(box, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
    auto* b = dynamic_cast<TButton*>(TWindow::FromHandle(h));
    if (b && CompareTextNoCase(Shown(WindowText(h)), Shown(text)) == 0) return h;
  }
  return 0;
}

// True means that a button handle was found, not that it was clicked: a disabled button is left
// alone. The handle is resolved again on the window thread because lookup and click are separate
// calls. It is captured by value since Call can return while the click is still running inside a
// modal loop.
bool Press(Driver& drive, HWND button) {
  if (!button) return false;
  drive.Call([button] {
    if (auto* b = dynamic_cast<TButton*>(TWindow::FromHandle(button))) {
      if (IsWindowEnabled(button)) b->Click();
    }
  });
  return true;
}

// Hands f the item model and a function that selects an index, so list boxes and combo boxes share
// the picking code. Any other window yields false without calling f.
template <class F>
bool OnList(HWND list, F f) {
  TWindow* w = TWindow::FromHandle(list);
  if (auto* l = dynamic_cast<TListBox*>(w)) return f(l->Model(), [l](int i) {
      l->SetSelIndex(i);
      // Setting the selection from code does not tell the parent, so the notification is sent by
      // hand; a list box without LBS_NOTIFY would not send one to its parent either.
      if (l->GetStyle() & LBS_NOTIFY)
        SendMessage(GetParent(l->HWindow), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(l->GetId()), LBN_SELCHANGE),
                    static_cast<LPARAM>(l->HWindow));
    });
  if (auto* c = dynamic_cast<TComboBox*>(w)) return f(c->Model(), [c](int i) {
      c->SetSelIndex(i);
      SendMessage(GetParent(c->HWindow), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(c->GetId()), CBN_SELCHANGE),
                  static_cast<LPARAM>(c->HWindow));
    });
  return false;
}

// A command item (not a popup or separator) of the menu or its popups that matches.
template <class Match>
bool HasMenuItem(HMENU menu, const Match& match, int depth = 0) {
  for (const MenuItemView& v : MenuItems(menu)) {
    if (v.State & MF_POPUP) {
      // The depth limit bounds the recursion through nested popups.
      if (depth < 16 && HasMenuItem(v.Popup, match, depth + 1)) return true;
    } else if (!(v.State & MF_SEPARATOR) && match(v)) {
      return true;
    }
  }
  return false;
}

}  // namespace

HWND FindBox(Driver& drive, const char* caption) {
  std::string want = caption ? caption : "";
  bool any = caption == nullptr;
  return drive.Get([&]() -> HWND {
    for (HWND h : WinState().topLevels) {
      // Hidden windows and top-level windows that are not dialogs, such as a main frame, are
      // passed over.
      if (!IsWindowVisible(h) || !dynamic_cast<TDialog*>(TWindow::FromHandle(h))) continue;
      if (any || WindowText(h) == want) return h;
    }
    return 0;
  });
}

std::string BoxText(Driver& drive, HWND box) {
  return drive.Get([&]() -> std::string {
    std::string out;
    for (HWND h = GetWindow(box, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
      TWindow* w = TWindow::FromHandle(h);
      if (!w || std::string(w->GetClassName()) != "STATIC") continue;
      std::string t = WindowText(h);
      // Statics without text are skipped so that they add no blank line to the message.
      if (t.empty()) continue;
      if (!out.empty()) out += "\n";
      out += t;
    }
    return out;
  });
}

bool PressButton(Driver& drive, HWND box, const std::string& text) {
  HWND b = drive.Get([&] { return ButtonByText(box, text); });
  return Press(drive, b);
}

bool PressButton(Driver& drive, HWND box, int id) {
  HWND b = drive.Get([&] { return GetDlgItem(box, id); });
  return Press(drive, b);
}

// The item is looked up first: a command that opens a modal box returns from the choosing call with
// the box open, before the command has run to its end.
bool ChooseMenu(Driver& drive, HWND frame, UINT id) {
  if (!drive.Get([&] { return HasMenuItem(GetMenu(frame), [id](const MenuItemView& v) { return v.Id == id; }); }))
    return false;
  drive.Call([frame, id] { ChooseMenuItem(frame, id); });
  return true;
}

bool ChooseMenu(Driver& drive, HWND frame, const std::string& text) {
  const std::string wanted = Shown(text);
  if (!drive.Get([&] {
        return HasMenuItem(GetMenu(frame),
                           [&](const MenuItemView& v) { return CompareTextNoCase(Shown(v.Text), wanted) == 0; });
      }))
    return false;
  // The text is captured by value: the command may open a modal box, and this function then
  // returns while the call is still on the window thread's stack.
  drive.Call([frame, wanted] { ChooseMenuItem(frame, wanted); });
  return true;
}

bool SetEditText(Driver& drive, HWND edit, const std::string& text) {
  bool ok = false;
  drive.Call([&] {
    auto* e = dynamic_cast<TEdit*>(TWindow::FromHandle(edit));
    if (!e) return;
    std::string t = text;
    // Text over the edit's limit is cut, as typing would stop there: with a limit of 5, "abcdefg"
    // becomes "abcde".
    if (t.size() > e->Model().Limit()) t.resize(e->Model().Limit());
    SetWindowText(edit, t.c_str());
    SendMessage(GetParent(edit), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(e->GetId()), EN_CHANGE),
                static_cast<LPARAM>(edit));
    ok = true;
  });
  return ok;
}

bool PickListItem(Driver& drive, HWND list, int index) {
  bool ok = false;
  drive.Call([&] {
    ok = OnList(list, [&](const ListItems& items, auto pick) {
      // Valid indexes run from 0 to Count() - 1; anything else leaves the selection alone and
      // sends no notification.
      if (index < 0 || index >= items.Count()) return false;
      pick(index);
      return true;
    });
  });
  return ok;
}

bool PickListItem(Driver& drive, HWND list, const std::string& text) {
  bool ok = false;
  drive.Call([&] {
    ok = OnList(list, [&](const ListItems& items, auto pick) {
      int i = items.Find(text, -1, true);
      if (i < 0) return false;
      pick(i);
      return true;
    });
  });
  return ok;
}

bool CheckButton(Driver& drive, HWND button) {
  bool ok = false;
  drive.Call([&] {
    auto* b = dynamic_cast<TButton*>(TWindow::FromHandle(button));
    if (!b || !(b->IsCheckBox() || b->IsRadio()) || !IsWindowEnabled(button)) return;
    ok = true;
    // An already checked button counts as success without a click, which would turn an automatic
    // check box off again.
    if (b->GetCheck() == BST_CHECKED) return;
    b->Click();
    if (b->GetCheck() != BST_CHECKED) b->SetCheck(BST_CHECKED);  // a box that does not check itself
  });
  return ok;
}

// A handle without a window object gives the default state. Item texts are copied while still on
// the window thread, so the result does not depend on the control living on.
ControlState ReadControl(Driver& drive, HWND control) {
  return drive.Get([&]() -> ControlState {
    ControlState s;
    TWindow* w = TWindow::FromHandle(control);
    if (!w) return s;
    s.ClassName = w->GetClassName();
    s.Text = WindowText(control);
    s.Enabled = IsWindowEnabled(control) != FALSE;
    s.Visible = IsWindowVisible(control) != FALSE;
    if (auto* b = dynamic_cast<TButton*>(w)) {
      s.Check = static_cast<int>(b->GetCheck());
      s.Pushed = b->GetPushed();
    }
    const ListItems* items = nullptr;
    if (auto* l = dynamic_cast<TListBox*>(w)) items = &l->Model();
    if (auto* c = dynamic_cast<TComboBox*>(w)) items = &c->Model();
    if (items) {
      s.Selected = items->Selected();
      for (int i = 0; i < items->Count(); ++i) s.Items.push_back(*items->Text(i));
    }
    return s;
  });
}

}  // namespace platform
