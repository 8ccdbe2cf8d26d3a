#pragma once
// Menus: the bar of a frame and its popups, held by handle. Items are found by command id (searching
// the popups too) or by position, as the classic calls do. Drawing and tracking live with the window
// manager; this is the data and its calls.

#include <string>
#include <vector>

#include "platform/sys/Types.h"

using HMENU = HANDLE;

constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_SEPARATOR = 0x0800;
// What a failed state query or change returns.
constexpr UINT kMenuFailed = 0xFFFFFFFFu;

HMENU CreateMenu();       // a menu bar
HMENU CreatePopupMenu();  // a popup
// Destroys the menu and the popups it holds. FALSE for a handle that names no menu.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
// A menu built from the installed resource script's MENU of that name; 0 when there is none.
HMENU LoadMenu(const char* name);
HMENU LoadMenu(int number);

// With MF_POPUP, `idOrPopup` is the popup's handle, which the menu then owns.
BOOL AppendMenu(HMENU menu, UINT flags, std::uintptr_t idOrPopup, const char* text);
// Inserts before the item `position` names (a command id, or with MF_BYPOSITION an index); a position
// past the end appends.
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, std::uintptr_t idOrPopup, const char* text);
// Takes the item out; a popup is kept alive (its owner gets it back), DeleteMenu destroys it.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, std::uintptr_t idOrPopup, const char* text);

// Return the item's previous state bits (MF_CHECKED, or MF_GRAYED | MF_DISABLED), or kMenuFailed.
UINT CheckMenuItem(HMENU menu, UINT item, UINT flags);
UINT EnableMenuItem(HMENU menu, UINT item, UINT flags);
// The state bits of the item (with MF_POPUP for a popup), or kMenuFailed.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);

int GetMenuItemCount(HMENU menu);  // -1 for no menu
// The command id at a position: -1 for a popup or no item, 0 for a separator.
UINT GetMenuItemID(HMENU menu, int position);
HMENU GetSubMenu(HMENU menu, int position);
// Copies the item's text (with its '&') into buf; returns its length, 0 when there is none.
int GetMenuString(HMENU menu, UINT item, char* buf, int size, UINT flags);

namespace platform {

// The item as the window manager draws and tracks it.
struct MenuItemView {
  std::string Text;
  UINT Id = 0;  // command id; 0 for a popup or separator
  UINT State = 0;  // MF_ bits
  HMENU Popup = 0;
};
// The items of a menu, in order; empty for no menu.
std::vector<MenuItemView> MenuItems(HMENU menu);
bool IsPopupMenu(HMENU menu);

// The mnemonic of an item's text: the upper-case letter after a single '&', or 0.
char MenuMnemonic(const std::string& text);
// The text as shown: "&&" becomes '&', a single '&' vanishes; `underline` gets the index of the
// mnemonic letter in the shown text, or -1. A "\t" part is cut off into `accel`.
std::string MenuDisplayText(const std::string& text, int* underline, std::string* accel = nullptr);

// How many menus exist; tests check that nothing leaks.
int LiveMenuCount();

}  // namespace platform
