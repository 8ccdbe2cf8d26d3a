#pragma once
// The saved game's file and the save phase. SaveFileName is the file every save rewrites, chosen by
// the player ("Set Save File", the save dialog) or the one a game was resumed from. TSaveGameWn saves
// after the first deployment and at the end of every PBEM move; in a live game both copies save and
// wait for each other's "game saved" message.

#include <cstdint>
#include <string>

#include "phases/PhaseWindow.h"

constexpr std::uint16_t MsgGameSaved = 18;

struct TSavePhaseState {
  std::string SaveFileName;
};
inline TSavePhaseState gSavePhase;
inline auto& SaveFileName = gSavePhase.SaveFileName;

// Opens SaveFileHandle for writing: the file named, else the one the player picks. False when the
// player declines; SaveFileName is then empty, so the next save asks again.
bool OpenSaveGameFile(TWindow* parent);
// The name the save dialog proposes for a new PBEM game: "%s-%s.mg" of the game id and the opponent's
// name, the name made plain.
std::string DefaultPBEMSaveName();

class TSaveGameWn : public TPhaseWindow {
 public:
  explicit TSaveGameWn(TWindow* parent);
  ~TSaveGameWn() override;
  void SetupWindow() override;
  bool CanClose() override;
  bool Find(TEventInfo& ev) override;

  LRESULT EvSaveGame(WPARAM, LPARAM);
  LRESULT SyncSaveGame(WPARAM type, LPARAM);

  std::uint8_t PeerSaved = 0;
  std::uint8_t OwnSaved = 0;
};
