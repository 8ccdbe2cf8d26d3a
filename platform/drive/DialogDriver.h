#pragma once
// What the test driver does with boxes, dialogs, controls and menus: find a box by its caption, press
// one of its buttons, choose a menu item, set an edit's text, pick a list item, check a button, and read
// a control's state. Each acts on the window thread as the user's input would, with the notifications
// that go with it, and returns at the next wait point (so a press that opens a box returns with it open).

#include <string>
#include <vector>

#include "platform/drive/Driver.h"

namespace platform {

// The topmost visible dialog or box with this caption (any caption when null); 0 when none.
HWND FindBox(Driver& drive, const char* caption = nullptr);
// The box's text: its static texts joined by newlines (a message box's message).
std::string BoxText(Driver& drive, HWND box);

// Presses a button of a box by its text (compared without '&' and case) or id. False when none.
bool PressButton(Driver& drive, HWND box, const std::string& text);
bool PressButton(Driver& drive, HWND box, int id);
// Chooses an item of the frame's menu by command id or text, its popup prepared first. False when
// there is no such item; a grayed one is found but does nothing.
bool ChooseMenu(Driver& drive, HWND frame, UINT id);
bool ChooseMenu(Driver& drive, HWND frame, const std::string& text);
// Replaces an edit's text as typing would (EN_CHANGE follows), within its limit.
bool SetEditText(Driver& drive, HWND edit, const std::string& text);
// Selects a list box's or combo box's item by index or text, with its selection-change notification.
bool PickListItem(Driver& drive, HWND list, int index);
bool PickListItem(Driver& drive, HWND list, const std::string& text);
// Clicks a check box or radio button so that it ends checked (an auto radio button clears its group).
bool CheckButton(Driver& drive, HWND button);

struct ControlState {
  std::string ClassName;
  std::string Text;         // the window text; an edit's text; a combo box's chosen item
  int Check = 0;            // BST_CHECKED for a checked box or radio button
  bool Pushed = false;      // a button drawn held down
  bool Enabled = false;
  bool Visible = false;
  int Selected = -1;        // a list's or combo box's selected item
  std::vector<std::string> Items;  // a list's or combo box's items, in their order
};
ControlState ReadControl(Driver& drive, HWND control);

}  // namespace platform
