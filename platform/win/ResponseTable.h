#pragma once
// A response table in plain C++: the registered messages, commands and command enablers a window
// class answers, searched by the window's virtual Find. Standard messages are virtual functions of
// TWindow (EvTimer, EvSize, ...); a class lists here what it handles beyond them:
//
//   bool TMyWindow::Find(TEventInfo& ev) {
//     static const platform::ResponseTable<TMyWindow> table = {
//         platform::OnMessage(WM_STARTGAME, &TMyWindow::EvStartGame),
//         platform::OnCommand(CM_EXIT, &TMyWindow::CmExit),
//         platform::OnCommandEnable(CM_SAVE, &TMyWindow::CeSave),
//     };
//     return table.Find(this, ev) || TWindow::Find(ev);
//   }

#include <initializer_list>
#include <vector>

#include "platform/sys/Types.h"
#include "platform/win/CommandEnabler.h"
#include "platform/win/Messages.h"

// One message on its way to a handler; a handler that takes it sets Result.
struct TEventInfo {
  UINT Msg = 0;
  WPARAM WParam = 0;
  LPARAM LParam = 0;
  LRESULT Result = 0;
  // For WM_COMMAND: the command id; for WM_COMMAND_ENABLE: the enabler.
  UINT Id = 0;
  TCommandEnabler* Enabler = nullptr;
};

namespace platform {

template <class T>
struct ResponseEntry {
  enum class Kind { Message, Command, CommandEnable };
  Kind kind;
  UINT key;  // the message number or the command id
  LRESULT (T::*message)(WPARAM, LPARAM) = nullptr;
  void (T::*command)() = nullptr;
  void (T::*enable)(TCommandEnabler&) = nullptr;
};

template <class T>
ResponseEntry<T> OnMessage(UINT msg, LRESULT (T::*handler)(WPARAM, LPARAM)) {
  ResponseEntry<T> e{ResponseEntry<T>::Kind::Message, msg};
  e.message = handler;
  return e;
}
template <class T>
ResponseEntry<T> OnCommand(UINT id, void (T::*handler)()) {
  ResponseEntry<T> e{ResponseEntry<T>::Kind::Command, id};
  e.command = handler;
  return e;
}
template <class T>
ResponseEntry<T> OnCommandEnable(UINT id, void (T::*handler)(TCommandEnabler&)) {
  ResponseEntry<T> e{ResponseEntry<T>::Kind::CommandEnable, id};
  e.enable = handler;
  return e;
}

template <class T>
class ResponseTable {
 public:
  ResponseTable(std::initializer_list<ResponseEntry<T>> entries) : entries_(entries) {}

  // Runs the matching handler and returns true, or returns false when the table has none.
  bool Find(T* self, TEventInfo& ev) const {
    for (const auto& e : entries_) {
      switch (e.kind) {
        case ResponseEntry<T>::Kind::Message:
          if (ev.Msg == e.key) {
            ev.Result = (self->*e.message)(ev.WParam, ev.LParam);
            return true;
          }
          break;
        case ResponseEntry<T>::Kind::Command:
          if (ev.Msg == WM_COMMAND && ev.Id == e.key) {
            (self->*e.command)();
            ev.Result = 0;
            return true;
          }
          break;
        case ResponseEntry<T>::Kind::CommandEnable:
          if (ev.Msg == WM_COMMAND_ENABLE && ev.Enabler && ev.Enabler->GetId() == e.key) {
            (self->*e.enable)(*ev.Enabler);
            return true;
          }
          break;
      }
    }
    return false;
  }

 private:
  std::vector<ResponseEntry<T>> entries_;
};

}  // namespace platform
