#pragma once
// The phasing player activates HQs at the start of a player-turn: each HQ on the map once, with
// "Activate" or "Blitz", staying in its hex or deploying to a neighbouring one. An ordinary HQ puts
// the units around it in command; a supreme HQ gives the side its supreme commands. Activations are
// taken back newest first. The other copy shows "Opponent activating ..." and replays them.

#include <cstdint>
#include <vector>

#include "phases/HQActChecks.h"
#include "phases/PhaseWindow.h"

struct TUnitRec;
class TButton;

class THQActPhase : public TPhaseWindow {
 public:
  explicit THQActPhase(TWindow* parent);
  ~THQActPhase() override;

  void SetupWindow() override;
  void CleanupWindow() override;
  bool CanClose() override;
  bool CanUndo() override { return UndoRec.Available != 0; }
  void Undo() override;
  bool Find(TEventInfo& ev) override;

  void CmCancel();
  void CmNextHQ();
  void CmActivate();
  void CmBlitz();
  void CmRemain();
  void CmDeploy();
  LRESULT EvMapClick(WPARAM, LPARAM);
  LRESULT EvUnitClick(WPARAM, LPARAM);
  LRESULT EHQAct(WPARAM, LPARAM);

  TUnitRec* SelectedHQ = nullptr;
  THexPos DeployHex;
  std::uint8_t CloseAnswer = 0;
  std::uint8_t RemoteDone = 0;
  std::uint8_t Blitz = 0;
  std::int16_t State = 0;
  std::uint8_t AnyHQInView = 0;
  THexPos LastHQHex;
  std::uint8_t Deploy = 0;
  std::int16_t ActivatedCount = 0;
  std::int16_t HQCount = 0;
  std::int16_t NextHQIndex = 0;
  THQActUndoRec UndoRec;
  std::vector<THQActUndoRec> UndoStack;
  // The other copy's activations replayed here and not taken back, newest last: a take-back must name
  // the newest.
  std::vector<std::uint16_t> Replayed;

 private:
  bool IsPhasingCopy() const;
  void PromptChooseHQ();
  void SelectHQ(int x, int y, TUnitRec* unit);
  void OfferActivation();
  void AskDeployOrRemain();
  void PromptDeployHex();
  void DeployToHex(int x, int y);
  void ActivateHQ(bool overstack);
  void ShowActivatedLine();
  void Place(TButton*& button, int id, const char* text, int y);
  void Drop(TButton*& button);

  TButton* EndPhaseBtn = nullptr;
  TButton* NextHQBtn = nullptr;
  TButton* CancelBtn = nullptr;
  TButton* ActivateBtn = nullptr;
  TButton* DeployBtn = nullptr;
  TButton* RemainBtn = nullptr;
  TButton* BlitzBtn = nullptr;
};
