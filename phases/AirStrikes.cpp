// The combat window's air-strike allocation: picking an activated HQ and its battle hex, the map marks,
// "Next HQ", "End Air" and taking a strike back.

#include "display/DispArea.h"
#include "display/PromptArea.h"
#include "model/FireValues.h"
#include "model/GameHost.h"
#include "model/HexGeometry.h"
#include "model/ModelState.h"
#include "phases/CombatChecks.h"
#include "phases/CombatMessages.h"
#include "phases/CombatPhase.h"
#include "phases/CombatRules.h"
#include "phases/MapMarks.h"
#include "platform/win/Button.h"
#include "platform/win/DialogIds.h"
#include "platform/win/MessageBoxKinds.h"

// HQValue doubles as the range in hexes. This is a rough test: it skips the exit zone rules and
// the strikes already placed, which PickAirStrikeHexCheck applies to the real choice, and it
// leaves HQActive to the caller.
bool HQCanReachBattle(int hqIndex) {
  const int side = PhasingSide;
  if (hqIndex < 1 || hqIndex >= UnitsPerSide) return false;
  const TUnitRec& hq = Units[side][hqIndex];
  for (int i = 1; i <= NumBattles; ++i)
    if (HexDistance(hq.Hex, BattleTbl[i].Hex) <= hq.HQValue) return true;
  return false;
}

int CountActivatedHQs(int side) {
  int n = 0;
  for (int i = SideInfo[side].FirstHQ; i <= SideInfo[side].LastHQ; ++i)
    if (i >= 1 && i < UnitsPerSide && Units[side][i].HQActive) ++n;
  return n;
}

// The window.

bool TCombatPhase::CountAirStrikeHQs() {
  StrikeHQ = nullptr;
  const int side = PhasingSide;
  if (GetAirFirepower(side) == 0) return false;
  // Each activated HQ counts, even one out of reach, so StrikesLeft can stay above zero when no
  // battle is left in range.
  StrikesLeft = 0;
  HQCursor = SideInfo[side].FirstHQ;
  bool reach = false;
  const TUnitRec* last = nullptr;
  for (int i = SideInfo[side].FirstHQ; i <= SideInfo[side].LastHQ; ++i) {
    if (i < 1 || i >= UnitsPerSide || !Units[side][i].HQActive) continue;
    ++StrikesLeft;
    last = &Units[side][i];
    if (HQCanReachBattle(i)) reach = true;
  }
  if (reach && last) MapCenterOn(last->Hex);
  return reach;
}

// The way back to HQ selection after a placed strike or a cancel. The old blink and highlight must
// go first, as StrikeHQ still points at the HQ used last.
void TCombatPhase::StartAirStrikeSelect() {
  StopBlinkUnit();
  if (StrikeHQ && DispArea) DispArea->UnhighlightUnit(StrikeHQ);
  HideButton(CancelStrikeBtn);
  ShowButton(EndAirBtn, PhaseBtnRow1);
  ShowButton(NextHQBtn, PhaseBtnRow2);
  SetTitleMsg1("Select HQ for air strike");
  CombatState = CombatStatePickStrikeHQ;
}

void TCombatPhase::PickAirStrikeHQ(TUnitRec* unit) {
  if (const char* refusal = PickAirStrikeHQCheck(unit)) {
    ShowErrWn(refusal);
    return;
  }
  StrikeHQ = unit;
  StartAirStrikeTarget();
}

// StrikeHQ must already be set, as PickAirStrikeHQ does, because its HQValue is read here.
void TCombatPhase::StartAirStrikeTarget() {
  if (DispArea) DispArea->HighlightUnit(StrikeHQ);
  StartBlinkUnit(StrikeHQ);
  HideButton(EndAirBtn);
  HideButton(NextHQBtn);
  ShowButton(CancelStrikeBtn, PhaseBtnRow1);
  char text[40];
  std::snprintf(text, sizeof text, "Select hex (Range %d)", StrikeHQ->HQValue);
  SetTitleMsg1(text);
  CombatState = CombatStatePickStrikeHex;
}

void TCombatPhase::PickAirStrikeHex(const THexPos& hex) {
  if (!StrikeHQ) return;
  std::int16_t index = 0;
  if (const char* refusal = PickAirStrikeHexCheck(StrikeHQ, hex, &index)) {
    ShowErrWn(refusal);
    return;
  }
  ClearTitleMsg1();
  StopBlinkUnit();
  // The strike is held in two places, the battle's StrikeHQ and the HQ's AirStrike flag. Undo
  // finds the HQ again through the Uid, so both must change together.
  BattleTbl[index].StrikeHQ = StrikeHQ->Uid;
  StrikeHQ->AirStrike = 1;
  // The mark shows the number of dice, not the range: an HQ with the supreme flag and value 6
  // marks 3.
  const int size = AirStrikeSize(StrikeHQ);
  AirStrikeMarks[hex.Col][hex.Row] = static_cast<std::uint8_t>(size);
  MapRedrawHex(hex);
  AirMarkBuf = {static_cast<std::uint8_t>(size), hex};
  std::uint8_t buf[MsgAirStrikeMarkLen];
  EncodeAirMarkMsg(AirMarkBuf, buf);
  SendMsg(MsgAirStrikeMark, MsgAirStrikeMarkLen, buf);
  RedrawUnitImage(StrikeHQ);
  MapRedrawHex(StrikeHQ->Hex);
  --StrikesLeft;
  // At most six placements are kept, newest last, for Undo to take back from the end.
  if (UndoCount < 6) UndoBattles[UndoCount++] = index;
  StartAirStrikeSelect();
}

// No battle or HQ has been changed at this point, so going back to selection is enough.
void TCombatPhase::CancelAirStrikeTarget() {
  if (CombatState != CombatStatePickStrikeHex) return;
  CloseErrWn();
  StartAirStrikeSelect();
}

void TCombatPhase::NextAirStrikeHQ() {
  if (CombatState != CombatStatePickStrikeHQ) return;
  CloseErrWn();
  const int side = PhasingSide;
  const TSideRec& info = SideInfo[side];
  TUnitRec* found = nullptr;
  // The limit on looks ends the search when no HQ is both active and without a strike.
  for (int looks = 0; looks < 21 && !found; ++looks) {
    const int i = HQCursor;
    // The cursor moves on before the HQ is tested, so the next click starts after the one found;
    // with HQs 3 to 5 it runs 3, 4, 5, 3.
    HQCursor =
        static_cast<std::int16_t>(HQCursor >= info.LastHQ || HQCursor < info.FirstHQ ? info.FirstHQ : HQCursor + 1);
    if (i < 1 || i >= UnitsPerSide) continue;
    TUnitRec& hq = Units[side][i];
    if (hq.HQActive && !hq.AirStrike) found = &hq;
  }
  // None left: nothing blinks.
  if (found) {
    MapCenterOn(found->Hex);
    if (DispArea) DispArea->DisplayHexUnits(static_cast<std::int16_t>(side), &found->Hex);
    StartBlinkUnit(found, true);
  }
  SetFocus();
}

void TCombatPhase::ConfirmAirStrikesDone() {
  if (CombatState != CombatStatePickStrikeHQ) return;
  CloseErrWn();
  // Any answer but Yes leaves the state as it is, so more strikes can be placed.
  if (VerifyEndPhase && StrikesLeft != 0 &&
      PhaseBox("Allocated all air strikes?", "Verification", MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  EndAirStrikes();
  StartBattleSelect();
}

void TCombatPhase::EndAirStrikes() {
  StopBlinkUnit();
  ClearTitleMsg1();
  if (DispArea) DispArea->ClearAll();
  HideButton(EndAirBtn);
  HideButton(NextHQBtn);
  HideButton(CancelStrikeBtn);
  // A battle given a strike becomes required: Attack then caps its defence at 3 and fights it,
  // where it would drop another one.
  for (int i = 1; i <= NumBattles; ++i)
    if (BattleTbl[i].StrikeHQ) BattleTbl[i].Required = 1;
}

bool TCombatPhase::CanUndo() {
  if (UndoCount == 0 || !IsPhasingCopy() || Mode == CombatModeReplay) return false;
  // Not during a battle (the other copy takes no mark then), nor once its battle is done or written.
  if (CombatState < CombatStatePickStrikeHQ || CombatState > CombatStateConfirmAttack) return false;
  const std::int16_t top = UndoBattles[UndoCount - 1];
  // Only the newest strike is looked at; once its battle is done, the older ones can't be undone
  // either.
  return top >= 1 && top <= NumBattles && !BattleTbl[top].Done;
}

void TCombatPhase::Undo() {
  if (!CanUndo()) return;
  const std::int16_t index = UndoBattles[--UndoCount];
  BattleRec& b = BattleTbl[index];
  if (b.StrikeHQ >= 1 && b.StrikeHQ < UnitsPerSide) {
    TUnitRec& hq = Units[PhasingSide][b.StrikeHQ];
    hq.AirStrike = 0;
    RedrawUnitImage(&hq);
    if (hq.Status == StatusOnMap) MapRedrawHex(hq.Hex);
  }
  b.StrikeHQ = 0;
  ClearStrikeMark(b.Hex);
  // Size 0 stands for no mark, matching the 0 that ClearStrikeMark stores.
  AirMarkBuf = {0, b.Hex};
  std::uint8_t buf[MsgAirStrikeMarkLen];
  EncodeAirMarkMsg(AirMarkBuf, buf);
  SendMsg(MsgAirStrikeMark, MsgAirStrikeMarkLen, buf);
  ++StrikesLeft;
}

// Does nothing off the map or without a mark, so callers need no test first. It changes this copy
// only and sends nothing.
void TCombatPhase::ClearStrikeMark(const THexPos& hex) {
  if (!IsOnMap(hex) || AirStrikeMarks[hex.Col][hex.Row] == 0) return;
  AirStrikeMarks[hex.Col][hex.Row] = 0;
  MapRedrawHex(hex);
}
