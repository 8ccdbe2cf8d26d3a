/*
 * Decodes the set-up messages of the other copy and builds the one that reports changed sizes. The
 * decoders check the length first, then fill a local value and test it against the unit tables,
 * the map and the stacks. Only a message that passes in full is copied to the output, so after a
 * refusal the caller's data is as it was. The returned text names the test that failed, and null
 * means accepted.
 */
#include "phases/DeployMsgs.h"

#include "model/HexEntry.h"
#include "model/HexGeometry.h"
#include "model/ModelState.h"
#include "phases/PhaseMsgDecode.h"

namespace {

bool StepsFit(const TUnitRec* u, int steps) { return steps >= 0 && steps <= u->MaxSteps; }

// A unit of the side's deployment: in play and either placed or still to be placed.
bool IsDeploymentUnit(const TUnitRec* u) { return u->Status == StatusOnMap; }

}  // namespace

const char* DecodeUnitPlaced(int side, const std::uint8_t* data, std::size_t length, TUnitPlacedMsg* out) {
  if (length != FileSize<TUnitPlacedMsg>()) return "length";
  TUnitPlacedMsg m;
  DecodeFrom(m, data);
  const TUnitRec* u = MessageUnit(side, m.Unit);
  if (!u) return "unit";
  const THexPos hex{m.Col, m.Row};
  if (!IsOnMap(hex)) return "hex";
  if (!StepsFit(u, m.Steps)) return "steps";
  if (!IsDeploymentUnit(u)) return "unit not deploying";
  // A unit named on the hex it already holds, for instance after a change of steps alone, needs no
  // room. Otherwise the question is put for a copy with Overstacked cleared, so the real unit is
  // not touched.
  if (u->Hex != hex) {
    TUnitRec probe = *u;
    probe.Overstacked = 0;
    if (!CanAddUnitToHex(&probe, hex)) return "no room";
  }
  *out = m;
  return nullptr;
}

const char* DecodeAdjustedUnits(int side, const std::uint8_t* data, std::size_t length, std::vector<TSizePair>* out) {
  // Pairs plus the closing 0 make an odd length: 5 bytes are two pairs, with the 0 at index 4.
  if (length < 3 || length % 2 == 0 || data[length - 1] != 0) return "length";
  std::vector<TSizePair> pairs;
  // The bound stops short of the closing 0: with length 5, i takes 0 and 2.
  for (std::size_t i = 0; i + 1 < length; i += 2) {
    const TUnitRec* u = MessageUnit(side, data[i]);
    if (!u) return "unit";
    if (!StepsFit(u, data[i + 1])) return "steps";
    if (!IsDeploymentUnit(u)) return "unit not deploying";
    pairs.push_back({data[i], data[i + 1]});
  }
  *out = std::move(pairs);
  return nullptr;
}

const char* DecodePackedSetup(int side, const std::uint8_t* data, std::size_t length, TPackedSetup* out) {
  if (length != PackedSetupSize) return "length";
  if (side < 0 || side > 1) return "side";
  TPackedSetup p;
  DecodeFrom(p, data);
  // Room is counted as if every unit of the side had left its hex first, as the set-up is applied.
  std::uint8_t count[HexCols][HexRows] = {};
  for (int i = 1; i <= SideInfo[side].UnitCount && i < UnitsPerSide; ++i) {
    const TPackedSetupEntry& e = p.Units[i];
    // An entry left off the map is not checked further; its other bytes still reach the output
    // with the rest of the record.
    if (e.Col == 0) continue;
    const TUnitRec* u = &Units[side][i];
    const THexPos hex{e.Col, e.Row};
    if (!IsOnMap(hex)) return "hex";
    if (!StepsFit(u, e.Steps)) return "steps";
    if (!IsDeploymentUnit(u)) return "unit not deploying";
    const THexStack& st = HexStacks[hex.Col][hex.Row];
    // The count is raised before it is compared, so StackListMax units may share a hex and the
    // next one is refused.
    if (++count[hex.Col][hex.Row] > StackListMax || st.OverCount[1 - side] != 0) return "no room";
  }
  *out = p;
  return nullptr;
}

std::vector<std::uint8_t> EncodeAdjustedUnits(int side, const std::uint8_t (&sizeChanged)[UnitsPerSide]) {
  std::vector<std::uint8_t> bytes;
  for (int i = 1; i <= SideInfo[side].UnitCount && i < UnitsPerSide; ++i)
    if (sizeChanged[i]) {
      bytes.push_back(static_cast<std::uint8_t>(i));
      bytes.push_back(static_cast<std::uint8_t>(Units[side][i].Steps));
    }
  // With no changed unit the result stays empty. A lone 0 would be a message of length 1, which
  // DecodeAdjustedUnits refuses.
  if (!bytes.empty()) bytes.push_back(0);
  return bytes;
}
