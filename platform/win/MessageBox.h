#pragma once
// Message boxes: OK, OK/Cancel, Yes/No, Retry/Cancel and the rest of MB_TYPEMASK, with the stop,
// question, exclamation and information icons; a caption and text of several lines; modal to the owner,
// or with MB_TASKMODAL (or no owner) to every window of the program.

#include "platform/win/MessageBoxKinds.h"
#include "platform/sys/Types.h"

// Returns the id of the button pressed (IDOK, IDCANCEL, IDYES, ...). A null caption reads "Error".
int MessageBox(HWND owner, const char* text, const char* caption, UINT type);

namespace platform {

// Makes the window classes' MessageBox and the frames' menu bars use this layer; called at start-up.
// (Both are also installed when this library's message box or menus are linked.)
void InstallDialogSystem();

}  // namespace platform
