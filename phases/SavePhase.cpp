/*
 * Finds the file to save to, writes the game, and in an interactive game keeps the phase open
 * until the other copy has saved as well. SetupWindow posts WM_SAVESTART, EvSaveGame does the
 * save, and SyncSaveGame takes the other copy's message. The two may come in either order: the one
 * that sets the second of OwnSaved and PeerSaved closes the window, and CanClose refuses until
 * both are set.
 */
#include "phases/SavePhase.h"

#include <cstring>

#include "comms/MessageLayer.h"
#include "display/AppMessages.h"
#include "display/MainWindow.h"
#include "model/GameHost.h"
#include "model/ModelState.h"
#include "model/SaveGame.h"
#include "phases/Sequencer.h"
#include "platform/sys/FileIo.h"
#include "platform/sys/PlainName.h"
#include "platform/win/FileDialog.h"
#include "platform/win/MessageBox.h"
#include "platform/win/DialogIds.h"
#include "platform/win/MessageBoxKinds.h"

namespace {

TOpenSaveDialog::TData& SaveDlgData() {
  // Kept between calls, so the name from the last dialog is proposed again when OpenSaveGameFile
  // sets no other.
  static TOpenSaveDialog::TData data(OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY,
                                     "Save Game Files (*.MG)|*.mg|", nullptr, nullptr, "MG");
  return data;
}

void SetDialogName(TOpenSaveDialog::TData& data, const std::string& name) {
  // Cut to MaxPath - 1 characters, which leaves room for the NUL.
  const std::size_t n = name.size() < static_cast<std::size_t>(data.MaxPath - 1) ? name.size() : data.MaxPath - 1;
  std::memcpy(data.FileName, name.data(), n);
  data.FileName[n] = 0;
}

int Box(TWindow* parent, const char* text, const char* caption, UINT type) {
  return parent ? parent->MessageBox(text, caption, type) : PhaseBox(text, caption, type);
}

}  // namespace

std::string DefaultPBEMSaveName() {
  return std::string(GameId, strnlen(GameId, GameIdLen - 1)) + "-" +
         platform::MakePlainName(std::string_view(OpponentName, strnlen(OpponentName, NameLen - 1))) + ".mg";
}

bool OpenSaveGameFile(TWindow* parent) {
  TOpenSaveDialog::TData& data = SaveDlgData();
  // The sequencer's EndOfMove opens the file before it creates the save window, so EvSaveGame can
  // find the handle open already.
  if (SaveFileHandle != HFILE_ERROR) return true;
  if (!SaveFileName.empty()) {
    SaveFileHandle = _lcreat(SaveFileName.c_str(), 0);
    if (SaveFileHandle != HFILE_ERROR) return true;
    SetDialogName(data, SaveFileName);
  } else if (PlayMode == ModePBEM) {
    SetDialogName(data, DefaultPBEMSaveName());
  }
  while (SaveFileHandle == HFILE_ERROR) {
    TFileSaveDialog dialog(parent, data, 0, "Enter Save Game Filename");
    const int result = dialog.Execute();
    if (parent) parent->Invalidate(true);
    // Taken on Cancel too; the paths that give up clear it again.
    SaveFileName = data.FileName;
    if (result == IDOK) {
      SaveFileHandle = _lcreat(SaveFileName.c_str(), 0);
      if (SaveFileHandle == HFILE_ERROR &&
          Box(parent, "Could not open file", "File Error", MB_RETRYCANCEL | MB_ICONEXCLAMATION) != IDRETRY) {
        SaveFileName.clear();
        return false;
      }
    } else if (PlayMode == ModePBEM) {
      // Yes goes round the loop to the dialog again; any other answer gives up the save.
      if (Box(parent, "Move will have to be\nredone if not saved.\nSave game?", "WARNING!",
              MB_YESNO | MB_ICONEXCLAMATION) != IDYES) {
        SaveFileName.clear();
        return false;
      }
    } else {
      SaveFileName.clear();
      return false;
    }
  }
  return true;
}

TSaveGameWn::TSaveGameWn(TWindow* parent) : TPhaseWindow(parent, false) {
  // Only an interactive game has a second copy to wait for.
  PeerSaved = PlayMode != ModeInteractive ? 1 : 0;
  OwnSaved = 0;
}

TSaveGameWn::~TSaveGameWn() {
  if (!Quitting) {
    ClearTitleMsg1();
    ClearTitleMsg2();
  }
  // A normal quit during the wait is no fault.
  if (!PeerSaved && !Quitting) FatalError("phasemsg", 199, 0);
}

void TSaveGameWn::SetupWindow() {
  TPhaseWindow::SetupWindow();
  // Posted, so that the window is set up before a save that may show dialogs and close it.
  PostMessage(WM_SAVESTART);
}

bool TSaveGameWn::Find(TEventInfo& ev) {
  using Self = TSaveGameWn;
  static const platform::ResponseTable<Self> table = {
      platform::OnMessage(WM_GAMEMSG, &Self::SyncSaveGame),
      platform::OnMessage(WM_SAVESTART, &Self::EvSaveGame),
  };
  return table.Find(this, ev) || TPhaseWindow::Find(ev);
}

LRESULT TSaveGameWn::EvSaveGame(WPARAM, LPARAM) {
  if (OwnSaved) return 1;  // one save per window
  ::SetMsgHandlerWindow(HWindow);
  if (AutoSaveGame || PlayMode == ModePBEM) {
    TWindow* owner = MainWn ? static_cast<TWindow*>(MainWn) : Parent;
    // A write that fails is asked about: the file chosen stays, the last good save is kept.
    while (OpenSaveGameFile(owner)) {
      if (WriteSaveGame()) break;
      if (PhaseBox("Error saving file", "File Error",
                       MB_RETRYCANCEL | MB_ICONEXCLAMATION) != IDRETRY) {
        // The sequencer's SendMoveFile reads this and tells the player not to send the move file.
        if (PlayMode == ModePBEM) MoveSaveFailed = 1;
        break;
      }
    }
    ClearTitleMsg1();
  }
  // Set even when the save was declined or failed: it means this side is done, so the other copy
  // is not held up.
  OwnSaved = 1;
  if (PlayMode != ModePBEM) SendPhaseMsg(MsgGameSaved);
  if (PlayMode == ModeInteractive && !PeerSaved) {
    SetTitleMsg1("Waiting for other side");
    SetTitleMsg2("to save game");
  } else {
    CloseWindow(0);
  }
  return 1;
}

LRESULT TSaveGameWn::SyncSaveGame(WPARAM type, LPARAM) {
  if (type == MsgGameSaved) {
    ::SetMsgHandlerWindow(0);
    ConsumePhaseMsg();
    PeerSaved = 1;
  } else {
    ReportBadMsg("SyncSaveGame", static_cast<std::uint16_t>(type));
  }
  // If the own save is still running, only PeerSaved is noted, and EvSaveGame closes the window
  // when it ends.
  if (OwnSaved) CloseWindow(0);
  return 1;
}

bool TSaveGameWn::CanClose() { return PeerSaved && OwnSaved; }
