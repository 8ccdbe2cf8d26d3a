#pragma once
// The movement phase window, also the blitz movement phase: on the phasing copy the player picks a
// unit and its destination, every move passes the rule checks and the path search and is played and
// sent; the last one can be taken back. The other copy shows "Opponent moving..." and replays.

#include <cstdint>

#include "model/MoveRequest.h"
#include "model/MoveUndoRec.h"
#include "model/UnitRec.h"
#include "phases/MoveTakeBack.h"
#include "phases/PhaseButtons.h"
#include "phases/PhaseWindow.h"

// The movement window's buttons (indices into MVButtonSpecs) and states.
enum : unsigned { MVBtnEnd = 1u << 0, MVBtnRail = 1u << 1, MVBtnSea = 1u << 2, MVBtnCancel = 1u << 3 };
extern const TPhaseButtonSpec MVButtonSpecs[4];
extern const TPhaseStateSpec MVStates[2];

class TMVPhase : public TPhaseWindow {
 public:
  TMVPhase(TWindow* parent, bool blitz);

  void SetupWindow() override;
  void CleanupWindow() override;
  bool CanClose() override;
  bool CanUndo() override { return UndoRec.Available != 0 && !Moving; }
  void Undo() override;
  bool Find(TEventInfo& ev) override;

  LRESULT EvCtlColor(WPARAM dc, LPARAM control);
  void CmCancel();
  void CmRailMV();
  void CmSeaMV();
  LRESULT EvMapClick(WPARAM, LPARAM point);
  LRESULT EvUnitClick(WPARAM, LPARAM unit);
  LRESULT GetEMV(WPARAM type, LPARAM length);

  void PromptSelectUnit();
  void SelectUnit(TUnitRec* unit, const POINT* point);
  void PromptDestination();
  void MoveUnitTo(TUnitRec* unit, const POINT* point);
  void RefreshInCommand();
  bool Phasing() const;

  std::uint8_t Blitz = 0;
  TUnitRec* SelectedUnit = nullptr;
  THexPos Target;
  TMoveRequest Request;
  std::int16_t StartZone = 0;
  std::uint8_t ZoneMove = 0;
  std::uint8_t CloseAnswer = 0;
  std::uint8_t RemoteDone = 0;
  std::uint8_t RailMode = 0, RailEnabled = 0;
  std::uint8_t SeaMode = 0, SeaEnabled = 0;
  std::int16_t FromPort = 0, ToPort = 0;
  std::uint8_t UsingSupreme = 0;
  TMoveUndoRec UndoRec;
  std::int16_t StartSlot = -1;  // the unit's place in its start hex's list, for the take-back
  std::int16_t FromZone = 0, ToZone = 0;
  std::int16_t SeaCost = 0;
  std::int16_t State = 1;
  // Set while a move is played and sent: its send may wait for the other copy's answer, and in that wait
  // the move is neither taken back nor joined by another one.
  std::uint8_t Moving = 0;
  TPhaseButtons<4> Buttons{MVButtonSpecs};
  // The other copy's last move as this copy replayed it: what its take-back must name.
  TMoveRecord LastReplayed;

 private:
  void ShowState(std::int16_t state, unsigned offered);
};

// The end of movement: every HQ of the side in a hex whose second list holds units of the side is
// eliminated.
void EliminateOverstackedHQs(int side);

// The unit record a WM_UNITCLICK names, or null when the parameter is no record of the unit array.
TUnitRec* UnitFromParam(LPARAM unit);

// The message in the receive slot, copied without taking it out; false when the slot is empty.
bool PeekSlotMsg(std::uint8_t* data, std::uint16_t capacity, std::uint16_t* length);
// The pursuit fire of the other copy, as movement and mobilization replay it: checked and taken out of
// the slot, then captured at once outside PBEM; in PBEM echoed (with or without the wait), kept for
// combat and shown beside the hex. False, and left in the slot, when it names no unit it may hit.
bool ReplayPursuitFire(const std::uint8_t* data, std::uint16_t length, bool echoWaits);
// The other copy's move or mobilization: true, taken out of the slot, when it is whole and passes the
// checks of a replayed move of the kind.
bool TakeReplayedMove(const std::uint8_t* data, std::uint16_t length, TReplayKind kind, TMoveRequest* q);
// The other copy's take-back: true, taken out of the slot, when it names the move this copy replayed
// last; that record is handed over in *undo and can be taken back no more.
bool TakeReplayedUndo(const std::uint8_t* data, std::uint16_t length, TMoveRecord* last, TMoveRecord* undo);
// Tells the other copy to take back the move of the record.
void SendUndoMove(const TMoveUndoRec& rec);
