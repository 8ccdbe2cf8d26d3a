// Makes the real-file seeds of the loaders' fuzz targets from the data files the build made, so the
// seeds always match today's files: the terrain and unit files as they are, each scenario file behind
// the byte that names it to the scenario target, and a saved game of every new game.
//
//   mg_make_fuzz_seeds <data folder> <seed folder>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "model/HexGeometry.h"
#include "model/HexMap.h"
#include "model/ModelState.h"
#include "model/SaveGame.h"
#include "model/Scenario.h"
#include "model/UnitData.h"
#include "platform/sys/FileLookup.h"

namespace fs = std::filesystem;

namespace {

std::vector<char> Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "mg_make_fuzz_seeds: cannot read %s\n", p.c_str());
    std::exit(1);
  }
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Write(const fs::path& p, const char* prefix, std::size_t prefixSize, const char* data, std::size_t size) {
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out.write(prefix, static_cast<std::streamsize>(prefixSize));
  out.write(data, static_cast<std::streamsize>(size));
  if (!out) {
    std::fprintf(stderr, "mg_make_fuzz_seeds: cannot write %s\n", p.c_str());
    std::exit(1);
  }
}

void Fail(const char* what, const LoadResult& r) {
  std::fprintf(stderr, "mg_make_fuzz_seeds: %s: %s\n", what, r.Message);
  std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: mg_make_fuzz_seeds <data folder> <seed folder>\n");
    return 2;
  }
  const fs::path data = argv[1], seeds = argv[2];
  setenv(platform::kDataDirVariable, argv[1], 1);

  for (const auto& [file, seed] : {std::pair{TerrainFile, "terrain/real-map"}, std::pair{UnitDataFile, "unit/real-units"}}) {
    const auto bytes = Read(data / file);
    Write(seeds / seed, nullptr, 0, bytes.data(), bytes.size());
  }

  struct Game {
    int Year;
    std::uint32_t Season;
    bool Campaign;
  };
  std::vector<Game> games{{1941, SeasonSummer, true}};
  for (int year = 1941; year <= 1944; ++year)
    for (std::uint32_t season : {SeasonSummer, SeasonWinter}) games.push_back({year, season, false});
  static std::uint8_t image[SaveGameSize];
  for (const Game& g : games) {
    ResetModelState();
    SetMapBounds(MapCols, MapRows);
    ScenYear = static_cast<std::int16_t>(g.Year);
    ScenSeason = g.Season;
    Campaign = g.Campaign;
    char name[32], seed[64];
    ScenarioFileName(name, sizeof name);
    std::string path(name);
    path[8] = '/';
    const std::string stem = path.substr(9, 5);  // "Sum41"
    if (!g.Campaign) {
      // The scenario target's first byte: bit 0 winter, bits 1-2 the year after 1941.
      const char which = static_cast<char>(((g.Year - 1941) << 1) | static_cast<int>(g.Season));
      const auto bytes = Read(data / path);
      std::snprintf(seed, sizeof seed, "scenario/real-%s", stem.c_str());
      Write(seeds / seed, &which, 1, bytes.data(), bytes.size());
    }
    LoadResult r = ReadHexMapData(HFILE_ERROR);
    if (!r.Ok()) Fail("ReadHexMapData", r);
    r = InitUnitData(HFILE_ERROR);
    if (!r.Ok()) Fail("InitUnitData", r);
    r = LoadScenario();
    if (!r.Ok()) Fail("LoadScenario", r);
    EncodeSavedGame(image);
    std::snprintf(seed, sizeof seed, "savegame/real-new-%s", g.Campaign ? "campaign" : stem.c_str());
    Write(seeds / seed, nullptr, 0, reinterpret_cast<const char*>(image), SaveGameSize);
  }
  return 0;
}
