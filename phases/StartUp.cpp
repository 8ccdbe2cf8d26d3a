// The start-up sequence. Its only loop is the options loop: every way back to "Startup Options" puts
// back the state the dialog left, so an abandoned resume leaves nothing to the next game.

#include "phases/StartUp.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "comms/Comms.h"
#include "comms/MessageLayer.h"
#include "comms/MoveFiles.h"
#include "comms/Session.h"
#include "display/AppMessages.h"
#include "display/GameMap.h"
#include "display/GameWindows.h"
#include "display/MainFrame.h"
#include "display/MainWindow.h"
#include "display/Map.h"
#include "display/MessageDialogs.h"
#include "display/PrefDialogs.h"
#include "display/Preferences.h"
#include "display/UnitImages.h"
#include "model/GameHost.h"
#include "model/HexMap.h"
#include "model/ModelState.h"
#include "model/SeaZones.h"
#include "model/SaveGame.h"
#include "model/Scenario.h"
#include "model/UnitData.h"
#include "phases/Deployment.h"
#include "phases/MoveFileName.h"
#include "phases/OptionsDialog.h"
#include "phases/PursuitHits.h"
#include "phases/SavePhase.h"
#include "phases/Sequencer.h"
#include "platform/sys/FileIo.h"
#include "platform/win/DialogIds.h"
#include "platform/win/FileDialog.h"
#include "platform/win/MessageBox.h"
#include "platform/win/MessageBoxKinds.h"

namespace {

constexpr const char* kMapPicture = "Mossgrov.bmp";

// One data object serves the whole run: a retry reopens the dialog on the same object, and the
// picked path is read back from its FileName.
TOpenSaveDialog::TData& ResumeDlgData() {
  static TOpenSaveDialog::TData data(OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY,
                                     "Saved Game Files (*.MG)|*.mg|", nullptr, nullptr, "MG");
  return data;
}

TOpenSaveDialog::TData& MoveFileDlgData() {
  static TOpenSaveDialog::TData data(OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY,
                                     "PBEM Move Files (*.MOV)|*.mov|", nullptr, nullptr, "MOV");
  return data;
}

// The state the options dialog left, put back by every way back to it.
ModelState gChosen;

// Shows the wait cursor for as long as the object lives. Restore may run twice, since it just sets
// the saved cursor again: LoaderFailed calls it ahead of its box, and the destructor repeats it.
class TWaitCursor {
 public:
  TWaitCursor() : Old(SetCursor(LoadCursor(0, IDC_WAIT))) {}
  ~TWaitCursor() { Restore(); }
  void Restore() { SetCursor(Old); }

 private:
  HCURSOR Old;
};

int Box(TWindow* w, const char* text, const char* caption, UINT type) {
  return w->MessageBox(text, caption, type);
}

// A loader's box, then the end with its exit code. Quitting first: nothing queued may start a phase.
void LoaderFailed(TWindow* w, TWaitCursor& cursor, int error, const char* format, const char* caption, UINT icon,
                  int exitCode) {
  char text[64];
  std::snprintf(text, sizeof text, format, error);
  Quitting = 1;
  cursor.Restore();
  Box(w, text, caption, MB_OK | icon);
  PostQuitMessage(exitCode);
}

// The end without a box. PostQuitMessage only queues WM_QUIT and returns, so the caller must leave
// the start-up itself.
void EndStartUp(int exitCode) {
  Quitting = 1;
  PostQuitMessage(exitCode);
}

// Steps a saved game of Solitaire or a live game can hold: those that follow a save.
bool SaveHoldsStep(std::int16_t step, std::uint16_t mode) {
  switch (step) {
    case GameStepSecondDepl:
    case GameStepSecondProd:
      // The second side's deployment and production are accepted from a Solitaire save only; a
      // live game saved with either is refused.
      return mode == ModeSolitaire;
    case GameStepInitSave:
    case GameStepBeginTurn:
    case GameStepProduction:
    case GameStepHQActivation:
    case GameStepMovement:
    case GameStepMobilization:
    case GameStepCombat:
    case GameStepBlitzMovement:
    case GameStepBlitzMobilization:
    case GameStepBlitzCombat:
    case GameStepSupply:
    case GameStepTurnEnd:
      return true;
    default:
      return false;
  }
}

std::int16_t Other(std::int16_t side) {
  return side == SideSoviet ? SideGerman : SideSoviet;
}

// A Summer 1941 game reads "MossGrove : Summer 1941 Scenario"; the campaign shows neither season
// nor year. A season other than winter counts as summer.
void CaptionFrame() {
  char text[64];
  if (Campaign)
    std::snprintf(text, sizeof text, "MossGrove : Historical Scenario");
  else
    std::snprintf(text, sizeof text, "MossGrove : %s %d Scenario", ScenSeason == SeasonWinter ? "Winter" : "Summer",
                  ScenYear);
  if (FrameWn) FrameWn->SetCaption(text);
}

// Start goes on to load the game; Again makes the caller close the file, put gChosen back and show
// the options once more; Cancelled ends the program with exit code 0.
enum class Pass { Start, Again, Cancelled };

// Runs the dialogs of one pass of the options loop; the saved game it opened, if any, in *file.
Pass OptionsPass(TMossGroveWindow* w, HFILE* file) {
  *file = HFILE_ERROR;
  TOptionsDialog options(w);
  if (options.Execute() != IDOK) return Pass::Cancelled;
  w->Invalidate(true);
  // Taken after the dialog is accepted and before the header load or any return of Again, so the
  // caller has a current state to put back on each of those returns.
  gChosen = gModel;
  if (!ResumeGame) ReadNewGamePreferences();
  if (ResumeGame) {
    for (;;) {
      TOpenSaveDialog::TData& data = ResumeDlgData();
      TFileOpenDialog dialog(w, data);
      if (dialog.Execute() != IDOK) return Pass::Again;
      w->Invalidate(true);
      SaveFileName = data.FileName;
      *file = _lopen(SaveFileName.c_str(), OF_READ);
      if (*file != HFILE_ERROR) break;
      if (Box(w, "File not found", "Resume Game", MB_RETRYCANCEL | MB_ICONEXCLAMATION) != IDRETRY) return Pass::Again;
    }
    // Only the header is read here. The handle stays open because the hexes and units are read
    // from it after the loop. SavedGameRefusal judges the loaded values, so it has to follow a
    // load that succeeded.
    const LoadResult r = LoadGameHeader(*file);
    if (!r.Ok() || SavedGameRefusal()) {
      Box(w, "Bad file format", "Resume Game", MB_OK | MB_ICONEXCLAMATION);
      return Pass::Again;
    }
  }
  // Asked after the header load, so that a resumed game is judged by the mode it will be played
  // in.
  if (!CurrentComms().CanPlay(PlayMode)) {
    Box(w, PlayMode == ModePBEM ? "Play by e-mail is not in this build." : "Network play is not in this build.",
        "Startup Options", MB_OK | MB_ICONEXCLAMATION);
    return Pass::Again;
  }
  if (PlayMode == ModeInteractive) {
    if (!StartDirectPlay()) return Pass::Again;
    WaitingForJoin = 1;
    const bool joined = WaitForPlayerToJoin(w);
    WaitingForJoin = 0;
    if (!joined) {
      // The session is closed before going back, so the next pass can start one afresh or choose
      // another mode.
      StopDirectPlay();
      return Pass::Again;
    }
  }
  w->Invalidate(true);
  return Pass::Start;
}

// The second deployer of a new PBEM game picks the first deployer's move file. Returns the exit code
// of a refusal, 0 when *path holds a valid name.
int PickFirstMoveFile(TMossGroveWindow* w, std::string* path) {
  for (;;) {
    TOpenSaveDialog::TData& data = MoveFileDlgData();
    TFileOpenDialog dialog(w, data);
    // Cancelling gives no second chance: it ends the program with 8. Declining a retry gives 6 for
    // a file that won't open and 7 for a name that doesn't fit.
    if (dialog.Execute() != IDOK) return 8;
    const std::string picked = data.FileName;
    // Opened only to see that it can be read, and closed at once; OpenReceiveMoveFile opens it for
    // use later.
    const HFILE f = _lopen(picked.c_str(), OF_READ);
    if (f == HFILE_ERROR) {
      if (Box(w, "Move file not found", "Open File", MB_RETRYCANCEL | MB_ICONEXCLAMATION) != IDRETRY) return 6;
      continue;
    }
    _lclose(f);
    TMoveFileName name;
    // The name alone is judged here, not the contents. It must parse, carry the local side and be
    // of the first set-up kind, so a PBEM_PERFORMMOVE file, for example, is turned down.
    if (ParseMoveFileName(picked, &name) && name.Side == LocalSide && name.Kind == PBEM_FIRSTSETUP) {
      // The second deployer takes over the game id from the file name instead of rolling one, so
      // both players' games share it.
      std::memcpy(GameId, name.GameId, GameIdLen);
      RecvMoveFileStep = static_cast<std::int16_t>(name.Kind);
      *path = picked;
      return 0;
    }
    if (Box(w, "Invalid file name", "Move File", MB_RETRYCANCEL | MB_ICONEXCLAMATION) != IDRETRY) return 7;
  }
}

// The PBEM part of the start-up; false when the program ends.
bool StartPBEM(TMossGroveWindow* w) {
  ReadMoveFileFormat();
  // True only in a new game where the opponent deploys second. A resumed game counts as false, so
  // it goes on to open a received move file below.
  const bool firstDeployer = !ResumeGame && GetSecondDeploySide() == OtherSide;
  std::string picked;
  if (!ResumeGame && firstDeployer) {
    // Three random capitals: a remainder of 0 gives 'A' and 25 gives 'Z'. The fourth character
    // ends the string.
    for (int i = 0; i < 3; ++i) GameId[i] = static_cast<char>('A' + std::rand() % 26);
    GameId[3] = 0;
    PBEMPerforming = 1;
    RecvMoveFileStep = PBEM_FIRSTSETUP;
    SendMoveFileStep = PBEM_FIRSTSETUP;
    RunOpponentNameDialog(w);
  } else if (!ResumeGame) {
    Box(w, "As you deploy second, you will\n need to enter the name of\n your opponent's move file.", "PBEM Mode",
        MB_OK);
    w->Invalidate(true);
    PBEMPerforming = 0;
    SendMoveFileStep = PBEM_SECONDSETUP;
    if (const int code = PickFirstMoveFile(w, &picked)) {
      EndStartUp(code);
      return false;
    }
  } else {
    SendMoveFileStep = 0;
    // The result needs no test here: the options loop has already put the kind and PBEMPerforming
    // through SavedGameRefusal, which turns down a pair that does not fit.
    SetPBEMResumeStep();
  }
  w->Invalidate(true);
  // The file the player picked is the one read, wherever it lies.
  if (!firstDeployer && !OpenReceiveMoveFile(picked.empty() ? nullptr : picked.c_str())) {
    EndStartUp(9);
    return false;
  }
  // Both new-game branches set a kind, so a new game creates its outgoing file here; a kind of 0
  // means there is none to create.
  if (SendMoveFileStep != 0 && !CreateSendMoveFile()) {
    EndStartUp(10);
    return false;
  }
  return true;
}

void ShowResumeMessage() {
  const std::string text = ResumeMessage();
  if (PlayMode == ModePBEM)
    ShowMsgDlg(text.c_str(), 0, true);
  else
    ShowMsgDlg(text.c_str(), 6, false);
}

}  // namespace

// Null when the loaded header can be resumed. The text tells the cases apart for the code; the
// player sees the same "Bad file format" for each of them.
const char* SavedGameRefusal() {
  // 25 is the gap in the step list between GameStepReplayBlitzCombat and GameStepSupply. It is
  // tested ahead of the mode, so it bars PBEM saves too.
  if (ResumeStep == 25) return "no such step";
  if (PlayMode != ModePBEM) return SaveHoldsStep(ResumeStep, PlayMode) ? nullptr : "a step no save holds";
  // Must come before PBEMResumeFor, which would report 0 as no kind at all instead of an ended
  // game.
  if (RecvMoveFileStep == 0) return "an ended game";
  const TPBEMResume r = PBEMResumeFor(RecvMoveFileStep, PBEMPerforming != 0, LocalSide);
  if (r.Refusal || r.NoKind) return "a move-file kind that does not fit";
  return nullptr;
}

// The side named in the resume message. PhasingSide does not serve for the steps listed: with the
// German side deploying first, GameStepSecondDepl gives the Soviet side, and Solitaire production
// runs German first, then Soviet as GameStepSecondProd.
std::int16_t ResumeSideOf(std::int16_t step) {
  switch (step) {
    case GameStepSecondDepl:
      return Other(DeployFirstSide);
    case GameStepProduction:
      return PlayMode == ModeSolitaire ? SideGerman : LocalSide;
    case GameStepSecondProd:
      return SideSoviet;
    case GameStepHQActivation:
      return TurnFirstSide;
    default:
      return PhasingSide;
  }
}

std::string ResumeMessage() {
  std::string text = "You are resuming a ";
  text += PlayMode == ModeInteractive ? "Interactive" : PlayMode == ModePBEM ? "PBEM" : "Solitaire";
  text += " game";
  if (OpponentName[0] == 0) {
    text += ".\n";
  } else {
    text += " against\n";
    // The length is capped at NameLen - 1, so a name read without its terminator cannot run past
    // the array.
    text += std::string(OpponentName, strnlen(OpponentName, NameLen - 1));
    text += ".  ";
  }
  char date[32];
  FormatGameDate(date, &CurDate);
  if (PlayMode == ModePBEM) {
    text += "The date is ";
    text += date;
    text += ".\n\nYou are about to ";
    // The cases are the move-file kinds, from PBEM_SECONDSETUP (2) to PBEM_PRODRESULTS (7). Only
    // kind 3 depends on PBEMPerforming: the same file is either about to be answered with a move
    // or still to be replayed.
    switch (RecvMoveFileStep) {
      case 2:
        text += "replay your\nopponent's deployment.";
        break;
      case 3:
        text += PBEMPerforming ? "perform the\nHQ Activation phase." : "replay your\nopponent's turn.";
        break;
      case 4:
        text += "replay your\ncombat results.";
        break;
      case 5:
        text += "replay your\nopponent's Blitz phase.";
        break;
      case 6:
        text += "replay your\nBlitz combat results.";
        break;
      case 7:
        text += "replay your\nopponent's Production phase.";
        break;
      default:
        break;
    }
    return text;
  }
  char phase[128];
  std::snprintf(phase, sizeof phase, "\n\nIt is the %s %s Phase\n%s",
                ResumeSideOf(ResumeStep) == SideSoviet ? "Soviet" : "German", GetPhaseStr(ResumeStep), date);
  return text + phase;
}

// Runs the whole start-up in one message: options, map, layout, hexes, units, images, windows,
// then the first phase. A failed stage ends the program with its own exit code and returns before
// WM_NEXTPHASE is posted.
LRESULT TMossGroveWindow::EvStartGame(WPARAM, LPARAM) {
  if (!OpenCampaignAtStart) return 1;
  // What the dialog shows first: a new Solitaire game of the campaign, Soviet.
  ResumeGame = 0;
  PlayMode = ModeSolitaire;
  Campaign = 1;
  ScenSeason = SeasonSummer;
  ScenYear = 1941;
  LocalSide = PhasingSide = SideSoviet;
  OtherSide = NonPhasingSide = SideGerman;
  ClearPendingPursuitHits();

  HFILE saveFile = HFILE_ERROR;
  for (;;) {
    const Pass pass = OptionsPass(this, &saveFile);
    if (pass == Pass::Cancelled) {
      EndStartUp(0);
      return 1;
    }
    if (pass == Pass::Start) break;
    // A pass can fail with the save still open, as after a bad header or a join that never came,
    // so the handle is closed here before the next pass overwrites it.
    if (saveFile != HFILE_ERROR) _lclose(saveFile);
    saveFile = HFILE_ERROR;
    DiscardSavedImage();
    gModel = gChosen;
    SaveFileName.clear();
    Invalidate(true);
  }
  // Read for every game: a saved game holds no replay speed.
  ReadReplaySpeed();

  CaptionFrame();
  TWaitCursor cursor;
  // Set only for a new Summer 1941 scenario played as the Soviet side; the same scenario played as
  // German, or a resumed one, leaves it off.
  StartLineMarks =
      !ResumeGame && !Campaign && ScenYear == 1941 && ScenSeason == SeasonSummer && LocalSide == SideSoviet;
  if (int r = OpenGameMap(kMapPicture); r != 0) {
    if (saveFile != HFILE_ERROR) _lclose(saveFile);
    LoaderFailed(this, cursor, r, "Error %d occured opening map", kMapPicture, MB_ICONEXCLAMATION, 1);
    return 1;
  }
  if (int code = CalcLayout(); code != 0) {
    // The layout has shown its box; nothing more is made on a screen the map does not fit.
    if (saveFile != HFILE_ERROR) _lclose(saveFile);
    Quitting = 1;
    PostQuitMessage(code);
    return 1;
  }
  // Hexes first, then units, from the handle the header was read from. A new game passes
  // HFILE_ERROR to both.
  if (LoadResult r = ReadHexMapData(saveFile); !r.Ok()) {
    if (saveFile != HFILE_ERROR) _lclose(saveFile);
    LoaderFailed(this, cursor, r.Code, "Error %d", "ReadHexMapData", 0, 2);
    return 1;
  }
  LoadResult units = InitUnitData(saveFile);
  // Closed before the result is looked at, so the failure paths from here on have no file to
  // close.
  if (saveFile != HFILE_ERROR) _lclose(saveFile);
  saveFile = HFILE_ERROR;
  if (!units.Ok()) {
    LoaderFailed(this, cursor, units.Code, "Error %d", "InitUnitData", 0, 3);
    return 1;
  }
  if (int r = InitUnitImages(); r != 0) {
    LoaderFailed(this, cursor, r, "Error %d", "InitUnitImages", 0, 4);
    return 1;
  }
  if (ResumeGame) {
    // A resumed game loads its scenario before the windows exist, a new one after the map is
    // drawn. SetSeaZC needs the hexes already read.
    LoadScenario();
    // Who holds each sea zone is worked out from the hexes' control, which the save holds: a resumed
    // game holds it as the saved one did.
    SetSeaZC();
  }
  CreateGameWindows();
  SetupGameMenu();
  MapWn->DrawMapAt({1, 1});
  if (!ResumeGame) {
    if (LoadResult r = LoadScenario(); !r.Ok()) {
      LoaderFailed(this, cursor, r.Code, "Error %d loading scenario", "File error", MB_ICONEXCLAMATION, 5);
      return 1;
    }
  }
  // The arrow comes back before the PBEM dialogs and the resume message, which wait for the
  // player.
  cursor.Restore();
  GameStep = 0;
  // On false the quit is already queued, so this just leaves without starting a phase.
  if (PlayMode == ModePBEM && !StartPBEM(this)) return 1;
  if (ResumeGame) ShowResumeMessage();
  // Posted, not called, so this handler returns before the sequencer runs its first step.
  PostMessage(WM_NEXTPHASE);
  return 1;
}
