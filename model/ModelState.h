/*
 * Gathers the state of the rules in one global object, gModel, and gives its members plain names
 * through references. Code that writes HexArray or Weather therefore writes into gModel, with no
 * copy in between. ResetModelState destroys the object and constructs it again at the same
 * address, which is why the references stay bound and why starting values belong in the member
 * initialisers. A new piece of state needs a member and, to be used by plain name, a reference
 * below.
 */
#pragma once
// The game state of the model: every global of the rules, as members of one struct with their initial
// values, held in one instance. The game's names are references to its members, so code reads as the
// game's and a reset (ResetModelState) is one assignment that no global escapes.

#include <cstdint>

#include "model/ExitZoneRec.h"
#include "model/GameDate.h"
#include "model/HexPos.h"
#include "model/HexRec.h"
#include "model/HexStack.h"
#include "model/MapTables.h"
#include "model/SaveHeader.h"
#include "model/SideRec.h"
#include "model/UnitRec.h"
#include "platform/sys/Types.h"

// Play modes.
constexpr std::uint16_t ModeInteractive = 0, ModePBEM = 1, ModeSolitaire = 2;
// Weather.
constexpr std::uint32_t WeatherDry = 0, WeatherMud = 1, WeatherSnow = 2;
// Seasons of Season and ScenSeason.
constexpr std::uint32_t SeasonSummer = 0, SeasonWinter = 1;
// Victory levels.
constexpr std::int16_t VictoryDraw = 0, VictoryMarginal = 1, VictoryMajor = 2, VictoryDecisive = 3;

constexpr int NameLen = 80;     // PlayerName, OpponentName
constexpr int SeaZoneCount = 7;  // zones 1..7
// CityTable puts at most five cities in one sea zone (zones 4 and 7), which fits in six slots.
constexpr int SeaZonePortSlots = 6;
constexpr int CampaignAreaFirst = 100, CampaignAreaLast = 107;
// The campaign's set-up areas (AreaGrid cells and unit StartCodes): German 100..103, Soviet 104..107.
constexpr std::uint16_t AreaArmyGroupNorth = 100, AreaArmyGroupCenter = 101, AreaArmyGroupSouth = 102,
                        AreaArmyGroupRomania = 103, AreaBaltic = 104, AreaWestern = 105, AreaKiev = 106,
                        AreaOdessa = 107;
// AreaGrid starts as zeros, not as this value, so an untouched grid does not read as AreaNone.
constexpr std::uint16_t AreaNone = 65535;
constexpr std::uint8_t SupplyRail = 0x01, SupplySea = 0x02;

// SaveHeader is the one member without an initialiser here; it takes the defaults of TSaveHeader.
struct ModelState {
  // Hex geometry.
  std::int16_t MaxMapCol = 0;
  std::int16_t MaxMapRow = 0;

  // The map. "Allocated" marks the big arrays in use; they live in static storage for the whole run.
  THexRec HexArray[HexCols][HexRows] = {};
  // The array itself always exists, so this flag, not a null pointer, tells whether its contents
  // count. A reset clears both together.
  bool HexArrayLoaded = false;
  std::uint16_t AreaGrid[HexCols][HexRows] = {};
  bool AreaGridLoaded = false;
  // Row 0 is a filler, so zones count from 1. The second hex of a row cannot be computed from the
  // first by a fixed step: row 1 pairs 1,4 with 2,4, but row 6 pairs 1,11 with 2,10 and row 19
  // pairs 28,12 with 27,13. Keep both hexes in step by hand when a row changes.
  TExitZoneRec ExitZones[ExitZoneCount + 1] = {
      {0, {0, 0}, 1, 0, {0, 0}},
      {EdgeWest, {1, 4}, 1, 0, {2, 4}},     {EdgeWest, {1, 5}, 1, 0, {2, 5}},
      {EdgeWest, {1, 6}, 1, 0, {2, 6}},     {EdgeWest, {1, 7}, 1, 0, {2, 7}},
      {EdgeWest, {1, 8}, 1, 0, {2, 8}},     {EdgeWest, {1, 11}, 1, 0, {2, 10}},
      {EdgeWest, {1, 13}, 1, 0, {2, 12}},   {EdgeWest, {1, 14}, 1, 0, {2, 13}},
      {EdgeWest, {1, 17}, 1, 0, {2, 16}},   {EdgeWest, {1, 18}, 1, 0, {2, 17}},
      {EdgeSouth, {11, 26}, -1, 0, {11, 25}}, {EdgeSouth, {15, 26}, 0, 0, {15, 25}},
      {EdgeSouth, {19, 26}, 0, 0, {18, 25}},  {EdgeSouth, {28, 23}, 0, 0, {27, 23}},
      {EdgeEast, {28, 20}, 0, 0, {27, 20}},   {EdgeEast, {28, 19}, 0, 0, {27, 19}},
      {EdgeEast, {28, 16}, 0, 0, {27, 16}},   {EdgeEast, {28, 15}, 0, 0, {27, 15}},
      {EdgeEast, {28, 12}, 0, 0, {27, 13}},   {EdgeEast, {28, 11}, 0, 0, {27, 11}},
      {EdgeNorth, {22, 1}, -1, 0, {22, 2}},   {EdgeNorth, {17, 2}, -1, 0, {17, 3}},
      {EdgeNorth, {14, 1}, -1, 0, {14, 2}},
  };

  // Units, sides and hex stacks.
  TUnitRec Units[2][UnitsPerSide] = {};
  bool UnitsLoaded = false;
  // Rows follow the side numbers of THexRec::Control, Soviet 0 and German 1.
  TSideRec SideInfo[2] = {{64, 0, 0, 59, 64}, {56, 0, 0, 52, 56}};
  THexStack HexStacks[HexCols][HexRows] = {};
  bool HexStacksLoaded = false;

  // Who plays and how.
  std::uint16_t PlayMode = ModeSolitaire;
  std::uint8_t ResumeGame = 0;
  char PlayerName[NameLen] = {};
  char OpponentName[NameLen] = {};
  // LocalSide and OtherSide must stay opposite: HideUnitsInHex picks units by OtherSide alone, so
  // changing one without the other would turn the wrong side's units face down.
  std::int16_t LocalSide = SideGerman;
  std::int16_t OtherSide = SideSoviet;
  std::int16_t PhasingSide = SideGerman;
  std::int16_t NonPhasingSide = SideSoviet;

  // The sequencer's and the move files' state, saved in the header.
  std::int16_t GameStep = 0;
  std::int16_t ResumeStep = 0;
  std::int16_t TurnFirstSide = 0;
  std::int16_t DeployFirstSide = 0;
  std::int16_t PlayerTurnsDone = 0;
  std::int16_t PhaseModeArg = 0;
  std::int16_t RecvMoveFileStep = 0;
  std::uint8_t PBEMPerforming = 0;
  char GameId[GameIdLen] = {};

  // Preferences a saved game carries.
  std::uint8_t VerifyEndPhase = 1;
  std::uint8_t VerifyUnsupportedAttacks = 1;
  std::uint8_t AutoSaveGame = 1;
  std::uint8_t ShowOwnership = 0;
  std::uint8_t MoveFileFormat = 1;  // binary move files
  std::uint8_t AutoFireSelect = 0;

  // Scenario.
  std::int16_t ScenYear = 1941;
  std::uint32_t ScenSeason = SeasonSummer;
  std::uint8_t Campaign = 0;
  std::uint16_t ScenControlGrid[HexCols][HexRows] = {};
  THexPos AreaCursors[CampaignAreaLast - CampaignAreaFirst + 1] = {};

  // Moves.
  std::uint8_t HexsideCounts[HexCols][HexRows][7] = {};

  // Date and weather.
  TGameDate CurDate = {1941, MonthJun, 2};
  std::int16_t TurnNumber = 0;
  std::uint32_t Season = SeasonSummer;
  std::int16_t SeasonYear = 1941;
  // HexsideLimit reads this: under WeatherMud a clear hexside lets 1 unit cross instead of 2,
  // unless it leads into an exit box.
  std::uint32_t Weather = WeatherDry;
  std::uint32_t WeatherRoll = 0;

  // Dice.
  std::uint16_t DieTally[7] = {};

  // Victory.
  std::int16_t VictoryWinner = 0;
  // Zero is VictoryDraw. VictoryWinner also starts at 0, which is the Soviet side number, so read
  // the winner only together with this level.
  std::int16_t VictoryLevel = 0;

  // Saved games.
  TSaveHeader SaveHeader;
  // HFILE_ERROR rather than 0 stands for no file. The handle is a plain number, so a reset forgets
  // it without closing anything; close an open file first.
  HFILE SaveFileHandle = HFILE_ERROR;
  std::int16_t LastSaveStep = 0;
  std::int16_t LastSaveSide = 0;

  // Supply and control.
  std::uint8_t SupplyMap[HexCols][HexRows][2] = {};
  std::uint8_t SupplyVisited[HexCols][HexRows][2] = {};
  std::int16_t SupplyTraceSide = 0;
  std::uint8_t PortSupply[SeaZoneCount + 1][SeaZonePortSlots][2][2] = {};
  std::uint8_t ControlPresence[HexCols][HexRows][2] = {};
  THexPos FortressLakeHex = {16, 4};

  // Sea zones.
  std::int16_t SeaZoneControl[SeaZoneCount + 1] = {-1, -1, -1, -1, -1, -1, -1, -1};
  // Starts at -1, like the entries of SeaZoneControl, because 0 is a side number: a zero start
  // would name the Soviets. For the same reason that array spells out all eight values, since
  // elements left out of an initialiser become 0.
  std::int16_t KerchHolder = -1;
  // One counter per CityTable row, 89 in all, so a city's row is the index and entry 0 belongs to
  // no city.
  std::int16_t PortUses[CityCountPlusOne] = {};
};

inline ModelState gModel;

// Back to the state before any game was chosen.
void ResetModelState();

// With auto& each name keeps the member's full type, array bounds included, so indexing and sizeof
// work as on the member itself. The four flags ending in Loaded have no reference here and are
// reached through gModel.
inline auto& MaxMapCol = gModel.MaxMapCol;
inline auto& MaxMapRow = gModel.MaxMapRow;
inline auto& HexArray = gModel.HexArray;
inline auto& AreaGrid = gModel.AreaGrid;
inline auto& ExitZones = gModel.ExitZones;
inline auto& Units = gModel.Units;
inline auto& SideInfo = gModel.SideInfo;
inline auto& HexStacks = gModel.HexStacks;
inline auto& PlayMode = gModel.PlayMode;
inline auto& ResumeGame = gModel.ResumeGame;
inline auto& PlayerName = gModel.PlayerName;
inline auto& OpponentName = gModel.OpponentName;
inline auto& LocalSide = gModel.LocalSide;
inline auto& OtherSide = gModel.OtherSide;
inline auto& PhasingSide = gModel.PhasingSide;
inline auto& NonPhasingSide = gModel.NonPhasingSide;
inline auto& GameStep = gModel.GameStep;
inline auto& ResumeStep = gModel.ResumeStep;
inline auto& TurnFirstSide = gModel.TurnFirstSide;
inline auto& DeployFirstSide = gModel.DeployFirstSide;
inline auto& PlayerTurnsDone = gModel.PlayerTurnsDone;
inline auto& PhaseModeArg = gModel.PhaseModeArg;
inline auto& RecvMoveFileStep = gModel.RecvMoveFileStep;
inline auto& PBEMPerforming = gModel.PBEMPerforming;
inline auto& GameId = gModel.GameId;
inline auto& VerifyEndPhase = gModel.VerifyEndPhase;
inline auto& VerifyUnsupportedAttacks = gModel.VerifyUnsupportedAttacks;
inline auto& AutoSaveGame = gModel.AutoSaveGame;
inline auto& ShowOwnership = gModel.ShowOwnership;
inline auto& MoveFileFormat = gModel.MoveFileFormat;
inline auto& AutoFireSelect = gModel.AutoFireSelect;
inline auto& ScenYear = gModel.ScenYear;
inline auto& ScenSeason = gModel.ScenSeason;
inline auto& Campaign = gModel.Campaign;
inline auto& ScenControlGrid = gModel.ScenControlGrid;
inline auto& AreaCursors = gModel.AreaCursors;
inline auto& HexsideCounts = gModel.HexsideCounts;
inline auto& CurDate = gModel.CurDate;
inline auto& TurnNumber = gModel.TurnNumber;
inline auto& Season = gModel.Season;
inline auto& SeasonYear = gModel.SeasonYear;
inline auto& Weather = gModel.Weather;
inline auto& WeatherRoll = gModel.WeatherRoll;
inline auto& DieTally = gModel.DieTally;
inline auto& VictoryWinner = gModel.VictoryWinner;
inline auto& VictoryLevel = gModel.VictoryLevel;
inline auto& SaveHeader = gModel.SaveHeader;
inline auto& SaveFileHandle = gModel.SaveFileHandle;
inline auto& LastSaveStep = gModel.LastSaveStep;
inline auto& LastSaveSide = gModel.LastSaveSide;
inline auto& SupplyMap = gModel.SupplyMap;
inline auto& SupplyVisited = gModel.SupplyVisited;
inline auto& SupplyTraceSide = gModel.SupplyTraceSide;
inline auto& PortSupply = gModel.PortSupply;
inline auto& ControlPresence = gModel.ControlPresence;
inline auto& FortressLakeHex = gModel.FortressLakeHex;
inline auto& SeaZoneControl = gModel.SeaZoneControl;
inline auto& KerchHolder = gModel.KerchHolder;
inline auto& PortUses = gModel.PortUses;
