#pragma once
// Who holds each exit zone on the map edges, and the rules that change it.

#include <cstdint>

#include "model/HexPos.h"

// Zone 1..23 whose box is the hex; otherwise reported with FatalError and 0.
int FindExitZoneIndex(const THexPos& hex);
// Zone 1..23 whose rail-entry hex is the hex; otherwise 0.
int FindExitZoneByInnerHex(const THexPos& hex);

// Sets the zone's holder from the units in its box (and, for zone 21, the owners of the northern zones).
void UpdateExitZone(std::int16_t zone);

// The Winter 1944 scenario: zones 7 to 10 are nobody's own and fall back to Soviet holding.
bool IsWinter1944Scenario();
bool IsWinter1944Zone(int zone);
void ApplyWinter1944Rule(int zone);
