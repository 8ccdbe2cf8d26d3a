/*
 * Picks the control that the keyboard moves to next, working on indexes into a plain list. Both
 * searches go round the list in a circle, pass over items that are hidden or disabled, and return
 * an index or -1. GroupBounds gives the run of items that the arrows stay inside and that Tab
 * treats as a single stop when it holds radio buttons.
 */
#include "platform/win/DialogNavigation.h"

namespace platform {

namespace {

constexpr DWORD kGroup = 0x00020000u, kTabStop = 0x00010000u;

bool CanFocus(const NavItem& i) { return i.Visible && i.Enabled; }

}  // namespace

void GroupBounds(const std::vector<NavItem>& items, int index, int* first, int* last) {
  int n = static_cast<int>(items.size());
  int f = index;
  while (f > 0 && !(items[static_cast<std::size_t>(f)].Style & kGroup)) --f;
  // Starts one past `index`, because `index` may itself open the group. With group bits on items 0
  // and 3 of 5, index 3 gives 3 to 5.
  int l = index + 1;
  while (l < n && !(items[static_cast<std::size_t>(l)].Style & kGroup)) ++l;
  *first = f;
  *last = l;
}

int NextGroupItem(const std::vector<NavItem>& items, int current, bool backward) {
  int n = static_cast<int>(items.size());
  if (current < 0 || current >= n) return -1;
  int first, last;
  GroupBounds(items, current, &first, &last);
  int size = last - first;
  for (int k = 1; k <= size; ++k) {
    // Stepping back k is stepping on by size - k, which keeps the remainder from going negative.
    // At k == size both directions return to `current`.
    int off = backward ? size - k : k;
    int i = first + ((current - first + off) % size);
    if (CanFocus(items[static_cast<std::size_t>(i)])) return i;
  }
  return -1;
}

int NextTabItem(const std::vector<NavItem>& items, int current, bool backward) {
  int n = static_cast<int>(items.size());
  if (n == 0) return -1;
  // Without a current item, the start is chosen so that the first step lands on item 0, or on the
  // last one going backward.
  int start = (current < 0 || current >= n) ? (backward ? 0 : n - 1) : current;
  // From inside a radio group, leave the whole group first.
  int skipFirst = -1, skipLast = -1;
  if (current >= 0 && current < n && items[static_cast<std::size_t>(current)].AutoRadio)
    GroupBounds(items, current, &skipFirst, &skipLast);
  for (int k = 1; k <= n; ++k) {
    int i = backward ? (start - k + 2 * n) % n : (start + k) % n;
    const NavItem& it = items[static_cast<std::size_t>(i)];
    if (i >= skipFirst && i < skipLast && i != current) continue;
    bool radioGroup = it.AutoRadio;
    if (!CanFocus(it)) continue;
    if (radioGroup) {
      // A group of radio buttons is one stop: the checked one, else the one with the tab stop.
      int first, last;
      GroupBounds(items, i, &first, &last);
      bool anyStop = false;
      for (int j = first; j < last; ++j) anyStop |= (items[static_cast<std::size_t>(j)].Style & kTabStop) != 0;
      if (!anyStop) continue;
      for (int j = first; j < last; ++j) {
        const NavItem& r = items[static_cast<std::size_t>(j)];
        if (r.AutoRadio && r.Checked && CanFocus(r)) return j;
      }
      if (!(it.Style & kTabStop)) {
        for (int j = first; j < last; ++j)
          if ((items[static_cast<std::size_t>(j)].Style & kTabStop) && CanFocus(items[static_cast<std::size_t>(j)]))
            return j;
        continue;
      }
      return i;
    }
    if (it.Style & kTabStop) return i;
  }
  // Nothing else: stay where we are when that can hold the focus.
  if (current >= 0 && current < n && CanFocus(items[static_cast<std::size_t>(current)])) return current;
  return -1;
}

}  // namespace platform
