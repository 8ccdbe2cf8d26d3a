#pragma once
// The small dialogs of the menu and the start-up: "Replay Speed", "Set Save Filename" and the
// opponent's name.

class TWindow;

// True on OK, with the chosen period in ReplaySpeedChoice.
bool RunReplaySpeedDialog(TWindow* parent);
// The save file's name; the result is not used.
void RunSetSaveFileDialog(TWindow* parent);
// True on OK, with the name in OpponentName.
bool RunOpponentNameDialog(TWindow* parent);
