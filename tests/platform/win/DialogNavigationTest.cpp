#include "platform/win/DialogNavigation.h"

#include <gtest/gtest.h>

using platform::NavItem;

namespace {

constexpr DWORD G = 0x00020000u, T = 0x00010000u;

NavItem Radio(DWORD style, bool checked = false) {
  NavItem n;
  n.Style = style;
  n.AutoRadio = true;
  n.Checked = checked;
  return n;
}
NavItem Plain(DWORD style) {
  NavItem n;
  n.Style = style;
  return n;
}

// 0 label, 1..3 a radio group (2 checked), 4 edit, 5 disabled button, 6 hidden button, 7 OK, 8 Cancel.
std::vector<NavItem> Dialog() {
  std::vector<NavItem> d = {Plain(G), Radio(G | T), Radio(0, true), Radio(0), Plain(G | T), Plain(T), Plain(T),
                            Plain(T), Plain(T)};
  d[5].Enabled = false;
  d[6].Visible = false;
  return d;
}

TEST(DialogNavigation, TabAndShiftTabVisitTheStops) {
  struct Case {
    const char* name;
    int from;
    bool back;
    int to;
  };
  const Case cases[] = {
      {"into the radio group lands on its checked button", -1, false, 2},
      {"out of the group to the edit", 2, false, 4},
      {"past disabled and hidden to OK", 4, false, 7},
      {"OK to Cancel", 7, false, 8},
      {"wraps to the top", 8, false, 2},
      {"back from the edit into the group's checked button", 4, true, 2},
      {"back out of the group wraps to Cancel", 2, true, 8},
      {"back from OK skips disabled and hidden", 7, true, 4},
      {"from a label", 0, false, 2},
  };
  auto d = Dialog();
  for (const auto& c : cases) EXPECT_EQ(platform::NextTabItem(d, c.from, c.back), c.to) << c.name;
}

TEST(DialogNavigation, ArrowsGoAroundTheGroup) {
  struct Case {
    int from;
    bool back;
    int to;
  };
  const Case cases[] = {
      {1, false, 2}, {2, false, 3}, {3, false, 1},  // wraps in the group
      {1, true, 3},  {2, true, 1},
      {7, false, 8},  // OK, Cancel and the buttons before them are one group from the edit on
      {4, true, 8},  // the edit's group is 4..8; 5 and 6 cannot take the focus
  };
  auto d = Dialog();
  for (const auto& c : cases)
    EXPECT_EQ(platform::NextGroupItem(d, c.from, c.back), c.to) << c.from << (c.back ? " up" : " down");
  int first, last;
  platform::GroupBounds(d, 2, &first, &last);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(last, 4);
}

TEST(DialogNavigation, AGroupWithoutCheckedButtonTakesItsTabStop) {
  std::vector<NavItem> d = {Radio(G | T), Radio(0), Plain(G | T)};
  EXPECT_EQ(platform::NextTabItem(d, 2, false), 0);
  d[0].Enabled = false;  // the stop itself cannot be focused: the group is passed over
  EXPECT_EQ(platform::NextTabItem(d, 2, false), 2);
  EXPECT_EQ(platform::NextTabItem({}, -1, false), -1);
  std::vector<NavItem> none = {Plain(G), Plain(0)};
  EXPECT_EQ(platform::NextTabItem(none, -1, false), -1);
}

}  // namespace
