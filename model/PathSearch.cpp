#include "model/PathSearch.h"

#include <cstring>

#include "model/ExitZones.h"
#include "model/GameHost.h"
#include "model/HexGeometry.h"
#include "model/HexRules.h"
#include "model/ModelState.h"
#include "model/MoveRules.h"

namespace {

// Offset added to the base direction on the t-th try, by line kind (row 0 and column 0 unused).
constexpr std::uint8_t DirOrder[6][7] = {
    {0, 0, 0, 0, 0, 0, 0}, {0, 0, 1, 5, 2, 4, 3}, {0, 0, 1, 2, 5, 3, 4},
    {0, 0, 1, 5, 2, 4, 3}, {0, 1, 0, 2, 5, 3, 4}, {0, 0, 1, 2, 5, 3, 4},
};

// Budget the t-th try may need. On an axis the straight-back step needs 3.
constexpr std::uint8_t DetourCost[6][7] = {
    {0, 0, 0, 0, 0, 0, 0}, {0, 0, 1, 1, 2, 2, 3}, {0, 0, 0, 1, 1, 2, 2},
    {0, 0, 0, 1, 1, 2, 2}, {0, 0, 0, 1, 1, 2, 2}, {0, 0, 0, 1, 1, 2, 2},
};

constexpr int RailDirNextZone = 7, RailDirPrevZone = 8;

THexRec& At(const THexPos& p) { return HexArray[p.Col][p.Row]; }
bool IsBox(const THexPos& p) { return IsExitBoxTerrain(At(p).BaseTerrain); }
bool HoldsUnitsOf(const THexPos& p, int side) { return HexStacks[p.Col][p.Row].Count[side] >= 1; }

bool gRailPruning = true;

// Whether a zone's box may be entered by rail by the side.
bool ZoneOpenByRail(int zone, int side) {
  if (zone < 1 || zone > ExitZoneCount) return false;
  const TExitZoneRec& z = ExitZones[zone];
  if (z.Owner != side && z.Holder != side) return false;
  return !(side == SideSoviet && (zone == 22 || zone == 23));
}

int ZoneOfBoxQuiet(const THexPos& p) {
  for (int z = 1; z <= ExitZoneCount; ++z)
    if (ExitZones[z].Box == p) return z;
  return 0;
}

struct VisitEntry {
  THexPos Hex;
  std::int16_t Cost;
};

// The working state of one request; rebuilt by every call.
class PathSearch {
 public:
  PathSearch(TMoveRequest* q, const TUnitRec* unit, int points)
      : q_(q), unit_(unit), side_(q->Side), enemy_(!q->Side), mode_(q->Mode & 0xFFFF), points_(points) {}

  void Run();

 private:
  void ResetOutputs();
  void StartSearch();
  void SearchLandPath();
  void SearchRailPath();
  bool ChkLandStep(int dir);
  bool ChkRailMove(int dir);
  bool MvRecordVisit(int cost);
  void TakeStep(int dir, int stepCost);
  void ComputeRailBounds();

  TMoveRequest* q_;
  const TUnitRec* unit_;
  int side_, enemy_;
  std::uint32_t mode_;
  int points_;

  THexPos start_, cur_, next_, target_;
  int startDist_ = 0;
  int depth_ = 0;
  std::int16_t arrival_[MovePathMax] = {};
  std::int16_t baseDir_[MovePathMax] = {};
  std::int16_t lineKind_[MovePathMax] = {};
  std::int16_t tries_[MovePathMax] = {};
  std::int16_t budget_[MovePathMax] = {};
  std::int16_t exitStepsAt_[MovePathMax] = {};
  int exitSteps_ = 0;
  int curZone_ = 0, nextZone_ = 0;
  bool overBudget_ = false;
  bool startBattle_ = false;
  bool targetEnemy_ = false;
  bool restrictedTarget_ = false;
  bool relaxed_ = true;
  VisitEntry visits_[VisitTableMax] = {};
  int visitCount_ = 0;
  // Rail only: the least cost from each hex to the target over the rail steps, with the limits on
  // exit-zone steps, straight-back steps and the first step left out. A branch that cannot reach the
  // target within the points even so is not tried: the search finds the same path, sooner.
  bool railBounds_ = false;
  std::int16_t railDist_[HexCols][HexRows];
};

constexpr std::int16_t RailUnreached = 0x3FFF;

// Rail states known to lead nowhere in the current search, by hex and arrival: for each count of
// exit-zone steps the lowest cost at which one failed. More cost or more exit-zone steps only take
// choices away, so a state at or beyond a failed one fails too. Entries of an older search are stale.
struct DeadEnds {
  std::uint32_t Generation;
  std::int8_t MinCost[ExitStepsMax + 1];
};
DeadEnds gDeadEnds[HexCols * HexRows][9];
std::uint32_t gDeadEndGeneration = 0;

void NewDeadEndGeneration() {
  if (++gDeadEndGeneration == 0) {
    std::memset(gDeadEnds, 0, sizeof gDeadEnds);
    gDeadEndGeneration = 1;
  }
}

DeadEnds& DeadEndsAt(const THexPos& hex, int arrival) { return gDeadEnds[hex.Col * HexRows + hex.Row][arrival]; }

void RecordDeadEnd(const THexPos& hex, int cost, int exits, int arrival) {
  DeadEnds& d = DeadEndsAt(hex, arrival);
  if (d.Generation != gDeadEndGeneration) {
    d.Generation = gDeadEndGeneration;
    for (auto& c : d.MinCost) c = INT8_MAX;
  }
  if (cost < d.MinCost[exits]) d.MinCost[exits] = static_cast<std::int8_t>(cost);
}

bool IsDeadEnd(const THexPos& hex, int cost, int exits, int arrival) {
  const DeadEnds& d = DeadEndsAt(hex, arrival);
  if (d.Generation != gDeadEndGeneration) return false;
  for (int e = 0; e <= exits; ++e)
    if (d.MinCost[e] <= cost) return true;
  return false;
}

void PathSearch::ComputeRailBounds() {
  for (auto& col : railDist_)
    for (auto& d : col) d = RailUnreached;
  // 0-1 breadth-first search backwards from the target, no farther than the points. A hex is queued
  // again each time its cost falls, at most 16 times (costs are 0..15), so the ring never fills.
  static THexPos queue[1 << 14];
  constexpr unsigned mask = (1u << 14) - 1;
  unsigned head = 0, tail = 0;
  railDist_[target_.Col][target_.Row] = 0;
  queue[tail++ & mask] = target_;
  auto relax = [&](const THexPos& u, int cost, bool free) {
    if (cost > points_ || cost >= railDist_[u.Col][u.Row]) return;
    railDist_[u.Col][u.Row] = static_cast<std::int16_t>(cost);
    if (free)
      queue[--head & mask] = u;
    else
      queue[tail++ & mask] = u;
  };
  while (head != tail) {
    const THexPos v = queue[head++ & mask];
    const int dv = railDist_[v.Col][v.Row];
    const THexRec& hv = At(v);
    const bool vBox = IsBox(v);
    // Steps into v from a neighbour, as ChkRailMove allows them.
    if ((SupplyMap[v.Col][v.Row][side_] & SupplyRail) && !IsCountryClosed(side_, hv.Country, CurDate)) {
      const bool vEntry = (hv.Terrain & TerrainExitBox) != 0;
      const bool vOpen = !vEntry || ZoneOpenByRail(ZoneOfBoxQuiet(v), side_);
      if (vOpen && (vEntry || !HoldsUnitsOf(v, enemy_))) {
        for (int d = 1; d <= 6; ++d) {
          const THexPos u = hv.Neighbor[d];
          if (!IsOnMap(u)) continue;
          if (!(At(u).HexSide[GetOppositeDir(static_cast<std::int16_t>(d))] & HexsideRail)) continue;
          if (vEntry && HoldsUnitsOf(u, enemy_)) continue;
          const int w = RailStepCost(IsBox(u), vBox);
          relax(u, dv + w, w == 0);
        }
      }
    }
    // Steps along the edge from the next or previous zone's box.
    if (vBox) {
      const int zv = ZoneOfBoxQuiet(v);
      if (zv != 0 && ZoneOpenByRail(zv, side_)) {
        for (int zu = zv - 1; zu <= zv + 1; zu += 2) {
          if (zu < 1 || zu > ExitZoneCount || ExitZones[zu].EdgeGroup != ExitZones[zv].EdgeGroup) continue;
          if (IsBox(ExitZones[zu].Box)) relax(ExitZones[zu].Box, dv, true);
        }
      }
    }
  }
}

void PathSearch::ResetOutputs() {
  q_->Result = MoveReached;
  q_->Path[0] = start_;
  q_->Cost[0] = 0;
  q_->PathLen = 0;
  exitStepsAt_[0] = 0;
}

void PathSearch::StartSearch() {
  startDist_ = HexDistance(start_, target_);
  visitCount_ = 0;
  for (auto& t : tries_) t = 0;
  depth_ = 0;
  exitSteps_ = 0;
  overBudget_ = false;
  arrival_[0] = 0;
  cur_ = start_;
  budget_[0] = static_cast<std::int16_t>(points_ - startDist_);
}

void PathSearch::Run() {
  start_ = unit_->Hex;
  target_ = q_->Target;
  ResetOutputs();
  if (start_ == target_) return;
  // Sea moves are never searched, and a request whose hexes are not on the map finds nothing.
  if (points_ < 0 || !IsOnMap(start_) || !IsOnMap(target_)) {
    q_->Result = points_ < 0 ? MoveOutOfReach : MoveNoPath;
    return;
  }
  startDist_ = HexDistance(start_, target_);
  startBattle_ = At(start_).Battle != 0;
  targetEnemy_ = HoldsUnitsOf(target_, enemy_);
  if (startBattle_ && targetEnemy_ && (mode_ == MoveLand || mode_ == MoveRail)) {
    q_->Result = MoveEngagedIntoEnemy;
    return;
  }
  if ((IsBox(start_) || IsBox(target_)) && mode_ != MoveRail) {
    FatalError("mvRoutine", 1, 1);
    q_->Result = MoveOutOfReach;
    return;
  }
  restrictedTarget_ = false;
  if (targetEnemy_) {
    for (int d = 1; d <= 6; ++d)
      if (At(target_).HexSide[d] & HexsideRestricted) restrictedTarget_ = true;
  }
  relaxed_ = !(restrictedTarget_ && mode_ == MoveLand);
  StartSearch();
  if (points_ > MovePointsMax) {
    q_->Result = MoveOutOfReach;
    return;
  }
  if (mode_ == MoveRail) {
    railBounds_ = gRailPruning;
    if (railBounds_) {
      ComputeRailBounds();
      NewDeadEndGeneration();
    }
    if (railBounds_ && railDist_[start_.Col][start_.Row] > points_)
      q_->Result = MoveNoPath;  // what the whole search would come to
    else
      SearchRailPath();
  } else
    SearchLandPath();
  if (!relaxed_ && q_->Result != MoveReached) {
    // No way in across an open hexside: try again, and accept a restricted one.
    relaxed_ = true;
    ResetOutputs();
    StartSearch();
    SearchLandPath();
  }
  q_->PathLen = static_cast<std::uint16_t>(depth_);
}

void PathSearch::TakeStep(int dir, int stepCost) {
  const int cost = q_->Cost[depth_] + stepCost;
  ++depth_;
  arrival_[depth_] = static_cast<std::int16_t>(dir);
  q_->Path[depth_] = next_;
  q_->Cost[depth_] = static_cast<std::uint16_t>(cost);
  budget_[depth_] = static_cast<std::int16_t>(points_ - HexDistance(next_, target_) - cost);
  tries_[depth_] = 0;
  cur_ = next_;
}

void PathSearch::SearchLandPath() {
  for (;;) {
    // A new depth: how the target lies from here orders the tries.
    std::int16_t dir = 0, kind = 0;
    GetHexDirection(cur_, target_, dir, kind);
    baseDir_[depth_] = dir;
    lineKind_[depth_] = kind;
    for (;;) {
      int t = ++tries_[depth_];
      if (t > 6) {
        if (depth_ == 0) {
          q_->Result = overBudget_ ? MoveOutOfReach : MoveNoPath;
          return;
        }
        tries_[depth_] = 0;
        --depth_;
        cur_ = q_->Path[depth_];
        continue;
      }
      int d = baseDir_[depth_] + DirOrder[lineKind_[depth_]][t];
      if (d > 6) d -= 6;
      if (!ChkLandStep(d)) continue;
      TakeStep(d, LandStepCost());
      if (cur_ == target_) return;
      break;
    }
  }
}

bool PathSearch::ChkLandStep(int dir) {
  const THexRec& here = At(cur_);
  next_ = here.Neighbor[dir];
  if (!IsOnMap(next_)) return false;
  if (dir == GetOppositeDir(arrival_[depth_])) return false;
  const std::uint16_t side = here.HexSide[dir];
  if (!IsHexsidePassable(side)) return false;
  const THexRec& there = At(next_);
  if (!IsLandEnterable(there.Terrain)) return false;
  const bool intoTarget = next_ == target_;
  if (mode_ == MoveLand && !relaxed_ && intoTarget && (side & HexsideRestricted)) return false;
  if (IsCountryClosed(side_, there.Country, CurDate)) return false;
  const bool trace = mode_ == MoveSupplyTrace || mode_ == MoveCommandTrace;
  if (trace) {
    if (there.Control == enemy_) return false;
  } else if (mode_ == MoveLand) {
    if (IsStopTerrain(there.Terrain) && !intoTarget && !PassesStopTerrain(unit_->Type)) return false;
    if (depth_ == 0 && startBattle_) {
      if (there.Control != side_) return false;
      if (HexsideCounts[cur_.Col][cur_.Row][dir] >= HexsideLimit(cur_, dir)) return false;
    }
    if ((side & HexsideStraight) && !(depth_ == 0 && intoTarget)) return false;
  }
  if (depth_ == 0) q_->FirstDir = static_cast<std::uint16_t>(dir);
  if (mode_ == MoveLand && HoldsUnitsOf(next_, enemy_)) {
    if (!intoTarget) return false;
    const int opp = GetOppositeDir(dir);
    if (HexsideCounts[target_.Col][target_.Row][opp] >= HexsideLimit(target_, opp)) return false;
    q_->EntryDir = static_cast<std::uint16_t>(opp);
  }
  // The path holds 16 hexes; with at most 15 points the budgets keep a land path inside it.
  if (depth_ >= MoveDepthMax) return false;
  if (intoTarget) return true;
  if (DetourCost[lineKind_[depth_]][tries_[depth_]] > budget_[depth_]) {
    overBudget_ = true;
    return false;
  }
  return MvRecordVisit(q_->Cost[depth_] + LandStepCost());
}

bool PathSearch::MvRecordVisit(int cost) {
  for (int i = 0; i < visitCount_; ++i) {
    if (visits_[i].Hex == next_) {
      if (visits_[i].Cost > cost) {
        visits_[i].Cost = static_cast<std::int16_t>(cost);
        return true;
      }
      return false;
    }
  }
  if (visitCount_ < VisitTableMax) visits_[visitCount_++] = {next_, static_cast<std::int16_t>(cost)};
  return true;
}

void PathSearch::SearchRailPath() {
  bool zoneKnown = false;
  for (;;) {
    if (!zoneKnown) curZone_ = IsBox(cur_) ? FindExitZoneIndex(cur_) : 0;
    zoneKnown = true;
    const int t = ++tries_[depth_];
    const int last = IsBox(cur_) ? RailDirPrevZone : 6;
    if (t > last) {
      if (depth_ == 0) {
        q_->Result = MoveNoPath;
        return;
      }
      // Nothing beyond this hex reached the target: what follows a rail step depends only on the
      // hex, the cost, the exit-zone steps and the arrival, so the same state never will.
      if (railBounds_) RecordDeadEnd(cur_, q_->Cost[depth_], exitSteps_, arrival_[depth_]);
      tries_[depth_] = 0;
      --depth_;
      cur_ = q_->Path[depth_];
      exitSteps_ = exitStepsAt_[depth_];
      zoneKnown = false;
      continue;
    }
    if (!ChkRailMove(t)) continue;
    const bool exitStep = IsBox(cur_) || IsBox(next_);
    if (exitStep) ++exitSteps_;
    TakeStep(t, RailStepCost(IsBox(cur_), IsBox(next_)));
    exitStepsAt_[depth_] = static_cast<std::int16_t>(exitSteps_);
    zoneKnown = false;
    if (cur_ == target_) return;
  }
}

bool PathSearch::ChkRailMove(int dir) {
  const bool fromBox = IsBox(cur_);
  bool intoZone = false;
  if (dir == RailDirNextZone || dir == RailDirPrevZone) {
    if (exitSteps_ >= ExitStepsMax) return false;
    if (!fromBox) {
      FatalError("ChkRailMove", dir, 0);
      return false;
    }
    if (curZone_ == 0) return false;
    nextZone_ = curZone_ + (dir == RailDirNextZone ? 1 : -1);
    if (nextZone_ < 1 || nextZone_ > ExitZoneCount) return false;
    if (arrival_[depth_] == (dir == RailDirNextZone ? RailDirPrevZone : RailDirNextZone)) return false;
    if (ExitZones[nextZone_].EdgeGroup != ExitZones[curZone_].EdgeGroup) return false;
    next_ = ExitZones[nextZone_].Box;
    intoZone = true;
  } else {
    const THexRec& here = At(cur_);
    next_ = here.Neighbor[dir];
    if (!IsOnMap(next_)) return false;
    const int prev = arrival_[depth_];
    if (prev >= 1 && prev <= 6 && dir == GetOppositeDir(prev)) return false;
    if (depth_ == 0 && startBattle_ && HexsideCounts[cur_.Col][cur_.Row][dir] >= HexsideLimit(cur_, dir))
      return false;
    if (!(here.HexSide[dir] & HexsideRail) || !(SupplyMap[next_.Col][next_.Row][side_] & SupplyRail)) return false;
    if (fromBox && exitSteps_ >= ExitStepsMax) return false;
    if (IsCountryClosed(side_, At(next_).Country, CurDate)) return false;
    if (At(next_).Terrain & TerrainExitBox) {
      if (exitSteps_ >= ExitStepsMax || HoldsUnitsOf(cur_, enemy_)) return false;
      nextZone_ = FindExitZoneIndex(next_);
      intoZone = true;
    } else if (HoldsUnitsOf(next_, enemy_)) {
      return false;
    }
  }
  if (intoZone) {
    if (nextZone_ < 1 || nextZone_ > ExitZoneCount) return false;
    const TExitZoneRec& z = ExitZones[nextZone_];
    if (z.Owner != side_ && z.Holder != side_) return false;
    if (side_ == SideSoviet && (nextZone_ == 22 || nextZone_ == 23)) return false;
  }
  if (depth_ == 0) q_->FirstDir = static_cast<std::uint16_t>(dir <= 6 ? dir : 0);
  // The path holds 16 hexes: with the exit-zone steps free, high rail points could outgrow it.
  if (depth_ >= MoveDepthMax) return false;
  if (next_ == target_) return true;
  const int cost = q_->Cost[depth_] + RailStepCost(fromBox, IsBox(next_));
  if (cost >= points_) return false;
  if (!railBounds_) return true;
  if (cost + railDist_[next_.Col][next_.Row] > points_) return false;
  const int exits = exitSteps_ + ((fromBox || IsBox(next_)) ? 1 : 0);
  return !IsDeadEnd(next_, cost, exits, dir);
}

}  // namespace

void mvRoutine(TMoveRequest* request, std::uint16_t railPoints) {
  if (request == nullptr) return;
  const int side = request->Side;
  const int index = request->Unit;
  if (side < 0 || side > 1 || index < 1 || index >= UnitsPerSide) {
    request->PathLen = 0;
    request->Result = MoveNoPath;
    return;
  }
  const TUnitRec* unit = &Units[side][index];
  const int points = SearchPoints(request->Mode, unit->MovePoints, railPoints, request->Points);
  PathSearch search(request, unit, points);
  search.Run();
}

void SetRailSearchBounds(bool on) { gRailPruning = on; }

bool PortCapacityFull(std::int16_t city) {
  if (city < 1 || city > CityCount) return false;
  const int capacity = (city == CityDanzig || city == CityLeningrad || city == CityOdessa) ? 2 : 1;
  return PortUses[city] >= capacity;
}
