// Set-up files and the deployment, production and HQ activation messages of the other copy: any
// bytes are refused before anything changes, or pass every check and are applied whole to a small
// board without breaking its stacks.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/support/FuzzFiles.h"
#include "model/GameHost.h"
#include "model/HexEntry.h"
#include "model/HexGeometry.h"
#include "model/ModelState.h"
#include "model/SetupFile.h"
#include "phases/DeployMsgs.h"
#include "phases/Deployment.h"
#include "phases/HQActMsgs.h"
#include "phases/ProdMsgs.h"
#include "phases/SetupChecks.h"

namespace {

// A clear board held by the German side, ten units a side, a few of them placed, an HQ, a cadre and
// a reinforcement due.
void SmallBoard() {
  // Resetting first keeps units and deployment state applied from an earlier input out of this
  // board.
  ResetModelState();
  gDeployment = {};
  SetMapBounds(MapCols, MapRows);
  ScenYear = 1942;
  ScenSeason = SeasonSummer;
  for (std::int16_t c = 1; c <= MapCols; ++c)
    for (std::int16_t r = 1; r <= MapRows; ++r) {
      THexRec& h = HexArray[c][r];
      h.BaseTerrain = h.Terrain = (c == 20 && r == 20) ? TerrainSea : TerrainClear;
      // Columns 1 to 13 are German and the rest Soviet, so both sides have hexes of their own.
      h.Control = c < 14 ? SideGerman : SideSoviet;
      h.Country = CountryUSSR;
      for (int d = 1; d <= 6; ++d) h.Neighbor[d] = GetAdjacentHex({c, r}, static_cast<std::int16_t>(d));
    }
  for (auto& col : AreaGrid)
    for (auto& cell : col) cell = AreaNone;
  for (int s = 0; s < 2; ++s) {
    SideInfo[s] = {10, 50, 0, 9, 10};
    for (int i = 1; i <= 10; ++i) {
      TUnitRec& u = Units[s][i];
      u = {};
      u.Side = static_cast<std::uint16_t>(s);
      u.Uid = static_cast<std::uint16_t>(i);
      u.Type = i >= 9 ? UnitHQ : UnitInfantry;
      u.MaxSteps = u.Steps = 3;
      // Units 4, 5, 6 and 10 keep this status though they are entered on no hex here; 7 and 8 are
      // changed below.
      u.Status = StatusOnMap;
    }
    Units[s][7].Status = StatusEliminated;
    Units[s][7].Steps = 0;
    Units[s][8].Status = StatusReinforcement;
    Units[s][8].Arrival = CurDate;
    // Side 0 gets column 5 and side 1 column 15, rows 5 to 7; unit 9, an HQ, stands one column
    // further on in row 6.
    for (int i = 1; i <= 3; ++i) AUHex(&Units[s][i], {static_cast<std::int16_t>(5 + 10 * s), static_cast<std::int16_t>(4 + i)});
    AUHex(&Units[s][9], {static_cast<std::int16_t>(6 + 10 * s), 6});
  }
}

void CheckStacks() {
  for (int c = 1; c <= MapCols; ++c)
    for (int r = 1; r <= MapRows; ++r) {
      const THexStack& st = HexStacks[c][r];
      for (int s = 0; s < 2; ++s)
        if (st.Count[s] < 0 || st.Count[s] > StackListMax || st.OverCount[s] < 0 || st.OverCount[s] > StackListMax)
          std::abort();
      // Overstacked units are listed among the other side's ids, so one side's normal count and
      // the other's overstacked count must fit one list together.
      if (st.Count[0] + st.OverCount[1] > StackListMax || st.Count[1] + st.OverCount[0] > StackListMax) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SetGameHost(&NullGameHost());
  SmallBoard();
  // The whole input as a set-up file.
  fuzzfiles::ServeInput("fuzz.ger", data, size);
  TSetupFile file;
  const SetupRead read = ReadSetupFile("fuzz.ger", &file);
  // A read succeeds exactly when the input holds at least SetupFileSize bytes; a longer file is
  // accepted too.
  if ((read == SetupRead::Ok) != (size >= SetupFileSize)) std::abort();
  if (read == SetupRead::Ok) {
    static ModelState before;
    // The copy must be taken before the check, which may not alter the stacks whether it passes or
    // refuses the file.
    before = gModel;
    std::int16_t sizes[7] = {};
    const bool ok = CheckSetupRecords(file, SideGerman, &sizes) == nullptr;
    if (std::memcmp(&before.HexStacks, &gModel.HexStacks, sizeof before.HexStacks) != 0) std::abort();
    // Applied only after the whole file has passed, so a refused one leaves the units where they
    // were.
    if (ok) {
      ApplyPackedSetup(PackSetup(file), SideGerman);
      CheckStacks();
    }
  }
  // The input after its first byte as each message, applied when it passes.
  if (size < 1) return 0;
  const std::uint8_t* p = data + 1;
  const std::size_t n = size - 1;
  // The set-up file may have moved units, so the message starts from a fresh board.
  SmallBoard();
  switch (data[0] % 7) {
    case 0: {
      TUnitPlacedMsg m;
      if (!DecodeUnitPlaced(SideSoviet, p, n, &m)) {
        TUnitRec& u = Units[SideSoviet][m.Unit];
        // A unit already on the named hex is left alone. Otherwise it leaves its old hex before
        // Overstacked is cleared, because that flag tells which list holds it, and then it must be
        // able to enter the new one.
        if (u.Hex != THexPos{m.Col, m.Row}) {
          if (IsOnMap(u.Hex)) RUFHex(&u);
          u.Overstacked = 0;
          if (!AUHex(&u, {m.Col, m.Row})) std::abort();
        }
      }
      break;
    }
    case 1: {
      std::vector<TSizePair> pairs;
      // Each pair takes two payload bytes, so 6 bytes must give 3 pairs, and an accepted message
      // is never empty.
      if (!DecodeAdjustedUnits(SideSoviet, p, n, &pairs) && (pairs.empty() || pairs.size() != n / 2)) std::abort();
      break;
    }
    case 2: {
      TPackedSetup s;
      if (!DecodePackedSetup(SideSoviet, p, n, &s)) ApplyPackedSetup(s, SideSoviet);
      break;
    }
    case 3:
    case 4:
    case 5: {
      // Remainders 3, 4 and 5 give MsgAugment and the two types after it: a first byte of 11
      // leaves 4, so MsgAugment + 1.
      const std::uint16_t type = static_cast<std::uint16_t>(MsgAugment + data[0] % 7 - 3);
      TProdMsg m;
      if (!DecodeProdMsg(type, SideSoviet, p, n, &m) && type != MsgAugment) {
        TUnitRec& u = Units[SideSoviet][m.Unit];
        u.Overstacked = 0;
        if (!AUHex(&u, {m.Col, m.Row})) std::abort();
      }
      break;
    }
    case 6: {
      THQActivatedMsg m;
      // Only a deployment to a different hex moves the HQ; the flag from the message is set
      // between leaving and entering.
      if (!DecodeHQActivated(SideSoviet, p, n, &m) && m.Deploy && THexPos{m.Col, m.Row} != Units[SideSoviet][m.Unit].Hex) {
        TUnitRec& hq = Units[SideSoviet][m.Unit];
        RUFHex(&hq);
        hq.Overstacked = m.Overstack;
        if (!AUHex(&hq, {m.Col, m.Row})) std::abort();
        hq.HQActive = 1;
      }
      THQActUndoRec r;
      // The same payload is also tried as an undo for unit 9, and an accepted undo must name that
      // unit.
      if (!DecodeUndoHQAct(SideSoviet, 9, p, n, &r) && r.Unit != 9) std::abort();
      break;
    }
  }
  CheckStacks();
  return 0;
}
