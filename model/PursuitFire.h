#pragma once
// Pursuit fire: the enemy units of a battle hex fire at a unit that retreats out of it.

#include <cstdint>

#include "model/UnitRec.h"

// Rolls the fire on the retreating unit; returns whether any enemy unit could fire.
bool RollPursuitFire(const TUnitRec* unit, std::uint16_t* hits);
// Takes the steps and shows the result beside the hex; returns whether the unit is eliminated.
bool ApplyPursuitFire(TUnitRec* unit, std::uint16_t hits);
// The result replayed from the other copy: the unit's hex passes to the enemy, an eliminated unit
// leaves the map.
void PursuitFireAndCapture(TUnitRec* unit, std::uint16_t hits);
// Pursuit hits that combat applies itself, for a unit still on the map.
void PursuitFireIfInPlay(TUnitRec* unit, std::uint16_t hits);
