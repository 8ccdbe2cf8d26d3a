#pragma once
// The die: every die of the game but the weather roll and pre-rolled PBEM combat dice.

// rand modulo 6 plus 1; the face is counted in DieTally.
int RollDie();
