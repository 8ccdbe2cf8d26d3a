// Headless screenshots of one dialog of each kind, the message boxes, a file dialog and the frame with
// a popup open, under artifacts/platform/, driven as a user would drive them. They are looked at; the
// tests check only what the driver reads back.

#include <gtest/gtest.h>

#include <fstream>

#include "platform/drive/DialogDriver.h"
#include "platform/gdi/BmpFile.h"
#include "platform/win/Button.h"
#include "platform/win/ComboBox.h"
#include "platform/win/Dialog.h"
#include "platform/win/Edit.h"
#include "platform/win/FileDialog.h"
#include "platform/win/FrameWindow.h"
#include "platform/win/ListBox.h"
#include "platform/win/MenuBar.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Static.h"
#include "tests/support/PlatformFixture.h"

namespace {

// The raw string keeps quotes and ampersands as written. The ids are shared with the tests: a
// control number changed here must change in the classes and checks below. The menu name MOSSGROVE
// is the one Start loads, and banner.bmp is the picture SetUp writes beside the script.
constexpr const char* kScript = R"(
MOSSGROVE MENU
BEGIN
  POPUP "&Game"
  BEGIN
    MENUITEM "Set Save &File", 174
    MENUITEM SEPARATOR
    MENUITEM "&Send Msg", 172, GRAYED
    MENUITEM "Player &Guide", 350
    MENUITEM "&About ...", 171
    MENUITEM SEPARATOR
    MENUITEM "E&xit", 173
  END
  POPUP "&Map"
  BEGIN
    MENUITEM "&Tac Map", 201, CHECKED
    MENUITEM "&Op Map", 202
  END
  POPUP "&Display"
  BEGIN
    MENUITEM "&VP Status", 203
  END
  POPUP "&Actions"
  BEGIN
    MENUITEM "Take &Back", 251, GRAYED
    MENUITEM "&End Phase", 250
  END
  POPUP "&Preferences"
  BEGIN
    MENUITEM "Verify &End Phase", 301, CHECKED
    MENUITEM "&Auto Select Firing Units", 302
    MENUITEM "Verify &Unsupported Attacks", 303, CHECKED
    MENUITEM "Auto &Save Game", 304, CHECKED
  END
END

StartupOptions DIALOG 0, 0, 262, 200
STYLE DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_3DLOOK
CAPTION "Startup Options"
FONT 8, "Helv"
BEGIN
  CONTROL "IDB_BANNER", 117, "STATIC", SS_BITMAP | SS_SUNKEN, 7, 6, 248, 24
  GROUPBOX "Game", -1, 7, 36, 80, 40
  AUTORADIOBUTTON "New Game", 101, 14, 48, 66, 10, WS_GROUP | WS_TABSTOP
  AUTORADIOBUTTON "Resume", 102, 14, 60, 66, 10
  GROUPBOX "Type", -1, 7, 80, 80, 52
  AUTORADIOBUTTON "Interactive", 103, 14, 92, 66, 10, WS_GROUP | WS_TABSTOP
  AUTORADIOBUTTON "PBEM", 104, 14, 104, 66, 10
  AUTORADIOBUTTON "Solitaire", 105, 14, 116, 66, 10
  GROUPBOX "Sides", -1, 7, 136, 80, 40
  AUTORADIOBUTTON "Soviet", 106, 14, 148, 66, 10, WS_GROUP | WS_TABSTOP
  AUTORADIOBUTTON "German", 107, 14, 160, 66, 10
  GROUPBOX "Scenario", -1, 94, 36, 161, 88
  AUTORADIOBUTTON "Summer 41", 108, 101, 48, 70, 10, WS_GROUP | WS_TABSTOP
  AUTORADIOBUTTON "Winter 41", 109, 101, 60, 70, 10
  AUTORADIOBUTTON "Summer 42", 110, 101, 72, 70, 10
  AUTORADIOBUTTON "Winter 42", 111, 101, 84, 70, 10
  AUTORADIOBUTTON "Summer 43", 112, 176, 48, 70, 10
  AUTORADIOBUTTON "Winter 43", 113, 176, 60, 70, 10
  AUTORADIOBUTTON "Summer 44", 114, 176, 72, 70, 10
  AUTORADIOBUTTON "Winter 44", 115, 176, 84, 70, 10
  AUTORADIOBUTTON "Historical", 116, 101, 104, 70, 10
  LTEXT "Player Name", -1, 94, 134, 60, 8
  EDITTEXT 118, 94, 145, 161, 13, ES_AUTOHSCROLL | WS_GROUP
  DEFPUSHBUTTON "Ok", IDOK, 134, 178, 56, 15, WS_GROUP
  PUSHBUTTON "Cancel", IDCANCEL, 199, 178, 56, 15
END

601 DIALOG 0, 0, 188, 98
STYLE DS_MODALFRAME | DS_CENTER | DS_3DLOOK | WS_POPUP | WS_VISIBLE | WS_BORDER
FONT 9, "MS Sans Serif"
BEGIN
  DEFPUSHBUTTON "OK", IDOK, 70, 76, 50, 14
  CTEXT "", 602, 16, 16, 160, 44
  CONTROL "", -1, "STATIC", SS_ETCHEDFRAME, 8, 9, 172, 55
END

701 DIALOG 0, 0, 101, 36
STYLE WS_POPUP | WS_DLGFRAME
BEGIN
  CTEXT "", 702, 6, 8, 90, 20, SS_SUNKEN
END

1201 DIALOG 0, 0, 223, 136
STYLE DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU
CAPTION "Chat"
FONT 8, "MS Shell Dlg"
BEGIN
  EDITTEXT 1203, 7, 7, 209, 100, ES_MULTILINE | ES_READONLY | WS_VSCROLL | ES_AUTOHSCROLL
  EDITTEXT 1204, 7, 115, 154, 14, ES_AUTOHSCROLL
  DEFPUSHBUTTON "Send", 1205, 166, 115, 50, 14
END

LISTS DIALOG 0, 0, 220, 120
STYLE DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU
CAPTION "Choose A Connection"
FONT 8, "MS Sans Serif"
BEGIN
  LTEXT "&Games on the network:", -1, 7, 7, 100, 8
  LISTBOX 1207, 7, 18, 100, 80, LBS_SORT | LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP
  LTEXT "&Connection:", -1, 114, 7, 100, 8
  COMBOBOX 1206, 114, 18, 99, 80, CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL
  PUSHBUTTON "&Host", 1208, 114, 40, 45, 14, WS_DISABLED
  PUSHBUTTON "&Join", 1209, 168, 40, 45, 14
  DEFPUSHBUTTON "OK", IDOK, 114, 84, 45, 14
  PUSHBUTTON "Cancel", IDCANCEL, 168, 84, 45, 14
END

IDB_BANNER BITMAP "banner.bmp"
)";

// Makes the 24-bit picture in code, so the tests need no binary file of their own. Its ASSERT
// lines are why it returns void: gtest's fatal checks compile only in functions without a result.
void WriteBanner(const std::filesystem::path& path) {
  platform::BmpImage img;
  ASSERT_TRUE(img.Create(372, 36, 24));
  for (int y = 0; y < 36; ++y)
    for (int x = 0; x < 372; ++x) {
      // A dusk gradient with a dark band where the title would go.
      std::uint32_t r = 60 + x * 120 / 372, g = 70 + y * 2, b = 40;
      // The comparisons are strict, so the band covers x 21 to 179 and y 13 to 23. Outside it red
      // climbs from 60 at x = 0 to 179 at x = 371, in whole numbers.
      if (y > 12 && y < 24 && x > 20 && x < 180) r = g = b = 30;
      // At 24 bits the value is the colour itself, red in the high byte: the top left pixel is 60,
      // 70, 40, which packs to 0x3C4628.
      img.SetIndex(x, y, (r << 16) | (g << 8) | b);
    }
  ASSERT_EQ(platform::SaveBmpFile(path.string(), img), platform::BmpError::None);
}

class DialogLook : public mgtest::PlatformFixture {
 protected:
  // Puts both files on disk before the script that names the picture is loaded, then installs the
  // script before any program starts, because Start asks for the menu and the dialogs ask for
  // their templates by name or number.
  void SetUp() override {
    mgtest::PlatformFixture::SetUp();
    auto dir = mgtest::WorkDir() / "res";
    std::filesystem::create_directories(dir);
    // The stream is a temporary, so it is flushed and closed at the end of this statement. A named
    // stream could still hold unwritten text when the loader opens the file.
    std::ofstream(dir / "test.rc") << kScript;
    WriteBanner(dir / "banner.bmp");
    platform::ResourceScript rs;
    platform::ScriptError err;
    // A parse error stops here with the parser's own message, and gtest then skips the test body,
    // so no test runs against a half-read script.
    ASSERT_TRUE(platform::LoadResourceScript(dir / "test.rc", &rs, &err)) << err.ToString();
    platform::InstallResourceScript(std::move(rs));
    platform::InstallDialogSystem();
  }

  // The program: a maximised frame with the menu, then `body` on it, then its loop until the quit.
  void Start(std::function<void(TFrameWindow*)> body) {
    // The function is captured by value because the parameter is gone once Start returns, while
    // the program goes on running it. The callers' own lambdas hold references to test locals, so
    // those locals have to live until the program has quit.
    Drive().Start([this, body] {
      auto* client = new TWindow(nullptr, nullptr);
      client->SetBkgndColor(RGB(128, 128, 128));
      frame_ = new TFrameWindow(nullptr, "MossGrove", client);
      frame_->AssignMenu(LoadMenu("MOSSGROVE"));
      frame_->Create();
      frame_->ShowWindow(SW_SHOWMAXIMIZED);
      // Runs before the frame's own loop. A modal dialog or message box opened in it holds it up
      // until closed, so several in one body appear one after another, and the loop below starts
      // after the last.
      body(frame_);
      MSG m;
      while (GetMessage(&m, 0, 0, 0)) DispatchMessage(&m);
      // The menu handle is fetched while the frame still exists, since there is no frame left to
      // ask after the next line.
      HMENU menu = frame_->GetMenu();
      platform::DeleteWindowObject(frame_);
      DestroyMenu(menu);
      // GetMessage returns 0 on the quit message, which leaves that message in m, so its wParam is
      // the program's exit code.
      return static_cast<int>(m.wParam);
    });
  }

  // Set and deleted inside the program. The tests read it through Drive().Get, between the start
  // and the quit; after the quit it no longer points to a live frame.
  TFrameWindow* frame_ = nullptr;
};

class TStartupOptions : public TDialog {
 public:
  // The TEdit takes over control 118 of the template instead of making a new one, so this id has
  // to match the EDITTEXT line in the script.
  explicit TStartupOptions(TWindow* parent) : TDialog(parent, "StartupOptions") { Name = new TEdit(this, 118, 80); }
  void SetupWindow() override {
    TDialog::SetupWindow();
    // One button for each WS_GROUP run: 101 for the game, 105 for the type, 106 for the side, 116
    // for the scenario. CheckDlgButton does not clear the neighbours, so two ids from one run
    // would start with both checked.
    for (int id : {101, 105, 106, 116}) CheckDlgButton(HWindow, id, BST_CHECKED);
    Name->SetText("Konstantin");
  }
  TEdit* Name;
};

TEST_F(DialogLook, StartupOptionsDialog) {
  // Neither IDOK nor IDCANCEL, so the check at the end can pass only if Execute has really
  // returned and stored its answer.
  int result = -2;
  Start([&](TFrameWindow* f) {
    TStartupOptions d(f->GetClientWindow());
    // Blocks until the box closes. Everything the test does to the box below happens while the
    // program is inside this call.
    result = d.Execute();
  });
  HWND box = platform::FindBox(Drive(), "Startup Options");
  ASSERT_NE(box, 0u);
  SaveScreen("platform", "dialog-startup-options", box);
  // Pick PBEM and German as a user would; the groups keep one checked each.
  EXPECT_TRUE(platform::CheckButton(Drive(), Drive().FindChild(box, 104)));
  EXPECT_TRUE(platform::CheckButton(Drive(), Drive().FindChild(box, 107)));
  // Interactive and Soviet are in the groups just clicked: 105 shares a group with 104 and 106
  // with 107. New Game, 101, is in a group of its own and must keep its check.
  EXPECT_EQ(platform::ReadControl(Drive(), Drive().FindChild(box, 105)).Check, 0);
  EXPECT_EQ(platform::ReadControl(Drive(), Drive().FindChild(box, 106)).Check, 0);
  EXPECT_EQ(platform::ReadControl(Drive(), Drive().FindChild(box, 101)).Check, 1);
  // A click reaches a radio button through the group box drawn around it, and takes the focus there.
  Drive().ClickWindow(Drive().FindChild(box, 110));
  EXPECT_EQ(platform::ReadControl(Drive(), Drive().FindChild(box, 110)).Check, 1);
  // Button 108 opens the scenario group with WS_GROUP and none of the buttons up to 116 opens
  // another, so picking Summer 42 has to clear Historical although they stand far apart.
  EXPECT_EQ(platform::ReadControl(Drive(), Drive().FindChild(box, 116)).Check, 0);
  EXPECT_EQ(Drive().Focus(), Drive().FindChild(box, 110));
  EXPECT_TRUE(platform::SetEditText(Drive(), Drive().FindChild(box, 118), "Georgy"));
  EXPECT_EQ(platform::ReadControl(Drive(), Drive().FindChild(box, 118)).Text, "Georgy");
  SaveScreen("platform", "dialog-startup-options-changed", box);
  // Matches this template's spelling "Ok"; the other dialogs here write "OK". The press ends the
  // dialog, which lets Execute return and fill in the result.
  EXPECT_TRUE(platform::PressButton(Drive(), box, "Ok"));
  EXPECT_EQ(Drive().Get([&] { return result; }), IDOK);
  EXPECT_TRUE(Drive().Quit());
}

class TMsgDlg : public TDialog {
 public:
  // The pointer is kept, not the characters, and is first read in SetupWindow. The caller's text
  // must therefore live until then; the test passes a literal.
  TMsgDlg(TWindow* parent, const char* text) : TDialog(parent, 601), Text(text) {}
  void SetupWindow() override {
    TDialog::SetupWindow();
    // Control 602 is an empty CTEXT in the template, so the text has to be filled in once the
    // dialog's controls exist.
    SetDlgItemText(HWindow, 602, Text);
  }
  const char* Text;
};

class TTempMsg : public TDialog {
 public:
  explicit TTempMsg(TWindow* parent) : TDialog(parent, 701) {}
  // Template 701 has no DS_CENTER, and the set-up moves the box to 420, 300 itself. SWP_NOSIZE
  // makes the two zeros after the position ignored, so the size from the template stays.
  void SetupWindow() override {
    TDialog::SetupWindow();
    ::SetWindowPos(HWindow, 0, 420, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetDlgItemText(HWindow, 702, "Pursuit fire!\n2 hits");
  }
};

TEST_F(DialogLook, TimedMessageAndBoxBesideAHex) {
  // The second dialog is not built until the first Execute has returned. Neither template has a
  // caption, so both are looked up by an empty one, and this order is what keeps the two lookups
  // apart.
  Start([&](TFrameWindow* f) {
    TMsgDlg(f->GetClientWindow(), "The date is Jun II 1941.\n\nYou are about to replay your\nopponent's turn.").Execute();
    TTempMsg(f->GetClientWindow()).Execute();
  });
  HWND msg = platform::FindBox(Drive(), "");
  ASSERT_NE(msg, 0u);
  SaveScreen("platform", "dialog-timed-message", msg);
  // Looks for the end of the text, past the blank line and the line breaks, to show that the later
  // lines arrived too.
  EXPECT_NE(platform::BoxText(Drive(), msg).find("opponent's turn."), std::string::npos);
  EXPECT_TRUE(platform::PressButton(Drive(), msg, IDOK));
  HWND temp = platform::FindBox(Drive(), "");
  ASSERT_NE(temp, 0u);
  // The left edge is the x given to SetWindowPos in the set-up, so a box centred or placed by its
  // template would fail here.
  EXPECT_EQ(Drive().Rect(temp).left, 420);
  SaveScreen("platform", "dialog-beside-hex", temp);
  // This box has no button to press. EndDialog is called from within the program to let its
  // Execute return, so the body can finish and the frame's loop can take the quit.
  Drive().Call([&] { EndDialog(temp, IDOK); });
  EXPECT_TRUE(Drive().Quit());
}

TEST_F(DialogLook, ChatAndListDialogs) {
  Start([&](TFrameWindow* f) {
    class TChat : public TDialog {
     public:
      explicit TChat(TWindow* p) : TDialog(p, 1201) {
        History = new TEdit(this, 1203);
      }
      void SetupWindow() override {
        TDialog::SetupWindow();
        // Odd numbers give Anna's lines and even ones Boris's, six each. The tab after the name
        // and the \r\n at the end are part of what the picture shows.
        for (int i = 1; i <= 12; ++i) {
          char line[80];
          std::snprintf(line, sizeof line, i % 2 ? "Anna>\tMove %d done, your turn\r\n" : "Boris>\tThanks, attacking Kiev %d\r\n", i);
          // Appends by setting an empty selection at the end and inserting there. Without the
          // move, the text would go in wherever the caret was. ES_READONLY stops the user's typing
          // but not this call.
          int n = History->GetWindowTextLength();
          History->SetSelection(n, n);
          History->Insert(line);
        }
      }
      TEdit* History;
    };
    TChat(f->GetClientWindow()).Execute();
    class TLists : public TDialog {
     public:
      explicit TLists(TWindow* p) : TDialog(p, "LISTS") {}
      void SetupWindow() override {
        TDialog::SetupWindow();
        // Counts the items in the order they are added: Zhukov's game gets 1, anna's 2, Barbarossa
        // 3 and Kursk test 4.
        int data = 0;
        // The list is sorted, so LB_ADDSTRING returns where the item landed, and the data must go
        // to that index. Zhukov's game goes in at 0; anna's game then also lands at 0 and pushes
        // it to 1.
        for (const char* s : {"Zhukov's game", "anna's game", "Barbarossa", "Kursk test"})
          ::SendDlgItemMessage(HWindow, 1207, LB_SETITEMDATA, ::SendDlgItemMessage(HWindow, 1207, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s)), ++data);
        // CBS_SORT reorders these as well: the entry starting with "<" comes first, then Local
        // network, then the TCP one. Selecting index 0 below therefore shows the prompt, though it
        // is added second.
        for (const char* s : {"TCP to 127.0.0.1", "<Select a connection>", "Local network"})
          ::SendDlgItemMessage(HWindow, 1206, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        ::SendDlgItemMessage(HWindow, 1206, CB_SETCURSEL, 0, 0);
        ::SendDlgItemMessage(HWindow, 1207, LB_SETCURSEL, 1, 0);
      }
    };
    TLists(f->GetClientWindow()).Execute();
  });
  HWND chat = platform::FindBox(Drive(), "Chat");
  ASSERT_NE(chat, 0u);
  EXPECT_TRUE(platform::SetEditText(Drive(), Drive().FindChild(chat, 1204), "See you in Moscow"));
  SaveScreen("platform", "dialog-chat", chat);
  // Twelve lines were added and each ends in a break, so the last break opens an empty thirteenth
  // line.
  EXPECT_EQ(Drive().Get([&] { return static_cast<int>(SendDlgItemMessage(chat, 1203, EM_GETLINECOUNT, 0, 0)); }), 13);
  // The chat template has no Cancel button. Escape still closes it, as the dialog code turns the
  // key into IDCANCEL, and the body then goes on to the list dialog.
  Drive().Key(VK_ESCAPE);
  HWND lists = platform::FindBox(Drive(), "Choose A Connection");
  ASSERT_NE(lists, 0u);
  HWND list = Drive().FindChild(lists, 1207);
  auto state = platform::ReadControl(Drive(), list);
  // The order ignores case. By character codes the lower-case "anna's game" would come last
  // instead of first.
  EXPECT_EQ(state.Items, (std::vector<std::string>{"anna's game", "Barbarossa", "Kursk test", "Zhukov's game"}));
  EXPECT_EQ(state.Selected, 1);
  // Item data stays with its item through the sorting.
  EXPECT_EQ(Drive().Get([&] { return SendMessage(list, LB_GETITEMDATA, 3, 0); }), 1);
  // Index 3 is Zhukov's game with the 1 it got first, and index 0 is anna's game with its 2.
  EXPECT_EQ(Drive().Get([&] { return SendMessage(list, LB_GETITEMDATA, 0, 0); }), 2);
  // The text is matched without regard to case and picks "Kursk test", which is at index 2 after
  // the sorting.
  EXPECT_TRUE(platform::PickListItem(Drive(), list, "kursk TEST"));
  EXPECT_EQ(platform::ReadControl(Drive(), list).Selected, 2);
  HWND combo = Drive().FindChild(lists, 1206);
  EXPECT_EQ(platform::ReadControl(Drive(), combo).Text, "<Select a connection>");
  Drive().ClickWindow(combo);  // drops the list
  EXPECT_TRUE(Drive().Get([&] { return SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0) != 0; }));
  SaveScreen("platform", "dialog-lists-combo-dropped", 0);
  Drive().Key(VK_DOWN);
  // With the list dropped, Return takes the highlighted entry and closes the list. It must not
  // reach the default OK button, or the dialog would be gone before the checks that follow.
  Drive().Key(VK_RETURN);
  EXPECT_EQ(platform::ReadControl(Drive(), combo).Text, "Local network");
  // The Host button is created with WS_DISABLED and nothing in the set-up enables it.
  EXPECT_FALSE(platform::ReadControl(Drive(), Drive().FindChild(lists, 1208)).Enabled);
  EXPECT_TRUE(platform::PressButton(Drive(), lists, "Cancel"));
  EXPECT_TRUE(Drive().Quit());
}

TEST_F(DialogLook, MessageBoxesOfEachKind) {
  // One row for each box: the name labels the screenshot and the failure messages, and press is
  // the caption of the button used to close it.
  struct Kind {
    const char* name;
    const char* text;
    const char* caption;
    UINT type;
    const char* press;
    int result;
  };
  static const Kind kinds[] = {
      {"messagebox-ok-information", "You have completed your move.", "PBEM Mode", MB_OK | MB_ICONINFORMATION, "OK", IDOK},
      {"messagebox-okcancel-exclamation", "Can't save until setup complete", "Save Setup",
       MB_OKCANCEL | MB_ICONEXCLAMATION, "Cancel", IDCANCEL},
      {"messagebox-yesno-question", "Move will have to be\nredone if not saved.\nSave game?", "WARNING!",
       MB_YESNO | MB_ICONQUESTION, "No", IDNO},
      {"messagebox-retrycancel-stop", "Could not open file", "File Error", MB_RETRYCANCEL | MB_ICONSTOP, "Retry",
       IDRETRY},
      {"messagebox-ok-plain-taskmodal", "MainWn is NULL [0] [0]", "Fatal Error", MB_OK | MB_TASKMODAL, "OK", IDOK},
  };
  std::vector<int> results;
  Start([&](TFrameWindow* f) {
    // Each call waits for its button, so the answers are stored in table order. The test's loop
    // below walks the same table and stays in step with it.
    for (const auto& k : kinds) results.push_back(MessageBox(f->HWindow, k.text, k.caption, k.type));
  });
  for (const auto& k : kinds) {
    // The captions all differ, so a box that failed to close cannot be taken for the next one.
    HWND box = platform::FindBox(Drive(), k.caption);
    ASSERT_NE(box, 0u) << k.name;
    SaveScreen("platform", k.name, box);
    EXPECT_EQ(platform::BoxText(Drive(), box), k.text) << k.name;
    // A modal box disables its owner while it is open. The last row, MB_TASKMODAL, has an owner
    // too and is held to the same rule.
    EXPECT_FALSE(Drive().IsEnabled(Drive().Get([&] { return frame_->HWindow; }))) << k.name << ": the frame takes no input";
    EXPECT_TRUE(platform::PressButton(Drive(), box, k.press)) << k.name;
  }
  // Read after the fifth press. A box that returned the wrong button shows up at its own place in
  // the list, and the frame must be enabled again once no box is left.
  EXPECT_EQ(Drive().Get([&] { return results; }),
            (std::vector<int>{IDOK, IDCANCEL, IDNO, IDRETRY, IDOK}));
  EXPECT_TRUE(Drive().IsEnabled(Drive().Get([&] { return frame_->HWindow; })));
  EXPECT_TRUE(Drive().Quit());
}

TEST_F(DialogLook, FileOpenDialog) {
  auto dir = mgtest::WorkDir() / "games";
  std::filesystem::create_directories(dir / "Archive");
  std::filesystem::create_directories(dir / "backups");
  // The names mix cases on purpose: kursk.MG must pass the *.mg filter, and ABC, kursk, Summer
  // must sort as if in one case. notes.txt has to be left out.
  for (const char* n : {"Summer41.mg", "kursk.MG", "ABC-Anna.mg", "notes.txt"}) std::ofstream(dir / n) << "x";
  // The filter is a description and a pattern, each ended by a bar. The last argument is the
  // extension added to a name typed without one. The dialog puts the chosen path back into this
  // object, so it has to outlive Execute.
  TOpenSaveDialog::TData data(OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY, "Saved Game Files (*.MG)|*.mg|",
                              nullptr, dir.string().c_str(), "MG");
  int result = -2;
  Start([&](TFrameWindow* f) { result = TFileOpenDialog(f->GetClientWindow(), data).Execute(); });
  HWND box = platform::FindBox(Drive(), "Open");
  ASSERT_NE(box, 0u);
  // Control 1120 lists files; the folders Archive and backups must not appear in it.
  EXPECT_EQ(platform::ReadControl(Drive(), Drive().FindChild(box, 1120)).Items,
            (std::vector<std::string>{"ABC-Anna.mg", "kursk.MG", "Summer41.mg"}));
  EXPECT_TRUE(platform::PickListItem(Drive(), Drive().FindChild(box, 1120), "kursk.MG"));
  SaveScreen("platform", "filedialog-open", box);
  // A name that is not there: the dialog says so and stays.
  EXPECT_TRUE(platform::SetEditText(Drive(), Drive().FindChild(box, 1152), "missing"));
  EXPECT_TRUE(platform::PressButton(Drive(), box, "OK"));
  HWND err = platform::FindBox(Drive(), "Open");
  // The error box has the same caption as the dialog beneath it. This check proves the lookup
  // found the new box; otherwise the next "OK" would be pressed on the file dialog itself.
  ASSERT_NE(err, box);
  SaveScreen("platform", "filedialog-file-not-found", 0);
  EXPECT_TRUE(platform::PressButton(Drive(), err, "OK"));
  // Typed without its extension, in another case: found.
  EXPECT_TRUE(platform::SetEditText(Drive(), Drive().FindChild(box, 1152), "SUMMER41"));
  EXPECT_TRUE(platform::PressButton(Drive(), box, "OK"));
  EXPECT_EQ(Drive().Get([&] { return result; }), IDOK);
  // The result carries the name as it is on disk, Summer41.mg, and not the capitals that were
  // typed, with the full folder in front.
  EXPECT_EQ(std::string(data.FileName), (dir / "Summer41.mg").string());
  EXPECT_TRUE(Drive().Quit());
}

TEST_F(DialogLook, FrameWithAPopupOpen) {
  // Nothing to show but the frame, so the program goes straight to its message loop.
  Start([](TFrameWindow*) {});
  HWND frame = Drive().Get([&] { return frame_->HWindow; });
  // Alt goes down and stays down while P arrives, which picks "&Preferences" by its underlined
  // letter. Both are delivered inside one call, since the second starts the menu's own loop.
  Drive().Call([] {
    platform::DesktopEvent e;
    e.kind = platform::DesktopEvent::Kind::KeyDown;
    e.vk = VK_MENU;
    platform::DeliverDesktopEvent(e);
    e.vk = 'P';
    platform::DeliverDesktopEvent(e);  // the menu loop runs; the call returns at its wait point
  });
  Drive().Key(VK_DOWN);
  Drive().Key(VK_DOWN);
  // The popup opens with item 0 highlighted, so two steps down reach index 2, "Verify &Unsupported
  // Attacks".
  EXPECT_EQ(Drive().Get([] { return platform::HighlightedMenuItem(); }), 2);
  SaveScreen("platform", "frame-menu-preferences-open", 0);
  Drive().Key(VK_ESCAPE);
  EXPECT_EQ(Drive().Get([] { return platform::OpenMenuPopup(); }), 0u);
  (void)frame;
  EXPECT_TRUE(Drive().Quit());
}

}  // namespace

namespace {

// The acknowledgement wait: a dialog with no controls that its set-up disables and hides, so the
// wait is an invisible loop in which timers and posted messages still run.
class TSendMsgDlg : public TDialog {
 public:
  explicit TSendMsgDlg(TWindow* parent) : TDialog(parent, "DELAYDLG") {}
  void SetupWindow() override {
    TDialog::SetupWindow();
    EnableWindow(false);
    ShowWindow(SW_HIDE);
    // Timer 25 fires each 100 milliseconds and is what ends the dialog, since a hidden and
    // disabled window gets no input from the user.
    SetTimer(25, 100);
  }
  void EvTimer(UINT id) override {
    if (id != 25) return;
    ++Ticks;
    // Counted apart from Ticks so the two can be compared: if the window were shown at even one
    // tick, this would fall behind.
    if (!IsWindowVisible()) ++HiddenTicks;
    // Twenty ticks of 100 milliseconds make a wait of 2000. The timer is stopped before the dialog
    // ends, and the 1 becomes the result of Execute.
    if (Ticks == 20) {
      KillTimer(25);
      EndDialog(1);
    }
  }
  int Ticks = 0;
  int HiddenTicks = 0;
};

TEST_F(DialogLook, ADialogHiddenInItsSetUpStaysHiddenWhileItWaits) {
  // Starts from a copy of the installed script and adds the new dialog to it, so that what is
  // installed next still has the menu Start loads.
  platform::ResourceScript rs = platform::Resources();
  platform::ResourceScript extra;
  platform::ScriptError err;
  // The parser asks this for other files. The small script names none, so it can answer that
  // nothing exists.
  auto none = [](const std::filesystem::path&) -> std::optional<std::string> { return std::nullopt; };
  ASSERT_TRUE(platform::ParseResourceScript("DELAYDLG DIALOG 0, 0, 100, 40\nSTYLE WS_POPUP\nFONT 8, \"MS Sans Serif\"\n"
                                            "BEGIN\nEND\n",
                                            "delay.rc", none, &extra, &err))
      << err.ToString();
  rs.Dialogs.insert(extra.Dialogs.begin(), extra.Dialogs.end());
  platform::InstallResourceScript(std::move(rs));
  int result = -2, ticks = 0, hidden = 0;
  Start([&](TFrameWindow* f) {
    // A named object rather than a temporary, because its counters are read after Execute has
    // returned.
    TSendMsgDlg d(f->GetClientWindow());
    result = d.Execute();
    ticks = d.Ticks;
    hidden = d.HiddenTicks;
  });
  // No box can be found, yet the frame is disabled: the wait is modal although nothing of it is on
  // the screen.
  EXPECT_EQ(platform::FindBox(Drive()), 0u);
  EXPECT_FALSE(Drive().IsEnabled(Drive().Get([&] { return frame_->HWindow; })));
  // Lets the program run until the result leaves its starting value. There is no button to press
  // here, so time has to pass for the ticks to come.
  EXPECT_TRUE(Drive().RunUntil([&] { return result != -2; }));
  EXPECT_EQ(Drive().Get([&] { return result; }), 1);
  EXPECT_EQ(Drive().Get([&] { return ticks; }), 20);
  EXPECT_EQ(Drive().Get([&] { return hidden; }), 20);
  EXPECT_GE(Drive().Now(), 2000u);
  EXPECT_TRUE(Drive().IsEnabled(Drive().Get([&] { return frame_->HWindow; })));
  EXPECT_TRUE(Drive().Quit());
}

}  // namespace

namespace {

TEST_F(DialogLook, FileDialogsMoveBetweenFoldersAndAskBeforeReplacing) {
  auto dir = mgtest::WorkDir() / "setups";
  std::filesystem::create_directories(dir / "Old");
  std::ofstream(dir / "Old" / "first.ger") << "x";
  std::ofstream(dir / "mine.ger") << "x";
  TOpenSaveDialog::TData data(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "German files (*.ger)|*.ger|", nullptr,
                              dir.string().c_str(), "ger");
  int result = -2;
  // Taken before the dialog opens, to compare at the end. Unlike the open dialog's test, the flags
  // here do not include OFN_NOCHANGEDIR, and the working folder must stay even so.
  auto cwd = std::filesystem::current_path();
  Start([&](TFrameWindow* f) {
    result = TFileSaveDialog(f->GetClientWindow(), data, 0, "Enter Filename to Save Setup").Execute();
  });
  HWND box = platform::FindBox(Drive(), "Enter Filename to Save Setup");
  ASSERT_NE(box, 0u);
  // In both file dialogs 1120 is the file list and 1152 the name field; 1121 is the folder list.
  HWND files = Drive().FindChild(box, 1120), folders = Drive().FindChild(box, 1121), name = Drive().FindChild(box, 1152);
  EXPECT_EQ(platform::ReadControl(Drive(), files).Items, (std::vector<std::string>{"mine.ger"}));
  // Into "Old" by a double click on it, and back up by typing "..".
  ASSERT_EQ(platform::ReadControl(Drive(), folders).Items, (std::vector<std::string>{"[..]", "[Old]"}));
  Drive().DoubleClickWindow(folders, POINT{20, 20});  // the second row
  EXPECT_EQ(platform::ReadControl(Drive(), files).Items, (std::vector<std::string>{"first.ger"}));
  EXPECT_TRUE(platform::SetEditText(Drive(), name, ".."));
  // OK on ".." changes the folder and leaves the dialog open: the list shows mine.ger again
  // instead of first.ger.
  EXPECT_TRUE(platform::PressButton(Drive(), box, "OK"));
  EXPECT_EQ(platform::ReadControl(Drive(), files).Items, (std::vector<std::string>{"mine.ger"}));
  // An existing file: asked first; No keeps the dialog, Yes takes it.
  EXPECT_TRUE(platform::SetEditText(Drive(), name, "MINE"));
  EXPECT_TRUE(platform::PressButton(Drive(), box, "OK"));
  HWND ask = platform::FindBox(Drive(), "Enter Filename to Save Setup");
  // The question uses the dialog's own title, so the lookup by caption must give a different
  // window before "No" is pressed on it.
  ASSERT_NE(ask, box);
  EXPECT_NE(platform::BoxText(Drive(), ask).find("mine.ger already exists."), std::string::npos);
  SaveScreen("platform", "filedialog-save-replace-question", 0);
  EXPECT_TRUE(platform::PressButton(Drive(), ask, "No"));
  // Still the starting value, so Execute has not returned and "No" brought the user back to the
  // dialog.
  EXPECT_EQ(Drive().Get([&] { return result; }), -2);
  // The name field is not filled in again. The same name is still there, and OK asks the same
  // question a second time.
  EXPECT_TRUE(platform::PressButton(Drive(), box, "OK"));
  ask = platform::FindBox(Drive(), "Enter Filename to Save Setup");
  EXPECT_TRUE(platform::PressButton(Drive(), ask, "Yes"));
  EXPECT_EQ(Drive().Get([&] { return result; }), IDOK);
  EXPECT_EQ(std::string(data.FileName), (dir / "mine.ger").string());
  // The dialogs remember the folder; the program's working folder stays.
  EXPECT_EQ(platform::FileDialogFolder(), dir.string());
  EXPECT_EQ(std::filesystem::current_path(), cwd);
  EXPECT_TRUE(Drive().Quit());
}

}  // namespace
