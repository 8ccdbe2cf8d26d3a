/*
 * Looks up exit zones by hex and works out who holds one. UpdateExitZone reads the box's Occupied
 * flag and stack counts, so both must be current before it runs. An empty box falls back to the
 * zone's Owner, which the Winter 1944 rule and a change of hands in zone 21 rewrite.
 */
#include "model/ExitZones.h"

#include "model/GameHost.h"
#include "model/ModelState.h"

namespace {
bool ValidZone(int zone) { return zone >= 1 && zone <= ExitZoneCount; }
}  // namespace

int FindExitZoneIndex(const THexPos& hex) {
  for (int z = 1; z <= ExitZoneCount; ++z)
    if (ExitZones[z].Box == hex) return z;
  FatalError("FindExitZoneIndex", hex.Col, hex.Row);
  return 0;
}

int FindExitZoneByInnerHex(const THexPos& hex) {
  for (int z = 1; z <= ExitZoneCount; ++z)
    if (ExitZones[z].Inner == hex) return z;
  return 0;
}

bool IsWinter1944Scenario() { return ScenYear == 1944 && ScenSeason == SeasonWinter; }
bool IsWinter1944Zone(int zone) { return zone >= 7 && zone <= 10; }

// Tests neither scenario nor zone group; UpdateExitZone does so before calling.
void ApplyWinter1944Rule(int zone) {
  if (!ValidZone(zone)) return;
  TExitZoneRec& z = ExitZones[zone];
  z.Owner = -1;
  z.Holder = SideSoviet;
  HexArray[z.Box.Col][z.Box.Row].Control = SideSoviet;
}

void UpdateExitZone(std::int16_t zone) {
  if (!ValidZone(zone)) return;  // an unknown box was reported where it was looked up
  TExitZoneRec& z = ExitZones[zone];
  const std::int16_t before = z.Holder;
  const THexRec& box = HexArray[z.Box.Col][z.Box.Row];
  const THexStack& stack = HexStacks[z.Box.Col][z.Box.Row];
  // With units of both sides in the box no branch applies and the holder stays.
  if (!box.Occupied) {
    z.Holder = z.Owner;
    if (IsWinter1944Scenario() && IsWinter1944Zone(zone)) ApplyWinter1944Rule(zone);
  } else if (stack.Count[SideSoviet] < 1) {
    z.Holder = SideGerman;
  } else if (stack.Count[SideGerman] < 1) {
    z.Holder = SideSoviet;
  }
  // Taking zone 21 hands the northern zones to the taker.
  if (zone == 21) {
    // Owners change only when the holder differs from before this call; 22 and 23 keep their
    // Holder until their own update.
    if (z.Holder == SideGerman && before != SideGerman) {
      ExitZones[21].Owner = ExitZones[22].Owner = ExitZones[23].Owner = SideGerman;
    } else if (z.Holder == SideSoviet && before != SideSoviet) {
      ExitZones[21].Owner = SideSoviet;
      ExitZones[22].Owner = ExitZones[23].Owner = -1;
    }
  }
}
