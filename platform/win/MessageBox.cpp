/*
 * Builds and runs a modal box from a type, a text and a caption, and answers with a button id.
 * BoxKindOf turns the type into buttons, default, icon and Escape answer; the dialog's constructor
 * then measures the text and places the children before Execute runs the box. A press comes back
 * through EvCommand, which ends the dialog with the id that MessageBox returns. BoxHandler leads
 * calls from the window system's handler to the same MessageBox.
 */
#include "platform/win/MessageBox.h"

#include <algorithm>

#include "platform/gdi/Dc.h"
#include "platform/win/Button.h"
#include "platform/win/ClassicLook.h"
#include "platform/win/ControlText.h"
#include "platform/win/Dialog.h"
#include "platform/win/MenuBar.h"
#include "platform/win/Static.h"
#include "platform/win/WindowSystem.h"

namespace {

constexpr int kMargin = 12;
constexpr int kIconGap = 12;
constexpr int kButtonW = 75;
constexpr int kButtonH = 23;
constexpr int kButtonGap = 6;
constexpr int kMaxTextWidth = 420;
constexpr int kBoxIconId = 20;
constexpr int kBoxTextId = 0xFFFF;

class TBoxIcon : public TControl {
 public:
  TBoxIcon(TWindow* parent, platform::BoxIcon icon, int x, int y)
      : TControl(parent, kBoxIconId, nullptr, x, y, platform::kIconSize, platform::kIconSize), Icon(icon) {}
  const char* GetClassName() override { return "STATIC"; }
  UINT GetDlgCode() const override { return DLGC_STATIC; }
  void Paint(TDC& dc, bool, TRect&) override {
    platform::FillSolid(dc.GetHDC(), GetClientRect(), platform::kFace);
    platform::DrawBoxIcon(dc.GetHDC(), 0, 0, Icon);
  }
  platform::BoxIcon Icon;
};

class TMessageBoxDialog : public TDialog {
 public:
  TMessageBoxDialog(HWND owner, const char* text, const char* caption, UINT type)
      : TDialog(nullptr, Shape(caption)), Text(text ? text : ""), Kind(platform::BoxKindOf(type)) {
    OwnerHandle = owner;
    CenterOnOwner = owner != 0;
    TaskModal = (type & MB_MODEMASK) != MB_APPLMODAL || !owner;
    // A box that must be answered (Yes/No) has no close box.
    if (!Kind.EscapeId) Template.Style &= ~WS_SYSMENU;
    // Comes last because it reads Text and Kind, and it must have set the client size and the
    // children before Execute.
    Layout();
  }

  const char* GetClassName() override { return "#32770"; }

  // DefaultIndex needs no range check here: BoxKindOf keeps it inside Buttons, which is never
  // empty.
  void SetupWindow() override {
    TDialog::SetupWindow();
    // The default button takes the focus.
    if (HWND def = ::GetDlgItem(HWindow, Kind.Buttons[static_cast<std::size_t>(Kind.DefaultIndex)].Id))
      ::SetFocus(def);
  }

  LRESULT EvCommand(UINT id, HWND, UINT) override {
    if (id == IDCANCEL && !::GetDlgItem(HWindow, IDCANCEL)) {
      // Escape and the close box: Cancel where there is one, OK on a lone OK, else nothing.
      if (Kind.EscapeId) EndDialog(Kind.EscapeId);
      return 0;
    }
    // An id that belongs to no button is swallowed, and the box stays open.
    for (const auto& b : Kind.Buttons)
      if (static_cast<int>(id) == b.Id) {
        EndDialog(b.Id);
        return 0;
      }
    return 0;
  }

 private:
  // Static because it supplies the base class's argument, before Text and Kind are constructed.
  static platform::DialogTemplate Shape(const char* caption) {
    platform::DialogTemplate t;
    t.Style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.HasCaption = true;
    t.Caption = caption ? caption : "Error";
    t.HasFont = true;
    t.FaceName = "MS Sans Serif";
    t.PointSize = 8;
    return t;
  }

  void Layout() {
    HDC dc = CreateCompatibleDC(0);
    HGDIOBJ old = SelectObject(dc, platform::MessageFont());
    SIZE text = platform::MeasureLabel(dc, Text, kMaxTextWidth, true, false);
    SelectObject(dc, old);
    DeleteDC(dc);
    bool icon = Kind.Icon != platform::BoxIcon::None;
    int textX = kMargin + (icon ? platform::kIconSize + kIconGap : 0);
    int top = kMargin;
    // The shorter of text and icon is centred against the taller, so a single short line sits
    // beside the icon's middle.
    int bodyH = std::max<int>(text.cy, icon ? platform::kIconSize : 0);
    int textY = top + (bodyH - text.cy) / 2;
    int n = static_cast<int>(Kind.Buttons.size());
    int buttonsW = n * kButtonW + (n - 1) * kButtonGap;
    // The widest need wins, with 180 as the floor. Three buttons take 3 * 75 + 2 * 6 = 237; under
    // a text 300 wide without an icon the box is 324 wide, and the buttons start at 43, 124 and
    // 205.
    int width = std::max({textX + static_cast<int>(text.cx) + kMargin, buttonsW + 2 * kMargin, 180});
    int buttonsY = top + bodyH + 16;
    PixelClient = SIZE{width, buttonsY + kButtonH + kMargin};
    if (icon) new TBoxIcon(this, Kind.Icon, kMargin, top + (bodyH - platform::kIconSize) / 2);
    auto* label = new TStatic(this, kBoxTextId, Text.c_str(), textX, textY, text.cx + 4, text.cy);
    // An '&' in the message is shown as typed instead of underlining the next letter.
    label->Attr.Style |= SS_NOPREFIX;
    int x = (width - buttonsW) / 2;
    for (int i = 0; i < n; ++i) {
      const auto& b = Kind.Buttons[static_cast<std::size_t>(i)];
      auto* button = new TButton(this, b.Id, b.Text, x, buttonsY, kButtonW, kButtonH, i == Kind.DefaultIndex);
      if (i == 0) button->Attr.Style |= WS_GROUP;
      x += kButtonW + kButtonGap;
    }
  }

  std::string Text;
  platform::BoxKind Kind;
};

int BoxHandler(HWND owner, const char* text, const char* caption, UINT type) {
  return MessageBox(owner, text, caption, type);
}

struct AutoInstall {
  AutoInstall() { platform::SetMessageBoxHandler(&BoxHandler); }
} gAutoInstall;

}  // namespace

namespace platform {

void InstallDialogSystem() {
  SetMessageBoxHandler(&BoxHandler);
  InstallMenuBar();
}

}  // namespace platform

int MessageBox(HWND owner, const char* text, const char* caption, UINT type) {
  if (type & MB_ICONMASK) MessageBeep(type & MB_ICONMASK);
  // An owner handle that is not a live window counts as none, which makes the box task modal.
  auto* box = new TMessageBoxDialog(owner && ::IsWindow(owner) ? owner : 0, text, caption, type);
  int r = box->Execute();
  platform::DeleteWindowObject(box);
  // A negative result is no button id, so the caller gets IDCANCEL, even from a box without a
  // Cancel button.
  return r < 0 ? IDCANCEL : r;
}
