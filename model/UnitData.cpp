/*
 * Fills the global units, side records, hex stacks, exit zones and supply data from a saved game,
 * or just the units from the unit data file. Either source is first decoded into a staging copy,
 * and each failure returns before the globals change. The side records are checked first because
 * the unit and stack checks loop and index by their unit counts. A new game uses the SideInfo
 * already in place, so that must be set before loading. The loaded flags are raised last.
 */
#include "model/UnitData.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "model/GameHost.h"
#include "model/HexGeometry.h"
#include "model/MapTables.h"
#include "model/ModelState.h"
#include "model/SaveGame.h"
#include "platform/sys/FileIo.h"

namespace {

constexpr std::int16_t MaxUnitSteps = 4;

// Lives on the heap during a load. Supply is indexed by column, row and side like SupplyMap. Entry
// 0 of Zones and Ports is copied too, although the zone check starts at 1.
struct StagedUnits {
  TUnitArray Units;
  TSideRec Sides[2];
  TStackGrid Stacks;
  TExitZoneTable Zones;
  std::uint8_t Supply[HexCols][HexRows][2];
  std::int16_t Ports[CityCount + 1];
};

// The codes have a gap between the cities and the campaign areas. With the ranges noted at
// TUnitRec::StartCode, 88 and 100 pass while 95 fails.
bool IsStartCode(int code) {
  return code == 0 || (code >= 1 && code <= CityCount) || (code >= CampaignAreaFirst && code <= CampaignAreaLast);
}

template <class T>
bool ReadBlock(HFILE f, T& value) {
  // The buffer has the encoded size, which need not equal sizeof(T). Decoding waits for the whole
  // block, so a failed read leaves value as it was.
  std::vector<std::uint8_t> bytes(FileSize<T>());
  if (!ReadSavedBlock(f, bytes.data(), bytes.size())) return false;
  DecodeFrom(value, bytes.data());
  return true;
}

}  // namespace

LoadResult CheckSides(const TSideRec (&sides)[2]) {
  for (int s = 0; s < 2; ++s) {
    const TSideRec& r = sides[s];
    // Index 0 is no unit, so of the 80 entries at most 79 can be counted.
    if (r.UnitCount < 0 || r.UnitCount >= UnitsPerSide)
      return LoadFail(6, "Bad file format: %s unit count %d", SideAndTypeNames[s], r.UnitCount);
    // Zero is accepted for either HQ index, and so is a first HQ beyond the last, which makes an
    // empty range.
    if (r.FirstHQ < 0 || r.LastHQ < 0 || r.FirstHQ > r.UnitCount || r.LastHQ > r.UnitCount)
      return LoadFail(6, "Bad file format: %s HQs %d..%d outside its %d units", SideAndTypeNames[s], r.FirstHQ,
                      r.LastHQ, r.UnitCount);
  }
  return LoadOk();
}

// Stops at the first bad record. The second loop bound keeps i inside the array even for side
// records that have not been through CheckSides, as with SideInfo in a new game.
LoadResult CheckUnits(const TUnitArray& units, const TSideRec (&sides)[2], int code, const char* what) {
  for (int s = 0; s < 2; ++s)
    for (int i = 1; i <= sides[s].UnitCount && i < UnitsPerSide; ++i) {
      const TUnitRec& u = units[s][i];
      const char* side = SideAndTypeNames[s];
      // Other code goes from a unit back to its tables through Side, so a record must agree with
      // its own place in the array.
      if (u.Side != s || u.Uid != i)
        return LoadFail(code, "%s: %s unit %d has side %d and number %d", what, side, i, u.Side, u.Uid);
      if (u.Type < UnitHQ || u.Type > UnitTypeMax) return LoadFail(code, "%s: %s unit %d has type %d", what, side, i, u.Type);
      if (u.Status > StatusMax) return LoadFail(code, "%s: %s unit %d has status %d", what, side, i, u.Status);
      if (u.MaxSteps < 1 || u.MaxSteps > MaxUnitSteps || u.Steps < -1 || u.Steps > MaxUnitSteps)
        return LoadFail(code, "%s: %s unit %d has %d of %d steps", what, side, i, u.Steps, u.MaxSteps);
      if (!IsStartCode(u.StartCode))
        return LoadFail(code, "%s: %s unit %d has start code %d", what, side, i, u.StartCode);
      if (u.Slot >= StackListMax) return LoadFail(code, "%s: %s unit %d has slot %d", what, side, i, u.Slot);
      // A default position stands for a unit that is nowhere on the map. Otherwise columns and
      // rows count from 1.
      if (!(u.Hex == THexPos{}) && !(u.Hex.Col >= 1 && u.Hex.Col <= MapCols && u.Hex.Row >= 1 && u.Hex.Row <= MapRows))
        return LoadFail(code, "%s: %s unit %d stands on %d,%d", what, side, i, u.Hex.Col, u.Hex.Row);
      if (u.EntrySide > 6) return LoadFail(code, "%s: %s unit %d has entry side %d", what, side, i, u.EntrySide);
      // The date is tested for reinforcements alone; units of another status may carry any value
      // here.
      if (u.Status == StatusReinforcement && !IsValidGameDate(u.Arrival))
        return LoadFail(code, "%s: %s unit %d arrives on month %d half %d", what, side, i, u.Arrival.Month,
                        u.Arrival.Half);
    }
  return LoadOk();
}

// Works in both directions: each list entry must name a unit whose own record points back to that
// hex and slot, then each unit on a map hex must have been met in a list. Both passes are needed,
// since the first cannot notice a unit that no list names. CheckSides must have passed, because
// UnitCount bounds the indexing.
LoadResult CheckStacks(const TStackGrid& stacks, const TUnitArray& units, const TSideRec (&sides)[2]) {
  int listed[2][UnitsPerSide] = {};
  for (int col = 0; col < HexCols; ++col)
    for (int row = 0; row < HexRows; ++row) {
      const THexStack& st = stacks[col][row];
      // Row 0 and column 0 are padding around the 1-based map, so their lists must be empty.
      bool onMap = col >= 1 && row >= 1;
      for (int s = 0; s < 2; ++s) {
        if (st.Count[s] < 0 || st.OverCount[s] < 0 || st.Count[s] > StackListMax || st.OverCount[s] > StackListMax ||
            (!onMap && (st.Count[s] || st.OverCount[s])))
          return LoadFail(7, "Bad file format: hex %d,%d lists %d and %d units", col, row, st.Count[s],
                          st.OverCount[s]);
        // The first list of s and the second list of the other side both start at Ids[s][0]: a
        // second list exists only while the other side has no unit in the hex.
        if (st.Count[s] > 0 && st.OverCount[1 - s] > 0)
          return LoadFail(7, "Bad file format: the lists of hex %d,%d overlap", col, row);
      }
      for (int s = 0; s < 2; ++s)
        for (int over = 0; over < 2; ++over) {
          int n = over ? st.OverCount[s] : st.Count[s];
          for (int k = 0; k < n; ++k) {
            // A side's second list borrows the other side's row of Ids: for side 0 the first list
            // is read from Ids[0] and the second from Ids[1]. The ids still refer to side s.
            int id = over ? st.Ids[1 - s][k] : st.Ids[s][k];
            // This must come before the lookup below, which uses id as an index.
            if (id < 1 || id > sides[s].UnitCount)
              return LoadFail(7, "Bad file format: hex %d,%d lists unit %d", col, row, id);
            const TUnitRec& u = units[s][id];
            // The increment sits last, so it runs only for an entry that passed the other tests.
            // It yields 0 the first time and 1 the second, which rejects a unit listed twice, even
            // within the same hex.
            if (u.Status != StatusOnMap || u.Hex.Col != col || u.Hex.Row != row || u.Slot != k ||
                (u.Overstacked != 0) != (over != 0) || listed[s][id]++)
              return LoadFail(7, "Bad file format: unit %d of hex %d,%d is not where its list says", id, col, row);
          }
        }
    }
  for (int s = 0; s < 2; ++s)
    for (int i = 1; i <= sides[s].UnitCount; ++i) {
      const TUnitRec& u = units[s][i];
      if (u.Status == StatusOnMap && !(u.Hex == THexPos{}) && !listed[s][i])
        return LoadFail(7, "Bad file format: %s unit %d is on %d,%d but in no list", SideAndTypeNames[s], i,
                        u.Hex.Col, u.Hex.Row);
    }
  return LoadOk();
}

LoadResult CheckStackFlags(const THexGrid& hexes, const TStackGrid& stacks) {
  for (int col = 1; col <= MapCols; ++col)
    for (int row = 1; row <= MapRows; ++row) {
      const THexRec& h = hexes[col][row];
      const THexStack& st = stacks[col][row];
      const bool occupied = st.Count[0] > 0 || st.Count[1] > 0 || st.OverCount[0] > 0 || st.OverCount[1] > 0;
      // Only first lists make a battle. Two units of side 0 in the first list and one in its
      // second give occupied but no battle; one unit of each side in the first lists gives both.
      const bool battle = st.Count[0] > 0 && st.Count[1] > 0;
      if ((h.Occupied != 0) != occupied || (h.Battle != 0) != battle)
        return LoadFail(7, "Bad file format: hex %d,%d is marked occupied %d and battle %d against its units", col,
                        row, h.Occupied, h.Battle);
    }
  return LoadOk();
}

LoadResult CheckExitZones(const TExitZoneTable& zones) {
  // A default-built model supplies the fixed zone geometry to compare with. Being static, it is
  // built once, at the first call.
  static const ModelState initial;
  for (int z = 1; z <= ExitZoneCount; ++z) {
    const TExitZoneRec& a = zones[z];
    const TExitZoneRec& b = initial.ExitZones[z];
    if (a.EdgeGroup != b.EdgeGroup || !(a.Box == b.Box) || !(a.Inner == b.Inner))
      return LoadFail(8, "Bad file format: exit zone %d is not on the map edge", z);
    if (a.Owner < -1 || a.Owner > 1 || a.Holder < -1 || a.Holder > 1)
      return LoadFail(8, "Bad file format: exit zone %d has owner %d and holder %d", z, a.Owner, a.Holder);
  }
  return LoadOk();
}

LoadResult InitUnitData(HFILE saveFile) {
  // The nothrow form returns null, so running out of memory becomes an ordinary load failure
  // instead of an exception.
  std::unique_ptr<StagedUnits> st(new (std::nothrow) StagedUnits());
  if (!st) return LoadFail(1, "Out of memory for the units");

  if (ResumeGame) {
    // An image already checked skips the four content checks below, but a short block still fails
    // the load. The blocks must be read in this order because each read continues where the last
    // one ended.
    const bool checked = SavedImageChecked(saveFile);
    if (!ReadBlock(saveFile, st->Units)) return LoadFail(5, "The saved game ends inside the units");
    if (!ReadBlock(saveFile, st->Sides)) return LoadFail(6, "The saved game ends inside the side records");
    if (!ReadBlock(saveFile, st->Stacks)) return LoadFail(7, "The saved game ends inside the hex stacks");
    if (!ReadBlock(saveFile, st->Zones)) return LoadFail(8, "The saved game ends inside the exit zones");
    if (!ReadBlock(saveFile, st->Supply)) return LoadFail(11, "The saved game ends inside the supply map");
    if (!ReadBlock(saveFile, st->Ports)) return LoadFail(12, "The saved game ends inside the port uses");
    LoadResult r;
    if (!checked) {
      r = CheckSides(st->Sides);
      if (r.Ok()) r = CheckUnits(st->Units, st->Sides, 5, "Bad file format");
      if (r.Ok()) r = CheckStacks(st->Stacks, st->Units, st->Sides);
      if (r.Ok()) r = CheckExitZones(st->Zones);
      if (!r.Ok()) return r;
    }
    // Nothing below in this branch can fail, so the globals receive the complete set.
    for (int s = 0; s < 2; ++s) {
      for (int i = 0; i < UnitsPerSide; ++i) Units[s][i] = st->Units[s][i];
      SideInfo[s] = st->Sides[s];
    }
    for (int col = 0; col < HexCols; ++col)
      for (int row = 0; row < HexRows; ++row) {
        HexStacks[col][row] = st->Stacks[col][row];
        for (int s = 0; s < 2; ++s) SupplyMap[col][row][s] = st->Supply[col][row][s];
      }
    for (int z = 0; z <= ExitZoneCount; ++z) ExitZones[z] = st->Zones[z];
    for (int c = 0; c <= CityCount; ++c) PortUses[c] = st->Ports[c];
    // The saved game holds no hexside counts: a resumed turn starts them again from zero.
    for (auto& column : HexsideCounts)
      for (auto& cell : column)
        for (auto& count : cell) count = 0;
  } else {
    HFILE file = _lopen(UnitDataFile, OF_READ);
    if (file == HFILE_ERROR) return LoadFail(13, "Cannot open %s", UnitDataFile);
    std::vector<std::uint8_t> bytes(UnitDataFileSize);
    UINT got = _lread(file, bytes.data(), static_cast<UINT>(bytes.size()));
    _lclose(file);
    // A read error needs its own test: HFILE_ERROR cast to UINT is the largest value and would
    // pass as a long enough read. Bytes beyond the expected size are not read.
    if (got == static_cast<UINT>(HFILE_ERROR) || got < UnitDataFileSize)
      return LoadFail(14, "%s is shorter than %zu bytes", UnitDataFile, UnitDataFileSize);
    DecodeFrom(st->Units, bytes.data());
    // Replaces just the first two characters of the name and writes no terminator, so the rest of
    // the field is kept.
    std::memcpy(st->Units[SideSoviet][41].Name, "50", 2);
    std::memcpy(st->Units[SideGerman][42].Name, "59", 2);
    LoadResult r = CheckUnits(st->Units, SideInfo, 14, UnitDataFile);
    if (!r.Ok()) return r;
    for (int s = 0; s < 2; ++s)
      for (int i = 0; i < UnitsPerSide; ++i) Units[s][i] = st->Units[s][i];
    // New units start in no list; they enter the stacks when they are placed.
    for (auto& column : HexStacks)
      for (auto& cell : column) cell = THexStack{};
  }
  gModel.UnitsLoaded = gModel.HexStacksLoaded = true;
  return LoadOk();
}

// Clears the flags only; the arrays keep their contents.
void FreeUnitData() { gModel.UnitsLoaded = gModel.HexStacksLoaded = false; }

void CheckUnitIds() {
  static const char* const tags[2] = {"Soviet Uid mismatch", "German Uid mismatch"};
  for (int s = 0; s < 2; ++s)
    for (int i = 1; i <= SideInfo[s].UnitCount && i < UnitsPerSide; ++i)
      if (Units[s][i].Uid != i) FatalError(tags[s], i, 0);
}

void GetPlayerName(char* buffer, std::size_t size) {
  if (!buffer || size == 0) return;
  // Bounding the scan keeps it inside the field even if no terminator is found.
  std::size_t n = strnlen(PlayerName, NameLen - 1);
  std::size_t i = 0;
  for (; i < size && i < n; ++i) buffer[i] = PlayerName[i];
  if (i < size) buffer[i] = '\0';
}

void SetOpponentName(const char* name) {
  if (!name) return;
  std::size_t n = strnlen(name, NameLen);
  // A name that leaves no room for its terminator is ignored rather than cut, and the previous
  // name stays.
  if (n >= NameLen) return;
  std::memcpy(OpponentName, name, n);
  // Zeroing the tail both terminates the name and removes the remains of a longer earlier one.
  std::memset(OpponentName + n, 0, NameLen - n);
}

bool IsInteractiveMode() { return PlayMode == ModeInteractive; }
bool IsPBEMMode() { return PlayMode == ModePBEM; }
