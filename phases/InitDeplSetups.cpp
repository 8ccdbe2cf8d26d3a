// The deployment phase's set-up files: saving a finished deployment, and loading one that every
// placement rule accepts.

#include <cstring>
#include <string>

#include "display/DispArea.h"
#include "display/MainWindow.h"
#include "display/PromptArea.h"
#include "display/ForcesWin.h"
#include "comms/MoveFiles.h"
#include "model/GameHost.h"
#include "model/ModelState.h"
#include "phases/DeployMsgs.h"
#include "phases/Deployment.h"
#include "phases/InitDeplPhase.h"
#include "phases/SetupChecks.h"
#include "platform/win/FileDialog.h"
#include "platform/win/DialogIds.h"
#include "platform/win/MessageBox.h"

namespace {

// Each filter is a label and a pattern parted by bars. The pattern's ending matches SetupExt for
// the same side, so files saved with the default extension show up again when loading.
const char* SetupFilter(int side) {
  return side == SideGerman ? "German files (*.ger)|*.ger|" : "Soviet files (*.sov)|*.sov|";
}
const char* SetupExt(int side) { return side == SideGerman ? "ger" : "sov"; }

}  // namespace

// Saving starts with VerifyDeployment(true), which puts the first failure on the error strip,
// while the box only says that saving is refused. Cancelling the dialog writes nothing.
LRESULT TInitDeplPhase::SaveSetup(WPARAM, LPARAM) {
  if (!VerifyDeployment(true)) {
    PhaseBox("Can't save until setup complete", "Save Setup", MB_OK);
    return 1;
  }
  TOpenSaveDialog::TData data(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, SetupFilter(LocalSide), nullptr, nullptr,
                              SetupExt(LocalSide));
  if (TFileSaveDialog(this, data, 0, "Enter Filename to Save Setup").Execute() != IDOK) return 1;
  UpdateMainWindow();
  const std::string name = data.FileName;
  switch (WriteSetupFile(name.c_str(), BuildSetupFile(LocalSide))) {
    case SetupWrite::Ok:
      break;
    case SetupWrite::CannotCreate:
      PhaseBox("Could not open file", "File Error", MB_OK);
      break;
    case SetupWrite::WriteFailed:
      PhaseBox("Error writing file", "File Error", MB_OK);
      break;
  }
  return 1;
}

// Each refusal comes before the first change: the file is read, matched against the game and
// checked record by record while the map still stands as it was. Past those tests the set-up is
// applied here and then sent.
LRESULT TInitDeplPhase::LoadSetup(WPARAM, LPARAM) {
  // A finished or replayed deployment stays as the other copy has seen it verified.
  if (LocalDone || Replaying) {
    PhaseBox("Deployment already complete", "Load Setup", MB_OK);
    return 1;
  }
  TOpenSaveDialog::TData data(OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY, SetupFilter(LocalSide),
                              nullptr, nullptr, SetupExt(LocalSide));
  if (TFileOpenDialog(MainWn, data, 0, "Enter Filename of Setup").Execute() != IDOK) return 1;
  UpdateMainWindow();
  TSetupFile file;
  switch (ReadSetupFile(data.FileName, &file)) {
    case SetupRead::Ok:
      break;
    case SetupRead::NotFound:
      PhaseBox("File not found", "File Error", MB_OK);
      return 1;
    case SetupRead::Short:
      PhaseBox("Error reading file", "File Error", MB_OK);
      return 1;
  }
  if (!SetupMatchesGame(file, LocalSide)) {
    PhaseBox("Setup file not compatible\nwith scenario", "Error", MB_OK);
    return 1;
  }
  // Filled by CheckSetupRecords, but copied to SizesToAdjust only after ApplySetup, so a refused
  // file leaves the current counts alone.
  std::int16_t sizes[7] = {};
  if (const char* refusal = CheckSetupRecords(file, LocalSide, &sizes)) {
    PhaseBox(refusal, "Load Setup", MB_OK);
    return 1;
  }
  StopBlinkUnit();
  if (DispArea) DispArea->ClearAll();
  SelUnit = nullptr;
  // One packed record serves both copies: it is applied here and its encoded bytes are sent, so
  // the two place units from the same data.
  const TPackedSetup packed = PackSetup(file);
  std::memset(SizeChanged, 0, sizeof SizeChanged);
  ApplySetup(packed, LocalSide);
  for (int c = 0; c < 7; ++c) SizesToAdjust[c] = sizes[c];
  RefreshForcesWin();
  std::uint8_t bytes[PackedSetupSize];
  EncodeTo(packed, bytes);
  SendMsgAndWait(MsgSetup, static_cast<std::uint16_t>(sizeof bytes), bytes);
  SelUnit = nullptr;
  if (!Campaign) {
    // Candidates are what the file left off the map: readjusting starts once none is left, and a
    // unit left off can still be placed, so the panel goes back to its candidates when there are any.
    CurCategory = 0;
    AllPlaced = 0;
    // Zero means no candidate, and classes count from 1, so slot 0 stays out of the loop.
    for (int c = 1; c <= 4; ++c) {
      AvailUnit[c] = 0;
      SelectNextUnit(c);
    }
    if (!AllPlaced) {
      // The lowest class with a candidate is selected. With AvailUnit 0, 0, 12, 5 for classes 1 to
      // 4, CurCategory becomes 3 and SelUnit is unit 12.
      for (int c = 1; c <= 4 && !SelUnit; ++c)
        if (AvailUnit[c]) {
          CurCategory = static_cast<std::uint16_t>(c);
          SelUnit = &Units[LocalSide][AvailUnit[c]];
        }
      if (DispArea && SelUnit) DispArea->HighlightUnit(SelUnit);
      ShowPrompt("Available Units");
      SetTitleMsg1("Select a unit, placement");
      SetTitleMsg2("hex or adjust unit size.");
    }
    if (HWindow) Invalidate(true);
  } else {
    // Campaign units have no candidates to place, so loading leads straight to adjusting.
    StartAdjust();
  }
  return 1;
}
