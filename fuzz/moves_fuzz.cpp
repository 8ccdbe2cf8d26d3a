// Moves from the other copy and requests to the path search: the unit-move and pursuit-fire messages
// decoded and played on the real map at the campaign's opening, and path searches of any mode, side,
// unit, target and points.
// None may crash, overrun the path or leave a unit on no hex.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/support/FuzzFiles.h"
#include "model/ExitZones.h"
#include "model/HexEntry.h"
#include "model/HexGeometry.h"
#include "model/ModelState.h"
#include "model/MoveMessages.h"
#include "model/PathSearch.h"
#include "model/PursuitFire.h"
#include "model/Supply.h"
#include "model/UnitMove.h"
#include "tests/model/support/RealGame.h"

namespace {

// The campaign's opening on the real map, with its supply nets and control: each input starts from it.
ModelState gStart;

void SetUpBoard() {
  static const bool ready = [] {
    fuzzfiles::UseBuiltData();
    const std::string failed = mgtest::SetUpRealGame(1941, SeasonSummer, true);
    fuzzfiles::Require(failed.empty(), failed.c_str());
    mgtest::SupplyAndControl();
    LocalSide = SideSoviet;
    OtherSide = SideGerman;
    gStart = gModel;
    return true;
  }();
  (void)ready;
  gModel = gStart;
}

// Every unit on the map stands where its hex's list says.
void CheckPlaced() {
  for (int s = 0; s < 2; ++s)
    for (int i = 1; i <= SideInfo[s].UnitCount; ++i) {
      const TUnitRec& u = Units[s][i];
      if (u.Status != StatusOnMap || !IsOnMap(u.Hex)) continue;
      const THexStack& st = HexStacks[u.Hex.Col][u.Hex.Row];
      const int n = u.Overstacked ? st.OverCount[s] : st.Count[s];
      const std::uint16_t* ids = u.Overstacked ? st.Ids[!s] : st.Ids[s];
      bool found = false;
      for (int k = 0; k < n && k < StackListMax; ++k) found = found || ids[k] == u.Uid;
      if (!found) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  SetUpBoard();
  srand(data[0]);
  const std::uint8_t* body = data + 1;
  const std::size_t len = size - 1;
  switch (data[0] % 3) {
    case 0: {
      TMoveRequest q;
      if (DecodeUnitMoveMsg(body, len, &q)) ExecuteUnitMove(&q, nullptr);
      break;
    }
    case 1: {
      TPursuitFireMsg m;
      if (DecodePursuitFireMsg(body, len, &m)) PursuitFireAndCapture(&Units[m.Side][m.Unit], m.Hits);
      break;
    }
    default: {
      if (len < 8) return 0;
      TMoveRequest q;
      q.Mode = body[0];
      q.Side = body[1] % 2;
      q.Unit = body[2];
      q.Target = {static_cast<std::int16_t>(body[3] % 32), static_cast<std::int16_t>(body[4] % 32)};
      q.Points = body[5];
      if (q.Unit >= 1 && q.Unit < UnitsPerSide) Units[q.Side][q.Unit].MovePoints = body[6];
      mvRoutine(&q, body[7]);
      if (q.PathLen > MoveDepthMax) std::abort();
      if (q.Result == MoveReached && q.PathLen > 0) {
        TMoveRequest played = q;
        ExecuteUnitMove(&played, nullptr);
      }
      break;
    }
  }
  CheckPlaced();
  return 0;
}
