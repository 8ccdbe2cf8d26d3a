#pragma once
// The unit array, the side records and the hex stacks: a new game's units from "mgunit.dat", a resumed
// game's from the saved game, each checked whole before any of it is used.

#include <cstddef>
#include <cstdint>

#include "model/ExitZoneRec.h"
#include "model/HexMap.h"
#include "model/HexStack.h"
#include "model/LoadResult.h"
#include "model/SideRec.h"
#include "model/UnitRec.h"
#include "platform/sys/Types.h"

constexpr const char* UnitDataFile = "mgunit.dat";
constexpr std::size_t UnitDataFileSize = 2 * UnitsPerSide * 74;  // 11,840

using TUnitArray = TUnitRec[2][UnitsPerSide];
using TStackGrid = THexStack[HexCols][HexRows];
using TExitZoneTable = TExitZoneRec[ExitZoneCount + 1];

// Loads the units. On a resume (ResumeGame set) reads, from the saved game positioned after the hex
// array, the units, SideInfo, the hex stacks, ExitZones, SupplyMap and PortUses. Codes: 5, 6, 7, 8, 11,
// 12 a short or bad block of the saved game; 13 "mgunit.dat" not opened; 14 it is short or bad.
LoadResult InitUnitData(HFILE saveFile);
void FreeUnitData();
// FatalError for every unit whose Uid is not its index.
void CheckUnitIds();

void GetPlayerName(char* buffer, std::size_t size);
void SetOpponentName(const char* name);
bool IsInteractiveMode();
bool IsPBEMMode();

// The values of the unit array that index tables or drive loops, for units 1..UnitCount of each side:
// side and uid, type, status, steps, start code, slot, location, entry side, a reinforcement's date.
// `code` is the loader's code to report.
LoadResult CheckUnits(const TUnitArray& units, const TSideRec (&sides)[2], int code, const char* what);
// Unit counts and HQ ranges that stay inside the unit array.
LoadResult CheckSides(const TSideRec (&sides)[2]);
// Every list of every hex against the units it names, and every unit on a map hex in its list.
LoadResult CheckStacks(const TStackGrid& stacks, const TUnitArray& units, const TSideRec (&sides)[2]);
// The fixed rows of the exit zones and their owners and holders.
// The hexes' Occupied and Battle flags against the units their lists hold, as entering and leaving
// hexes keep them.
LoadResult CheckStackFlags(const THexGrid& hexes, const TStackGrid& stacks);
LoadResult CheckExitZones(const TExitZoneTable& zones);
