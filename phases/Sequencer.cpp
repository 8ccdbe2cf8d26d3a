/*
 * Runs the game as a chain of steps: GameStep names the next one, kSteps maps it to a function,
 * and NextGamePhase calls it. A step sets GameStep to its successor before it opens a window, so
 * the next call goes on from there. The outcome returned says whether to post WM_NEXTPHASE, run
 * the next step at once, or return. In a PBEM game PBEMPerforming tells whether this copy plays
 * the current move or replays it, SendMoveFileStep is the kind of move file being written, with 0
 * for none, and RecvMoveFileStep the kind awaited. SetPBEMResumeStep turns that kind into the step
 * to resume at.
 */
#include "phases/Sequencer.h"

#include <cstdio>

#include "comms/MoveFiles.h"
#include "display/AppMessages.h"
#include "display/MainWindow.h"
#include "display/Preferences.h"
#include "display/VictoryWin.h"
#include "model/GameHost.h"
#include "model/HexControl.h"
#include "model/HexRules.h"
#include "model/ModelState.h"
#include "model/SaveGame.h"
#include "model/Scenario.h"
#include "model/UnitData.h"
#include "model/Weather.h"
#include "phases/PhaseFactory.h"
#include "phases/PhaseWindow.h"
#include "phases/SavePhase.h"
#include "phases/ScenExchange.h"
#include "phases/SupplyPhase.h"
#include "platform/win/DialogIds.h"
#include "platform/win/MessageBox.h"
#include "platform/win/MessageBoxKinds.h"
#include "platform/win/Window.h"

namespace {

using enum StepOutcome;

std::int16_t Other(std::int16_t side) {
  return side == SideSoviet ? SideGerman : SideSoviet;
}

// Sets both together, so that the two remain opposite sides.
void SetPhasing(std::int16_t side) {
  PhasingSide = side;
  NonPhasingSide = Other(side);
}

bool FirstHalf() {
  return CurDate.Half == 1;
}

// Whether an HQ of the phasing side has the property.
template <class Pred>
bool PhasingHQ(Pred pred) {
  // The HQs are one run of unit indexes. Slot 0 is skipped and the end is held inside the array,
  // so a side without HQs gives false.
  const TSideRec& s = SideInfo[PhasingSide == SideSoviet ? 0 : 1];
  for (int i = s.FirstHQ; i <= s.LastHQ && i < UnitsPerSide; ++i)
    if (i >= 1 && pred(Units[PhasingSide == SideSoviet ? 0 : 1][i])) return true;
  return false;
}

StepOutcome Open(TPhaseWindow* w) {
  if (w) w->Create();
  return Opened;
}

void EndProgram(int exitCode) {
  // Set before the quit is asked for: TSaveGameWn's destructor then reports no fault, and
  // TScenExWn may close without the other record.
  Quitting = 1;
  RequestQuit(exitCode);
}

void EndProgramWithBox(const char* text, int exitCode) {
  Quitting = 1;
  PhaseBox(text, "End of Move", MB_OK | MB_ICONEXCLAMATION);
  RequestQuit(exitCode);
}

// A step the game cannot go on from: the box, then the end instead of a silent halt.
StepOutcome Halt(const char* tag, int a) {
  FatalError(tag, a, 0);
  QuitGame();
  return Stopped;
}

StepOutcome ScenEx(TWindow* parent) {
  GameStep = GameStepInitDepl;
  // There is no other copy to compare with, so the same call of NextGamePhase goes on to the
  // deployment.
  if (PlayMode == ModeSolitaire) return OnInto;
  return Open(new TScenExWn(parent));
}

StepOutcome InitSave(TWindow* parent) {
  if (PlayMode == ModePBEM) FatalError("PBEM game with initsave?", 0, 0);
  // In Solitaire this save falls between the two deployments; in a live game both sides have
  // deployed by now.
  GameStep = PlayMode == ModeSolitaire ? GameStepSecondDepl : GameStepBeginTurn;
  LastSaveStep = GameStepInitDepl;
  LastSaveSide = PhasingSide;
  return Open(new TSaveGameWn(parent));
}

StepOutcome InitDepl(TWindow* parent) {
  // Set by TScenExWn when the records did not match; this is the first step after the exchange.
  if (ScenMismatch) {
    QuitGame();
    return Stopped;
  }
  // A resumed game has its units placed already and jumps to the step it was saved at.
  if (ResumeGame) {
    if (PlayMode == ModePBEM) FatalError("PBEM game on resume?", 0, 0);
    GameStep = ResumeStep;
    return Post;
  }
  CWRoll(2);
  // Assigned after CWRoll, so that the scenario's own season stands whatever that call does.
  // Production keeps the same order.
  Season = ScenSeason;
  SeasonYear = ScenYear;
  RecalcSupplySources();
  if (PlayMode == ModeSolitaire) {
    // One player deploys both sides in turn. SecondDepl takes the opposite of DeployFirstSide, so
    // this must be kept until then.
    DeployFirstSide = Other(GetSecondDeploySide());
    SolitaireSetSide(DeployFirstSide);
    SetPhasing(DeployFirstSide);
    GameStep = GameStepInitSave;
  } else if (PlayMode == ModePBEM) {
    // PBEM passes over InitSave, which reports a fault in that mode; its save comes in EndOfMove.
    GameStep = GameStepProduction;
  } else {
    GameStep = GameStepInitSave;
  }
  return Open(NewInitDeplPhase(parent));
}

StepOutcome SecondDepl(TWindow* parent) {
  SetPhasing(Other(DeployFirstSide));
  SolitaireSetSide(PhasingSide);
  GameStep = GameStepBeginTurn;
  return Open(NewInitDeplPhase(parent));
}

StepOutcome ReplayDepl(TWindow* parent) {
  // The deployment replays at a fixed interval; ReplayFirstProd goes back to ReplaySpeed.
  SetReplayInterval(500);
  GameStep = GameStepReplayFirstProd;
  return Open(NewInitDeplPhase(parent));
}

StepOutcome BeginTurn(TWindow* parent) {
  AdvanceTurnDate();
  GameStep = GameStepFirstPlayer;
  PlayerTurnsDone = 0;
  // In a live game only the Soviet copy rolls. The German copy waits in TWeatherWn for that
  // number, so both have the same weather.
  if (PlayMode == ModeSolitaire || LocalSide == SideSoviet) {
    RollWeather();
    CWRoll(static_cast<std::int16_t>(WeatherRoll));
    return Post;
  }
  return Open(new TWeatherWn(parent));
}

StepOutcome FirstPlayer(TWindow*) {
  if (PlayMode == ModePBEM) FatalError("phasemsg", 150, 0);
  TurnFirstSide = GetFirstPlayer();
  // Production comes once a month, in the first half; the second half starts with the HQs.
  GameStep = FirstHalf() ? GameStepProduction : GameStepHQActivation;
  return Post;
}

// Solitaire runs the German production here and the Soviet one in SecondProd. In a live game each
// copy runs its own side's. In PBEM the turn number and the role decide what follows: the end of
// the move, the weather roll, or the replay of the opponent's production.
StepOutcome Production(TWindow* parent) {
  if (!(PlayMode == ModePBEM && PBEMPerforming && RecvMoveFileStep == PBEM_FIRSTSETUP)) HexControlChk();
  PhaseModeArg = 0;
  if (PlayMode == ModeSolitaire) {
    SolitaireSetSide(SideGerman);
    SetPhasing(SideGerman);
    GameStep = GameStepSecondProd;
  } else if (PlayMode == ModeInteractive) {
    SetPhasing(LocalSide);
    GameStep = GameStepHQActivation;
  } else {
    PhaseModeArg = 1;
    SetPhasing(LocalSide);
    AdvanceTurnDate();
    // AdvanceTurnDate must have run before this test. On the first turn the performing side ends
    // its move after the setup and awaits the opponent's, while the other side goes straight on
    // into the turn.
    if (TurnNumber <= 1) {
      CWRoll(2);
      Season = ScenSeason;
      SeasonYear = ScenYear;
      if (PBEMPerforming) {
        GameStep = GameStepEndOfMove;
        RecvMoveFileStep = PBEM_SECONDSETUP;
      } else {
        GameStep = GameStepPBEMStartTurn;
      }
      // The campaign has no production on its first turn; ReplayFirstProd skips the replay for the
      // same reason.
      if (Campaign) return Post;
    } else if (!PBEMPerforming) {
      GameStep = GameStepPBEMRollWeather;
    } else {
      // 0 means that no move file is being written yet; one already begun is carried on.
      if (SendMoveFileStep == 0) {
        SendMoveFileStep = PBEM_PRODRESULTS;
        CreateSendMoveFile();
      }
      GameStep = GameStepReplayProd;
    }
  }
  return Open(NewProdPhase(parent, PhaseModeArg));
}

StepOutcome SecondProd(TWindow* parent) {
  SolitaireSetSide(SideSoviet);
  SetPhasing(SideSoviet);
  GameStep = GameStepHQActivation;
  return Open(NewProdPhase(parent, 0));
}

StepOutcome ReplayFirstProd(TWindow* parent) {
  SetReplayInterval(ReplaySpeed);
  SetPhasing(OtherSide);
  HexControlChk();
  GameStep = GameStepPBEMStartTurn;
  if (Campaign) return Post;
  // Mode 2 replays the opponent's production.
  return Open(NewProdPhase(parent, 2));
}

StepOutcome ReplayProd(TWindow* parent) {
  SetPhasing(OtherSide);
  GameStep = GameStepPBEMGetWeather;
  return Open(NewProdPhase(parent, 2));
}

// Only the side that is not performing gets here, after its production; its move ends with the
// roll, and it awaits the opponent's production.
StepOutcome PBEMRoll(TWindow*) {
  RollWeather();
  GameStep = GameStepEndOfMove;
  RecvMoveFileStep = PBEM_PRODRESULTS;
  return Post;
}

StepOutcome PBEMGetWeather(TWindow* parent) {
  if (!PBEMPerforming) {
    GameStep = GameStepPBEMSetFirstPlayer;
  } else {
    GameStep = GameStepPBEMStartTurn;
    // The performing side has to pass the roll on, which PBEMStartTurn does once its own move file
    // is open.
    PBEMSendWeather = 1;
  }
  return Open(new TWeatherWn(parent));
}

StepOutcome PBEMSetFirstPlayer(TWindow*) {
  ShowWeatherMsg();
  TurnFirstSide = GetFirstPlayer();
  // The weather is known now and decides who moves first; that side performs and the other
  // replays.
  PBEMPerforming = LocalSide == TurnFirstSide ? 1 : 0;
  if (PBEMPerforming) RecvMoveFileStep = PBEM_MOVERESULTS;
  GameStep = GameStepHQActivation;
  return Post;
}

StepOutcome PBEMStartTurn(TWindow*) {
  if (PBEMSendWeather) {
    // TWeatherWn accepts exactly two bytes, so the unused second one must be sent.
    const std::uint8_t msg[2] = {static_cast<std::uint8_t>(WeatherRoll), 0};
    SendMsgAndWait(MsgWeatherRoll, sizeof msg, msg);
    PBEMSendWeather = 0;
  }
  ShowWeatherMsg();
  TurnFirstSide = GetFirstPlayer();
  GameStep = GameStepHQActivation;
  if (LocalSide == TurnFirstSide) {
    RecvMoveFileStep = PBEM_MOVERESULTS;
    PBEMPerforming = 1;
    return OnInto;
  }
  // The opponent moves first. The turn runs on as a replay only after a mid-month change or a
  // second setup; otherwise this move ends here and the opponent's is awaited.
  if (!PBEMContinueTurn && !(PBEMPerforming && RecvMoveFileStep == PBEM_SECONDSETUP)) {
    PBEMPerforming = 0;
    RecvMoveFileStep = PBEM_PERFORMMOVE;
    GameStep = GameStepEndOfMove;
    return Post;
  }
  // Cleared once used, or the next turn would run on as well.
  PBEMContinueTurn = 0;
  PBEMPerforming = 0;
  return OnInto;
}

StepOutcome HQActivation(TWindow* parent) {
  if (PlayMode == ModePBEM) {
    // The performing side writes its move and the replaying side the results. A file already begun
    // takes the records of this turn too.
    if (SendMoveFileStep == 0) {
      SendMoveFileStep = PBEMPerforming ? PBEM_PERFORMMOVE : PBEM_MOVERESULTS;
      CreateSendMoveFile();
    }
  } else if (GetFirstPlayer() == TurnFirstSide) {
    ShowWeatherMsg();
  }
  HexControlChk();
  GameStep = GameStepMovement;
  SetPhasing(TurnFirstSide);
  SolitaireSetSide(PhasingSide);
  // Leaves the other side for the next pass. With the German side first, this pass makes it the
  // phasing side and stores the Soviet side, which the second pass then picks up.
  TurnFirstSide = NonPhasingSide;
  // Port use is counted afresh for each player turn; slot 0 is not used.
  for (int i = 1; i < CityCountPlusOne; ++i) PortUses[i] = 0;
  if (PhasingHQ([](const TUnitRec& u) { return u.Status == StatusOnMap; })) return Open(NewHQActPhase(parent));
  return Post;
}

StepOutcome Movement(TWindow* parent) {
  GameStep = GameStepMobilization;
  // Without an active HQ the phase is passed over and no window opens.
  if (PhasingHQ([](const TUnitRec& u) { return u.HQActive != 0; })) return Open(NewMVPhase(parent, false));
  return Post;
}

StepOutcome Mobilization(TWindow* parent) {
  GameStep = GameStepCombat;
  // An HQ marked for the blitz does not count here; when only such HQs are active, the step is
  // passed over.
  if (PhasingHQ([](const TUnitRec& u) { return u.HQActive && !u.HQBlitz; })) return Open(NewHQMobPhase(parent, false));
  return Post;
}

// In PBEM the battles need both copies. The performing side opens the phase in mode 1, ends its
// move and awaits the results; the other side takes part in mode 2 and plays on. When the results
// come back, ReplayCombat shows them in mode 3.
StepOutcome Combat(TWindow* parent) {
  ResetBattleFlags(PhasingSide, false);
  HexControlChk();
  if (PlayMode == ModePBEM && PBEMPerforming) {
    PhaseModeArg = 1;
    GameStep = GameStepEndOfMove;
    RecvMoveFileStep = PBEM_MOVERESULTS;
    // This is the last move of the half month if the own side is second and has no blitz to come.
    // Its file must then carry the next weather roll, but only in the first half, since the second
    // ends the turn.
    PBEMRollWeather = GetFirstPlayer() != LocalSide && FirstHalf() && !ChkBlitzHQs(LocalSide) ? 1 : 0;
  } else {
    GameStep = GameStepBlitzMovement;
    PhaseModeArg = PlayMode == ModePBEM ? 2 : 0;
  }
  return Open(NewCombatPhase(parent, PhaseModeArg, false, 1));
}

StepOutcome ReplayCombat(TWindow* parent) {
  GameStep = GameStepBlitzMovement;
  return Open(NewCombatPhase(parent, 3, false, 2));
}

StepOutcome BlitzMovement(TWindow* parent) {
  // The side stays the same; the call works out again which units are revealed after the combat.
  SolitaireSetSide(LocalSide);
  // Without a blitz the battle flags are cleared here, as BlitzCombat, which does it otherwise, is
  // never reached.
  if (!StartBlitzHQs()) {
    ResetBattleFlags(PhasingSide, true);
    GameStep = GameStepSupply;
    return Post;
  }
  HexControlChk();
  // The replaying side cannot go on without the opponent's blitz moves, so its move ends here.
  if (PlayMode == ModePBEM && !PBEMPerforming) {
    GameStep = GameStepEndOfMove;
    RecvMoveFileStep = PBEM_PERFORMBLITZ;
    return Post;
  }
  if (PlayMode == ModePBEM) {
    // The performing side comes here from the replay of the battle results and must begin a new
    // file; one already begun means that the steps have gone out of order.
    if (SendMoveFileStep != 0) return Halt("BLITZMV_PID", 0);
    SendMoveFileStep = PBEM_PERFORMBLITZ;
    CreateSendMoveFile();
  }
  GameStep = GameStepBlitzMobilization;
  return Open(NewMVPhase(parent, true));
}

StepOutcome ReplayBlitz(TWindow* parent) {
  // The results of the blitz need a file of their own, so none may have been begun.
  if (SendMoveFileStep != 0) return Halt("BLITZREPLAY_PID", 0);
  SendMoveFileStep = PBEM_BLITZRESULTS;
  CreateSendMoveFile();
  GameStep = GameStepBlitzMobilization;
  return Open(NewMVPhase(parent, true));
}

StepOutcome BlitzMobilization(TWindow* parent) {
  GameStep = GameStepBlitzCombat;
  if (PhasingHQ([](const TUnitRec& u) { return u.HQActive != 0; })) return Open(NewHQMobPhase(parent, true));
  return Post;
}

StepOutcome BlitzCombat(TWindow* parent) {
  ResetBattleFlags(PhasingSide, true);
  HexControlChk();
  if (PlayMode == ModePBEM && PBEMPerforming) {
    PhaseModeArg = 1;
    RecvMoveFileStep = PBEM_BLITZRESULTS;
    GameStep = GameStepEndOfMove;
    // As in Combat, but no test for blitz HQs is needed: nothing of this player turn comes after
    // these battles.
    PBEMRollWeather = GetFirstPlayer() != LocalSide && FirstHalf() ? 1 : 0;
  } else {
    GameStep = GameStepSupply;
    PhaseModeArg = PlayMode == ModePBEM ? 2 : 0;
  }
  return Open(NewCombatPhase(parent, PhaseModeArg, true, 3));
}

StepOutcome ReplayBlitzCombat(TWindow* parent) {
  GameStep = GameStepSupply;
  return Open(NewCombatPhase(parent, 3, true, 4));
}

StepOutcome Supply(TWindow* parent) {
  HexControlChk();
  GameStep = GameStepPlayerTurnEnd;
  auto* w = new TSupplyPhase(parent);
  w->Create();
  // DoSupplyCheck belongs to TSupplyPhase and runs on the created window, so Open, which takes any
  // phase window, is not used.
  w->DoSupplyCheck();
  return Opened;
}

StepOutcome PlayerTurnEnd(TWindow* parent) {
  if (PlayMode != ModePBEM) {
    PlayerTurnsDone += 1;
    // After the first player turn the count is 1 and the other side follows; after the second it
    // is 2 and the turn ends.
    GameStep = PlayerTurnsDone == 1 ? GameStepHQActivation : GameStepTurnEnd;
    AutoSave(GameStepSupply);
    return Post;
  }
  // Worked out again, because HQActivation has turned TurnFirstSide over.
  TurnFirstSide = GetFirstPlayer();
  if (PhasingSide == TurnFirstSide) {
    GameStep = GameStepHQActivation;
    // The second player turn swaps the roles: the side that performed now replays.
    PBEMPerforming = PBEMPerforming ? 0 : 1;
    TurnFirstSide = Other(PhasingSide);
    return Post;
  }
  if (!FirstHalf()) {
    GameStep = GameStepTurnEnd;
    return Post;
  }
  // Both player turns of the first half are over. The second half needs no production, only a new
  // date and a new roll, which TWeatherWn waits for.
  AdvanceTurnDate();
  if (!PBEMPerforming) {
    GameStep = GameStepPBEMMidMonthWeather;
    PBEMSendWeather = 1;
  } else {
    // Tells PBEMStartTurn not to end the move when the opponent is first again.
    PBEMContinueTurn = 1;
    GameStep = GameStepPBEMStartTurn;
  }
  return Open(new TWeatherWn(parent));
}

StepOutcome MidMonthWeather(TWindow*) {
  ShowWeatherMsg();
  TurnFirstSide = GetFirstPlayer();
  if (LocalSide == TurnFirstSide) {
    RecvMoveFileStep = PBEM_MOVERESULTS;
    PBEMPerforming = 1;
    GameStep = GameStepHQActivation;
  } else {
    RecvMoveFileStep = PBEM_PERFORMMOVE;
    GameStep = GameStepEndOfMove;
  }
  // Passes the roll on to the other copy, which waits for it in the TWeatherWn opened by its own
  // PlayerTurnEnd.
  const std::uint8_t msg[2] = {static_cast<std::uint8_t>(WeatherRoll), 0};
  SendMsgAndWait(MsgWeatherRoll, sizeof msg, msg);
  return Post;
}

// True in Winter 1944 once no German unit is both on the map and supplied; one such unit is enough
// to play on.
bool SuddenEnd() {
  if (SeasonYear != 1944 || Season != SeasonWinter) return false;
  const TSideRec& g = SideInfo[SideGerman];
  for (int i = 1; i <= g.UnitCount && i < UnitsPerSide; ++i)
    if (Units[SideGerman][i].Status == StatusOnMap && Units[SideGerman][i].Supplied) return false;
  return true;
}

StepOutcome TurnEnd(TWindow* parent) {
  const bool sudden = SuddenEnd();
  GameStep = PlayMode == ModePBEM ? GameStepProduction : GameStepBeginTurn;
  // A season ends with the second half of month 4 or 10: month 10 with half 2 qualifies, month 10
  // with half 1 does not.
  const bool seasonEnd = CurDate.Half == 2 && (CurDate.Month == 4 || CurDate.Month == 10);
  if (sudden || seasonEnd) {
    OpenVictoryWn(parent, true);
    // A campaign goes on past the season's end unless the victory is decisive or the end sudden; a
    // single scenario is over.
    if (VictoryLevel == VictoryDecisive || !Campaign || sudden) GameStep = GameStepGameOver;
  }
  return Post;
}

StepOutcome EndOfMove(TWindow* parent) {
  // Rolled while the move file is still open, since the opponent's copy waits for this weather.
  if (PBEMRollWeather) {
    RollWeather();
    PBEMRollWeather = 0;
  }
  // Cleared before the save, so that SendMoveFile sees only a failure of this move.
  MoveSaveFailed = 0;
  // The move file is finished before the save file is opened. If that fails, the program ends with
  // the earlier save untouched, and the move can be played again from it.
  if (!CloseSendMoveFile(true)) {
    char text[400];
    std::snprintf(text, sizeof text,
                  "The move file \"%s\" could not be finished.\n\nDo not send it: play this move again.",
                  SendMoveFileName);
    EndProgramWithBox(text, ExitUnfinishedMove);
    return Stopped;
  }
  // Asked before the save window opens: a player who declines quits without being told to send the
  // file.
  if (!OpenSaveGameFile(parent)) {
    EndProgram(0);
    return Stopped;
  }
  GameStep = GameStepSendMoveFile;
  return Open(new TSaveGameWn(parent));
}

StepOutcome SendMoveFile(TWindow* parent) {
  char text[400];
  if (MoveSaveFailed) {
    std::snprintf(text, sizeof text,
                  "The game could not be saved.\n\nDo not send move file \"%s\":\nplay this move again.",
                  SendMoveFileName);
    EndProgramWithBox(text, ExitUnfinishedMove);
    return Stopped;
  }
  std::snprintf(text, sizeof text, "You have completed your move.\n\nPlease send move file \"%s\"\nto %s.",
                SendMoveFileName, OpponentName[0] ? OpponentName : "your opponent");
  PhaseBox(text, "End of Move", MB_OK);
  if (parent) parent->Invalidate(true);
  EndProgram(0);
  return Stopped;
}

StepOutcome GameOver(TWindow*) {
  if (PlayMode == ModePBEM) {
    // The step to go on with if the player wants the next scenario; the refusal below replaces it
    // where a last file is still due.
    GameStep = GameStepProduction;
    if (PhaseBox("Continue to next scenario?", "Game Over", MB_YESNO | MB_ICONQUESTION) == IDYES) return Post;
    if (PBEMPerforming) {
      EndProgram(0);
      return Stopped;
    }
    // The side that replayed still has a file to finish for the opponent, so it goes through
    // EndOfMove, with no further file awaited.
    RecvMoveFileStep = 0;
    GameStep = GameStepEndOfMove;
    return Post;
  }
  ShowMsgDlg("Scenario is complete\n\nYou may continue to the next\nscenario or quit the game.", 0, false);
  GameStep = GameStepBeginTurn;
  return Post;
}

constexpr std::uint8_t SI = InSolitaire | InInteractive;

// One row for each step. NextGamePhase looks only at the number and the function; the name and the
// modes are there for those who read the table through SequencerSteps.
constexpr TStepRow kSteps[] = {
    {GameStepScenEx, "GameStepScenEx", InInteractive | InPBEM, ScenEx},
    {GameStepInitSave, "GameStepInitSave", SI, InitSave},
    {GameStepInitDepl, "GameStepInitDepl", InAll, InitDepl},
    {GameStepSecondDepl, "GameStepSecondDepl", InSolitaire, SecondDepl},
    {GameStepReplayDepl, "GameStepReplayDepl", InPBEM, ReplayDepl},
    {GameStepBeginTurn, "GameStepBeginTurn", SI, BeginTurn},
    {GameStepFirstPlayer, "GameStepFirstPlayer", SI, FirstPlayer},
    {GameStepProduction, "GameStepProduction", InAll, Production},
    {GameStepSecondProd, "GameStepSecondProd", InSolitaire, SecondProd},
    {GameStepReplayFirstProd, "GameStepReplayFirstProd", InPBEM, ReplayFirstProd},
    {GameStepReplayProd, "GameStepReplayProd", InPBEM, ReplayProd},
    {GameStepPBEMRollWeather, "GameStepPBEMRollWeather", InPBEM, PBEMRoll},
    {GameStepPBEMGetWeather, "GameStepPBEMGetWeather", InPBEM, PBEMGetWeather},
    {GameStepPBEMSetFirstPlayer, "GameStepPBEMSetFirstPlayer", InPBEM, PBEMSetFirstPlayer},
    {GameStepPBEMStartTurn, "GameStepPBEMStartTurn", InPBEM, PBEMStartTurn},
    {GameStepHQActivation, "GameStepHQActivation", InAll, HQActivation},
    {GameStepMovement, "GameStepMovement", InAll, Movement},
    {GameStepMobilization, "GameStepMobilization", InAll, Mobilization},
    {GameStepCombat, "GameStepCombat", InAll, Combat},
    {GameStepReplayCombat, "GameStepReplayCombat", InPBEM, ReplayCombat},
    {GameStepBlitzMovement, "GameStepBlitzMovement", InAll, BlitzMovement},
    {GameStepReplayBlitz, "GameStepReplayBlitz", InPBEM, ReplayBlitz},
    {GameStepBlitzMobilization, "GameStepBlitzMobilization", InAll, BlitzMobilization},
    {GameStepBlitzCombat, "GameStepBlitzCombat", InAll, BlitzCombat},
    {GameStepReplayBlitzCombat, "GameStepReplayBlitzCombat", InPBEM, ReplayBlitzCombat},
    {GameStepSupply, "GameStepSupply", InAll, Supply},
    {GameStepPlayerTurnEnd, "GameStepPlayerTurnEnd", InAll, PlayerTurnEnd},
    {GameStepPBEMMidMonthWeather, "GameStepPBEMMidMonthWeather", InPBEM, MidMonthWeather},
    {GameStepTurnEnd, "GameStepTurnEnd", InAll, TurnEnd},
    {GameStepEndOfMove, "GameStepEndOfMove", InPBEM, EndOfMove},
    {GameStepSendMoveFile, "GameStepSendMoveFile", InPBEM, SendMoveFile},
    {GameStepGameOver, "GameStepGameOver", InAll, GameOver},
};

const TStepRow* FindStep(std::int16_t step) {
  for (const TStepRow& r : kSteps)
    if (r.Step == step) return &r;
  return nullptr;
}

}  // namespace

std::span<const TStepRow> SequencerSteps() {
  return kSteps;
}

namespace {
StepObserver gStepObserver = nullptr;
}

void SetStepObserver(StepObserver observer) { gStepObserver = observer; }

// Runs steps until one posts, opens a window or stops the game. A number without a row halts the
// game rather than leaving it idle.
void NextGamePhase(TWindow* parent) {
  CheckUnitIds();
  for (;;) {
    // Called for steps reached by OnInto as well, before the step changes GameStep.
    if (gStepObserver) gStepObserver(GameStep);
    const TStepRow* row = FindStep(GameStep);
    if (!row) {
      Halt("NextGamePhase", GameStep);
      return;
    }
    switch (row->Run(parent)) {
      // Going through the message queue lets this call return first, so a long run of steps does
      // not nest. The main window is preferred to the parent, which may be a phase window about to
      // go.
      case Post:
        if (MainWn)
          MainWn->PostMessage(WM_NEXTPHASE);
        else if (parent)
          parent->PostMessage(WM_NEXTPHASE);
        return;
      case OnInto:
        continue;
      case Opened:
      case Stopped:
        return;
    }
  }
}

const char* GetPhaseStr(std::int16_t step) {
  // The cases are plain numbers, so a change to the GameStep constants must be made here too.
  switch (step) {
    case 1:
    case 2:
    case 3:
      return "Initial Deployment";
    case 5:
      return "Begin Turn";
    case 7:
    case 8:
      return "Production";
    case 15:
      return "HQ Activation";
    case 16:
      return "Movement";
    case 17:
      return "Mobilization";
    case 18:
      return "Combat";
    case 20:
      return "Blitz Movement";
    case 22:
      return "Blitz Mobilization";
    case 23:
      return "Blitz Combat";
    case 26:
      return "Supply";
    case 29:
      return "Turn End";
    default:
      FatalError("GetPhaseStr", step, 0);
      return "Unknown";
  }
}

void QuitGame() {
  EndProgram(1);
}

// Makes the given side the player's own and sets which units are face up. Other modes return at
// once, so the steps can call it without a test of the mode.
void SolitaireSetSide(std::int16_t side) {
  if (PlayMode != ModeSolitaire) return;
  LocalSide = side;
  OtherSide = Other(side);
  const int own = side == SideSoviet ? 0 : 1, other = 1 - own;
  for (int i = 1; i <= SideInfo[own].UnitCount && i < UnitsPerSide; ++i) {
    TUnitRec& u = Units[own][i];
    // Units already face up are passed over, which saves redrawing them.
    if (u.Revealed) continue;
    u.Revealed = 1;
    if (u.Status == StatusOnMap) RedrawUnitImage(&u);
  }
  for (int i = 1; i <= SideInfo[other].UnitCount && i < UnitsPerSide; ++i) {
    TUnitRec& u = Units[other][i];
    if (u.Status != StatusOnMap) continue;
    // The hex is checked before it indexes HexArray. A unit of the other side shows only if it is
    // engaged in a hex its own side does not control.
    const bool inHeldHex = u.Hex.Col >= 0 && u.Hex.Col < HexCols && u.Hex.Row >= 0 && u.Hex.Row < HexRows &&
                           HexArray[u.Hex.Col][u.Hex.Row].Control != other;
    u.Revealed = u.Engaged && inHeldHex ? 1 : 0;
    RedrawUnitImage(&u);
  }
  MapRedrawMap();
}

// Works out the resume point without touching the game, and SetPBEMResumeStep applies it. A kind
// that does not fit the role is refused: move results, for example, can only come to the side that
// performed the move.
TPBEMResume PBEMResumeFor(std::int16_t kind, bool performing, std::int16_t localSide) {
  const std::int16_t other = Other(localSide);
  TPBEMResume r;
  switch (kind) {
    case PBEM_FIRSTSETUP:
      break;
    case PBEM_SECONDSETUP:
      r.Step = performing ? GameStepReplayDepl : 0;
      break;
    case PBEM_PERFORMMOVE:
      r.Step = GameStepHQActivation;
      // HQActivation makes TurnFirstSide the phasing side, so it must be the side whose move is in
      // the file.
      r.TurnFirstSide = performing ? localSide : other;
      break;
    case PBEM_MOVERESULTS:
      if (!performing)
        r.Refusal = "PBEM_MOVERESULTS";
      else
        r.Step = GameStepReplayCombat, r.PhasingSide = localSide;
      break;
    case PBEM_PERFORMBLITZ:
      if (performing)
        r.Refusal = "PBEM_PERFORMBLITZ";
      else
        r.Step = GameStepReplayBlitz, r.PhasingSide = other;
      break;
    case PBEM_BLITZRESULTS:
      if (!performing)
        r.Refusal = "PBEM_BLITZRESULTS";
      else
        r.Step = GameStepReplayBlitzCombat, r.PhasingSide = localSide;
      break;
    case PBEM_PRODRESULTS:
      if (performing)
        r.Refusal = "PBEM_PRODRESULTS";
      else
        r.Step = GameStepReplayProd;
      break;
    default:
      r.NoKind = true;
      break;
  }
  return r;
}

bool SetPBEMResumeStep() {
  const TPBEMResume r = PBEMResumeFor(RecvMoveFileStep, PBEMPerforming != 0, LocalSide);
  // Cleared first, so that a refused kind does not leave the old step to run.
  GameStep = 0;
  if (r.Refusal) {
    FatalError(r.Refusal, 0, 0);
    return false;
  }
  GameStep = r.Step;
  // A negative side means that this kind does not set it, and the present value stays.
  if (r.TurnFirstSide >= 0) TurnFirstSide = r.TurnFirstSide;
  if (r.PhasingSide >= 0) SetPhasing(r.PhasingSide);
  return !r.NoKind;
}
