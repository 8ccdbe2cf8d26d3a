/*
 * Rolls a die from rand, counting faces in DieTally[1] to DieTally[6].
 */
#include "model/Dice.h"

#include "model/ModelState.h"
#include "platform/sys/Rand.h"

int RollDie() {
  const int face = rand() % 6 + 1;
  ++DieTally[face];
  return face;
}
