// The combat window's fire: the start of a battle, the air strike, the defender and attacker fire
// segments on both chains, and how dice become hits and repulses.

#include <cstdio>

#include "comms/MessageLayer.h"
#include "comms/MoveFiles.h"
#include "display/AppMessages.h"
#include "display/DispArea.h"
#include "display/Map.h"
#include "display/PromptArea.h"
#include "model/Dice.h"
#include "model/FireValues.h"
#include "model/GameHost.h"
#include "model/HexGeometry.h"
#include "model/MapTables.h"
#include "model/ModelState.h"
#include "phases/CombatChecks.h"
#include "phases/CombatMessages.h"
#include "phases/CombatPhase.h"
#include "phases/CombatRules.h"
#include "phases/MapMarks.h"
#include "platform/win/MessageBoxKinds.h"

// Rolls one die and returns 1 for a hit, else 0. Firepower 1 hits on a 6, 2 on 5 and up, 3 on 4
// and up. A die of 2 or less adds a repulse at any firepower from 1 up, so a 2 at firepower 3
// misses but repulses. repulses may be null.
int RollHit(int firepower, std::int16_t* repulses) {
  int die;
  if (CombatMode == CombatModeResolve && gCombat.DiceIndex < gCombat.DiceCount) {
    die = gCombat.Dice[gCombat.DiceIndex++] & 7;
  } else {
    // Past the pre-rolled dice (units moved up mid-battle) the resolver rolls its own: the replay
    // takes results, not dice, so the copies still agree.
    die = RollDie();
  }
  if (die <= 2 && firepower >= 1 && repulses) ++*repulses;
  switch (firepower) {
    case 1:
      return die == 6;
    case 2:
      return die >= 5;
    case 3:
      return die >= 4;
    default:
      return 0;
  }
}

// Gives the number of dice of the strike. CalcHQVal doubles the value of an HQ with the supreme
// flag, so it is halved back here: 3 undisrupted steps give value 6 and 3 dice. A negative value,
// as from a disrupted HQ without steps, counts as 0.
int AirStrikeSize(const TUnitRec* hq) {
  if (!hq) return 0;
  const int v = hq->HQValue < 0 ? 0 : hq->HQValue;
  return (hq->Flags & UnitFlagSupreme) ? v / 2 : v;
}

const char* FirepowerText(int firepower) {
  switch (firepower) {
    case 1:
      return "SF";
    case 2:
      return "DF";
    case 3:
      return "TF";
    default:
      return "XX";
  }
}

void GetBattleName(const THexPos& hex, char* out, std::size_t size) {
  const int city = IsOnMap(hex) ? HexArray[hex.Col][hex.Row].City : 0;
  if (city >= 1 && city <= CityCount) {
    std::snprintf(out, size, "Battle of %.16s", CityTable[city].Name);
    return;
  }
  int best = 0;
  int bestDist = 999;
  for (int c = 1; c <= CityCount; ++c) {
    const int d = HexDistance(hex, CityTable[c].Hex);
    if (d < bestDist || (d == bestDist && (CityTable[c].Flags & CityMajor))) {
      best = c;
      bestDist = d;
    }
  }
  std::snprintf(out, size, "Battle near %.16s", best ? CityTable[best].Name : "");
}

void DefenceText(int defence, bool supported, char* out, std::size_t size) {
  std::snprintf(out, size, "Defender: D%d%s", defence, supported ? "" : " (Unsupported)");
}

// The divisor changes only the wording, not the count: 1 hit at divisor 3 with 1 repulse reads
// "Res: 1 third-hit 1 Repulsed". The trailing space in the noun keeps it apart from the repulse
// count.
void FireResultLines(const TUnitRec* unit, int firepower, int hits, int repulses, int divisor, char* line1, char* line2,
                     std::size_t size) {
  std::snprintf(line1, size, "%.*s firing %dx%s", static_cast<int>(UnitNameOf(*unit).size()), UnitNameOf(*unit).data(),
                unit->Steps, FirepowerText(firepower));
  const char* part = divisor == 2 ? " half-" : divisor >= 3 ? " third-" : " ";
  const char* noun = hits == 1 ? "hit " : "hits ";
  if (repulses > 0)
    std::snprintf(line2, size, "Res: %d%s%s%d Repulsed", hits, part, noun, repulses);
  else
    std::snprintf(line2, size, "Results: %d%s%s", hits, part, noun);
}

void AirStrikeLines(int size, int firepower, int hits, int defence, char* line1, char* line2, std::size_t bufSize) {
  std::snprintf(line1, bufSize, "Air strike %dx%s", size, FirepowerText(firepower));
  const char* part = defence == 2 ? " half-" : defence < 3 ? " " : " third-";
  std::snprintf(line2, bufSize, "Results: %d%shit%s", hits, part, hits == 1 ? "" : "s");
}

// No more repulses count than there are attackers in the list: 3 scored against 2 attackers give
// 2. Fire by an HQ and battles without RepulseOK give none.
int CappedRepulses(const TUnitRec* firer, int scored) {
  const BattleRec* b = gCombat.CurBattle;
  if (!firer || firer->Type == UnitHQ || !b || !b->RepulseOK || scored < 0) return 0;
  const int attackers = BattleListCount(b->AttSide);
  return scored < attackers ? scored : attackers;
}

// The window.

namespace {
// One bit per combat mode, joined into the set of modes a method passes to ChkCombatMode.
constexpr std::uint8_t M0 = 1, M1 = 2, M2 = 4, M3 = 8;

BattleRec& Cur() {
  return *gCombat.CurBattle;
}

// Side and Uid can come from a received message, so they are checked before they index Units;
// callers must handle null.
TUnitRec* FirerOf(const TUnitFireMsg& m) {
  if (m.Side > 1 || m.Uid < 1 || m.Uid >= UnitsPerSide) return nullptr;
  return &Units[m.Side][m.Uid];
}

// The first unit of the side in the battle's list whose fire mark is clear.
TUnitRec* FirstNotFired(int side) {
  for (int i = 0; i < BattleListCount(side); ++i)
    if (!gCombat.Fired[i]) return BattleListUnit(side, i);
  return nullptr;
}

// Marks go by list position, not by unit, so the unit must still be in the battle list. One array
// serves whichever side is firing.
void MarkFired(const TUnitRec* unit) {
  for (int i = 0; i < BattleListCount(unit->Side); ++i)
    if (BattleListUnit(unit->Side, i) == unit) gCombat.Fired[i] = 1;
}

// One die per step: 4 steps at firepower 2 rolling 5, 2, 6, 1 give 2 hits and 2 repulses.
int RollSteps(const TUnitRec* unit, int firepower, std::int16_t* repulses) {
  int hits = 0;
  for (int s = 0; s < unit->Steps; ++s) hits += RollHit(firepower, repulses);
  return hits;
}

void SendFire(const TUnitFireMsg& m) {
  std::uint8_t buf[MsgUnitFireLen];
  EncodeUnitFireMsg(m, buf);
  SendMsgAndWait(MsgUnitFire, MsgUnitFireLen, buf);
}

}  // namespace

// Starts the attacking copy's battle: it sets the defence, tells the other copy, then hands over
// to the air strike or the defender's fire. Later steps are posted messages, so it returns before
// the battle is fought. In select mode it ends once the dice are rolled and sent.
void TCombatPhase::Attack() {
  ChkCombatMode("ATS", M0 | M1);
  CombatState = CombatStateAttack;
  // The fire segments add 1 before use, so -1 makes the first unit index 0.
  DefFireIndex = AttFireIndex = -1;
  RepulsesDone = 0;
  BeginBattle(gCombat.CurBattle);
  SuspendFlag = 1;
  HideButton(AttackBtn);
  HideButton(CancelBattleBtn);
  HideButton(EndPhaseBtn);
  HideButton(NextBattleBtn);
  UpdateMainWindow();
  BattleRec& b = Cur();
  TUnitRec* def = BattleListUnit(b.DefSide, 0);
  if (!def) {
    FatalError("Attack: defunit=0", b.Hex.Col, b.Hex.Row);
    AbandonBattle();
    return;
  }
  // Lack of support adds 1: value 2 becomes 3 and is fought, value 3 becomes 4 and falls to the
  // test below.
  b.Defence = static_cast<std::int16_t>(GetDefenseValue(def) + (b.Supported ? 0 : 1));
  ShowDefence();
  if (b.Defence > 3) {
    if (!b.Required) {
      PhaseBox("Battle cannot be fought unsupported", "Attack", MB_OK);
      BattleDone();
      return;
    }
    // A required battle must be fought, so the defence is held at 3; in return ForcedUnsupported
    // takes away the attackers' hits and the air strike.
    b.Defence = 3;
    b.ForcedUnsupported = 1;
    ShowDefence();
  }
  if (Mode == CombatModeSelect) {
    RollBattleDice();
    b.DiceCount = gCombat.DiceCount;
  } else {
    RevealBattleUnits(b.Hex);
    DispEnemyUnit(def);
  }
  std::uint8_t msg[MsgBattleLen];
  EncodeBattleMsg(b, msg);
  SendMsgAndWait(MsgBattle, MsgBattleLen, msg);
  if (Mode == CombatModeSelect) {
    SendMsg(MsgDieRolls, gCombat.DiceCount, gCombat.Dice);
    BattleDone();
    return;
  }
  // A battle forced unsupported has no air strike on any chain: its mark goes.
  if (b.StrikeHQ == 0 || b.ForcedUnsupported) {
    ClearStrikeMark(b.Hex);
    PostNextStep(WM_DEFFIRESEG);
    return;
  }
  UpdateMainWindow();
  Pause(4);
  ExecuteAirStrike(WM_DEFFIRESEG);
}

// Sets up the battle in a copy that does not run Attack for it. Without a strike, a replay goes on
// with WM_DEFFIRESEG and the other modes with WM_REMOTEDEFFIRE. With one, the resolver rolls it
// here and the other modes wait for a message.
void TCombatPhase::StartRemoteBattle() {
  BattleRec& b = Cur();
  DefFireIndex = AttFireIndex = -1;
  RepulsesDone = 0;
  BeginBattle(&b);
  b.AttHits = 0;
  HideRevealedHex();
  if (MapZoom() == 0 && MapWn) MapWn->ToggleZoom();
  MapCenterOn(b.Hex);
  RevealBattleUnits(b.Hex);
  SetFrame(b.Hex, true);
  ShowDefence();
  if (DispArea) DispArea->DisplayHexUnits(LocalSide, &b.Hex);
  if (TUnitRec* first = BattleListUnit(OtherSide, 0)) StartBlinkUnit(first);
  Pause(3);
  if (b.StrikeHQ == 0 || b.ForcedUnsupported) {
    ClearStrikeMark(b.Hex);
    PostNextStep(Mode == CombatModeReplay ? WM_DEFFIRESEG : WM_REMOTEDEFFIRE);
    return;
  }
  if (Mode == CombatModeResolve) {
    ExecuteAirStrike(WM_REMOTEDEFFIRE);
  } else {
    CombatState = CombatStateRemoteBattle;
    WaitForMessage();
  }
}

void TCombatPhase::ExecuteAirStrike(UINT next) {
  ChkCombatMode("RAS", M0 | M2);
  BattleRec& b = Cur();
  UpdateMainWindow();
  FlashPrompt("Executing air strike...", 8);
  StopBlinkUnit();
  const int fire = b.ForcedUnsupported ? 0 : GetAirFirepower(PhasingSide);
  const TUnitRec* hq = b.StrikeHQ >= 1 && b.StrikeHQ < UnitsPerSide ? &Units[b.AttSide][b.StrikeHQ] : nullptr;
  const int size = AirStrikeSize(hq);
  int hits = 0;
  if (!b.ForcedUnsupported) {
    // A strike causes no repulses, so low dice go into a throwaway count and Repulses is cleared
    // below.
    std::int16_t discarded = 0;
    for (int i = 0; i < size; ++i) hits += RollHit(fire, &discarded);
  }
  b.Repulses = 0;
  ClearStrikeMark(b.Hex);
  AirStrikeBuf = {static_cast<std::uint8_t>(size), static_cast<std::uint8_t>(fire), static_cast<std::uint8_t>(hits)};
  std::uint8_t buf[MsgAirStrikeResultLen];
  EncodeAirStrikeResultMsg(AirStrikeBuf, buf);
  SendMsgAndWait(MsgAirStrikeResult, MsgAirStrikeResultLen, buf);
  // The strike is the first fire on the defender, so the hits are set, not added as in
  // FireAttackUnit.
  b.DefHits = static_cast<std::int16_t>(hits);
  ShowAirStrikeResult(b.Defence);
  if (PlayMode == ModeInteractive) {
    StartGetHits(b.DefSide, &b.DefHits, b.Defence, next);
  } else {
    Pause(8);
    StartApplyHits(b.DefSide, &b.DefHits, b.Defence, next);
  }
}

// Shows and applies a strike rolled elsewhere: the hits come from AirStrikeBuf, which must be
// filled first, and no dice are drawn. The mode decides which chain goes on.
void TCombatPhase::ReplayAirStrike() {
  ChkCombatMode("RAS", M0 | M3);
  BattleRec& b = Cur();
  StopBlinkUnit();
  ClearStrikeMark(b.Hex);
  b.DefHits = AirStrikeBuf.Hits;
  b.Repulses = 0;
  ShowAirStrikeResult(b.Defence);
  MapRedrawHex(b.Hex);
  if (Mode == CombatModeReplay)
    StartGetHits(b.DefSide, &b.DefHits, b.Defence, WM_DEFFIRESEG);
  else
    StartApplyHits(b.DefSide, &b.DefHits, b.Defence, WM_REMOTEDEFFIRE);
}

// Holds a running PBEM replay while the end of the battle is shown and cleaned up. held remembers
// that this call stopped it, so a replay stopped earlier is not resumed here.
void TCombatPhase::EndAttackingBattle(int stopCode, const char* text, int ticks) {
  const bool held = PlayMode == ModePBEM && !ReplayStopped();
  if (held) StopReplay(stopCode);
  UpdateMainWindow();
  FlashPrompt(text, static_cast<std::int16_t>(ticks));
  BattleDone();
  if (held && ReplayStopped()) ResumeReplay();
}

// Handles one defending unit per pass, until the index runs past the list and the attackers'
// segment is posted. Elimination is tested first on each pass, so a side wiped out by the last
// hits ends the battle before anyone else fires.
LRESULT TCombatPhase::DefFireSeg(WPARAM, LPARAM) {
  ChkCombatMode("DFS", M0 | M3);
  if (!gCombat.CurBattle) return 0;
  BattleRec& b = Cur();
  if (AllElim(b.DefSide)) {
    EndAttackingBattle(11, "Defender Eliminated", 7);
    return 0;
  }
  if (AllElim(b.AttSide)) {
    EndAttackingBattle(12, "Attacker Eliminated", 7);
    return 0;
  }
  CombatState = CombatStateDefFire;
  ++DefFireIndex;
  if (DefFireIndex >= BattleListCount(b.DefSide)) {
    PostNextStep(WM_ATTFIRESEG);
    return 0;
  }
  // Only solitaire play rolls here; otherwise the result comes from outside, and DefFireRes reads
  // it from UnitFireBuf.
  if (PlayMode != ModeSolitaire) {
    ShowPrompt("Defender firing...");
    WaitForMessage();
    return 0;
  }
  TUnitRec* u = BattleListUnit(b.DefSide, DefFireIndex);
  const int fire = GetDefenseFirepower(u);
  std::int16_t scored = 0;
  const int hits = RollSteps(u, fire, &scored);
  UnitFireBuf = {static_cast<std::uint8_t>(u->Side), static_cast<std::uint8_t>(u->Uid), static_cast<std::uint8_t>(fire),
                 static_cast<std::uint8_t>(hits), static_cast<std::uint8_t>(CappedRepulses(u, scored))};
  UpdateMainWindow();
  FlashPrompt("Defender firing...", 7);
  DefFireRes();
  return 0;
}

// Takes the defender's fire from UnitFireBuf, whether rolled in DefFireSeg or received, and
// applies it to the attackers. With repulses, the hits stay in AttHits while the repulsed units
// are picked.
void TCombatPhase::DefFireRes() {
  ChkCombatMode("DFR", M0 | M3);
  BattleRec& b = Cur();
  StopBlinkUnit();
  if (UnitFireBuf.Side != b.DefSide) {
    FatalError("DefFireRes", UnitFireBuf.Side, UnitFireBuf.Uid);
    AbandonBattle();
    return;
  }
  b.Repulses = UnitFireBuf.Repulses;
  b.AttHits = static_cast<std::int16_t>(b.AttHits + UnitFireBuf.Hits);
  if (TUnitRec* u = FirerOf(UnitFireBuf)) DispEnemyUnit(u);
  ShowFireResult(1);
  StopBlinkUnit();
  if (b.Repulses < 1) {
    if (Mode == CombatModeReplay)
      StartGetHits(b.AttSide, &b.AttHits, 1, WM_DEFFIRESEG);
    else
      StartApplyHits(b.AttSide, &b.AttHits, 1, WM_DEFFIRESEG);
    return;
  }
  RepulsesDone = 0;
  if (Mode == CombatModeReplay) {
    AfterRepulseStep = WM_DEFFIRESEG;
    CombatState = CombatStateWaitRepulse;
    WaitForMessage();
  } else {
    CombatState = CombatStatePickRepulse;
    ShowPrompt("Pick unit to be repulsed");
  }
}

// The defender's segment in the copy that does not attack. The resolver fires the units in list
// order by itself; otherwise the player or the auto-pick chooses one.
LRESULT TCombatPhase::RemoteDefFireSeg(WPARAM, LPARAM) {
  ChkCombatMode("NPF", M0 | M2);
  if (!gCombat.CurBattle) return 0;
  BattleRec& b = Cur();
  if (AllElim(b.DefSide) || AllElim(b.AttSide)) {
    UpdateMainWindow();
    FlashPrompt(AllElim(b.DefSide) ? "Defender eliminated" : "Attacker eliminated", 7);
    NPBCleanup();
    return 0;
  }
  ++DefFireIndex;
  if (DefFireIndex >= BattleListCount(b.DefSide)) {
    PostNextStep(WM_REMOTEATTFIRE);
    return 0;
  }
  if (Mode == CombatModeResolve) {
    ShowPrompt("Defender firing ...");
    Pause(3);
    FireDefUnit(BattleListUnit(b.DefSide, DefFireIndex));
    return 0;
  }
  CombatState = CombatStatePickDefFire;
  if (!AutoFireSelect) {
    ShowPrompt("Select unit to fire");
    return 0;
  }
  TUnitRec* pick = FirstNotFired(b.DefSide);
  if (!pick) {
    FatalError("Def Auto picked: All units picked", 0, 0);
    AbandonBattle();
    return 0;
  }
  ClearPrompt();
  Pause(6);
  // Posted as a unit click, so the auto-picked unit goes through the window's click handling like
  // a player's choice, after this step has returned.
  PostMessage(WM_UNITCLICK, AutoPickClick, reinterpret_cast<LPARAM>(pick));
  return 0;
}

void TCombatPhase::PickDefFiringUnit(TUnitRec* unit) {
  ChkCombatMode("GNP", M0);
  if (!unit || !gCombat.CurBattle) return;
  int slot = 0;
  if (const char* refusal = FirePickCheck(unit, Cur().DefSide, &slot)) {
    if (*refusal) ShowErrWn(refusal);
    return;
  }
  FireDefUnit(unit);
}

// Rolls, shows and sends one defender's fire, then settles repulses before hits. Local play waits
// for the attacking player to pick the repulsed units; the resolver takes the weakest attackers
// itself.
void TCombatPhase::FireDefUnit(TUnitRec* unit) {
  ChkCombatMode("FNU", M0 | M2);
  BattleRec& b = Cur();
  StopBlinkUnit();
  if (!unit) {
    AbandonBattle();
    return;
  }
  MarkFired(unit);
  if (DispArea) DispArea->HighlightUnit(unit);
  const int fire = GetDefenseFirepower(unit);
  std::int16_t scored = 0;
  const int hits = RollSteps(unit, fire, &scored);
  const int repulses = CappedRepulses(unit, scored);
  b.Repulses = static_cast<std::int16_t>(repulses);
  b.AttHits = static_cast<std::int16_t>(b.AttHits + hits);
  UnitFireBuf = {static_cast<std::uint8_t>(unit->Side), static_cast<std::uint8_t>(unit->Uid),
                 static_cast<std::uint8_t>(fire), static_cast<std::uint8_t>(hits), static_cast<std::uint8_t>(repulses)};
  ShowFireResult(1);
  SendFire(UnitFireBuf);
  if (Mode == CombatModeResolve) Pause(5);
  StopBlinkUnit();
  RepulsesDone = 0;
  if (repulses > 0) {
    if (Mode == CombatModeLocal) {
      // The attacking copy's player picks the repulsed units and sends them.
      CombatState = CombatStateWaitRepulse;
      AfterRepulseStep = WM_REMOTEDEFFIRE;
      WaitForMessage();
      return;
    }
    while (BattleListCount(b.AttSide) > 0 && RepulsesDone < b.Repulses) {
      // The weakest is looked up again on each pass, because a repulse can change who is left.
      // With attackers of 4, 2 and 3 steps and two repulses, those with 2 and 3 go.
      TUnitRec* weakest = GWeakU();
      if (!weakest) break;
      ApplyRepulse(weakest);
      ++RepulsesDone;
    }
  }
  if (Mode == CombatModeLocal)
    StartGetHits(b.AttSide, &b.AttHits, 1, WM_REMOTEDEFFIRE);
  else
    StartApplyHits(b.AttSide, &b.AttHits, 1, WM_REMOTEDEFFIRE);
}

// The attackers' counterpart of DefFireSeg, one pass per shot. Running out of turns ends the whole
// battle, as no fire segment follows.
LRESULT TCombatPhase::AttFireSeg(WPARAM, LPARAM) {
  ChkCombatMode("AFS", M0 | M3);
  if (!gCombat.CurBattle) return 0;
  BattleRec& b = Cur();
  CombatState = CombatStateAttFire;
  ++AttFireIndex;
  // The number of shots is fixed on the first pass, so later changes to the list don't alter it: 3
  // attackers fire at index 0, 1 and 2, and index 3 ends the battle.
  if (AttFireIndex == 0) AttFireTurns = static_cast<std::int16_t>(BattleListCount(b.AttSide));
  if (AllElim(b.AttSide)) {
    EndAttackingBattle(13, "Attacker eliminated", 7);
    return 0;
  }
  if (AllElim(b.DefSide)) {
    EndAttackingBattle(14, "Defender eliminated", 7);
    return 0;
  }
  if (AttFireIndex >= AttFireTurns) {
    EndAttackingBattle(15, "Battle complete", 8);
    return 0;
  }
  if (Mode == CombatModeReplay) {
    ShowPrompt("Attacker firing ...");
    CombatState = CombatStateRemoteAttFire;
    WaitForMessage();
    return 0;
  }
  if (!AutoFireSelect) {
    ShowPrompt("Select unit to fire");
    return 0;
  }
  TUnitRec* pick = FirstNotFired(b.AttSide);
  if (!pick) {
    FatalError("Auto picked: All units picked", 0, 0);
    AbandonBattle();
    return 0;
  }
  ClearPrompt();
  Pause(6);
  PostMessage(WM_UNITCLICK, AutoPickClick, reinterpret_cast<LPARAM>(pick));
  return 0;
}

void TCombatPhase::PickFiringUnit(TUnitRec* unit) {
  ChkCombatMode("GFU", M0);
  if (!unit || !gCombat.CurBattle) return;
  int slot = 0;
  if (const char* refusal = FirePickCheck(unit, Cur().AttSide, &slot)) {
    if (*refusal) ShowErrWn(refusal);
    return;
  }
  char prompt[32];
  std::snprintf(prompt, sizeof prompt, "%.*s Firing ...", static_cast<int>(UnitNameOf(*unit).size()),
                UnitNameOf(*unit).data());
  ShowPrompt(prompt);
  FireAttackUnit(unit, WM_ATTFIRESEG);
}

// Shared by the player's pick and the resolver, which pass different next steps to stay on their
// own chains.
void TCombatPhase::FireAttackUnit(TUnitRec* unit, UINT next) {
  ChkCombatMode("FPH", M0 | M2);
  BattleRec& b = Cur();
  if (!unit) {
    AbandonBattle();
    return;
  }
  MarkFired(unit);
  if (Mode == CombatModeLocal && DispArea) DispArea->HighlightUnit(unit);
  const int fire = b.ForcedUnsupported ? 0 : GetAttackFirepower(unit);
  int hits = 0;
  // A forced battle draws no dice, but its result of 0 hits is still sent so that the other copy
  // can count the shot.
  if (!b.ForcedUnsupported) {
    std::int16_t discarded = 0;
    hits = RollSteps(unit, fire, &discarded);
  }
  b.Repulses = 0;
  UnitFireBuf = {static_cast<std::uint8_t>(unit->Side), static_cast<std::uint8_t>(unit->Uid),
                 static_cast<std::uint8_t>(fire), static_cast<std::uint8_t>(hits), 0};
  ShowFireResult(b.Defence);
  SendFire(UnitFireBuf);
  // Added to what the tally still holds, because at defence 2 or 3 a hit is only a half or a
  // third.
  b.DefHits = static_cast<std::int16_t>(b.DefHits + hits);
  StopBlinkUnit();
  if (PlayMode == ModeInteractive)
    StartGetHits(b.DefSide, &b.DefHits, b.Defence, next);
  else
    StartApplyHits(b.DefSide, &b.DefHits, b.Defence, next);
}

void TCombatPhase::ReplayOwnAttFire() {
  ChkCombatMode("RPF", M3);
  BattleRec& b = Cur();
  b.DefHits = static_cast<std::int16_t>(b.DefHits + UnitFireBuf.Hits);
  b.Repulses = 0;
  ShowFireResult(b.Defence);
  if (TUnitRec* u = FirerOf(UnitFireBuf); u && DispArea) DispArea->HighlightUnit(u);
  StopBlinkUnit();
  StartGetHits(b.DefSide, &b.DefHits, b.Defence, WM_ATTFIRESEG);
}

// Follows the attackers' fire in the copy that does not attack. The resolver rolls for the
// attackers in list order; local play waits here, and ReplayAttFire handles a shot when it
// arrives.
LRESULT TCombatPhase::RemoteAttFireSeg(WPARAM, LPARAM) {
  ChkCombatMode("RAF", M0 | M2);
  if (!gCombat.CurBattle) return 0;
  BattleRec& b = Cur();
  if (AllElim(b.DefSide)) {
    UpdateMainWindow();
    FlashPrompt("Defender eliminated", 7);
    NPBCleanup();
    return 0;
  }
  ++AttFireIndex;
  // Fixed on the first pass as in AttFireSeg; a different count would end the battle after a
  // different number of shots in the two copies.
  if (AttFireIndex == 0) AttFireTurns = static_cast<std::int16_t>(BattleListCount(b.AttSide));
  if (AttFireIndex >= AttFireTurns) {
    UpdateMainWindow();
    ClearPrompt();
    FlashPrompt("Battle Completed", 7);
    NPBCleanup();
    return 0;
  }
  if (Mode == CombatModeResolve) {
    ShowPrompt("Attacker firing ...");
    Pause(3);
    TUnitRec* u = BattleListUnit(b.AttSide, AttFireIndex);
    if (u) DispEnemyUnit(u);
    FireAttackUnit(u, WM_REMOTEATTFIRE);
    return 0;
  }
  CombatState = CombatStateWaitAttFire;
  ShowPrompt("Attacker firing...");
  WaitForMessage();
  return 0;
}

// The shot was rolled by the attacking copy, so no dice are drawn here: its hits join the tally
// and the remote chain goes on.
void TCombatPhase::ReplayAttFire() {
  ChkCombatMode("RAF", M0);
  BattleRec& b = Cur();
  b.DefHits = static_cast<std::int16_t>(b.DefHits + UnitFireBuf.Hits);
  b.Repulses = 0;
  ShowFireResult(b.Defence);
  if (TUnitRec* u = FirerOf(UnitFireBuf)) DispEnemyUnit(u);
  StopBlinkUnit();
  StartApplyHits(b.DefSide, &b.DefHits, b.Defence, WM_REMOTEATTFIRE);
}

void TCombatPhase::ShowDefence() {
  const BattleRec& b = Cur();
  char text[64];
  DefenceText(b.Defence, b.Supported, text, sizeof text);
  SetTitleMsg2(text);
  GetBattleName(b.Hex, text, sizeof text);
  SetTitleMsg1(text);
}

// Reads the shot from UnitFireBuf but the repulses from the current battle, so both must be set
// before the call. A firer outside the valid range shows nothing.
void TCombatPhase::ShowFireResult(int divisor) {
  TUnitRec* u = FirerOf(UnitFireBuf);
  if (!u) return;
  StartBlinkUnit(u);
  char l1[64], l2[64];
  FireResultLines(u, UnitFireBuf.Firepower, UnitFireBuf.Hits, Cur().Repulses, divisor, l1, l2, sizeof l1);
  SetTitleMsg1(l1);
  SetTitleMsg2(l2);
  if (PlayMode == ModePBEM) Pause(5);
}

// AirStrikeBuf must be filled first. The defence sets only the wording: 1 hit at defence 2 reads
// "Results: 1 half-hit".
void TCombatPhase::ShowAirStrikeResult(int defence) {
  char l1[64], l2[64];
  AirStrikeLines(AirStrikeBuf.Size, AirStrikeBuf.Firepower, AirStrikeBuf.Hits, defence, l1, l2, sizeof l1);
  SetTitleMsg1(l1);
  SetTitleMsg2(l2);
}
