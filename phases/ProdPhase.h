#pragma once
// The production of one side in the first half of a month, in three segments: augmentation (a step
// more for damaged units), cadres (eliminated units come back) and reinforcements (units due enter
// the map). Mode 0 a Solitaire or Interactive side, 1 a PBEM side, 2 the replay of the opponent's.

#include <cstdint>

#include "phases/PhaseWindow.h"
#include "phases/ProdChecks.h"

struct TUnitRec;
class TButton;

class TProdPhase : public TPhaseWindow {
 public:
  TProdPhase(TWindow* parent, std::int16_t mode);
  ~TProdPhase() override;

  void SetupWindow() override;
  void CleanupWindow() override;
  bool CanClose() override;
  bool Find(TEventInfo& ev) override;

  void CmCancel();
  void CmNext();
  void CmEnterReinforcement();
  void CmBuildCadre();
  LRESULT EvMapClick(WPARAM, LPARAM);
  LRESULT EvUnitClick(WPARAM, LPARAM);
  LRESULT GetEProd(WPARAM, LPARAM);

  std::int16_t Mode = 0;
  std::int16_t Side = 0;
  TUnitRec* CurUnit = nullptr;
  std::uint8_t LocalDone = 0;
  std::uint8_t RemoteDone = 0;
  std::uint8_t Finished = 0;
  std::uint8_t Ending = 0;  // the own end is being sent: the other side's end may come meanwhile
  std::int16_t ReinfCount = 0;
  std::int16_t CadreCount = 0;
  std::int16_t Cost = 0;
  std::int16_t CadreCursor = 0;
  std::int16_t ReinfCursor = 0;
  TEntryCaps EntryCap = {};
  std::int16_t Segment = 0;
  std::int16_t State = 0;
  std::int16_t EliteSteps = 0;
  // What each augmentation of this phase cost, so that its take-back refunds what was paid.
  std::int16_t PaidCost[80] = {};
  // This window holds the move-file replay: only then does it release it.
  std::uint8_t HeldReplay = 0;

 private:
  void StartAugment();
  void ShowAugmentPrompt();
  void SelectAugmentUnit(int x, int y, TUnitRec* unit);
  void Augment(TUnitRec* unit);
  void StartCadreSegment();
  void ComputeEntryHexes();
  bool CanAffordAnyCadre() const;
  void OfferNextCadre();
  void SelectNextCadre();
  void StartReinforcementSegment();
  void CountReinforcementsDue();
  void OfferNextReinforcement();
  void SelectNextReinforcement();
  void EntryHexClicked(int x, int y);
  void BuildCadreAt(const THexPos& hex);
  void EnterReinforcementAt(const THexPos& hex);
  void SpendProductionPoints(int n);
  bool CheckProductionPoints(int n);
  void ShowButtons(bool endPhase, bool cancel, bool next, bool build, bool enter);
  void Place(TButton*& button, int id, const char* text, int y, bool shown);

  TButton* EndPhaseBtn = nullptr;
  TButton* CancelBtn = nullptr;
  TButton* NextBtn = nullptr;
  TButton* BuildBtn = nullptr;
  TButton* EnterBtn = nullptr;
};

// Makes a unit that entered a battle hex engaged, with the other side's units there.
void MarkEntryBattleFlags(TUnitRec* unit);
