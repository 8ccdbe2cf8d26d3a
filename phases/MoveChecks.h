#pragma once
// The checks behind the movement and mobilization phases' clicks. Each returns the line the error strip
// shows, or null when the choice passes; they read the model state and fill in what the move needs
// (zones, ports and cost of a sea move, the path found), and change nothing else in the game.

#include <cstdint>

#include "model/MoveRequest.h"
#include "model/MoveUndoRec.h"
#include "model/UnitRec.h"

// --- Movement -----------------------------------------------------------------------------------

// What a selection leaves for the destination click.
struct TUnitChoice {
  std::int16_t StartZone = 0;  // exit zone whose box the unit stands in, 0 on a map hex
  bool UsingSupreme = false;   // the move spends a supreme command
  bool OutOfCommand = false;   // spends it because no HQ commands the unit ("Using Supreme Command")
};

// The five refusals of a unit chosen to move by the phasing side.
const char* SelectUnitCheck(const TUnitRec* unit, int side, TUnitChoice* choice);

// A destination click: the window's state going in, the move's details coming out.
struct TMoveChoice {
  const TUnitRec* Unit = nullptr;
  THexPos Target;
  bool RailMode = false, SeaMode = false;
  std::int16_t StartZone = 0;
  bool UsingSupreme = false;                // in: from the selection; out: what this move spends
  std::int16_t FromZone = 0, FromPort = 0;  // from CanSeaMove
  // Filled by the checks.
  bool ZoneMove = false;
  std::int16_t ToZone = 0, ToPort = 0, SeaCost = 0;
  TMoveRequest Request;
};

// The checks of a destination other than the unit's own hex, in their order, the path search last.
const char* MoveUnitToCheck(TMoveChoice* m);

// The unit may sail from its hex: its side's port with room, in a zone its side controls (Ventspils
// serves zones 1 and 2). Fills the zone and port of departure.
bool CanSeaMove(const TUnitRec* unit, std::int16_t* fromZone, std::int16_t* fromPort);
// The arrival zone is the side's and linked to the departure zone; the cost is 1 in one zone, else 2.
bool ChkSeaMove(int side, int fromZone, int toZone, std::int16_t* seaCost);

const char* ChkMoveToExitZone(const TUnitRec* unit, const THexPos& target, bool rail, int side);
const char* ChkExitZoneToHex(const TUnitRec* unit, int startZone, const THexPos& target, bool rail, int side);
const char* ChkExitZoneToExitZoneMove(int startZone, const THexPos& target, bool rail, int side);

// The rail search with the fewest points that still reaches: 10, then 9, 8, ... while it reaches;
// the request keeps the last search that reached. False when 10 points do not reach.
bool FewestPointsRailSearch(TMoveRequest* request);

// --- Mobilization -------------------------------------------------------------------------------

// The six refusals of an HQ chosen to mobilize.
const char* SelectHQCheck(const TUnitRec* hq, int side);

struct TMobChoice {
  const TUnitRec* HQ = nullptr;
  THexPos Target;
  // Filled by the checks.
  bool Rail = false, Sea = false;
  std::int16_t FromZone = 0, ToZone = 0, FromPort = 0, ToPort = 0;
  TMoveRequest Request;
};

// The checks of a destination other than the HQ's own hex; the reach by land, then for a supreme HQ
// by rail, then by sea.
const char* MobilizeHQToCheck(TMobChoice* m);
bool ChkSeaReach(TMobChoice* m);

// --- The other copy's messages ------------------------------------------------------------------

constexpr std::uint16_t MsgMoveDone = 27, MsgMobDone = 28, MsgUndoMove = 50;
constexpr std::uint16_t MsgUndoMoveLen = 25;

// Which phase replays a unit move.
enum class TReplayKind { Movement, Mobilization };

// A unit move from the other copy (already past DecodeUnitMoveMsg): the other side's unit on the map
// that may move in this phase, on a move that can be played.
const char* CheckReplayedMove(const TMoveRequest& q, TReplayKind kind);
// Pursuit fire from the other copy: a unit of the other side on the map.
const char* CheckPursuitFire(const std::uint8_t* data, std::size_t len, TUnitRec** unit, std::uint16_t* hits);

// A take-back from the other copy: 25 bytes naming the move this copy replayed last, as it saw it
// (side, unit, start hex, directions, rail and sea, ports); its commands are not read, the replaying
// copy never counts them. On success out is the replaying copy's own record of that move.
bool DecodeUndoMoveMsg(const std::uint8_t* data, std::size_t len, TMoveUndoRec* rec);
const char* CheckUndoMoveMsg(const TMoveUndoRec& msg, const TMoveUndoRec& lastReplayed);
