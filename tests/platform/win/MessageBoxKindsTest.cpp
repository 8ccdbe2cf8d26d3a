/*
 * Runs a table of message box type words through platform::BoxKindOf and checks what comes back:
 * the buttons in order, the default button, the icon and the id that Escape gives.
 */
#include "platform/win/MessageBoxKinds.h"

#include <gtest/gtest.h>

#include "platform/win/DialogIds.h"

namespace {

TEST(MessageBoxKinds, ButtonsDefaultsIconsAndEscape) {
  using platform::BoxIcon;
  struct Case {
    UINT type;
    std::vector<int> ids;
    // Counted from zero: MB_DEFBUTTON2 expects 1, and MB_DEFBUTTON3 on three buttons expects 2.
    int defaultIndex;
    BoxIcon icon;
    // 0 means Escape gives no answer, as in a Yes/No box; a lone OK gives IDOK.
    int escape;
  };
  const Case cases[] = {
      {MB_OK, {IDOK}, 0, BoxIcon::None, IDOK},
      {MB_OK | MB_ICONEXCLAMATION, {IDOK}, 0, BoxIcon::Exclamation, IDOK},
      {MB_OKCANCEL | MB_ICONINFORMATION, {IDOK, IDCANCEL}, 0, BoxIcon::Information, IDCANCEL},
      {MB_YESNO | MB_ICONQUESTION, {IDYES, IDNO}, 0, BoxIcon::Question, 0},
      {MB_YESNO | MB_DEFBUTTON2, {IDYES, IDNO}, 1, BoxIcon::None, 0},
      {MB_RETRYCANCEL | MB_ICONSTOP | MB_TASKMODAL, {IDRETRY, IDCANCEL}, 0, BoxIcon::Stop, IDCANCEL},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, {IDYES, IDNO, IDCANCEL}, 2, BoxIcon::None, IDCANCEL},
      {MB_OK | MB_DEFBUTTON3, {IDOK}, 0, BoxIcon::None, IDOK},  // no third button: the first
      {0x0E | 0x50, {IDOK}, 0, BoxIcon::None, IDOK},             // unknown type and icon
  };
  for (const auto& c : cases) {
    auto k = platform::BoxKindOf(c.type);
    std::vector<int> ids;
    for (const auto& b : k.Buttons) ids.push_back(b.Id);
    // Printed in hex so that a failing row can be matched to its flags.
    EXPECT_EQ(ids, c.ids) << std::hex << c.type;
    EXPECT_EQ(k.DefaultIndex, c.defaultIndex) << std::hex << c.type;
    EXPECT_EQ(k.Icon, c.icon) << std::hex << c.type;
    EXPECT_EQ(k.EscapeId, c.escape) << std::hex << c.type;
  }
}

}  // namespace
