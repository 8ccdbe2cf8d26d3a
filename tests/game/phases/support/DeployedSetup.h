#pragma once
// A whole scenario deployment of one side, made by the scripted player on a fresh game of the real
// data files and returned as a set-up file: for tests that drive a copy of the program through
// "&Load Setup" instead of placing every unit by hand. No test framework: any test may use it. The
// game state is reset afterwards.

#include <string>

#include "model/HexEntry.h"
#include "model/SetupFile.h"
#include "tests/game/phases/support/ScriptedDeployer.h"
#include "tests/model/support/RealGame.h"

namespace mgtest {

// Empty on success, else what failed.
inline std::string MakeDeployedSetup(int year, std::uint32_t season, int side, TSetupFile* out) {
  if (std::string e = SetUpRealGame(year, season, false); !e.empty()) return e;
  LocalSide = static_cast<std::int16_t>(side);
  OtherSide = static_cast<std::int16_t>(1 - side);
  for (int i = 1; i <= SideInfo[side].UnitCount && i < UnitsPerSide; ++i) {
    TUnitRec& u = Units[side][i];
    if (u.Status != StatusOnMap) continue;
    const THexPos h = ChooseDeployHex(&u);
    if (!h.Col || !AUHex(&u, h)) return "no hex for unit " + std::to_string(i);
  }
  if (const char* t = VerifyDeploymentCheck(side, true).Text) return t;
  *out = BuildSetupFile(side);
  ResetModelState();
  return {};
}

}  // namespace mgtest
