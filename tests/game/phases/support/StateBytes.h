#pragma once
// The game state as bytes through the records' codecs, to see a take-back restore it exactly.

#include <string>
#include <type_traits>
#include <vector>

#include "model/FieldCodec.h"
#include "model/ModelState.h"

namespace mgtest {

// The whole game state as bytes, Revealed aside (a take-back sets it by control).
inline std::vector<std::uint8_t> StateBytes() {
  std::vector<std::uint8_t> out;
  auto add = [&](const auto& v) {
    const std::size_t n = FileSize<std::remove_cvref_t<decltype(v)>>();
    const std::size_t at = out.size();
    out.resize(at + n);
    EncodeTo(v, out.data() + at);
  };
  TUnitRec units[2][UnitsPerSide];
  for (int s = 0; s < 2; ++s)
    for (int i = 0; i < UnitsPerSide; ++i) {
      units[s][i] = Units[s][i];
      units[s][i].Revealed = 0;
    }
  add(units);
  add(HexStacks);
  add(HexArray);
  add(SideInfo);
  add(ExitZones);
  add(PortUses);
  add(HexsideCounts);
  return out;
}

// The first offset where two snapshots differ, for the failure message.
inline std::string FirstDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  if (a.size() != b.size()) return "sizes differ";
  constexpr std::size_t unitSize = FileSize<TUnitRec>(), unitsSize = 2 * UnitsPerSide * unitSize;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] == b[i]) continue;
    if (i < unitsSize) {
      const std::size_t n = i / unitSize;
      return "unit " + std::to_string(n / UnitsPerSide) + "/" + std::to_string(n % UnitsPerSide) + " at " +
             std::to_string(i % unitSize) + ": " + std::to_string(a[i]) + " then " + std::to_string(b[i]);
    }
    return "byte " + std::to_string(i - unitsSize) + " after the units: " + std::to_string(a[i]) + " then " +
           std::to_string(b[i]);
  }
  return "";
}

}  // namespace mgtest
