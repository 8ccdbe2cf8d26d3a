#pragma once
// The game sequencer as the main window calls it.

#include <cstdint>

class TWindow;

// Runs the current game step; the parent is the main window.
void NextGamePhase(TWindow* parent);
// The phase name of a game step, "" for a step without one.
const char* GetPhaseStr(std::int16_t step);
