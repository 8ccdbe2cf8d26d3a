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
//   menu <frame> <id|text>  ok | error ...           chooses an item of the frame's menu
//   setedit <hwnd> <text>   ok | error ...           replaces an edit's text, the rest of the line
//   pick <hwnd> <index>     ok | error ...           selects a list or combo box item
//   picktext <hwnd> <text>  ok | error ...
//   check <hwnd>            ok | error ...           a check box or radio button ends checked
//   box [caption]           ok <hwnd> | none         the topmost box or dialog (of that caption)
//   boxtext <hwnd>          ok <text>                a box's message, lines joined by " / "
//   press <hwnd> <button>   ok | error ...           a box's button by its text
//   waitbox <ms> [caption]  ok <hwnd> | error timeout   timer by timer until the box is up
//   waitwin <ms> <caption>  ok <hwnd> | error timeout   until a top-level window of that caption
//   waitend <ms>            ok <exit code> | error timeout
//   quit [code]             ok <exit code>           ends the program and the protocol
//
// The waits move the virtual clock 100 ms at a time, the timers due on the way firing in turn, and give
// up after <ms> of real time. A program
// adds commands of its own (the game's state and steps) with AddLineCommand.

#include <functional>
#include <istream>
#include <ostream>
#include <string>

namespace platform {

class Driver;

// A command of the program's own: it gets the driver and the rest of the line, and returns the answer
// ("ok ..." or "error ..."). It runs on the driver's side; what it reads of the program it reads
// through Driver::Get.
using LineCommand = std::function<std::string(Driver&, const std::string& args)>;
void AddLineCommand(const std::string& name, LineCommand command);

// Moves the virtual clock 100 ms at a time until the condition (checked on the window thread) holds, for at most
// `realMs` of real time; false when it did not hold by then or the program ended.
bool WaitInRealTime(Driver& d, const std::function<bool()>& condition, long long realMs);

// Runs the program under the protocol until "quit" or the end of the input; returns its exit code.
int RunLineDriver(std::function<int()> program, std::istream& in, std::ostream& out);

}  // namespace platform
