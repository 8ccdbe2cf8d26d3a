#pragma once
// Small synthetic data for the model's tests: a terrain file of clear land, a unit file built from
// records, and a fresh model state for every test.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "model/FieldCodec.h"
#include "model/HexGeometry.h"
#include "model/MapTerrain.h"
#include "model/ModelState.h"
#include "model/UnitData.h"
#include "tests/model/support/RecordingHost.h"

namespace mgtest {

inline void WriteBytes(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<std::uint8_t> ReadBytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A terrain file's cells: every hex clear land of the USSR, every hexside clear.
struct TerrainCells {
  TTerrainCell Cells[HexCols][HexRows];
  TerrainCells() {
    for (auto& column : Cells)
      for (auto& c : column) {
        c.Word[0] = TerrainClear;
        for (int d = 1; d <= 6; ++d) c.Word[d] = HexsideClear;
        c.Word[7] = 0;
      }
  }
  TTerrainCell& At(int col, int row) { return Cells[col][row]; }
  std::vector<std::uint8_t> Bytes() const {
    std::vector<std::uint8_t> b(TerrainFileSize);
    EncodeTo(Cells, b.data());
    return b;
  }
  void Write(const std::string& name = TerrainFile) const { WriteBytes(name, Bytes()); }
};

// A unit file: Soviet units 1..64 and German units 1..56, infantry of 2 steps, starting code 0.
struct UnitFile {
  TUnitRec Units[2][UnitsPerSide] = {};
  UnitFile() {
    for (int s = 0; s < 2; ++s)
      for (int i = 1; i < UnitsPerSide; ++i) {
        TUnitRec& u = Units[s][i];
        u.Side = static_cast<std::uint16_t>(s);
        u.Uid = static_cast<std::uint16_t>(i);
        u.Type = UnitInfantry;
        u.MaxSteps = u.Steps = 2;
        std::snprintf(u.Name, sizeof u.Name, "%c%d", s ? 'G' : 'S', i);
      }
  }
  std::vector<std::uint8_t> Bytes() const {
    std::vector<std::uint8_t> b(UnitDataFileSize);
    EncodeTo(Units, b.data());
    return b;
  }
  void Write(const std::string& name = UnitDataFile) const { WriteBytes(name, Bytes()); }
};

// Every test starts from the state before any game, on the 28 x 26 map, with a recording host.
class ModelTest : public testing::Test {
 protected:
  ModelTest() {
    ResetModelState();
    SetMapBounds(MapCols, MapRows);
  }
  ~ModelTest() override { ResetModelState(); }
  // Files missing from the working folder are then missing: the built data files are not looked up.
  static void WithoutInstalledData() { unsetenv("MOSSGROVE_DATA_DIR"); }
  RecordingHost host;
};

}  // namespace mgtest
