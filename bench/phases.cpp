// The phases' own costs, each beside its nearest honest baseline in the same run: the supply phase's
// rebuild and walk (no boxes) beside the model's supply pass alone; a save (encode, temporary file,
// flush, rename) beside a raw flushed write of the same 76,770 bytes; reading a saved game's header
// and checking the whole file beside just reading it.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "model/ModelState.h"
#include "model/SaveGame.h"
#include "model/Supply.h"
#include "phases/SupplyPhase.h"
#include "platform/sys/FileIo.h"
#include "tests/model/support/RealGame.h"

namespace {

// Times the supply phase and the save file code on one shared position, each next to a simpler
// measure of the same work. SetUpGame prepares the global model once, and the benchmarks that use
// the model call it first; gReal then only decides the label. The supply walk and the header read
// put back the units or model they copied beforehand, so their changes do not carry over. Files go
// to a directory of this process under the system's temporary path.
bool gReal = false;

void SetUpGame() {
  static bool done = false;
  if (done) return;
  done = true;
  setenv("MOSSGROVE_DATA_DIR", MG_DATA_DIR, 0);
  gReal = mgtest::RealDataPresent() && mgtest::SetUpRealGame(1941, SeasonSummer, true).empty();
  mgtest::SupplyAndControl();
}

std::filesystem::path Scratch(const char* name) {
  // The lambda runs on the first call only, so the directory is created once; the process id in
  // its name keeps two runs at the same time apart.
  static const std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("mossgrove-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir / name;
}

void BM_SupplyPhase_RebuildAndWalk(benchmark::State& state) {
  SetUpGame();
  static TUnitRec saved[2][UnitsPerSide];
  std::memcpy(saved, Units, sizeof saved);
  for (auto _ : state) {
    const TSupplyLosses l = ApplySupplyLosses(SideSoviet);
    benchmark::DoNotOptimize(l);
    // Losses change the units, and a second pass over weakened units would measure a different
    // case. The copy back is needed only then and is kept off the clock.
    if (l.Eliminated || l.Attrited) {
      state.PauseTiming();
      std::memcpy(Units, saved, sizeof saved);
      state.ResumeTiming();
    }
  }
  state.SetLabel(gReal ? "campaign map" : "no data: empty map");
}

void BM_ModelSupplyPass(benchmark::State& state) {
  SetUpGame();
  for (auto _ : state) {
    CalcRailSupply(SideSoviet);
    CalcSeaSupply();
    CalcSideSupply(SideSoviet);
    benchmark::ClobberMemory();
  }
  state.SetLabel(gReal ? "campaign map" : "no data: empty map");
}

void BM_SaveGame(benchmark::State& state) {
  SetUpGame();
  const std::string path = Scratch("save.mg").string();
  for (auto _ : state) {
    // The save goes through the global SaveFileHandle, so each round opens it anew and the
    // creation is part of the timing.
    SaveFileHandle = _lcreat(path.c_str(), 0);
    if (!WriteSaveGame()) state.SkipWithError("the save failed");
  }
}

void BM_RawFlushedWrite(benchmark::State& state) {
  std::vector<char> bytes(SaveGameSize, 'x');
  const std::string path = Scratch("raw.bin").string();
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The chain stops at the first failure, and a short write counts as one. fsync belongs here
    // because the save it is compared with flushes too.
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || ::fsync(fd) != 0)
      state.SkipWithError("the write failed");
    ::close(fd);
  }
}

void BM_LoadGameHeader(benchmark::State& state) {
  SetUpGame();
  const std::string path = Scratch("header.mg").string();
  SaveFileHandle = _lcreat(path.c_str(), 0);
  WriteSaveGame();
  const ModelState keep = gModel;
  for (auto _ : state) {
    const HFILE f = _lopen(path.c_str(), OF_READ);
    const LoadResult r = LoadGameHeader(f);
    _lclose(f);
    DiscardSavedImage();
    if (!r.Ok()) state.SkipWithError("the header was refused");
  }
  gModel = keep;
}

void BM_ReadSavedGame(benchmark::State& state) {
  SetUpGame();
  const std::string path = Scratch("header.mg").string();
  // Writes its own copy, so it does not depend on BM_LoadGameHeader having run.
  SaveFileHandle = _lcreat(path.c_str(), 0);
  WriteSaveGame();
  std::vector<char> bytes(SaveGameSize);
  for (auto _ : state) {
    const HFILE f = _lopen(path.c_str(), OF_READ);
    benchmark::DoNotOptimize(_lread(f, bytes.data(), static_cast<UINT>(bytes.size())));
    _lclose(f);
  }
}

}  // namespace

BENCHMARK(BM_SupplyPhase_RebuildAndWalk);
BENCHMARK(BM_ModelSupplyPass);
BENCHMARK(BM_SaveGame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawFlushedWrite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadGameHeader)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadSavedGame)->Unit(benchmark::kMicrosecond);
