#pragma once
// Taking back the last move or mobilization from its undo record, on the copy that made it and on the
// one that replayed it. Shared by the movement and mobilization phases.

#include <cstdint>

#include "model/MoveRequest.h"
#include "model/MoveUndoRec.h"
#include "phases/MoveChecks.h"

// The unit leaves its slot in the start hex; a take-back puts it back there, so the hex's list
// reads as before.
// A mobilization's record carries no command flag; the HQ's own goes back from here.
struct TMoveRecord {
  TMoveUndoRec Undo;
  std::int16_t StartSlot = -1;
  std::uint8_t InCommand = 0;
};

// Gives back a move: commands only where the move counted them (the mover's copy); ports, rail moves,
// points, command, hexside counts and exit-zone holders on both. A start hex that cannot take the
// unit back refuses (returns the text) and changes nothing.
const char* TakeBackUnitMove(const TMoveRecord& rec, bool giveCommands);
// The same for a mobilization: the HQ active again, not mobilized, its step back.
const char* TakeBackMobilization(const TMoveRecord& rec);

// The record of a move the other copy made, as this copy sees it before playing it: a retreat out of
// a battle cannot be taken back.
void RecordReplayedMove(const TMoveRequest& q, TMoveRecord* rec);
// Its bookkeeping once played: a land move ends the unit's points (movement), a rail move counts one,
// a sea move uses both ports; commands are the mover's and stay uncounted here.
void CountReplayedMove(const TMoveRequest& q, TReplayKind kind, TMoveRecord* rec);
