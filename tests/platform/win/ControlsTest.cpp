/*
 * Drives buttons, check boxes, combo boxes, edits, message boxes and dialogs through simulated
 * desktop input and checks the state, text or pixels that result. Tests on a plain window feed
 * input and look straight away. Tests that run a modal dialog must queue their steps first,
 * because the call that opens the dialog returns only when it has ended; the steps run from its
 * loop and leave their findings in locals that are checked afterwards. The harness stands first in
 * each test body, since its constructor resets the window system that everything after it uses.
 */
#include <gtest/gtest.h>

#include "platform/win/Button.h"
#include "platform/win/ClassicLook.h"
#include "platform/win/ComboBox.h"
#include "platform/win/Dialog.h"
#include "platform/win/Edit.h"
#include "platform/win/MessageBox.h"
#include "tests/platform/win/DialogHarness.h"

namespace {

// CBS_SORT on the combo box makes an added string land at its sorted place, not at the end. ASK
// has no Cancel button, so an IDCANCEL command in that dialog comes from a key or the window, not
// from a control.
constexpr const char* kScript = R"(
1202 DIALOG 0, 0, 200, 100
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
CAPTION "Choose A Connection"
FONT 8, "MS Sans Serif"
BEGIN
  COMBOBOX 1206, 7, 7, 120, 80, CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL
  PUSHBUTTON "&Host", 1208, 7, 40, 50, 14
  PUSHBUTTON "Cancel", IDCANCEL, 140, 80, 50, 14
END

ASK DIALOG 0, 0, 160, 60
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION
CAPTION "Ask"
FONT 8, "MS Sans Serif"
BEGIN
  PUSHBUTTON "&Ask", 300, 7, 7, 50, 14
  DEFPUSHBUTTON "OK", IDOK, 100, 40, 50, 14
END
)";

// A plain window with buttons made and destroyed at run time, as the phase windows do it.
class TPanel : public TWindow {
 public:
  // A popup without caption or border has its client area at its own corner, so a child at (x, y)
  // stands at (100 + x, 100 + y) on the screen.
  TPanel() : TWindow(nullptr, "Panel") {
    Attr.Style = WS_POPUP | WS_VISIBLE;
    Attr.X = 100;
    Attr.Y = 100;
    Attr.W = 200;
    Attr.H = 120;
    SetBkgndColor(RGB(128, 128, 128));
  }
  // Takes each WM_COMMAND itself and stores just the id, so a test can compare the list with the
  // clicks it made. Other messages keep the base lookup.
  bool Find(TEventInfo& ev) override {
    if (ev.Msg == WM_COMMAND) {
      Commands.push_back(static_cast<int>(ev.Id));
      return true;
    }
    return TWindow::Find(ev);
  }
  // A control asks its parent for colours before it paints: wParam is the control's device context
  // and the returned brush fills its background. The control only borrows the brush, so it must
  // stay alive while children can paint.
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == WM_CTLCOLORSTATIC || msg == WM_CTLCOLORBTN) {
      SetTextColor(static_cast<HDC>(wParam), RGB(255, 255, 0));
      return static_cast<LRESULT>(Brush);
    }
    return TWindow::WindowProc(msg, wParam, lParam);
  }
  std::vector<int> Commands;
  HBRUSH Brush = CreateSolidBrush(RGB(128, 128, 128));
  ~TPanel() override { DeleteObject(Brush); }
};

TEST(Controls, ButtonsMadeAtRunTimeClickHoldAndGo) {
  mgtest::DialogHarness h;
  auto* panel = new TPanel;
  ASSERT_TRUE(panel->Create());
  auto* end = new TButton(panel, 801, "End Phase", 20, 8, 120, 24);
  ASSERT_TRUE(end->Create());
  mgtest::DialogHarness::Settle();
  RECT r;
  GetWindowRect(end->HWindow, &r);
  // The panel's corner plus the button's place and size: 100 + 20 = 120, 100 + 8 = 108, 120 + 120
  // = 240, 108 + 24 = 132.
  EXPECT_EQ(r, (RECT{120, 108, 240, 132}));
  mgtest::DialogHarness::ClickOn(end->HWindow);
  EXPECT_EQ(panel->Commands, (std::vector<int>{801}));
  // The held-down look, and what the state says.
  platform::Pixel up = h.Screen().Pixels().Get(r.left + 1, r.top + 1);
  // BM_SETSTATE changes the look without a click, so no command reaches the panel. Settle must run
  // before the second pixel is read, or the button may not be repainted yet.
  SendMessage(end->HWindow, BM_SETSTATE, TRUE, 0);
  mgtest::DialogHarness::Settle();
  EXPECT_TRUE(SendMessage(end->HWindow, BM_GETSTATE, 0, 0) & BST_PUSHED);
  platform::Pixel down = h.Screen().Pixels().Get(r.left + 1, r.top + 1);
  EXPECT_NE(up, down);
  SendMessage(end->HWindow, BM_SETSTATE, FALSE, 0);
  EXPECT_FALSE(SendMessage(end->HWindow, BM_GETSTATE, 0, 0) & BST_PUSHED);
  // A disabled button takes no click.
  EnableWindow(end->HWindow, FALSE);
  // The list still holds the one earlier click, so a size of 1 means this one added nothing.
  mgtest::DialogHarness::ClickOn(end->HWindow);
  EXPECT_EQ(panel->Commands.size(), 1u);
  // The button goes alone while its panel lives on; looking up its id afterwards shows that the
  // parent no longer has it.
  platform::DeleteWindowObject(end);
  EXPECT_EQ(GetDlgItem(panel->HWindow, 801), 0u);
  platform::DeleteWindowObject(panel);
  EXPECT_EQ(platform::LiveWindowCount(), 0);
}

TEST(Controls, ColoursComeFromTheParent) {
  mgtest::DialogHarness h;
  auto* panel = new TPanel;
  ASSERT_TRUE(panel->Create());
  auto* check = new TCheckBox(panel, 5, "Show", 10, 60, 100, 20);
  ASSERT_TRUE(check->Create());
  mgtest::DialogHarness::Settle();
  RECT r;
  // The check box spans 110 to 210 across and 160 to 180 down on the screen, so the pixel read
  // below is (208, 161).
  GetWindowRect(check->HWindow, &r);
  // Right of the label the background is the parent's brush, not the dialog grey.
  EXPECT_EQ(h.Screen().Pixels().Get(r.right - 2, r.top + 1), 0x808080u);
  // The check box gets no delete of its own: it is a child and goes with the panel.
  platform::DeleteWindowObject(panel);
}

TEST(Controls, ComboSortsKeepsItemDataAndMovesWithTheKeys) {
  mgtest::DialogHarness h(kScript);
  TDialog d(nullptr, 1202);
  std::vector<std::string> order;
  std::vector<LPARAM> data;
  // CB_GETCURSEL gives -1 for no selection, so -2 marks a step that never ran.
  int sel = -2;
  h.Then([&] {
    HWND c = GetDlgItem(d.HWindow, 1206);
    for (const char* s : {"TCP", "<Select a service provider>", "Modem", "IPX"}) {
      // The returned index holds only until the next insert, so the data is set at once. "TCP"
      // lands at 0, then "<Select a service provider>" also lands at 0 and pushes "TCP" to 1. The
      // data must move along with its string.
      auto i = SendMessage(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
      SendMessage(c, CB_SETITEMDATA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(s));
    }
    // From entry 0, two Down keys lead to 1 and then 2, which is "Modem" in sorted order.
    SendMessage(c, CB_SETCURSEL, 0, 0);
    SetFocus(c);
    mgtest::DialogHarness::Key(VK_DOWN);
    mgtest::DialogHarness::Key(VK_DOWN);
    sel = static_cast<int>(SendMessage(c, CB_GETCURSEL, 0, 0));
    for (int i = 0; i < SendMessage(c, CB_GETCOUNT, 0, 0); ++i) {
      // CB_GETLBTEXT is told no buffer size, so the buffer must hold the longest entry: 27
      // characters and a NUL here.
      char buf[64];
      SendMessage(c, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
      order.push_back(buf);
      data.push_back(SendMessage(c, CB_GETITEMDATA, static_cast<WPARAM>(i), 0));
    }
    mgtest::DialogHarness::Key(VK_ESCAPE);
  });
  EXPECT_EQ(d.Execute(), IDCANCEL);
  EXPECT_EQ(order, (std::vector<std::string>{"<Select a service provider>", "IPX", "Modem", "TCP"}));
  // Each item's data is the pointer to the literal it was added with. Literals outlive the dialog,
  // so they can still be read here.
  for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i], reinterpret_cast<const char*>(data[i]));
  EXPECT_EQ(sel, 2);
}

// A raw dialog procedure, as the connection dialog is written.
std::intptr_t ConnectProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The procedure has no object to keep state in, so the pointer given at WM_INITDIALOG is held
  // here for later messages. It must stay valid until the dialog ends, and a second dialog open at
  // once would replace it.
  static int* seen;
  switch (msg) {
    case WM_INITDIALOG:
      seen = reinterpret_cast<int*>(lParam);
      *seen = 1;
      SendDlgItemMessage(dlg, 1206, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("<Select a service provider>"));
      EnableWindow(GetDlgItem(dlg, 1208), FALSE);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDCANCEL) {
        *seen = 2;
        // The 0 becomes the result of DialogBoxParam, which sets this ending apart from one that
        // returns IDCANCEL.
        EndDialog(dlg, 0);
        return TRUE;
      }
      return FALSE;
    default: return FALSE;
  }
}

TEST(Controls, RawDialogProceduresRunTheirOwnDialog) {
  mgtest::DialogHarness h(kScript);
  int seen = 0;
  bool hostEnabled = true;
  h.Then([&] {
    // No TDialog object holds the handle here, so the step finds the dialog as the active window.
    HWND dlg = GetActiveWindow();
    hostEnabled = IsWindowEnabled(GetDlgItem(dlg, 1208)) != FALSE;
    mgtest::DialogHarness::Key(VK_ESCAPE);
  });
  EXPECT_EQ(DialogBoxParam(0, 1202, 0, &ConnectProc, reinterpret_cast<LPARAM>(&seen)), 0);
  EXPECT_EQ(seen, 2);
  EXPECT_FALSE(hostEnabled);
  // With no such template no window is made and the procedure is not called; a WM_INITDIALOG would
  // write through the null parameter.
  EXPECT_EQ(DialogBoxParam(0, "NOSUCHDIALOG", 0, &ConnectProc, 0), -1);
  EXPECT_EQ(platform::LiveWindowCount(), 0);
}

// A dialog whose button asks a question in a box on top of it.
class TAskDialog : public TDialog {
 public:
  TAskDialog() : TDialog(nullptr, "ASK") {}
  bool Find(TEventInfo& ev) override {
    if (ev.Msg == WM_COMMAND && ev.Id == 300) {
      // The box runs its own loop, so this Find stays on the stack until the box is answered.
      // Naming HWindow as owner is what disables the dialog meanwhile.
      Answer = ::MessageBox(HWindow, "Quit Game?", "Verification", MB_YESNO | MB_ICONQUESTION);
      return true;
    }
    return TDialog::Find(ev);
  }
  int Answer = 0;
};

TEST(Controls, ABoxInsideAModalDialog) {
  mgtest::DialogHarness h(kScript);
  TAskDialog d;
  // Both start as the opposite of what is expected, so a step that never ran fails the checks at
  // the end.
  bool dialogEnabledUnderBox = true, dialogEnabledAfter = false;
  HWND box = 0;
  h.Then([&] {
    SetFocus(GetDlgItem(d.HWindow, 300));
    mgtest::DialogHarness::Key(VK_SPACE);  // the box opens; the rest of this step waits
  });
  // Runs from the box's loop while the first step is still inside its Key call.
  h.Then([&] {
    box = GetActiveWindow();
    dialogEnabledUnderBox = IsWindowEnabled(d.HWindow) != FALSE;
    mgtest::DialogHarness::Key(VK_ESCAPE);  // a Yes/No box has no Cancel: nothing
  });
  h.Then([&] {
    EXPECT_TRUE(IsWindow(box));
    // Tab moves from Yes to No, and Return presses the button that has the focus.
    mgtest::DialogHarness::Key(VK_TAB);
    mgtest::DialogHarness::Key(VK_RETURN);  // "No"
  });
  h.Then([&] {
    dialogEnabledAfter = IsWindowEnabled(d.HWindow) != FALSE;
    EXPECT_EQ(GetActiveWindow(), d.HWindow);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), 300);  // the focus is back where it was
    SetFocus(GetDlgItem(d.HWindow, IDOK));
    mgtest::DialogHarness::Key(VK_RETURN);
  });
  EXPECT_EQ(d.Execute(), IDOK);
  EXPECT_NE(box, d.HWindow);
  EXPECT_FALSE(dialogEnabledUnderBox);
  EXPECT_TRUE(dialogEnabledAfter);
  EXPECT_EQ(d.Answer, IDNO);
}

TEST(Controls, EditLinesForAChatInput) {
  mgtest::DialogHarness h;
  auto* panel = new TPanel;
  ASSERT_TRUE(panel->Create());
  auto* input = new TEdit(panel, 1204, "", 10, 10, 180, 22);
  auto* history = new TEdit(panel, 1203, "", 10, 40, 180, 70, 0, true);
  history->SetReadOnly(true);
  ASSERT_TRUE(input->Create());
  ASSERT_TRUE(history->Create());
  input->SetFocus();
  // "Attack at dawn" loses its n to Backspace; Home then puts the caret in front and Delete takes
  // the A.
  mgtest::DialogHarness::Type("Attack at dawn");
  mgtest::DialogHarness::Key(VK_BACK);
  mgtest::DialogHarness::Key(VK_HOME);
  mgtest::DialogHarness::Key(VK_DELETE);
  char line[80];
  ASSERT_TRUE(input->GetLine(line, sizeof line, 0));
  EXPECT_STREQ(line, "ttack at daw");
  // Appending to the history at its end, as the chat does.
  for (const char* s : {"Anna>\tttack at daw\r\n", "Boris>\tok\r\n"}) {
    int n = static_cast<int>(SendMessage(history->HWindow, WM_GETTEXTLENGTH, 0, 0));
    // An empty selection at the end turns the replace into an append. The length is read anew on
    // each pass: 0 first, then 20 after Anna's line with its tab and line break. Read-only stops
    // typing, not EM_REPLACESEL.
    SendMessage(history->HWindow, EM_SETSEL, static_cast<WPARAM>(n), n);
    SendMessage(history->HWindow, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(s));
  }
  // Both lines end in a break, so an empty third line follows them. Line numbers start at 0, which
  // makes Boris's line number 1.
  EXPECT_EQ(SendMessage(history->HWindow, EM_GETLINECOUNT, 0, 0), 3);
  ASSERT_TRUE(history->GetLine(line, sizeof line, 1));
  EXPECT_STREQ(line, "Boris>\tok");
  // The typed line is taken away; a line of 80 does not fit the 80-byte read.
  EXPECT_TRUE(input->DeleteLine(0));
  EXPECT_EQ(input->GetText(), "");
  input->SetText(std::string(80, 'x').c_str());
  EXPECT_FALSE(input->GetLine(line, sizeof line, 0));
  // The refused read must leave the control's text whole.
  EXPECT_EQ(input->GetText(), std::string(80, 'x'));
  platform::DeleteWindowObject(panel);
}

}  // namespace

namespace {

// The chat window's way: a modeless dialog that Escape and the close box only hide.
class TChatLike : public TDialog {
 public:
  TChatLike() : TDialog(nullptr, "ASK") {}
  bool Find(TEventInfo& ev) override {
    // Escape arrives as an IDCANCEL command. Returning true keeps it from the base class, so the
    // window is hidden but still exists.
    if (ev.Msg == WM_COMMAND && ev.Id == IDCANCEL) {
      ShowWindow(SW_HIDE);
      return true;
    }
    return TDialog::Find(ev);
  }
};

TEST(Controls, ModelessDialogsAnswerKeysAndHideOrGo) {
  mgtest::DialogHarness h(kScript);
  auto* chat = new TChatLike;
  // Create starts no modal loop, so the keys are sent straight from the test body and no steps are
  // queued.
  ASSERT_TRUE(chat->Create());
  chat->ShowWindow(SW_SHOW);
  mgtest::DialogHarness::Settle();
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), 300);
  mgtest::DialogHarness::Key(VK_TAB);
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDOK);
  mgtest::DialogHarness::Key(VK_ESCAPE);
  EXPECT_TRUE(IsWindow(chat->HWindow));
  EXPECT_FALSE(IsWindowVisible(chat->HWindow));
  chat->ShowWindow(SW_SHOW);
  chat->SetFocus();
  mgtest::DialogHarness::Settle();
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDOK);  // back where it was
  mgtest::DialogHarness::Key(VK_RETURN);  // OK on a modeless dialog: asks CanClose and destroys it
  EXPECT_EQ(chat->HWindow, 0u);
  // The window is gone but the object is not, so its result can still be read until
  // DeleteWindowObject.
  EXPECT_EQ(chat->GetResult(), IDOK);
  platform::DeleteWindowObject(chat);
  EXPECT_EQ(platform::LiveWindowCount(), 0);
}

}  // namespace
