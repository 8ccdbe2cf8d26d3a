#pragma once
// Keyboard movement among a dialog's controls, apart from the windows: the controls in their order with
// the styles and states that decide it. Tab and Shift+Tab go between tab stops; the arrow keys go
// around a group (from a WS_GROUP control to the next one).

#include <vector>

#include "platform/sys/Types.h"

namespace platform {

struct NavItem {
  DWORD Style = 0;  // WS_TABSTOP, WS_GROUP and the class's type bits
  bool Visible = true;
  bool Enabled = true;
  bool AutoRadio = false;  // an auto radio button: moving onto it checks it
  bool Checked = false;    // a radio button that is checked
};

// The tab stop after (or before) `current`, wrapping; -1 when none can take the focus. Tabbing into a
// group of radio buttons lands on its checked one. `current` -1 starts from the top.
int NextTabItem(const std::vector<NavItem>& items, int current, bool backward);
// The next (or previous) control of `current`'s group that can take the focus, wrapping inside the group.
int NextGroupItem(const std::vector<NavItem>& items, int current, bool backward);
// The first and one-past-last index of the group holding `index`.
void GroupBounds(const std::vector<NavItem>& items, int index, int* first, int* last);

}  // namespace platform
