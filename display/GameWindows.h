#pragma once
// The main window's children of a game, made in the start-up order: title bar, unit detail area, map
// and its overview, placed by the layout.

// Creates TitleBar, DispArea and MapWn (with its overview) on the loaded map picture at the Tac zoom.
// The map picture must be open and the layout computed.
void CreateGameWindows();
