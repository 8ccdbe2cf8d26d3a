#pragma once
// The combat and blitz combat phase window. In it the phasing side gives its activated HQs' air
// strikes to battle hexes, chooses the battles one at a time, and each is fought to its end; the same
// class serves every play mode, by the combat mode it is made with and by whether this copy is the
// phasing one. Its concerns live in one file each: CombatPhase.cpp (battles, modes, messages, the end of
// the phase), CombatFire.cpp, CombatResolve.cpp, CombatHits.cpp and AirStrikes.cpp.

#include <cstdint>

#include "model/HexPos.h"
#include "model/UnitRec.h"
#include "phases/CombatState.h"
#include "phases/PhaseWindow.h"

class TButton;

constexpr UINT WM_DEFFIRESEG = 1074;
constexpr UINT WM_ATTFIRESEG = 1076;
constexpr UINT WM_REMOTEDEFFIRE = 1077;
constexpr UINT WM_REMOTEATTFIRE = 1078;
constexpr UINT WM_NOBATTLES = 1079;

// wParam of a WM_UNITCLICK that the window posts itself for an automatic pick: never dropped by the
// click guard.
constexpr WPARAM AutoPickClick = 1;

class TCombatPhase : public TPhaseWindow {
 public:
  TCombatPhase(TWindow* parent, std::int16_t mode, bool blitz, std::int16_t number);
  ~TCombatPhase() override;
  bool CanClose() override;
  void Paint(TDC& dc, bool erase, TRect& rect) override;
  void SetupWindow() override;
  void CleanupWindow() override;
  bool Find(TEventInfo& ev) override;
  bool CanUndo() override;
  void Undo() override;

  // Fields of the window.
  std::uint8_t Blitz = 0;
  std::uint16_t CombatState = CombatStateNone;
  std::uint16_t NextStep = 0;
  std::int16_t Mode = CombatModeLocal;
  std::int16_t StrikesLeft = 0;
  TUnitRec* StrikeHQ = nullptr;
  std::int16_t HQCursor = 0;
  std::uint16_t AfterRepulseStep = 0;
  std::int16_t* WaitHits = nullptr;
  std::int16_t WaitDivisor = 1;
  std::uint16_t WaitSide = 0;
  std::int16_t* LossHits = nullptr;
  std::int16_t LossDivisor = 1;
  std::uint16_t LossSide = 0;
  BattleRec RemoteBattle;
  std::int16_t BattleIndex = 0;
  std::int16_t BattleCursor = 0;
  std::uint8_t FirstSelect = 1;
  THexPos RevealedHex;
  std::uint8_t CloseAllowed = 0;
  std::uint8_t Confirmed = 0;
  std::int16_t RepulsesDone = 0;
  std::int16_t DefFireIndex = -1;
  std::int16_t AttFireIndex = -1;
  std::int16_t AttFireTurns = 0;  // attackers in the list when the attacker segment started
  HBRUSH BattleBrush = 0;
  std::int16_t CombatNumber = 0;
  TUnitRec* ShownUnit = nullptr;
  std::uint16_t UndoCount = 0;
  std::int16_t UndoBattles[6] = {};
  std::uint8_t AwaitingDice = 0;  // the resolver has a battle and waits for its dice record
  std::uint8_t MapClickBusy = 0;
  std::uint8_t UnitClickBusy = 0;

  TButton* EndAirBtn = nullptr;
  TButton* NextHQBtn = nullptr;
  TButton* CancelStrikeBtn = nullptr;
  TButton* EndPhaseBtn = nullptr;
  TButton* NextBattleBtn = nullptr;
  TButton* AttackBtn = nullptr;
  TButton* CancelBattleBtn = nullptr;

  // Whether this copy chooses the battles (Solitaire, the phasing Interactive copy, the PBEM performer).
  bool IsPhasingCopy() const;

  // Battles and modes (CombatPhase.cpp).
  LRESULT EvNoBattles(WPARAM, LPARAM);
  LRESULT EvMapClick(WPARAM, LPARAM);
  LRESULT EvUnitClick(WPARAM, LPARAM);
  LRESULT GetECombat(WPARAM, LPARAM);
  void PostNextStep(UINT step);
  void Pause(int n);
  void ChkCombatMode(const char* tag, std::uint8_t allowedMask);
  void WaitForOpponent();
  void StartBattleSelect();
  void PickBattleHex(const THexPos& hex);
  void SelectBattle();
  void ConfirmOptionalAttack();
  void ConfirmBattle();
  void CancelBattle();
  void GotoNextBattle();
  void BattleDone();
  bool ChkAllBattlesDone();
  bool ChkRequiredBattles(bool report);
  void DispEnemyUnit(TUnitRec* unit);
  void ClearDispUnit();
  void HideRevealedHex();
  void SetFrame(const THexPos& hex, bool on);
  void ShowButton(TButton*& button, int y);
  void HideButton(TButton*& button);
  void WaitForMessage();  // clears SuspendFlag as the last act of a wait
  // Ends the battle after an inconsistency that a box reported.
  void AbandonBattle();

  // Received messages.
  void GetBattleMsg(std::uint16_t len);
  void GetDieRollsMsg(std::uint16_t len);
  void GetCombatDoneMsg(std::uint16_t len);
  void GetPursuitEchoMsg(std::uint16_t len);
  void GetAirMarkMsg(std::uint16_t len);
  void GetAirStrikeMsg(std::uint16_t len);
  void GetRepulseMsg(std::uint16_t len);
  void GetStepLossMsg(std::uint16_t len);
  void GetDefFireMsg(std::uint16_t len);
  void GetAttFireMsg(std::uint16_t len);
  void GetOwnAttFireMsg(std::uint16_t len);
  // Copies the slot's payload without taking it; false (and the message rejected) when longer than
  // the buffer.
  bool PeekSlot(std::uint8_t* buf, std::uint16_t capacity, std::uint16_t len);
  void TakeSlot();
  void Reject(const char* what, std::uint16_t type, std::uint16_t len);

  // Fire (CombatFire.cpp).
  void Attack();
  void StartRemoteBattle();
  void ExecuteAirStrike(UINT next);
  void ReplayAirStrike();
  LRESULT DefFireSeg(WPARAM, LPARAM);
  void DefFireRes();
  LRESULT RemoteDefFireSeg(WPARAM, LPARAM);
  void PickDefFiringUnit(TUnitRec* unit);
  void FireDefUnit(TUnitRec* unit);
  LRESULT AttFireSeg(WPARAM, LPARAM);
  void PickFiringUnit(TUnitRec* unit);
  void FireAttackUnit(TUnitRec* unit, UINT next);
  void ReplayOwnAttFire();
  LRESULT RemoteAttFireSeg(WPARAM, LPARAM);
  void ReplayAttFire();
  void ShowDefence();
  void ShowFireResult(int divisor);
  void ShowAirStrikeResult(int defence);
  // The attacking chain's end of a battle: hold the replay, flash the reason, BattleDone.
  void EndAttackingBattle(int stopCode, const char* text, int ticks);

  // Resolution (CombatResolve.cpp).
  void PickRepulsedUnit(TUnitRec* unit);
  void ApplyRepulse(TUnitRec* unit);
  void ShowRepulse();
  void ReplayRepulse();
  void NPBCleanup();
  void HideBattleUnits(const THexPos& hex);
  void RevealBattleUnits(const THexPos& hex);
  void CheckBucharest();
  void DeactivateHQs();
  void ApplyPendingPursuitHits();
  void AddRepulsed(TUnitRec* unit);

  // Hits (CombatHits.cpp).
  void StartGetHits(int side, std::int16_t* counter, int divisor, UINT next);
  void GetUnitHits();
  void StartApplyHits(int side, std::int16_t* counter, int divisor, UINT next);
  void ApplyHits(TUnitRec* unit);
  void TakeHits(TUnitRec* unit);
  void ShowStepLoss();
  void ApplyStepLoss();
  void ShowBattleUnits();
  void DUIBH(TUnitRec* unit);
  void FinishLosses();

  // Air strikes (AirStrikes.cpp).
  bool CountAirStrikeHQs();
  void StartAirStrikeSelect();
  void PickAirStrikeHQ(TUnitRec* unit);
  void StartAirStrikeTarget();
  void PickAirStrikeHex(const THexPos& hex);
  void CancelAirStrikeTarget();
  void NextAirStrikeHQ();
  void ConfirmAirStrikesDone();
  void EndAirStrikes();
  void ClearStrikeMark(const THexPos& hex);
};
