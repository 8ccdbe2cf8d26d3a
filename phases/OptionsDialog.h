#pragma once
// "Startup Options": new game or resume, the type of game, the side, the scenario and the player's
// name. It shows the globals it finds and writes the choice back into them when Ok is pressed.

#include "platform/win/Dialog.h"

constexpr int IdNewGame = 101, IdResume = 102;
constexpr int IdInteractive = 103, IdPBEM = 104, IdSolitaire = 105;
constexpr int IdSoviet = 106, IdGerman = 107;
constexpr int IdSummer41 = 108, IdWinter44 = 115, IdHistorical = 116;
constexpr int IdBanner = 117, IdPlayerName = 118;

class TOptionsDialog : public TDialog {
 public:
  explicit TOptionsDialog(TWindow* parent) : TDialog(parent, "StartupOptions") {}
  void SetupWindow() override;
  bool CanClose() override;
};
