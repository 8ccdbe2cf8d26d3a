#pragma once
// The rules of a battle as plain functions over the model and the combat state: the battle table,
// dice, fire texts, who takes a loss, repulses and the air strikes' reach. The combat window calls
// them; tests run them on small positions without a window.

#include <cstddef>
#include <cstdint>

#include "phases/CombatState.h"

// The battle table.
// Builds BattleTbl from the battle hexes, north to south and west to east, with the repulse,
// command and fortress rules; returns NumBattles.
int InitCI();
// What InitCI does to the phasing side's units without making the table: their new-battle marks
// in battle hexes cleared (the copy that does not make the table).
void ClearNewBattleMarks();
bool FindBattleIndex(const THexPos& hex, std::int16_t* index);
bool AllBattlesDone();
bool RequiredBattlesDone();
// The battle "Next Battle" offers after the cursor (only required ones while one is not done),
// wrapping; 0 when none.
std::int16_t NextOfferableBattle(std::int16_t cursor);

// The battle being fought.
// Makes the battle the current one: its hex, no repulsed units, no fire marks.
void BeginBattle(BattleRec* battle);
// Units of the side in the first list of the battle hex, and the one in a slot (null past the list).
int BattleListCount(int side);
TUnitRec* BattleListUnit(int side, int slot);
// The pre-rolled dice of a chosen battle (the performer's copy in PBEM): 4 for the air strike and one
// per step of every unit in both first lists. Fills Dice and DiceCount.
void RollBattleDice();

// Fire.
// One die: a pre-rolled one while the resolver has them, else RollDie. 1 or 2 at firepower 1 or more
// adds a repulse; returns 1 for a hit.
int RollHit(int firepower, std::int16_t* repulses);
// Dice of an HQ's air strike: its value, halved for a supreme HQ.
int AirStrikeSize(const TUnitRec* hq);
// "SF", "DF", "TF" or "XX".
const char* FirepowerText(int firepower);
// "Battle of Kiev" or "Battle near Kiev".
void GetBattleName(const THexPos& hex, char* out, std::size_t size);
// "Defender: D2", with " (Unsupported)".
void DefenceText(int defence, bool supported, char* out, std::size_t size);
// Line 1 and line 2 of one unit's fire.
void FireResultLines(const TUnitRec* unit, int firepower, int hits, int repulses, int divisor, char* line1, char* line2,
                     std::size_t size);
// Line 1 and line 2 of an air strike.
void AirStrikeLines(int size, int firepower, int hits, int defence, char* line1, char* line2, std::size_t bufSize);
// Repulses a defender's dice may count: none for an HQ or where the battle forbids them, and at most
// one per attacker in the list.
int CappedRepulses(const TUnitRec* firer, int scored);

// Losses.
// No unit of the side in the battle (for the attacker, repulsed ones still on the map count).
bool AllElim(int side);
int CountBattleUnits(int side);
TUnitRec* GetStrongestUnit(int side);
TUnitRec* FSRU();  // the strongest repulsed attacker still on the map
// The unit that must take the next loss, or null.
TUnitRec* UnitToTakeLoss(int side);
// Steps the next loss costs: all the hits pay for when the unit is its side's last (capped at its
// steps, one more for an HQ), else 1.
int StepsToLose(const TUnitRec* unit, int side, int hits, int divisor);
// Whether the unit is one of the side's units in the battle.
bool IsInBattle(const TUnitRec* unit, int side);
// "S12 loses 2 steps".
void StepLossText(const TUnitRec* unit, int steps, char* out, std::size_t size);

// Repulses.
TUnitRec* GWeakU();
// Where the unit goes back to and whether it is eliminated instead (no way back, or no room there).
TRepulseMsg PlanRepulse(const TUnitRec* unit, int attHits);

// Air strikes.
bool HQCanReachBattle(int hqIndex);
int CountActivatedHQs(int side);

// The Bucharest rule's test: Bucharest Soviet while zone 9 is German-owned.
bool BucharestRuleApplies();
bool IsRomanianSatellite(const TUnitRec* unit);
