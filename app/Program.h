#pragma once
// The whole program: the command line, the screen, the application. A build that drives the program
// (--drive) may add line commands of its own, after the game's; the real program adds none.

#include <functional>

int RunMossGrove(int argc, char** argv, const std::function<void()>& addLineCommands = {});
