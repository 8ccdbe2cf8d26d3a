// Builds one scenario file ("ScenData/Sum41.DAT" ..) from data/scenarios/<name>.txt.
// Usage: mg_make_scenario <source folder> <scenario name> <output file>

#include <cstdint>
#include <string>
#include <vector>

#include "tools/MapSource.h"
#include "tools/SourceText.h"

using namespace mapdata;

int main(int argc, char** argv) {
  if (argc != 4) FailTool("usage: mg_make_scenario <source folder> <scenario name> <output file>");
  std::string folder = argv[1];
  std::string name = argv[2];
  // Besides proving the name known, the index selects the scenario's rows in kUnitMix further
  // down.
  int scenario = -1;
  for (int i = 0; i < int(kScenarioNames.size()); ++i)
    if (name == kScenarioNames[i]) scenario = i;
  if (scenario < 0) FailTool("unknown scenario '" + name + "'");
  MapSource map(folder);
  SourceText text(folder + "/scenarios/" + name + ".txt");
  // The loops below index lines and characters without tests of their own and depend on this
  // check.
  text.CheckGrid(kRows, kCols);

  constexpr std::uint16_t kNothing = 0xFFFF;
  // Row 0 and column 0 exist only so that map coordinates index directly; they keep kNothing.
  // Cells lie column by column.
  std::vector<std::uint16_t> area((kCols + 1) * (kRows + 1), kNothing);
  std::vector<std::uint16_t> control((kCols + 1) * (kRows + 1), kNothing);
  int startLines[2] = {0, 0};
  for (int r = 1; r <= kRows; ++r) {
    const SourceLine& line = text.Lines()[r - 1];
    for (int c = 1; c <= kCols; ++c) {
      Hex h{c, r};
      char k = line.text[c - 1];
      std::string where = " at column " + std::to_string(c);
      bool water = map.IsWater(h);
      // Checked both ways: water needs '~', and '~' needs water.
      if (water != (k == '~')) text.Fail(line.number, water ? "water must be '~'" + where : "'~' on land" + where);
      std::size_t i = std::size_t(c) * (kRows + 1) + std::size_t(r);
      switch (k) {
        case '~': case '-': break;
        case 's': case 'g':
          if (map.TerrainLetter(h) == 'x') text.Fail(line.number, "nobody holds blocked land" + where);
          // A small letter gives control only; the start area stays kNothing.
          control[i] = k == 's' ? 0 : 1;
          break;
        case 'S': case 'G': {
          if (!map.IsEnterable(h)) text.Fail(line.number, "a start line needs land a unit may enter" + where);
          int side = k == 'S' ? 0 : 1;
          // A capital marks the hex as start line and as held by that side.
          control[i] = area[i] = static_cast<std::uint16_t>(side);
          ++startLines[side];
          break;
        }
        default:
          text.Fail(line.number, std::string("unknown mark '") + k + "'" + where);
      }
    }
  }
  for (int side = 0; side < 2; ++side) {
    // Two rows per scenario, Soviet first: scenario 1, German side, reads row 3.
    const UnitMix& mix = kUnitMix[scenario * 2 + side];
    int units = 0;
    for (int n : mix.count) units += n;
    // More start hexes than units would leave some of the line empty.
    if (startLines[side] > units)
      text.Fail(0, std::string(side ? "German" : "Soviet") + " start-line hexes (" + std::to_string(startLines[side]) +
                       ") outnumber the units that deploy (" + std::to_string(units) + ")");
  }
  std::vector<unsigned char> out;
  // The file is the whole area grid, then the whole control grid, low byte first.
  for (const auto* grid : {&area, &control})
    for (std::uint16_t v : *grid) {
      out.push_back(static_cast<unsigned char>(v & 0xFF));
      out.push_back(static_cast<unsigned char>(v >> 8));
    }
  WriteFileOrFail(argv[3], out);
  return 0;
}
