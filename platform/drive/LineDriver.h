#pragma once
// The test driver over a line protocol (--drive): tests that run two copies of the program send it
// one command a line and read one answer a line ("ok ..." or "error ..."). The program runs on its
// window thread on the virtual clock; each command is carried out at its next wait point.
//
//   find <caption>          ok <hwnd> | none         top-level window by caption
//   findclass <class>       ok <hwnd> | none
//   child <hwnd> <id>       ok <hwnd> | none         a window below by control id
//   text <hwnd>             ok <text>
//   rect <hwnd>             ok <left> <top> <right> <bottom>
//   visible <hwnd>          ok 0|1
//   enabled <hwnd>          ok 0|1
//   click <x> <y>           ok                       screen point
//   dblclick <x> <y>        ok
//   clickwin <hwnd> [x y]   ok                       client point, the centre by default
//   key <vk>                ok                       decimal or 0x hex
//   type <text>             ok                       UTF-8, the rest of the line
//   advance <ms>            ok <now>
//   idle                    ok | error busy
//   settle                  ok
//   shot <path>             ok | error ...           PNG of the screen
//   now                     ok <ms>
//   quit [code]             ok <exit code>           ends the program and the protocol

#include <functional>
#include <istream>
#include <ostream>

namespace platform {

// Runs the program under the protocol until "quit" or the end of the input; returns its exit code.
int RunLineDriver(std::function<int()> program, std::istream& in, std::ostream& out);

}  // namespace platform
