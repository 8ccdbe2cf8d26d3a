/*
 * Checks menus as plain data, with no window: loading from a resource script, item states,
 * inserting and removing, reading texts, and parsing mnemonics. Items are found by position or by
 * command id, and a search by id from the bar also looks into its popups. The live menu count must
 * be 0 at the end of two tests, so a menu that an earlier test in the same run left undestroyed
 * would make them fail.
 */
#include "platform/win/Menu.h"

#include <gtest/gtest.h>

#include "platform/win/ResourceScript.h"
#include "tests/platform/win/DialogHarness.h"

namespace {

void InstallScript(const char* text) { mgtest::DialogHarness::InstallScript(text); }


// Separators are shown as "-", so one list comparison checks both their places and the texts.
std::vector<std::string> Texts(HMENU m) {
  std::vector<std::string> out;
  for (const auto& i : platform::MenuItems(m)) out.push_back((i.State & MF_SEPARATOR) ? "-" : i.Text);
  return out;
}

TEST(Menu, LoadsFromTheScriptWithItsStates) {
  InstallScript(mgtest::kSampleMenuScript);
  // The menu name is matched without regard to case; the tests below load the same menu in
  // capitals.
  HMENU bar = LoadMenu("MossGrove");
  ASSERT_TRUE(IsMenu(bar));
  EXPECT_FALSE(platform::IsPopupMenu(bar));
  EXPECT_EQ(Texts(bar), (std::vector<std::string>{"&Game", "&Actions", "&Preferences"}));
  HMENU game = GetSubMenu(bar, 0);
  EXPECT_TRUE(platform::IsPopupMenu(game));
  EXPECT_EQ(Texts(game), (std::vector<std::string>{"Set Save &File", "-", "&About ...", "E&xit"}));
  EXPECT_EQ(GetMenuItemID(game, 1), 0u);
  EXPECT_EQ(GetMenuItemID(game, 3), 173u);
  EXPECT_EQ(GetMenuItemID(bar, 0), kMenuFailed);  // a popup has no command id
  // By command, searching the popups from the bar.
  EXPECT_EQ(GetMenuState(bar, 251, MF_BYCOMMAND), MF_GRAYED);
  EXPECT_EQ(GetMenuState(bar, 301, MF_BYCOMMAND), MF_CHECKED);
  EXPECT_EQ(GetMenuState(bar, 999, MF_BYCOMMAND), kMenuFailed);
  EXPECT_EQ(GetMenuState(bar, 1, MF_BYPOSITION), MF_POPUP);
  EXPECT_EQ(LoadMenu("NOSUCHMENU"), 0u);
  // Destroying the bar also destroys the popups attached to it, which the count of 0 confirms.
  DestroyMenu(bar);
  EXPECT_EQ(platform::LiveMenuCount(), 0);
}

TEST(Menu, ChecksAndEnablesReturningThePreviousState) {
  InstallScript(mgtest::kSampleMenuScript);
  HMENU bar = LoadMenu("MOSSGROVE");
  // The return value is the state before the call. Item 301 starts checked, so the first call
  // reports MF_CHECKED and the second, finding it already cleared, reports 0.
  EXPECT_EQ(CheckMenuItem(bar, 301, MF_BYCOMMAND | MF_UNCHECKED), MF_CHECKED);
  EXPECT_EQ(CheckMenuItem(bar, 301, MF_BYCOMMAND | MF_UNCHECKED), 0u);
  EXPECT_EQ(CheckMenuItem(bar, 301, MF_BYCOMMAND | MF_CHECKED), 0u);
  EXPECT_EQ(GetMenuState(bar, 301, MF_BYCOMMAND), MF_CHECKED);
  // MF_ENABLED is zero, so enabling means clearing the gray bit.
  EXPECT_EQ(EnableMenuItem(bar, 251, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
  EXPECT_EQ(GetMenuState(bar, 251, MF_BYCOMMAND), 0u);
  EXPECT_EQ(EnableMenuItem(bar, 174, MF_BYCOMMAND | MF_GRAYED), 0u);
  EXPECT_EQ(GetMenuState(bar, 174, MF_BYCOMMAND), MF_GRAYED);
  // Checking leaves the enabled state alone and the other way round.
  CheckMenuItem(bar, 174, MF_CHECKED);
  EXPECT_EQ(GetMenuState(bar, 174, MF_BYCOMMAND), MF_GRAYED | MF_CHECKED);
  // MF_BYCOMMAND is zero too, so without MF_BYPOSITION the number is taken as a command id.
  EXPECT_EQ(CheckMenuItem(bar, 12345, MF_CHECKED), kMenuFailed);
  EXPECT_EQ(EnableMenuItem(bar, 12345, MF_GRAYED), kMenuFailed);
  DestroyMenu(bar);
}

TEST(Menu, InsertsBeforeAnIdAppendsAndRemovesPopups) {
  InstallScript(mgtest::kSampleMenuScript);
  HMENU bar = LoadMenu("MOSSGROVE");
  // "&Send Msg" before "&About ..." inside the Game popup, reached from the bar.
  ASSERT_TRUE(InsertMenu(bar, 171, MF_BYCOMMAND | MF_STRING, 172, "&Send Msg"));
  EXPECT_EQ(Texts(GetSubMenu(bar, 0)),
            (std::vector<std::string>{"Set Save &File", "-", "&Send Msg", "&About ...", "E&xit"}));
  // With no item 999 to insert before, the call fails and does not append.
  EXPECT_FALSE(InsertMenu(bar, 999, MF_BYCOMMAND, 5, "x"));
  // An appended popup, taken off again: RemoveMenu keeps it for its owner.
  HMENU pbem = CreatePopupMenu();
  AppendMenu(pbem, MF_STRING, 401, "&Pause Replay");
  AppendMenu(pbem, MF_STRING, 402, "Replay &Speed");
  // With MF_POPUP the id argument carries the popup's handle. From here on the bar's search by
  // command also finds 401 and 402.
  ASSERT_TRUE(AppendMenu(bar, MF_POPUP, pbem, "PB&EM"));
  ASSERT_EQ(GetMenuItemCount(bar), 4);
  EXPECT_EQ(GetSubMenu(bar, 3), pbem);
  EXPECT_EQ(GetMenuState(bar, 402, MF_BYCOMMAND), 0u);
  ASSERT_TRUE(RemoveMenu(bar, GetMenuItemCount(bar) - 1, MF_BYPOSITION));
  EXPECT_EQ(GetMenuItemCount(bar), 3);
  EXPECT_TRUE(IsMenu(pbem));
  EXPECT_EQ(GetMenuState(bar, 402, MF_BYCOMMAND), kMenuFailed);
  // DeleteMenu destroys the popup it takes off.
  HMENU setups = CreatePopupMenu();
  AppendMenu(setups, MF_STRING, 501, "&Load Setup");
  AppendMenu(bar, MF_POPUP, setups, "&Setups");
  ASSERT_TRUE(DeleteMenu(bar, 3, MF_BYPOSITION));
  EXPECT_FALSE(IsMenu(setups));
  // Insert by position; past the end appends.
  ASSERT_TRUE(InsertMenu(bar, 0, MF_BYPOSITION | MF_STRING, 9, "First"));
  ASSERT_TRUE(InsertMenu(bar, 99, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr));
  EXPECT_EQ(Texts(bar), (std::vector<std::string>{"First", "&Game", "&Actions", "&Preferences", "-"}));
  // A popup handle that names no menu is refused.
  EXPECT_FALSE(AppendMenu(bar, MF_POPUP, 0xDEAD, "Bad"));
  DestroyMenu(bar);
  // This popup was taken off the bar, so destroying the bar did not reach it and it needs its own
  // call. A second call on the dead handle returns false.
  DestroyMenu(pbem);
  EXPECT_FALSE(DestroyMenu(pbem));
  EXPECT_EQ(platform::LiveMenuCount(), 0);
}

TEST(Menu, ReadsItemTexts) {
  HMENU m = CreatePopupMenu();
  AppendMenu(m, MF_STRING, 7, "Verify &Unsupported Attacks");
  char buf[8];
  // The buffer holds 8 bytes, so the text is cut to 7 characters and a closing null; the result
  // counts the characters copied.
  EXPECT_EQ(GetMenuString(m, 7, buf, sizeof buf, MF_BYCOMMAND), 7);
  EXPECT_STREQ(buf, "Verify ");
  ModifyMenu(m, 0, MF_BYPOSITION | MF_STRING, 8, "&New");
  EXPECT_EQ(GetMenuString(m, 8, buf, sizeof buf, MF_BYCOMMAND), 4);
  EXPECT_STREQ(buf, "&New");
  // ModifyMenu replaced the id together with the text, so 7 no longer names an item and the length
  // is 0.
  EXPECT_EQ(GetMenuString(m, 7, buf, sizeof buf, MF_BYCOMMAND), 0);
  DestroyMenu(m);
}

TEST(Menu, MnemonicsAndShownText) {
  struct Case {
    const char* text;
    char mnemonic;
    const char* shown;
    int underline;
    const char* accel;
  };
  // The underline is an index into the shown text, or -1 for none. In "Fish && &Chips" the double
  // ampersand shrinks to one, which puts the C at 7. Text after a tab is returned apart, as the
  // accelerator.
  const Case cases[] = {
      {"E&xit", 'X', "Exit", 1, ""},
      {"&Game", 'G', "Game", 0, ""},
      {"Fish && &Chips", 'C', "Fish & Chips", 7, ""},
      {"No mnemonic", 0, "No mnemonic", -1, ""},
      {"Trailing &", 0, "Trailing ", -1, ""},
      {"&Open\tCtrl+O", 'O', "Open", 0, "Ctrl+O"},
      {"&&", 0, "&", -1, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::MenuMnemonic(c.text), c.mnemonic) << c.text;
    // No row expects -2, so a call that leaves the value unset is caught.
    int underline = -2;
    std::string accel;
    EXPECT_EQ(platform::MenuDisplayText(c.text, &underline, &accel), c.shown) << c.text;
    EXPECT_EQ(underline, c.underline) << c.text;
    EXPECT_EQ(accel, c.accel) << c.text;
  }
}

}  // namespace
