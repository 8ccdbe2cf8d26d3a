/*
 * Judges a set-up file for one side by playing it out on the live game, and puts an accepted
 * set-up on the map. The check copies gModel and swaps in the null host, lifts the side off the
 * map, places its units in turn until one is refused, then puts host and model back whatever the
 * verdict. Applying repeats the lifting and placing for real but without the rule checks, so it
 * relies on the check having passed first.
 */
#include "phases/SetupChecks.h"

#include "model/GameHost.h"
#include "model/HexEntry.h"
#include "model/HexGeometry.h"
#include "model/ModelState.h"
#include "phases/DeployChecks.h"
#include "phases/Deployment.h"

namespace {

void TakeSideOffTheMap(int side) {
  for (int i = 1; i <= SideInfo[side].UnitCount && i < UnitsPerSide; ++i) {
    TUnitRec& u = Units[side][i];
    if (u.Status != StatusOnMap || !IsOnMap(u.Hex)) continue;
    RUFHex(&u);
    u.Hex = {};
  }
}

const char* StageRecords(const TSetupFile& file, int side, std::int16_t (&sizes)[7]) {
  const bool summer41 = IsSummer41Rule();
  // The whole side is lifted before the first unit lands, so two units can trade hexes without
  // their old positions counting against stacking.
  TakeSideOffTheMap(side);
  for (int i = 1; i <= SideInfo[side].UnitCount && i < UnitsPerSide; ++i) {
    const TSetupUnitRec& r = file.Units[i];
    TUnitRec& u = Units[side][i];
    if (r.Col == 0) continue;  // left off the map, at the strength it has
    const THexPos hex{r.Col, r.Row};
    if (!IsOnMap(hex)) return "Invalid hex to deploy";
    if (u.Status != StatusOnMap) return "Unit not available for deployment";
    const int least = u.Type == UnitHQ ? 0 : 1;
    if (r.Steps < least || r.Steps > u.MaxSteps || (Campaign && r.Steps != u.Steps)) return "Invalid unit size";
    // Needs the old strength, so it comes before u.Steps is set. A unit going from 3 steps to 5
    // adds 2 to its class, which another unit of that class can cancel by losing 2.
    sizes[UnitClassOf(&u)] = static_cast<std::int16_t>(sizes[UnitClassOf(&u)] + r.Steps - u.Steps);
    u.Steps = r.Steps;
    if (const char* refusal = Campaign ? CampaignDestCheck(&u, hex) : ScenPlacementCheck(&u, hex, summer41))
      return refusal;
    u.Overstacked = 0;
    if (!AUHex(&u, hex)) return "Stacking exceeded";
  }
  if (!Campaign)
    for (std::int16_t v : sizes)
      if (v != 0) return "Need to adjust sizes";
  return nullptr;
}

}  // namespace

const char* CheckSetupRecords(const TSetupFile& file, int side, std::int16_t (*sizes)[7]) {
  if (side < 0 || side > 1) return "Setup file not compatible\nwith scenario";
  // The staging copy is the game itself, put back whole afterwards; nothing is drawn meanwhile.
  static ModelState backup;
  backup = gModel;
  GameHost* host = SetGameHost(&NullGameHost());
  std::int16_t staged[7];
  for (int c = 0; c < 7; ++c) staged[c] = SizesToAdjust[c];
  const char* refusal = StageRecords(file, side, staged);
  SetGameHost(host);
  gModel = backup;
  if (!refusal && sizes)
    for (int c = 0; c < 7; ++c) (*sizes)[c] = staged[c];
  return refusal;
}

void ApplyPackedSetup(const TPackedSetup& setup, int side) {
  TakeSideOffTheMap(side);
  for (int i = 1; i <= SideInfo[side].UnitCount && i < UnitsPerSide; ++i) {
    const TPackedSetupEntry& e = setup.Units[i];
    if (e.Col == 0) continue;
    TUnitRec& u = Units[side][i];
    u.Steps = e.Steps;
    RedrawUnitImage(&u);
    u.Overstacked = 0;
    const THexPos hex{e.Col, e.Row};
    // A unit the hex refuses ends up off the map, yet keeps its new strength.
    if (!AUHex(&u, hex)) u.Hex = {};
  }
}
