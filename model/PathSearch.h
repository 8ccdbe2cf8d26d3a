#pragma once
// The movement path search: can a unit get from its hex to a target under the movement rules with its
// points, and by which hexes. The order in which it tries directions, its budgets and its visited
// limit decide which path it finds, and with it the hexside counts, the entry side and the animation.

#include <cstdint>

#include "model/MoveRequest.h"

// Fills Result, PathLen, Path, Cost, FirstDir and EntryDir of the request. The caller sets Mode, Side,
// Unit, Target and, for a command trace, Points; railPoints matter only for a rail move (0 means 10).
void mvRoutine(TMoveRequest* request, std::uint16_t railPoints);

// The rail search skips branches that cannot reach the target within the points; it finds the same
// path either way. Off only to show that (tests) and to measure the difference (benchmarks).
void SetRailSearchBounds(bool on);

// The port city has used up its sea moves this player-turn: two for Danzig, Leningrad and Odessa, one
// for every other port.
bool PortCapacityFull(std::int16_t city);

// Limits of the search.
constexpr int MoveDepthMax = MovePathMax - 1;  // Path[0] is the start, so at most 15 steps
constexpr int MovePointsMax = 15;
constexpr int VisitTableMax = 40;
constexpr int ExitStepsMax = 4;  // exit-zone steps in one rail path
