/*
 * Shows the startup globals in the dialog's controls and, in CanClose, reads the controls back
 * into them. The scenario buttons are a run of consecutive ids, two to a year from 1941 with
 * summer first, so both directions convert by arithmetic. CanClose refuses nothing and also sets
 * the sides and season that follow from the choice.
 */
#include "phases/OptionsDialog.h"

#include <cstring>

#include "comms/DPlaySession.h"
#include "model/ModelState.h"
#include "platform/sys/UserName.h"
#include "platform/win/ControlMessages.h"

void TOptionsDialog::SetupWindow() {
  TDialog::SetupWindow();
  CheckDlgButton(HWindow, ResumeGame ? IdResume : IdNewGame, BST_CHECKED);
  // A launch with --host or --join is a live game.
  const int mode = SessionLaunch.How != TSessionLaunch::None ? ModeInteractive : PlayMode;
  CheckDlgButton(HWindow, mode == ModeInteractive ? IdInteractive : mode == ModePBEM ? IdPBEM : IdSolitaire,
                 BST_CHECKED);
  int scenario = IdHistorical;
  if (!Campaign) {
    // Winter 1942 gives 2 * 1 + 1 = 3, so button 111; an index outside the run leaves the
    // historical button checked.
    const int index = 2 * (ScenYear - 1941) + (ScenSeason == SeasonWinter ? 1 : 0);
    if (index >= 0 && index <= IdWinter44 - IdSummer41) scenario = IdSummer41 + index;
  }
  CheckDlgButton(HWindow, scenario, BST_CHECKED);
  CheckDlgButton(HWindow, LocalSide == SideSoviet ? IdSoviet : IdGerman, BST_CHECKED);
  if (PlayerName[0] == 0) {
    DWORD size = NameLen;
    GetUserNameA(PlayerName, &size);
    // Ends the name even if the call fails or fills the buffer.
    PlayerName[NameLen - 1] = 0;
  }
  SendDlgItemMessage(IdPlayerName, EM_LIMITTEXT, NameLen - 1, 0);
  SetDlgItemText(HWindow, IdPlayerName, PlayerName);
}

bool TOptionsDialog::CanClose() {
  auto checked = [this](int id) { return IsDlgButtonChecked(HWindow, id) == BST_CHECKED; };
  ResumeGame = checked(IdNewGame) ? 0 : 1;
  PlayMode = checked(IdPBEM) ? ModePBEM : checked(IdSolitaire) ? ModeSolitaire : ModeInteractive;
  if (checked(IdHistorical)) {
    Campaign = 1;
    ScenSeason = SeasonSummer;
    ScenYear = 1941;
  } else {
    Campaign = 0;
    for (int id = IdSummer41; id <= IdWinter44; ++id) {
      if (!checked(id)) continue;
      // Button 111 gives 3: odd, so winter, and 1941 + 3 / 2 = 1942.
      const int index = id - IdSummer41;
      ScenSeason = (index & 1) ? SeasonWinter : SeasonSummer;
      ScenYear = static_cast<std::int16_t>(1941 + index / 2);
      break;
    }
  }
  LocalSide = checked(IdSoviet) ? SideSoviet : SideGerman;
  PhasingSide = LocalSide;
  OtherSide = NonPhasingSide = LocalSide == SideSoviet ? SideGerman : SideSoviet;
  Season = ScenSeason;
  SeasonYear = ScenYear;
  // Zeroed first, so copying the whole buffer leaves nothing of a longer old name behind.
  char name[NameLen] = {};
  GetDlgItemText(HWindow, IdPlayerName, name, NameLen);
  name[NameLen - 1] = 0;
  std::memcpy(PlayerName, name, NameLen);
  return true;
}
