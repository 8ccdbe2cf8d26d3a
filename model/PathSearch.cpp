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
  void TakeRailStep(int dir, int stepCost);
  void ComputeRailBounds();
  void ComputeRailExitBounds();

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
  bool curBox_ = false;
  bool hungaryClosed_ = false;
  int maxCol_ = 0, maxRow_ = 0;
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
  int startToBox_ = 0;
  std::int8_t startLb_[HexCols][HexRows];  // the least cost from the start, where railDist_ is set
  // The same bound, counting the exit-zone steps too: by the exit-zone steps still allowed, the least
  // cost to the target. Made only for a search that runs long, whose failing branches mostly spend
  // their exit-zone steps.
  bool railExitBounds_ = false;
  int railTries_ = 0;
  int railBoundHexes_ = 0;  // hexes ComputeRailBounds took from its queue
  std::int16_t railExitDist_[ExitStepsMax + 1][HexCols][HexRows];
};

// A rail search makes the bound that counts exit-zone steps once its tries outnumber the hexes the
// first bound took by this factor: that bound costs about as much as the first, a few times over.
constexpr int RailTriesPerBoundHex = 2;

// Each byte 0x7F, so the whole table is set with one memset.
constexpr std::int16_t RailUnreached = 0x7F7F;

// Rail states known to lead nowhere in the current search, by hex and arrival: for each count of
// exit-zone steps the lowest cost at which one failed. More cost or more exit-zone steps only take
// choices away, so a state at or beyond a failed one fails too. Entries of an older search are stale.
// An arrival forbids one step only (straight back), and two arrivals forbid different steps: once a
// hex failed from two arrivals, it fails from any at or beyond both (slot AnyArrival).
struct DeadEnds {
  std::uint32_t Generation;
  std::int8_t MinCost[ExitStepsMax + 1];
};
constexpr int AnyArrival = 9;
DeadEnds gDeadEnds[HexCols * HexRows][AnyArrival + 1];
std::uint32_t gDeadEndGeneration = 0;

void NewDeadEndGeneration() {
  if (++gDeadEndGeneration == 0) {
    std::memset(gDeadEnds, 0, sizeof gDeadEnds);
    gDeadEndGeneration = 1;
  }
}

DeadEnds& FreshDeadEnds(DeadEnds& d) {
  if (d.Generation != gDeadEndGeneration) {
    d.Generation = gDeadEndGeneration;
    for (auto& c : d.MinCost) c = INT8_MAX;
  }
  return d;
}

void RecordDeadEnd(const THexPos& hex, int cost, int exits, int arrival) {
  if (exits > ExitStepsMax) return;  // such a box has no way on (ChkRailMove): never expanded
  DeadEnds* at = gDeadEnds[hex.Col * HexRows + hex.Row];
  DeadEnds& own = FreshDeadEnds(at[arrival]);
  if (cost >= own.MinCost[exits]) return;
  own.MinCost[exits] = static_cast<std::int8_t>(cost);
  for (int a = 0; a < AnyArrival; ++a) {
    if (a == arrival || at[a].Generation != gDeadEndGeneration) continue;
    for (int e = 0; e <= ExitStepsMax; ++e) {
      const int c = at[a].MinCost[e];
      if (c == INT8_MAX) continue;
      const int both = c > cost ? c : cost;
      DeadEnds& any = FreshDeadEnds(at[AnyArrival]);
      std::int8_t& slot = any.MinCost[e > exits ? e : exits];
      if (both < slot) slot = static_cast<std::int8_t>(both);
    }
  }
}

bool IsDeadEnd(const THexPos& hex, int cost, int exits, int arrival) {
  const DeadEnds* at = gDeadEnds[hex.Col * HexRows + hex.Row];
  for (const DeadEnds* d : {&at[arrival], &at[AnyArrival]}) {
    if (d->Generation != gDeadEndGeneration) continue;
    for (int e = 0; e <= exits; ++e)
      if (d->MinCost[e] <= cost) return true;
  }
  return false;
}

void PathSearch::ComputeRailBounds() {
  std::memset(railDist_, 0x7F, sizeof railDist_);
  railBoundHexes_ = 0;
  // 0-1 breadth-first search backwards from the target, no farther than the points leave from the
  // start. A hex is queued again each time its cost falls, at most 16 times (costs are 0..15), so the
  // ring never fills.
  // Everything a step asks that does not change during the search is looked up once here.
  struct Queued {
    THexPos Hex;
    std::int16_t Cost;
  };
  static Queued queue[1 << 14];
  constexpr unsigned mask = (1u << 14) - 1;
  const int maxCol = MaxMapCol, maxRow = MaxMapRow, side = side_, enemy = enemy_, points = points_;
  const bool hungaryClosed = IsCountryClosed(side, CountryHungary, CurDate);
  bool zoneOpen[ExitZoneCount + 1] = {};
  for (int z = 1; z <= ExitZoneCount; ++z) zoneOpen[z] = ZoneOpenByRail(z, side);
  // Only hexes that a path from the start could pass within the points matter to the search. Reaching
  // u from the start costs at least the hex distance, or, on a path through a box (where steps are
  // free), at least the distance from the start to its nearest box less one.
  // Boxes farther than the points do not lower it: only the columns and rows that near are looked at.
  int& startToBox = startToBox_;
  startToBox = points + 1;
  const int reach = points + 2;
  for (int c = start_.Col - reach < 1 ? 1 : start_.Col - reach; c <= maxCol && c <= start_.Col + reach; ++c)
    for (int r = start_.Row - reach < 1 ? 1 : start_.Row - reach; r <= maxRow && r <= start_.Row + reach; ++r)
      if (IsExitBoxTerrain(HexArray[c][r].BaseTerrain)) {
        const int d = HexDistance(start_, {static_cast<std::int16_t>(c), static_cast<std::int16_t>(r)}) - 1;
        if (d < startToBox) startToBox = d < 0 ? 0 : d;
      }
  auto fromStart = [&](const THexPos& u) {
    const int d = HexDistance(start_, u);
    return d < startToBox ? d : startToBox;
  };
  unsigned head = 0, tail = 0;
  railDist_[target_.Col][target_.Row] = 0;
  startLb_[target_.Col][target_.Row] = static_cast<std::int8_t>(fromStart(target_));
  queue[tail++ & mask] = {target_, 0};
  while (head != tail) {
    const Queued item = queue[head++ & mask];
    const THexPos v = item.Hex;
    const int dv = railDist_[v.Col][v.Row];
    if (item.Cost != dv) continue;  // queued again since at a lower cost, and taken from there
    ++railBoundHexes_;
    const THexRec& hv = At(v);
    const bool vBox = IsExitBoxTerrain(hv.BaseTerrain);
    const int zv = vBox || (hv.Terrain & TerrainExitBox) ? ZoneOfBoxQuiet(v) : 0;
    // Steps into v from a neighbour, as ChkRailMove allows them.
    if ((SupplyMap[v.Col][v.Row][side] & SupplyRail) && !(hungaryClosed && hv.Country == CountryHungary)) {
      const bool vEntry = (hv.Terrain & TerrainExitBox) != 0;
      const bool vOpen = !vEntry || (zv != 0 && zoneOpen[zv]);
      if (vOpen && (vEntry || HexStacks[v.Col][v.Row].Count[enemy] < 1)) {
        // The neighbours whose hexside toward v carries a rail, found without a branch per
        // neighbour (most have none); an off-map neighbour reads the empty hex 0,0.
        unsigned railIn = 0;
        for (int d = 1; d <= 6; ++d) {
          const THexPos u = hv.Neighbor[d];
          const bool on = u.Col >= 1 && u.Col <= maxCol && u.Row >= 1 && u.Row <= maxRow;
          const THexRec& hu = HexArray[on ? u.Col : 0][on ? u.Row : 0];
          railIn |= static_cast<unsigned>(on && (hu.HexSide[d > 3 ? d - 3 : d + 3] & HexsideRail)) << d;
        }
        for (; railIn != 0; railIn &= railIn - 1) {
          const int d = __builtin_ctz(railIn);
          const THexPos u = hv.Neighbor[d];
          const THexRec& hu = At(u);
          if (vEntry && HexStacks[u.Col][u.Row].Count[enemy] >= 1) continue;
          const int w = RailStepCost(IsExitBoxTerrain(hu.BaseTerrain), vBox);
          const int cost = dv + w;
          if (cost >= railDist_[u.Col][u.Row]) continue;
          const int lb = fromStart(u);
          if (cost + lb > points) continue;
          railDist_[u.Col][u.Row] = static_cast<std::int16_t>(cost);
          startLb_[u.Col][u.Row] = static_cast<std::int8_t>(lb);
          if (w == 0)
            queue[--head & mask] = {u, static_cast<std::int16_t>(cost)};
          else
            queue[tail++ & mask] = {u, static_cast<std::int16_t>(cost)};
        }
      }
    }
    // Steps along the edge from the next or previous zone's box.
    if (vBox && zv != 0 && zoneOpen[zv]) {
      for (int zu = zv - 1; zu <= zv + 1; zu += 2) {
        if (zu < 1 || zu > ExitZoneCount || ExitZones[zu].EdgeGroup != ExitZones[zv].EdgeGroup) continue;
        const THexPos u = ExitZones[zu].Box;
        if (!IsBox(u) || dv >= railDist_[u.Col][u.Row]) continue;
        const int lb = fromStart(u);
        if (dv + lb > points) continue;
        railDist_[u.Col][u.Row] = static_cast<std::int16_t>(dv);
        startLb_[u.Col][u.Row] = static_cast<std::int8_t>(lb);
        queue[--head & mask] = {u, static_cast<std::int16_t>(dv)};
      }
    }
  }
}

void PathSearch::ComputeRailExitBounds() {
  std::memset(railExitDist_, 0x7F, sizeof railExitDist_);
  // As ComputeRailBounds, over (hex, exit-zone steps left): a step with a box at either end spends one.
  // The target costs nothing with any number left. Away from the boxes every count of steps left has
  // the same cost, so a queue entry carries the set of counts (bit l for l left) that fell to its
  // cost, and one pass over the hex serves them all.
  struct Queued {
    THexPos Hex;
    std::uint8_t Lefts;
    std::int8_t Cost;
  };
  // Every entry lowers at least one (hex, steps left) cost, which falls at most 16 times.
  static Queued queue[1 << 16];
  constexpr unsigned mask = (1u << 16) - 1;
  static_assert(HexCols * HexRows * (ExitStepsMax + 1) * (MovePointsMax + 1) <= (1 << 16));
  constexpr unsigned allLefts = (1u << (ExitStepsMax + 1)) - 1;
  const int maxCol = MaxMapCol, maxRow = MaxMapRow, side = side_, enemy = enemy_, points = points_;
  const bool hungaryClosed = IsCountryClosed(side, CountryHungary, CurDate);
  bool zoneOpen[ExitZoneCount + 1] = {};
  for (int z = 1; z <= ExitZoneCount; ++z) zoneOpen[z] = ZoneOpenByRail(z, side);
  unsigned head = 0, tail = 0;
  for (auto& layer : railExitDist_) layer[target_.Col][target_.Row] = 0;
  queue[tail++ & mask] = {target_, static_cast<std::uint8_t>(allLefts), 0};
  // Lowers u's costs for the counts in `lefts` and queues the ones that fell.
  auto relax = [&](const THexPos& u, unsigned lefts, int cost, bool free) {
    // Every hex a path within the points passes has its cost without the limit by now.
    if (lefts == 0 || railDist_[u.Col][u.Row] == RailUnreached || cost + startLb_[u.Col][u.Row] > points) return;
    unsigned fell = 0;
    for (unsigned l = 0, bits = lefts; bits != 0; ++l, bits >>= 1) {
      if (!(bits & 1)) continue;
      std::int16_t& d = railExitDist_[l][u.Col][u.Row];
      if (cost < d) {
        d = static_cast<std::int16_t>(cost);
        fell |= 1u << l;
      }
    }
    if (fell == 0) return;
    const Queued next{u, static_cast<std::uint8_t>(fell), static_cast<std::int8_t>(cost)};
    if (free)
      queue[--head & mask] = next;
    else
      queue[tail++ & mask] = next;
  };
  while (head != tail) {
    const Queued item = queue[head++ & mask];
    const THexPos v = item.Hex;
    const int dv = item.Cost;
    unsigned lefts = 0;  // the counts whose cost is still this entry's
    for (unsigned l = 0, bits = item.Lefts; bits != 0; ++l, bits >>= 1)
      if ((bits & 1) && railExitDist_[l][v.Col][v.Row] == dv) lefts |= 1u << l;
    if (lefts == 0) continue;
    const THexRec& hv = At(v);
    const bool vBox = IsExitBoxTerrain(hv.BaseTerrain);
    const int zv = vBox || (hv.Terrain & TerrainExitBox) ? ZoneOfBoxQuiet(v) : 0;
    if ((SupplyMap[v.Col][v.Row][side] & SupplyRail) && !(hungaryClosed && hv.Country == CountryHungary)) {
      const bool vEntry = (hv.Terrain & TerrainExitBox) != 0;
      const bool vOpen = !vEntry || (zv != 0 && zoneOpen[zv]);
      if (vOpen && (vEntry || HexStacks[v.Col][v.Row].Count[enemy] < 1)) {
        for (int d = 1; d <= 6; ++d) {
          const THexPos u = hv.Neighbor[d];
          if (u.Col < 1 || u.Col > maxCol || u.Row < 1 || u.Row > maxRow) continue;
          const THexRec& hu = At(u);
          if (!(hu.HexSide[d > 3 ? d - 3 : d + 3] & HexsideRail)) continue;
          if (vEntry && HexStacks[u.Col][u.Row].Count[enemy] >= 1) continue;
          const bool uBox = IsExitBoxTerrain(hu.BaseTerrain);
          // With a box at either end the step spends one: u needs one more left than v.
          unsigned uLefts = (uBox || vBox) ? (lefts << 1) & allLefts : lefts;
          // None left refuses a step out of a box or into a hex whose terrain marks it one; a step
          // into the target's box may be the one too many.
          if (uBox || vEntry) uLefts &= ~1u;
          if (v == target_ && (lefts & 1) && vBox && !uBox && !vEntry) uLefts |= 1;
          const int w = RailStepCost(uBox, vBox);
          relax(u, uLefts, dv + w, w == 0);
        }
      }
    }
    if (vBox && zv != 0 && zoneOpen[zv]) {
      for (int zu = zv - 1; zu <= zv + 1; zu += 2) {
        if (zu < 1 || zu > ExitZoneCount || ExitZones[zu].EdgeGroup != ExitZones[zv].EdgeGroup) continue;
        const THexPos u = ExitZones[zu].Box;
        if (IsBox(u)) relax(u, (lefts << 1) & allLefts, dv, true);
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
    railExitBounds_ = false;
    railTries_ = 0;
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
  maxCol_ = MaxMapCol;
  maxRow_ = MaxMapRow;
  hungaryClosed_ = IsCountryClosed(side_, CountryHungary, CurDate);
  bool zoneKnown = false;
  for (;;) {
    if (!zoneKnown) {
      curBox_ = IsBox(cur_);
      curZone_ = curBox_ ? FindExitZoneIndex(cur_) : 0;
    }
    zoneKnown = true;
    const int t = ++tries_[depth_];
    const int last = curBox_ ? RailDirPrevZone : 6;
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
    if (railBounds_ && !railExitBounds_ && ++railTries_ > RailTriesPerBoundHex * railBoundHexes_) {
      ComputeRailExitBounds();
      railExitBounds_ = true;
    }
    if (!ChkRailMove(t)) continue;
    const bool nextBox = IsBox(next_);
    if (curBox_ || nextBox) ++exitSteps_;
    TakeRailStep(t, RailStepCost(curBox_, nextBox));
    exitStepsAt_[depth_] = static_cast<std::int16_t>(exitSteps_);
    zoneKnown = false;
    if (cur_ == target_) return;
  }
}

void PathSearch::TakeRailStep(int dir, int stepCost) {
  const int cost = q_->Cost[depth_] + stepCost;
  ++depth_;
  arrival_[depth_] = static_cast<std::int16_t>(dir);
  q_->Path[depth_] = next_;
  q_->Cost[depth_] = static_cast<std::uint16_t>(cost);
  tries_[depth_] = 0;
  cur_ = next_;
}

bool PathSearch::ChkRailMove(int dir) {
  const bool fromBox = curBox_;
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
    if (next_.Col < 1 || next_.Col > maxCol_ || next_.Row < 1 || next_.Row > maxRow_) return false;
    const int prev = arrival_[depth_];
    if (prev >= 1 && prev <= 6 && dir == (prev > 3 ? prev - 3 : prev + 3)) return false;
    if (depth_ == 0 && startBattle_ && HexsideCounts[cur_.Col][cur_.Row][dir] >= HexsideLimit(cur_, dir))
      return false;
    if (!(here.HexSide[dir] & HexsideRail) || !(SupplyMap[next_.Col][next_.Row][side_] & SupplyRail)) return false;
    if (fromBox && exitSteps_ >= ExitStepsMax) return false;
    const THexRec& there = At(next_);
    if (hungaryClosed_ && there.Country == CountryHungary) return false;
    if (there.Terrain & TerrainExitBox) {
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
  const bool nextBox = IsBox(next_);
  const int cost = q_->Cost[depth_] + RailStepCost(fromBox, nextBox);
  if (cost >= points_) return false;
  if (!railBounds_) return true;
  if (cost + railDist_[next_.Col][next_.Row] > points_) return false;
  const int exits = exitSteps_ + ((fromBox || nextBox) ? 1 : 0);
  // A step into a box whose terrain does not mark it one is not refused with no exit-zone steps left,
  // but leaves that box no way on.
  if (exits > ExitStepsMax) return false;
  if (railExitBounds_ && cost + railExitDist_[ExitStepsMax - exits][next_.Col][next_.Row] > points_) return false;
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
