// MossGrove: the command line, the screen, the application.

#include "app/Program.h"

int main(int argc, char** argv) { return RunMossGrove(argc, argv); }
