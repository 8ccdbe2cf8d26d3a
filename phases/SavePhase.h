#pragma once
// The save file's name, chosen by the player ("Set Save File") or made by the save phase.

#include <string>

struct TSavePhaseState {
  std::string SaveFileName;
};
inline TSavePhaseState gSavePhase;
inline auto& SaveFileName = gSavePhase.SaveFileName;
