/*
 * Checks how a modal dialog answers the keyboard, and how its edit limits typed text and turns
 * text into numbers. Each test builds a harness with the script below, then the dialog object,
 * queues steps and calls Execute, whose loop runs one step each time it has nothing left to do. A
 * key that ends the dialog therefore leaves later steps unrun, and the tests use that to tell a
 * closed dialog from an open one.
 */
#include <gtest/gtest.h>

#include "platform/win/Button.h"
#include "platform/win/Dialog.h"
#include "platform/win/Edit.h"
#include "tests/platform/win/DialogHarness.h"

namespace {

// The order of the statements is the Tab order. WS_GROUP on 106 starts the radio group, and the
// arrow keys go round 106, 107 and 108. The "&Name" label must stand right before the edit,
// because its mnemonic passes the focus to the next control that can take it.
constexpr const char* kScript = R"(
KEYS DIALOG 0, 0, 200, 120
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
CAPTION "Keys"
FONT 8, "MS Sans Serif"
BEGIN
  GROUPBOX "Side", -1, 4, 4, 90, 50
  AUTORADIOBUTTON "Soviet", 106, 10, 14, 60, 10, WS_GROUP | WS_TABSTOP
  AUTORADIOBUTTON "&German", 107, 10, 26, 60, 10
  AUTORADIOBUTTON "Neutral", 108, 10, 38, 60, 10
  LTEXT "&Name", -1, 100, 8, 40, 8
  EDITTEXT 118, 100, 20, 90, 12, ES_AUTOHSCROLL | WS_GROUP
  AUTOCHECKBOX "&Verify", 120, 100, 36, 60, 10
  DEFPUSHBUTTON "OK", IDOK, 40, 96, 50, 14, WS_GROUP
  PUSHBUTTON "Cancel", IDCANCEL, 110, 96, 50, 14
END
)";

// The dialog as the game writes them: its set-up checks a radio button and fills the edit.
class TKeysDialog : public TDialog {
 public:
  // The edit object is tied to the template's control by its id, 118. Its limit of 20 counts the
  // closing NUL.
  explicit TKeysDialog(int checked) : TDialog(nullptr, "KEYS"), Checked(checked) { Name = new TEdit(this, 118, 20); }
  // The base call comes first, as the controls must be set up before the edit's text can be set
  // through its object.
  void SetupWindow() override {
    TDialog::SetupWindow();
    CheckDlgButton(HWindow, Checked, BST_CHECKED);
    Name->SetText("Anna");
  }
  // Counts the calls, so a test can tell a close that was refused from one that never asked.
  bool CanClose() override {
    ++CanCloseAsked;
    return AllowClose;
  }
  int Checked;
  TEdit* Name;
  int CanCloseAsked = 0;
  bool AllowClose = true;
};

int FocusId() { return GetDlgCtrlID(GetFocus()); }

// Gives the first checked button of the group, or 0 when none is checked.
int CheckedRadio(HWND dlg) {
  for (int id : {106, 107, 108})
    if (IsDlgButtonChecked(dlg, id)) return id;
  return 0;
}

struct Press {
  UINT vk;
  bool shift;
  bool alt = false;
};

// One row of the key table. When result is not 0 the dialog must have closed, and focus and radio
// are then not compared.
struct KeyCase {
  const char* name;
  int checked;               // the radio button the set-up checks
  std::vector<Press> keys;   // pressed from the first focus
  int focus;                 // then the focus is here
  int radio;                 // and this radio button is checked
  int result;                // 0: still open (closed by the test afterwards with Cancel)
};

TEST(DialogKeys, TabArrowsEnterAndEscape) {
  // Tab stops once in the radio group, at its checked button. With 107 checked, five presses go
  // 118, 120, IDOK, IDCANCEL and back to 107.
  const KeyCase cases[] = {
      {"opens on the group's checked button", 107, {}, 107, 107, 0},
      {"tab to the edit", 107, {{VK_TAB, false}}, 118, 107, 0},
      {"tab on to the check box", 107, {{VK_TAB, false}, {VK_TAB, false}}, 120, 107, 0},
      {"tab past the last wraps to the group", 107, {{VK_TAB, false}, {VK_TAB, false}, {VK_TAB, false}, {VK_TAB, false}, {VK_TAB, false}}, 107, 107, 0},
      {"shift+tab from the group goes to Cancel", 107, {{VK_TAB, true}}, IDCANCEL, 107, 0},
      {"down moves and checks", 107, {{VK_DOWN, false}}, 108, 108, 0},
      {"down wraps inside the group", 107, {{VK_DOWN, false}, {VK_DOWN, false}}, 106, 106, 0},
      {"up from the first wraps to the last", 106, {{VK_UP, false}}, 108, 108, 0},
      {"right and left act as down and up", 106, {{VK_RIGHT, false}, {VK_RIGHT, false}, {VK_LEFT, false}}, 107, 107, 0},
      {"space on the check box leaves the radio", 107, {{VK_TAB, false}, {VK_TAB, false}, {VK_SPACE, false}}, 120, 107, 0},
      {"enter in the edit presses the default button", 107, {{VK_TAB, false}, {VK_RETURN, false}}, 0, 107, IDOK},
      {"enter on Cancel presses Cancel", 107, {{VK_TAB, true}, {VK_RETURN, false}}, 0, 107, IDCANCEL},
      {"escape cancels", 107, {{VK_ESCAPE, false}}, 0, 107, IDCANCEL},
      {"alt+mnemonic checks a radio button", 106, {{'G', false, true}}, 107, 107, 0},
      {"alt+a label's mnemonic goes to the control after it", 107, {{'N', false, true}}, 118, 107, 0},
      {"a letter on a button is a mnemonic", 106, {{VK_TAB, true}, {'G', false}}, 107, 107, 0},
      {"a letter in the edit is typed, not a mnemonic", 106, {{VK_TAB, false}, {'G', false}}, 118, 106, 0},
  };
  for (const auto& c : cases) {
    // A new harness for each row resets the window system, so no focus or open dialog carries
    // over.
    mgtest::DialogHarness h(kScript);
    TKeysDialog d(c.checked);
    int focus = -2, radio = -2;
    bool open = false;  // set by the second step, which a dialog that ended never reaches
    h.Then([&] {
      for (auto k : c.keys) {
        // Letters go in as text events, which become a mnemonic or typed text depending on the
        // focus. Other keys go in as key presses, and Shift counts only there.
        if (k.alt)
          mgtest::DialogHarness::AltKey(k.vk);
        else if (k.vk >= 'A' && k.vk <= 'Z')
          mgtest::DialogHarness::Type(std::string(1, static_cast<char>(k.vk)));
        else
          mgtest::DialogHarness::Key(k.vk, k.shift);
      }
    });
    h.Then([&] {
      open = IsWindow(d.HWindow) && IsWindowVisible(d.HWindow);
      focus = FocusId();
      radio = CheckedRadio(d.HWindow);
      // Ends the dialog without a key or a command, so Execute can return for rows that leave it
      // open.
      if (open) EndDialog(d.HWindow, 0);
    });
    int result = d.Execute();
    if (c.result) {
      EXPECT_EQ(result, c.result) << c.name;
      EXPECT_FALSE(open) << c.name;
    } else {
      EXPECT_TRUE(open) << c.name;
      EXPECT_EQ(focus, c.focus) << c.name;
      EXPECT_EQ(radio, c.radio) << c.name;
    }
  }
}

TEST(DialogKeys, OkAsksCanCloseAndCancelDoesNot) {
  mgtest::DialogHarness h(kScript);
  TKeysDialog d(106);
  d.AllowClose = false;
  // The focus is on a radio button, so Enter presses the default button, OK, which asks CanClose
  // and is refused.
  h.Then([&] { mgtest::DialogHarness::Key(VK_RETURN); });
  h.Then([&] {
    EXPECT_EQ(d.CanCloseAsked, 1);
    EXPECT_TRUE(IsWindowVisible(d.HWindow));  // refused: still open
    d.AllowClose = true;
    mgtest::DialogHarness::Key(VK_ESCAPE);
  });
  EXPECT_EQ(d.Execute(), IDCANCEL);
  // Still 1 after Escape: Cancel closed the dialog without asking.
  EXPECT_EQ(d.CanCloseAsked, 1);
  EXPECT_EQ(d.HWindow, 0u);
}

TEST(DialogKeys, TypingGoesIntoTheEditWithinItsLimit) {
  mgtest::DialogHarness h(kScript);
  TKeysDialog d(106);
  std::string typed;
  h.Then([&] {
    mgtest::DialogHarness::Key(VK_TAB);  // into the edit: all of "Anna" selected
    mgtest::DialogHarness::Type("Konstantin Rokossovsky of the Steppe");
  });
  h.Then([&] {
    // Far larger than the edit's limit, so a shortened text was cut by the edit and not by this
    // read.
    char buf[64];
    GetDlgItemText(d.HWindow, 118, buf, sizeof buf);
    typed = buf;
    mgtest::DialogHarness::Key(VK_RETURN);
  });
  EXPECT_EQ(d.Execute(), IDOK);
  EXPECT_EQ(typed, "Konstantin Rokossov");  // a limit of 20 with its NUL lets 19 in
}

TEST(DialogKeys, ItemNumbersKeepToTheirRange) {
  mgtest::DialogHarness h(kScript);
  TKeysDialog d(106);
  // A failed read gives the value 0, so only the translated flag tells it from a real zero. A
  // signed -7 comes back as the unsigned 4294967289.
  struct Case {
    const char* text;
    BOOL isSigned;
    BOOL translated;
    UINT value;
  } cases[] = {
      {"2500", FALSE, TRUE, 2500},
      {"-7", TRUE, TRUE, static_cast<UINT>(-7)},
      {"-7", FALSE, FALSE, 0},
      {"2147483647", TRUE, TRUE, 2147483647u},
      {"2147483648", TRUE, FALSE, 0},  // past int: a signed read refuses it
      {"-2147483648", TRUE, TRUE, 0x80000000u},
      {"-2147483649", TRUE, FALSE, 0},
      {"4294967295", FALSE, TRUE, 4294967295u},
      {"4294967296", FALSE, FALSE, 0},
      {"12x", FALSE, FALSE, 0},
      {"", FALSE, FALSE, 0},
  };
  h.Then([&] {
    for (const Case& c : cases) {
      SetDlgItemText(d.HWindow, 118, c.text);
      // Neither TRUE nor FALSE, so a call that leaves the flag unwritten fails the check.
      BOOL translated = -1;
      EXPECT_EQ(GetDlgItemInt(d.HWindow, 118, &translated, c.isSigned), c.value) << c.text;
      EXPECT_EQ(translated, c.translated) << c.text;
    }
    mgtest::DialogHarness::Key(VK_ESCAPE);
  });
  EXPECT_EQ(d.Execute(), IDCANCEL);
}

}  // namespace
