#pragma once
// Asks whether a command can run now, and how its menu item or button should look. A window that
// handles the command's enabler in its response table answers through it.

#include <string>

#include "platform/sys/Types.h"

class TCommandEnabler {
 public:
  enum { Unchecked = 0, Checked = 1, Indeterminate = 2 };

  explicit TCommandEnabler(UINT id, HWND receiver = 0) : Id(id), Receiver(receiver) {}
  virtual ~TCommandEnabler() = default;

  UINT GetId() const { return Id; }
  HWND GetReceiver() const { return Receiver; }

  virtual void Enable(bool enable = true) {
    Enabled = enable;
    Handled = true;
  }
  virtual void SetCheck(int state) { Check = state; }
  virtual void SetText(const char* text) { Text = text ? text : ""; }

  bool WasHandled() const { return Handled; }
  bool IsEnabled() const { return Enabled; }
  int GetCheck() const { return Check; }
  const std::string& GetText() const { return Text; }

 protected:
  UINT Id;
  HWND Receiver;
  bool Handled = false;
  bool Enabled = true;
  int Check = -1;  // -1: not set
  std::string Text;
};
