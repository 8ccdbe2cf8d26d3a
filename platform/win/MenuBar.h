#pragma once
// The menu bar of frames and its popups: drawn in the classic grey look, opened by the mouse, by
// Alt + mnemonic or F10, walked with the arrow keys. Before a popup opens its frame gets
// WM_INITMENUPOPUP and every item's command enabler is asked; a chosen item's command travels from the
// focus window through its parents to the frame and the frame's client.

#include <string>

#include "platform/win/CommandEnabler.h"
#include "platform/win/Menu.h"

namespace platform {

// Installs the menu bar into the window system (done once when this file is linked, and by
// InstallDialogSystem).
void InstallMenuBar();

// The route of commands and enablers from the focus window of `frame` (when the focus is inside it)
// through its parents to the frame, whose client comes before the frame's own table.
void RouteCommand(HWND frame, UINT id);
void RouteCommandEnable(HWND frame, TCommandEnabler& ce);
// What opening the popup does first: WM_INITMENUPOPUP to the frame, then each item's enabler.
void PrepareMenuPopup(HWND frame, HMENU popup, int index);

// The popup now open (0 when none) and the highlighted item in it, for tests and the test driver.
HMENU OpenMenuPopup();
int HighlightedMenuItem();
// Chooses a command item of the frame's menu as a click on it would: its popup is prepared first, and
// nothing happens to a grayed or disabled item. False when no item has that id or text (without '&').
bool ChooseMenuItem(HWND frame, UINT id);
bool ChooseMenuItem(HWND frame, const std::string& text);

}  // namespace platform

// The classic call: the frame's bar is drawn again with the menu's current states.
BOOL DrawMenuBar(HWND frame);
BOOL SetMenu(HWND frame, HMENU menu);
HMENU GetMenu(HWND frame);
