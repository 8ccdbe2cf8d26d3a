/*
 * Splits a type into its button, icon and default-button fields and turns each into a part of the
 * BoxKind, with Escape's answer derived from the buttons chosen.
 */
#include "platform/win/MessageBoxKinds.h"

#include "platform/win/DialogIds.h"

namespace platform {

BoxKind BoxKindOf(UINT type) {
  BoxKind k;
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: k.Buttons = {{IDOK, "OK"}, {IDCANCEL, "Cancel"}}; break;
    case MB_ABORTRETRYIGNORE: k.Buttons = {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}}; break;
    case MB_YESNOCANCEL: k.Buttons = {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}}; break;
    case MB_YESNO: k.Buttons = {{IDYES, "&Yes"}, {IDNO, "&No"}}; break;
    case MB_RETRYCANCEL: k.Buttons = {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}}; break;
    default: k.Buttons = {{IDOK, "OK"}}; break;
  }
  // Yes/No and Abort/Retry/Ignore have no Cancel, so EscapeId stays 0 for them.
  for (const auto& b : k.Buttons)
    if (b.Id == IDCANCEL) k.EscapeId = IDCANCEL;
  if (k.Buttons.size() == 1) k.EscapeId = IDOK;  // a lone OK also answers Escape
  // A default past the last button falls back to the first: MB_DEFBUTTON3 gives 2, which Yes/No
  // with its two buttons turns into 0.
  int def = static_cast<int>((type & MB_DEFMASK) >> 8);
  k.DefaultIndex = def < static_cast<int>(k.Buttons.size()) ? def : 0;
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND: k.Icon = BoxIcon::Stop; break;
    case MB_ICONQUESTION: k.Icon = BoxIcon::Question; break;
    case MB_ICONEXCLAMATION: k.Icon = BoxIcon::Exclamation; break;
    case MB_ICONASTERISK: k.Icon = BoxIcon::Information; break;
    default: k.Icon = BoxIcon::None; break;
  }
  return k;
}

}  // namespace platform
