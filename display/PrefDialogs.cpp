#include "display/PrefDialogs.h"

bool RunReplaySpeedDialog(TWindow*) { return false; }
void RunSetSaveFileDialog(TWindow*) {}
bool RunOpponentNameDialog(TWindow*) { return false; }
