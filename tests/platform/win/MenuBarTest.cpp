#include "platform/win/MenuBar.h"

#include <gtest/gtest.h>

#include "platform/win/FrameWindow.h"
#include "platform/win/MessageBox.h"
#include "tests/platform/win/DialogHarness.h"

namespace {


std::vector<std::string> gLog;

// The main window behind the frame: handles most commands and the one enabler.
class TMain : public TWindow {
 public:
  TMain() : TWindow(nullptr, nullptr) {}
  bool Find(TEventInfo& ev) override {
    static const platform::ResponseTable<TMain> table = {
        platform::OnCommand(250, &TMain::CmEndPhase),
        platform::OnCommand(251, &TMain::CmTakeBack),
        platform::OnCommand(301, &TMain::CmVerify),
        platform::OnCommand(173, &TMain::CmExit),
        platform::OnCommandEnable(251, &TMain::CeTakeBack),
    };
    return table.Find(this, ev) || TWindow::Find(ev);
  }
  void CmEndPhase() { gLog.push_back("main:250"); }
  void CmTakeBack() { gLog.push_back("main:251"); }
  void CmVerify() { gLog.push_back("main:301"); }
  void CmExit() { gLog.push_back("main:173"); }
  void CeTakeBack(TCommandEnabler& ce) {
    gLog.push_back("enable:251");
    ce.Enable(CanUndo);
  }
  bool CanUndo = false;
};

// The frame sees WM_INITMENUPOPUP before the enablers are asked.
class TFrame : public TFrameWindow {
 public:
  TFrame(TWindow* client) : TFrameWindow(nullptr, "MossGrove", client) {}
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == WM_INITMENUPOPUP) gLog.push_back("initpopup:" + std::to_string(LOWORD(static_cast<std::uintptr_t>(lParam))));
    return TFrameWindow::WindowProc(msg, wParam, lParam);
  }
};

// A child with the focus: it takes "End Phase" before the main window sees it.
class TPhase : public TWindow {
 public:
  explicit TPhase(TWindow* parent) : TWindow(parent, nullptr) {
    Attr.X = 10;
    Attr.Y = 10;
    Attr.W = 100;
    Attr.H = 100;
  }
  bool Find(TEventInfo& ev) override {
    static const platform::ResponseTable<TPhase> table = {
        platform::OnCommand(250, &TPhase::CmEndPhase),
    };
    return table.Find(this, ev) || TWindow::Find(ev);
  }
  void CmEndPhase() { gLog.push_back("phase:250"); }
};

struct Fixture {
  mgtest::DialogHarness h{mgtest::kSampleMenuScript};
  TMain* main = new TMain;
  TFrameWindow* frame = new TFrame(main);
  TPhase* phase = new TPhase(main);
  Fixture() {
    mgtest::DialogHarness::AutoSettle() = false;  // the menu loop takes its keys and clicks itself
    platform::InstallDialogSystem();
    gLog.clear();
    frame->Attr.X = 0;
    frame->Attr.Y = 0;
    frame->Attr.W = 800;
    frame->Attr.H = 600;
    frame->AssignMenu(LoadMenu("MOSSGROVE"));
    frame->Create();
    ShowWindow(frame->HWindow, SW_SHOW);
    mgtest::DialogHarness::Settle();
    main->SetFocus();
    mgtest::DialogHarness::Settle();
  }
  ~Fixture() {
    HMENU m = frame->GetMenu();
    platform::DeleteWindowObject(frame);
    DestroyMenu(m);
  }
  HMENU bar() const { return frame->GetMenu(); }
};

TEST(MenuBar, CommandsTravelFromTheFocusWindowUpToTheFrame) {
  Fixture f;
  f.phase->SetFocus();
  EXPECT_TRUE(platform::ChooseMenuItem(f.frame->HWindow, 250u));  // the phase window has it
  EXPECT_TRUE(platform::ChooseMenuItem(f.frame->HWindow, 301u));  // only the main window has it
  f.main->SetFocus();
  EXPECT_TRUE(platform::ChooseMenuItem(f.frame->HWindow, "&End Phase"));  // by its text, either form
  EXPECT_TRUE(platform::ChooseMenuItem(f.frame->HWindow, "E&xit"));
  EXPECT_FALSE(platform::ChooseMenuItem(f.frame->HWindow, 999u));
  EXPECT_EQ(gLog, (std::vector<std::string>{"initpopup:1", "enable:251", "phase:250", "initpopup:2", "main:301",
                                            "initpopup:1", "enable:251", "main:250", "initpopup:0", "main:173"}));
}

TEST(MenuBar, EnablersDecideBeforeThePopupOpens) {
  Fixture f;
  EXPECT_EQ(GetMenuState(f.bar(), 251, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
  f.main->CanUndo = true;
  platform::PrepareMenuPopup(f.frame->HWindow, GetSubMenu(f.bar(), 1), 1);
  EXPECT_EQ(GetMenuState(f.bar(), 251, MF_BYCOMMAND) & MF_GRAYED, 0u);
  f.main->CanUndo = false;
  // A grayed item is not chosen: its enabler ran, its command did not.
  gLog.clear();
  EXPECT_TRUE(platform::ChooseMenuItem(f.frame->HWindow, 251u));
  EXPECT_EQ(gLog, (std::vector<std::string>{"initpopup:1", "enable:251"}));
}

TEST(MenuBar, AltMnemonicOpensAndArrowsWalk) {
  Fixture f;
  f.main->SetFocus();
  f.main->CanUndo = true;
  HMENU open1 = 0, open2 = 0;
  int hi1 = -2, hi2 = -2;
  f.h.Then([&] { mgtest::DialogHarness::AltKey('A'); });  // opens "&Actions"; the menu loop runs on
  f.h.Then([&] {
    open1 = platform::OpenMenuPopup();
    hi1 = platform::HighlightedMenuItem();
    mgtest::DialogHarness::Key(VK_DOWN);   // to "&End Phase"
    mgtest::DialogHarness::Key(VK_RIGHT);  // to the next popup, "&Preferences"
  });
  f.h.Then([&] {
    open2 = platform::OpenMenuPopup();
    hi2 = platform::HighlightedMenuItem();
    mgtest::DialogHarness::Key(VK_LEFT);  // back to "&Actions", first item
    mgtest::DialogHarness::Key(VK_DOWN);
    mgtest::DialogHarness::Key(VK_RETURN);  // chooses "&End Phase"
  });
  f.h.RunSteps();
  EXPECT_EQ(open1, GetSubMenu(f.bar(), 1));
  EXPECT_EQ(hi1, 0);
  EXPECT_EQ(open2, GetSubMenu(f.bar(), 2));
  EXPECT_EQ(hi2, 0);
  EXPECT_EQ(platform::OpenMenuPopup(), 0u);
  ASSERT_FALSE(gLog.empty());
  EXPECT_EQ(gLog.back(), "main:250");
}

TEST(MenuBar, EscapeAndAClickElsewhereCloseWithoutACommand) {
  Fixture f;
  f.main->SetFocus();
  f.h.Then([&] { mgtest::DialogHarness::AltKey('G'); });
  f.h.Then([&] { mgtest::DialogHarness::Key(VK_ESCAPE); });
  f.h.Then([&] { mgtest::DialogHarness::AltKey('P'); });
  f.h.Then([&] { mgtest::DialogHarness::Click(POINT{600, 500}); });
  f.h.RunSteps();
  EXPECT_EQ(platform::OpenMenuPopup(), 0u);
  for (const auto& e : gLog) EXPECT_EQ(e.rfind("main:", 0), std::string::npos) << e;
}

TEST(MenuBar, TheMouseOpensAPopupAndChoosesAnItem) {
  Fixture f;
  f.main->SetFocus();
  RECT wr;
  GetWindowRect(f.frame->HWindow, &wr);
  RECT cr;
  GetClientRect(f.frame->HWindow, &cr);
  POINT origin{0, 0};
  ClientToScreen(f.frame->HWindow, &origin);
  // "&Preferences" is the third item on the bar, just above the client area.
  POINT onBar{origin.x + 100, origin.y - 8};
  HMENU open = 0;
  f.h.Then([&] {
    platform::DesktopEvent e;
    e.x = onBar.x;
    e.y = onBar.y;
    e.kind = platform::DesktopEvent::Kind::MouseMove;
    mgtest::DialogHarness::Deliver(e);
    e.kind = platform::DesktopEvent::Kind::ButtonDown;
    mgtest::DialogHarness::Deliver(e);  // the menu loop starts here
  });
  f.h.Then([&] {
    open = platform::OpenMenuPopup();
    RECT pr;
    GetWindowRect(GetCapture(), &pr);
    platform::DesktopEvent e;
    e.kind = platform::DesktopEvent::Kind::ButtonUp;
    e.x = onBar.x;
    e.y = onBar.y;
    mgtest::DialogHarness::Deliver(e);  // the press that opened it ends on the bar: it stays open
    mgtest::DialogHarness::Click(POINT{pr.left + 30, pr.top + 10});  // the first item
  });
  f.h.RunSteps();
  EXPECT_TRUE(open != 0);
  ASSERT_FALSE(gLog.empty());
  EXPECT_EQ(gLog.back(), "main:301");
  (void)wr;
  (void)cr;
}

}  // namespace
