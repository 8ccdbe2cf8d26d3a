#pragma once
// The game sequencer: a game is a chain of phase windows and steps without one. Each WM_NEXTPHASE
// runs the step in GameStep, which sets the step that follows and then opens the step's phase
// window, posts WM_NEXTPHASE again, or goes on into the next step in the same call. The steps are one
// table (SequencerSteps) in the order of the step list.

#include <cstdint>
#include <span>

class TWindow;

enum : std::int16_t {
  GameStepScenEx = 0,
  GameStepInitSave = 1,
  GameStepInitDepl = 2,
  GameStepSecondDepl = 3,
  GameStepReplayDepl = 4,
  GameStepBeginTurn = 5,
  GameStepFirstPlayer = 6,
  GameStepProduction = 7,
  GameStepSecondProd = 8,
  GameStepReplayFirstProd = 9,
  GameStepReplayProd = 10,
  GameStepPBEMRollWeather = 11,
  GameStepPBEMGetWeather = 12,
  GameStepPBEMSetFirstPlayer = 13,
  GameStepPBEMStartTurn = 14,
  GameStepHQActivation = 15,
  GameStepMovement = 16,
  GameStepMobilization = 17,
  GameStepCombat = 18,
  GameStepReplayCombat = 19,
  GameStepBlitzMovement = 20,
  GameStepReplayBlitz = 21,
  GameStepBlitzMobilization = 22,
  GameStepBlitzCombat = 23,
  GameStepReplayBlitzCombat = 24,
  GameStepSupply = 26,
  GameStepPlayerTurnEnd = 27,
  GameStepPBEMMidMonthWeather = 28,
  GameStepTurnEnd = 29,
  GameStepEndOfMove = 30,
  GameStepSendMoveFile = 31,
  GameStepGameOver = 32,
};

// Move-file kinds.
enum : std::int16_t {
  PBEM_FIRSTSETUP = 1,
  PBEM_SECONDSETUP = 2,
  PBEM_PERFORMMOVE = 3,
  PBEM_MOVERESULTS = 4,
  PBEM_PERFORMBLITZ = 5,
  PBEM_BLITZRESULTS = 6,
  PBEM_PRODRESULTS = 7,
};

// The exit code of a PBEM move that ended without a complete move file and saved game.
constexpr int ExitUnfinishedMove = 12;

struct TSequencerState {
  std::uint8_t ScenMismatch = 0;
  std::uint8_t PBEMSendWeather = 0;
  std::uint8_t PBEMRollWeather = 0;
  std::uint8_t PBEMContinueTurn = 0;
  // The save of this PBEM move failed after its file was chosen: the move must not be sent.
  std::uint8_t MoveSaveFailed = 0;
};
inline TSequencerState gSequencer;
inline auto& ScenMismatch = gSequencer.ScenMismatch;
inline auto& PBEMSendWeather = gSequencer.PBEMSendWeather;
inline auto& PBEMRollWeather = gSequencer.PBEMRollWeather;
inline auto& PBEMContinueTurn = gSequencer.PBEMContinueTurn;
inline auto& MoveSaveFailed = gSequencer.MoveSaveFailed;

// Mode bits of the table.
constexpr std::uint8_t InInteractive = 1, InPBEM = 2, InSolitaire = 4;
constexpr std::uint8_t InAll = InInteractive | InPBEM | InSolitaire;

// What a step did: the next step runs from the queue (Post), in the same call (OnInto), or not until
// the step's phase window closes (Opened); Stopped ends the chain (the game is over or halted).
enum class StepOutcome { Post, OnInto, Opened, Stopped };

struct TStepRow {
  std::int16_t Step;
  const char* Name;
  std::uint8_t Modes;  // the modes the step belongs to
  StepOutcome (*Run)(TWindow* parent);
};

std::span<const TStepRow> SequencerSteps();

// Runs the current game step; the parent is the main window.
void NextGamePhase(TWindow* parent);
// Told of each step as the sequencer runs it, before its work (tests follow a game by it); null for none.
using StepObserver = void (*)(std::int16_t step);
void SetStepObserver(StepObserver observer);
// The phase name of a game step; "Unknown" after the fatal box for a step without one.
const char* GetPhaseStr(std::int16_t step);
// Ends the program with exit code 1, Quitting set first.
void QuitGame();
// Solitaire: the side becomes the local one, the view switches to it.
void SolitaireSetSide(std::int16_t side);
// The step a resumed PBEM game goes on at, from the kind of the file it reads and PBEMPerforming.
// False (with the fatal box) when the kind does not fit PBEMPerforming, or is not a kind at all.
bool SetPBEMResumeStep();

// Where a resumed PBEM game goes on: the step and the sides it sets (-1 unchanged). Refusal names the
// fatal box of a kind that does not fit PBEMPerforming; NoKind is a value that is no kind (0, above 7).
struct TPBEMResume {
  std::int16_t Step = 0;
  std::int16_t TurnFirstSide = -1;
  std::int16_t PhasingSide = -1;
  const char* Refusal = nullptr;
  bool NoKind = false;
};
TPBEMResume PBEMResumeFor(std::int16_t kind, bool performing, std::int16_t localSide);
