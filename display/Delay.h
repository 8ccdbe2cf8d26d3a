#pragma once
// Holds the game for 2n ticks of the main window's timers with the main window disabled, so that moves
// and combat can be followed. It takes the main window's timer messages off the queue itself and
// dispatches nothing: replay and blink ticks that fall into the pause only count toward it.

#include <cstdint>

void DelayTicks(std::int16_t n);
