// The program as a test plays it: mossgrove with the scripted player's line commands, for games of two
// copies run as processes. The real program carries no player.

#include "app/Program.h"
#include "tests/program/PlayerCommands.h"

int main(int argc, char** argv) { return RunMossGrove(argc, argv, AddPlayerCommands); }
