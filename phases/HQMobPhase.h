#pragma once
// The mobilization phase window, also the blitz mobilization: each activated HQ that does not blitz
// may make one move of its own (land, and for a supreme HQ rail or sea, spending no commands), which
// deactivates it and costs it a step. The last one can be taken back. The other copy shows
// "Opponent mobilizing ..." and replays.

#include <cstdint>

#include "model/MoveRequest.h"
#include "model/MoveUndoRec.h"
#include "model/UnitRec.h"
#include "phases/MoveTakeBack.h"
#include "phases/PhaseButtons.h"
#include "phases/PhaseWindow.h"

enum : unsigned { MobBtnEnd = 1u << 0, MobBtnNextHQ = 1u << 1, MobBtnCancel = 1u << 2 };
extern const TPhaseButtonSpec MobButtonSpecs[3];
extern const TPhaseStateSpec MobStates[2];

class THQMobPhase : public TPhaseWindow {
 public:
  THQMobPhase(TWindow* parent, bool blitz);

  void SetupWindow() override;
  void CleanupWindow() override;
  bool CanClose() override;
  bool CanUndo() override { return UndoRec.Available != 0 && !Moving; }
  void Undo() override;
  bool Find(TEventInfo& ev) override;

  void CmNextHQ();
  void CmCancel();
  LRESULT EvMapClick(WPARAM, LPARAM point);
  LRESULT EvUnitClick(WPARAM, LPARAM unit);
  LRESULT MobEHQ(WPARAM type, LPARAM length);

  void PromptSelectHQ();
  void SelectHQ(TUnitRec* hq, const POINT* point);
  void PromptDestination();
  void MobilizeHQTo(const POINT& point);
  bool Phasing() const;

  std::uint8_t Blitz = 0;
  TUnitRec* SelectedHQ = nullptr;
  THexPos Target;
  TMoveRequest Request;
  std::int16_t NextHQIndex = 0;
  std::int16_t ToMobilize = 0;
  std::int16_t FromZone = 0, FromPort = 0, ToZone = 0, ToPort = 0;
  std::uint8_t CloseAnswer = 0;
  std::uint8_t RemoteDone = 0;
  std::uint8_t AnyHQInView = 0;
  THexPos LastHQHex;
  std::int16_t State = 1;
  TPhaseButtons<3> Buttons{MobButtonSpecs};
  TMoveUndoRec UndoRec;
  std::int16_t StartSlot = -1;
  std::uint8_t StartInCommand = 0;
  // Set while the HQ's move is played and sent (the send may wait for the other copy's answer).
  std::uint8_t Moving = 0;
  TMoveRecord LastReplayed;

 private:
  void ShowState(std::int16_t state);
};
