/*
 * Checks a list of texts with a data value for each item: where sorted and unsorted lists put
 * additions, how the selection moves with its item, and how lookup wraps around. Calls that cannot
 * be carried out give kErr and leave the selection as it was.
 */
#include "platform/win/ListItems.h"

#include <gtest/gtest.h>

using platform::ListItems;

namespace {

std::vector<std::string> All(const ListItems& l) {
  std::vector<std::string> out;
  for (int i = 0; i < l.Count(); ++i) out.push_back(*l.Text(i));
  return out;
}

TEST(ListItems, SortedListsOrderWithoutRegardToCaseAndKeepItemData) {
  ListItems l(true);
  int dummy[4];
  struct Add {
    const char* text;
    std::intptr_t data;
    int index;
  };
  // Each index is the place at the time of adding, not the final one: kiev goes in at 0, then
  // Berlin takes 0 and pushes it to 1.
  const Add adds[] = {
      {"kiev", reinterpret_cast<std::intptr_t>(&dummy[0]), 0},
      {"Berlin", reinterpret_cast<std::intptr_t>(&dummy[1]), 0},
      {"Moscow", reinterpret_cast<std::intptr_t>(&dummy[2]), 2},
      {"berlin", reinterpret_cast<std::intptr_t>(&dummy[3]), 1},  // after the equal one
      {"A", -7, 0},
  };
  for (const auto& a : adds) EXPECT_EQ(l.Add(a.text, a.data), a.index) << a.text;
  EXPECT_EQ(All(l), (std::vector<std::string>{"A", "Berlin", "berlin", "kiev", "Moscow"}));
  EXPECT_EQ(l.Data(1), reinterpret_cast<std::intptr_t>(&dummy[1]));
  EXPECT_EQ(l.Data(2), reinterpret_cast<std::intptr_t>(&dummy[3]));
  EXPECT_EQ(l.Data(3), reinterpret_cast<std::intptr_t>(&dummy[0]));
  EXPECT_EQ(l.Data(0), -7);
  EXPECT_EQ(l.Data(5), ListItems::kErr);
  // Insert at an index does not sort.
  EXPECT_EQ(l.Insert(0, "Zhitomir"), 0);
  EXPECT_EQ(*l.Text(0), "Zhitomir");
  // An index beyond the end is refused, not clamped to the last place.
  EXPECT_EQ(l.Insert(9, "x"), ListItems::kErr);
}

TEST(ListItems, UnsortedListsAppendAndTheSelectionFollowsItsItem) {
  ListItems l;
  l.Add("c");
  l.Add("a");
  l.Add("b");
  EXPECT_EQ(All(l), (std::vector<std::string>{"c", "a", "b"}));
  EXPECT_EQ(l.Select(1), 1);
  l.Insert(0, "first");
  // The selected "a" moves from 1 to 2 when a line goes in above it, and back when that line is
  // deleted. Delete returns the number of items left.
  EXPECT_EQ(l.Selected(), 2);
  EXPECT_EQ(l.Delete(0), 3);
  EXPECT_EQ(l.Selected(), 1);
  EXPECT_EQ(l.Delete(1), 2);
  EXPECT_EQ(l.Selected(), -1);
  EXPECT_EQ(l.Delete(7), ListItems::kErr);
  EXPECT_EQ(l.Select(5), ListItems::kErr);
  EXPECT_EQ(l.Selected(), -1);
  l.Select(0);
  l.Clear();
  EXPECT_EQ(l.Count(), 0);
  EXPECT_EQ(l.Selected(), -1);
}

TEST(ListItems, FindsByPrefixOrExactlyAndWraps) {
  ListItems l(true);
  for (const char* s : {"Summer 41", "Summer 42", "Winter 41", "summary"}) l.Add(s);
  // Order: "summary", "Summer 41", "Summer 42", "Winter 41".
  EXPECT_EQ(l.Find("SUM"), 0);
  EXPECT_EQ(l.Find("summer"), 1);
  // The search begins after the given index, so 1 finds 2, while 2 passes the end and comes back
  // to 1.
  EXPECT_EQ(l.Find("summer", 1), 2);
  EXPECT_EQ(l.Find("summer", 2), 1);  // wraps
  EXPECT_EQ(l.Find("winter 41", -1, true), 3);
  // An exact search compares the whole text, and "winter" is only the start of "Winter 41".
  EXPECT_EQ(l.Find("winter", -1, true), ListItems::kErr);
  EXPECT_EQ(l.Find("Autumn"), ListItems::kErr);
  EXPECT_EQ(ListItems().Find("a"), ListItems::kErr);
}

}  // namespace
