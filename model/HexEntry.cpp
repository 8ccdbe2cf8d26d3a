/*
 * Keeps hex stacks, unit records and drawing offsets in step as units enter and leave hexes. A
 * side's first list lies in its own row of Ids and its overstacked units in the other side's row,
 * which works only while that side has no first-list units there. AUHex appends a unit and RUFHex
 * closes the gap it leaves; both then recompute the offsets of the whole hex and redraw it. To
 * move a unit, call RUFHex before AUHex, because RUFHex finds the old hex through unit->Hex, which
 * AUHex overwrites.
 */
#include "model/HexEntry.h"

#include "model/ExitZones.h"
#include "model/GameHost.h"
#include "model/HexGeometry.h"
#include "model/HexRules.h"
#include "model/ModelState.h"
#include "model/MoveRules.h"

namespace {

// Offsets by the number of units in the list (1..4) and the slot (0..3).
constexpr THexOfs TacLayoutAlone[5][4] = {
    {}, {{31, 23}}, {{22, 23}, {40, 23}}, {{31, 13}, {22, 34}, {40, 34}}, {{22, 13}, {40, 13}, {22, 34}, {40, 34}}};
// The upper and lower layouts serve a hex that holds two groups, either both sides or one side
// with an overstacked list.
constexpr THexOfs TacLayoutUpper[5][4] = {
    {}, {{31, 11}}, {{22, 11}, {40, 11}}, {{19, 11}, {31, 8}, {43, 11}}, {{14, 9}, {26, 12}, {38, 9}, {50, 12}}};
constexpr THexOfs TacLayoutLower[5][4] = {
    {}, {{31, 36}}, {{22, 36}, {40, 36}}, {{19, 39}, {31, 36}, {43, 39}}, {{14, 35}, {26, 38}, {38, 35}, {50, 38}}};
constexpr std::int16_t OpLayoutX[5][4] = {{}, {16}, {11, 21}, {11, 16, 21}, {9, 14, 19, 24}};

bool ValidSide(int s) { return s == 0 || s == 1; }

// The slot of the unit in a list, trusting its Slot field only when the list agrees.
int FindInList(const std::uint16_t* ids, int count, int slot, std::uint16_t id) {
  if (slot >= 0 && slot < count && ids[slot] == id) return slot;
  for (int i = 0; i < count; ++i)
    if (ids[i] == id) return i;
  return -1;
}

// Clamps a stored count so that loops over Ids stay inside the row even when the record is
// damaged.
int ListCount(int n) { return n < 0 ? 0 : (n > StackListMax ? StackListMax : n); }

}  // namespace

// Asks about capacity and row sharing as AUHex does, but opens no box. The capacity is the list
// length StackListMax, not the HexStackLimit that RUFHex uses for promotion.
bool CanAddUnitToHex(const TUnitRec* unit, const THexPos& hex) {
  const int s = unit->Side;
  if (!ValidSide(s) || !IsOnMap(hex)) return false;
  const THexStack& st = HexStacks[hex.Col][hex.Row];
  // The second list of a side lies in the other side's row of Ids: the two never share a hex.
  if (unit->Overstacked) return st.OverCount[s] < StackListMax && st.Count[!s] == 0;
  return st.Count[s] < StackListMax && st.OverCount[!s] == 0;
}

bool AUHex(TUnitRec* unit, const THexPos& hex) {
  const int s = unit->Side;
  if (!ValidSide(s) || !IsOnMap(hex)) {
    FatalError("AUHex", hex.Col, hex.Row);
    return false;
  }
  THexStack& st = HexStacks[hex.Col][hex.Row];
  THexRec& h = HexArray[hex.Col][hex.Row];
  if (!unit->Overstacked) {
    // The tests come before the first write, so a refused unit keeps its old hex, slot and status.
    if (st.Count[s] >= StackListMax || st.Count[s] < 0) {
      FatalError("AUHex2", 0, 0);
      return false;
    }
    if (st.OverCount[!s] != 0) {
      FatalError("AUHex2", hex.Col, hex.Row);
      return false;
    }
    // The new slot is the count before it grows: with two units present the newcomer gets slot 2
    // and the count becomes 3.
    unit->Slot = static_cast<std::uint16_t>(st.Count[s]);
    unit->Hex = hex;
    unit->Status = StatusOnMap;
    st.Ids[s][unit->Slot] = unit->Uid;
    ++st.Count[s];
    h.Battle = st.Count[!s] > 0;
  } else {
    if (st.OverCount[s] >= StackListMax || st.OverCount[s] < 0) {
      FatalError("AUHex1", 0, 0);
      return false;
    }
    if (st.Count[!s] != 0) {
      FatalError("AUHex1", hex.Col, hex.Row);
      return false;
    }
    unit->Slot = static_cast<std::uint16_t>(st.OverCount[s]);
    unit->Hex = hex;
    unit->Status = StatusOnMap;
    // The id goes into the other side's row while the count stays under the unit's own side. Code
    // that reads the second list must cross over in the same way.
    st.Ids[!s][unit->Slot] = unit->Uid;
    ++st.OverCount[s];
  }
  h.Occupied = 1;
  SetHexUnitLocs(hex);
  MapRedrawHex(hex);
  return true;
}

void RUFHex(TUnitRec* unit) {
  const int s = unit->Side;
  const THexPos hex = unit->Hex;
  if (!ValidSide(s) || !IsOnMap(hex)) {
    FatalError("RUFHex", hex.Col, hex.Row);
    return;
  }
  THexStack& st = HexStacks[hex.Col][hex.Row];
  THexRec& h = HexArray[hex.Col][hex.Row];
  const std::uint16_t id = unit->Uid;
  unit->Engaged = 0;
  bool firstList = false;
  if (!unit->Overstacked) {
    const int count = ListCount(st.Count[s]);
    // A wrong slot is reported but does not stop the removal: FindInList then searches the whole
    // list. Only a unit the list does not hold leaves it unchanged.
    if (unit->Slot >= count || st.Ids[s][unit->Slot] != id)
      FatalError("RUFHex2", 0, 0);
    const int slot = FindInList(st.Ids[s], count, unit->Slot, id);
    if (slot >= 0) {
      firstList = true;
      // Closing the gap keeps the slots dense: taking slot 1 out of ids 7, 9, 12 leaves 7, 12, 0,
      // and unit 12 gets slot 1.
      const int n = count - 1;
      for (int j = slot; j < n; ++j) {
        st.Ids[s][j] = st.Ids[s][j + 1];
        Units[s][st.Ids[s][j]].Slot = static_cast<std::uint16_t>(j);
      }
      st.Ids[s][n] = 0;
      st.Count[s] = static_cast<std::int16_t>(n);
      const int over = ListCount(st.OverCount[s]);
      // A freed place goes to the last overstacked unit, so the others in the second list keep
      // their slots. It moves up only while the first list is below the hex's stacking limit.
      if (over > 0 && n < HexStackLimit(hex)) {
        const std::uint16_t up = st.Ids[!s][over - 1];
        if (up == 0 || up >= UnitsPerSide) {
          FatalError("RUFHex3", 0, 0);
        } else {
          st.Ids[s][n] = up;
          TUnitRec& moved = Units[s][up];
          moved.Slot = static_cast<std::uint16_t>(n);
          moved.Overstacked = 0;
          ++st.Count[s];
          st.OverCount[s] = static_cast<std::int16_t>(over - 1);
        }
      }
      // The flags are derived after a possible promotion, so a hex whose place was refilled at
      // once still counts as occupied.
      h.Occupied = st.Count[0] >= 1 || st.Count[1] >= 1;
      h.Battle = st.Count[0] >= 1 && st.Count[1] >= 1;
      if (h.Occupied && !h.Battle) {
        // Once the last opponent has left, the units of the other side that remain here are no
        // longer engaged.
        for (int i = 0; i < ListCount(st.Count[!s]); ++i) Units[!s][st.Ids[!s][i]].Engaged = 0;
      }
    }
  } else {
    const int count = ListCount(st.OverCount[s]);
    if (unit->Slot >= count || st.Ids[!s][unit->Slot] != id) FatalError("RUFHex1", 0, 0);
    const int slot = FindInList(st.Ids[!s], count, unit->Slot, id);
    if (slot >= 0) {
      const int n = count - 1;
      for (int j = slot; j < n; ++j) {
        st.Ids[!s][j] = st.Ids[!s][j + 1];
        Units[s][st.Ids[!s][j]].Slot = static_cast<std::uint16_t>(j);
      }
      st.Ids[!s][n] = 0;
      st.OverCount[s] = static_cast<std::int16_t>(n);
    }
    // A unit leaving the second list loses the mark, so the next AUHex puts it into a first list
    // unless the caller sets the mark again.
    unit->Overstacked = 0;
  }
  SetHexUnitLocs(hex);
  // The exit zone is updated only after the lists and flags have settled.
  if (firstList && IsExitBoxTerrain(h.BaseTerrain)) UpdateExitZone(static_cast<std::int16_t>(FindExitZoneIndex(hex)));
  MapRedrawHex(hex);
}

void SetLocWH(TUnitRec* unit) {
  const int s = unit->Side;
  if (!ValidSide(s) || !IsOnMap(unit->Hex)) return;
  const THexStack& st = HexStacks[unit->Hex.Col][unit->Hex.Row];
  if (unit->Overstacked && st.OverCount[s] == 0) FatalError("SetLocWH", 0, 0);
  const int n = unit->Overstacked ? st.OverCount[s] : st.Count[s];
  const int slot = unit->Slot;
  if (n < 1 || n > StackListMax || slot >= n) return;  // no layout for a unit its list does not hold
  // The count picks the row and the slot the column: the third of three units gets x 21. The y
  // offset alternates between 12 and 11 along the slots.
  unit->OpOfs.x = OpLayoutX[n][slot];
  unit->OpOfs.y = static_cast<std::int16_t>(slot % 2 ? 11 : 12);
  if (st.Count[!s] == 0 && st.OverCount[s] == 0) {
    unit->TacOfs = TacLayoutAlone[n][slot];
    return;
  }
  // Soviet first-list units stand above and German ones below. The overstacked mark swaps the
  // halves, so the two lists of one side stay apart as well.
  const bool upper = (s == SideSoviet) != (unit->Overstacked != 0);
  if (upper) {
    unit->TacOfs = TacLayoutUpper[n][slot];
    unit->OpOfs.y = static_cast<std::int16_t>(unit->OpOfs.y - 5);
  } else {
    unit->TacOfs = TacLayoutLower[n][slot];
    unit->OpOfs.y = static_cast<std::int16_t>(unit->OpOfs.y + 7);
  }
}

void SetHexUnitLocs(const THexPos& hex) {
  if (!IsOnMap(hex)) return;
  const THexStack& st = HexStacks[hex.Col][hex.Row];
  for (int s = 0; s < 2; ++s) {
    for (int i = 0; i < ListCount(st.Count[s]); ++i) SetLocWH(&Units[s][st.Ids[s][i]]);
    for (int i = 0; i < ListCount(st.OverCount[s]); ++i) SetLocWH(&Units[s][st.Ids[!s][i]]);
  }
}

TUnitRec* UnitAtPixel(std::int16_t x, std::int16_t y) {
  THexPos hex;
  // The hit test below relies on TacOfs, which holds offsets for zoom 1 only.
  if (MapZoom() != 1 || !MapClientToHex(x, y, &hex) || !IsOnMap(hex)) return nullptr;
  const POINT o = MapHexToClient(hex);
  const THexStack& st = HexStacks[hex.Col][hex.Row];
  for (int s = 0; s < 2; ++s) {
    // Searching from the last slot down settles overlaps: in a row of four, units are 14 wide but
    // 12 apart, so the shared strip belongs to the later slot.
    for (int i = ListCount(st.Count[s]) - 1; i >= 0; --i) {
      TUnitRec* u = &Units[s][st.Ids[s][i]];
      const int left = o.x + u->TacOfs.x, top = o.y + u->TacOfs.y;
      if (left <= x && x < left + TacUnitWidth && top <= y && y < top + TacUnitHeight) return u;
    }
  }
  return nullptr;
}
