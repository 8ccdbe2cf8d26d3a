#pragma once
// Where the satellite units (Romania's 37 and 38, Hungary's 48, Italy's 49) may stand.

#include "model/UnitRec.h"

// The home country of a satellite unit; false for every other unit.
bool GetSatelliteCountry(const TUnitRec* unit, int* country);

bool IsOdessaGerman();
bool IsSevastopolGerman();

// Whether the unit may stand in the hex.
bool IsSatelliteMoveAllowed(const TUnitRec* unit, const THexPos& hex);

// An on-map satellite unit held to its home country (the victory count reads it).
bool IsSatelliteRestricted(const TUnitRec* unit);
