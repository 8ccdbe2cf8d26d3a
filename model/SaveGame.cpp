#include "model/SaveGame.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "model/FieldCodec.h"
#include "model/GameHost.h"
#include "model/HexMap.h"
#include "model/ModelState.h"
#include "model/UnitData.h"
#include "platform/sys/FileIo.h"

namespace {

constexpr std::int16_t LastGameStep = 32;
constexpr std::int16_t LastMoveFileStep = 7;

// What LoadGameHeader read of a saved game, handed out block by block.
struct SavedImage {
  HFILE File = HFILE_ERROR;
  std::vector<std::uint8_t> Bytes;
  std::size_t Cursor = 0;
};
SavedImage gImage;

template <class T>
void Put(std::uint8_t* image, std::size_t offset, const T& value) {
  EncodeTo(value, image + offset);
}

bool InRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

LoadResult CheckHeader(const TSaveHeader& h) {
  struct Range {
    const char* Name;
    int Value, Lo, Hi;
  };
  const Range ranges[] = {
      {"play mode", h.PlayMode, 0, 2},
      {"local side", h.LocalSide, 0, 1},
      {"phasing side", h.PhasingSide, 0, 1},
      {"game step", h.GameStep, 0, LastGameStep},
      {"first side of the turn", h.TurnFirstSide, 0, 1},
      {"first deploying side", h.DeployFirstSide, 0, 1},
      {"player-turns done", h.PlayerTurnsDone, 0, 2},
      {"phase mode", h.PhaseModeArg, 0, 2},
      {"move file step", h.MoveFileStep, 0, LastMoveFileStep},
      {"move file flag", h.MoveFileFlag, 0, 1},
      {"month", h.Date.Month, 0, 11},
      {"half month", h.Date.Half, 1, 2},
      {"season", static_cast<int>(h.Season > 1 ? 2 : h.Season), 0, 1},
      {"scenario season", static_cast<int>(h.ScenSeason > 1 ? 2 : h.ScenSeason), 0, 1},
      {"scenario year", h.ScenYear, 1941, 1944},
      {"campaign flag", h.Campaign, 0, 1},
      {"turn number", h.TurnNumber, 0, 32767},
      {"weather", static_cast<int>(h.Weather > 2 ? 3 : h.Weather), 0, 2},
  };
  for (const Range& r : ranges)
    if (!InRange(r.Value, r.Lo, r.Hi)) return LoadFail(1, "Bad file format: %s %d", r.Name, r.Value);
  return LoadOk();
}

// Every complete part of the image after the header.
LoadResult CheckArrays(const std::vector<std::uint8_t>& bytes) {
  struct Staged {
    THexGrid Hexes;
    TUnitArray Units;
    TSideRec Sides[2];
    TStackGrid Stacks;
    TExitZoneTable Zones;
  };
  std::unique_ptr<Staged> st(new (std::nothrow) Staged());
  if (!st) return LoadFail(1, "Out of memory for checking the saved game");
  auto has = [&](std::size_t offset, std::size_t size) { return bytes.size() >= offset + size; };
  LoadResult r;
  if (has(SaveHexArrayOffset, FileSize<THexGrid>())) {
    DecodeFrom(st->Hexes, bytes.data() + SaveHexArrayOffset);
    if (!(r = CheckHexArray(st->Hexes)).Ok()) return r;
  }
  if (has(SaveSideInfoOffset, FileSize<TSideRec[2]>())) {
    DecodeFrom(st->Sides, bytes.data() + SaveSideInfoOffset);
    DecodeFrom(st->Units, bytes.data() + SaveUnitsOffset);
    if (!(r = CheckSides(st->Sides)).Ok()) return r;
    if (!(r = CheckUnits(st->Units, st->Sides, 5, "Bad file format")).Ok()) return r;
    if (has(SaveHexStacksOffset, FileSize<TStackGrid>())) {
      DecodeFrom(st->Stacks, bytes.data() + SaveHexStacksOffset);
      if (!(r = CheckStacks(st->Stacks, st->Units, st->Sides)).Ok()) return r;
    }
  }
  if (has(SaveExitZonesOffset, FileSize<TExitZoneTable>())) {
    DecodeFrom(st->Zones, bytes.data() + SaveExitZonesOffset);
    if (!(r = CheckExitZones(st->Zones)).Ok()) return r;
  }
  return LoadOk();
}

// A fixed-size text field from outside: at most size - 1 characters, always terminated, rest zero.
void CopyTextField(char* to, const char* from, std::size_t size) {
  std::size_t n = strnlen(from, size - 1);
  std::memcpy(to, from, n);
  std::memset(to + n, 0, size - n);
}

}  // namespace

LoadResult LoadGameHeader(HFILE file) {
  std::vector<std::uint8_t> bytes(SaveGameSize);
  std::size_t got = 0;
  while (got < bytes.size()) {
    UINT n = _lread(file, bytes.data() + got, static_cast<UINT>(bytes.size() - got));
    if (n == static_cast<UINT>(HFILE_ERROR) || n == 0) break;
    got += n;
  }
  bytes.resize(got);
  std::uint32_t magic = 0;
  if (got < 4) return LoadFail(1, "Bad file format: not a saved game");
  DecodeFrom(magic, bytes.data());
  if (magic != SaveMagic) return LoadFail(1, "Bad file format: not a saved game (magic %u)", magic);
  if (got < SaveHexArrayOffset) return LoadFail(1, "Bad file format: the header is cut short");

  TSaveHeader header;
  DecodeFrom(header, bytes.data() + SaveHeaderOffset);
  LoadResult r = CheckHeader(header);
  if (r.Ok()) r = CheckArrays(bytes);
  if (!r.Ok()) return r;

  SaveHeader = header;
  CopyTextField(GameId, header.GameId, GameIdLen);
  CopyTextField(SaveHeader.GameId, header.GameId, GameIdLen);
  PlayMode = static_cast<std::uint16_t>(header.PlayMode);
  LocalSide = header.LocalSide;
  OtherSide = static_cast<std::int16_t>(!LocalSide);
  PhasingSide = header.PhasingSide;
  NonPhasingSide = static_cast<std::int16_t>(!PhasingSide);
  ResumeStep = header.GameStep;
  TurnFirstSide = header.TurnFirstSide;
  DeployFirstSide = header.DeployFirstSide;
  PlayerTurnsDone = header.PlayerTurnsDone;
  PhaseModeArg = header.PhaseModeArg;
  RecvMoveFileStep = header.MoveFileStep;
  PBEMPerforming = header.MoveFileFlag;
  CurDate = header.Date;
  Season = header.Season;
  SeasonYear = header.SeasonYear;
  ScenSeason = header.ScenSeason;
  ScenYear = header.ScenYear;
  Campaign = header.Campaign;
  TurnNumber = header.TurnNumber;
  Weather = header.Weather;
  VerifyEndPhase = header.VerifyEndPhase;
  VerifyUnsupportedAttacks = header.VerifyUnsupportedAttacks;
  AutoSaveGame = header.AutoSaveGame;
  ShowOwnership = header.ShowOwnership;
  MoveFileFormat = header.MoveFileFormat;
  AutoFireSelect = header.AutoFireSelect;
  char name[NameLen];
  std::memcpy(name, bytes.data() + SaveNameOffset, NameLen);
  CopyTextField(OpponentName, name, NameLen);

  gImage.File = file;
  gImage.Bytes.assign(bytes.begin() + SaveHexArrayOffset, bytes.end());
  gImage.Cursor = 0;
  return LoadOk();
}

bool ReadSavedBlock(HFILE file, std::uint8_t* buffer, std::size_t n) {
  if (gImage.File != file || gImage.File == HFILE_ERROR) {
    UINT got = _lread(file, buffer, static_cast<UINT>(n));
    return got != static_cast<UINT>(HFILE_ERROR) && got == n;
  }
  std::size_t left = gImage.Bytes.size() - gImage.Cursor;
  if (left < n) {
    gImage = SavedImage{};
    return false;
  }
  std::memcpy(buffer, gImage.Bytes.data() + gImage.Cursor, n);
  gImage.Cursor += n;
  if (gImage.Cursor == gImage.Bytes.size()) gImage = SavedImage{};
  return true;
}

void BuildSaveHeader() {
  TSaveHeader& h = SaveHeader;
  CopyTextField(h.GameId, GameId, GameIdLen);
  h.PlayMode = static_cast<std::int16_t>(PlayMode);
  h.LocalSide = LocalSide;
  h.PhasingSide = PhasingSide;
  h.GameStep = GameStep;
  h.TurnFirstSide = TurnFirstSide;
  h.DeployFirstSide = DeployFirstSide;
  h.PlayerTurnsDone = PlayerTurnsDone;
  h.PhaseModeArg = PhaseModeArg;
  h.MoveFileStep = RecvMoveFileStep;
  h.MoveFileFlag = PBEMPerforming;
  h.Date = CurDate;
  h.Season = Season;
  h.SeasonYear = SeasonYear;
  h.ScenSeason = ScenSeason;
  h.ScenYear = ScenYear;
  h.Campaign = Campaign;
  h.TurnNumber = TurnNumber;
  h.Weather = Weather;
  h.VerifyEndPhase = VerifyEndPhase;
  h.VerifyUnsupportedAttacks = VerifyUnsupportedAttacks;
  h.AutoSaveGame = AutoSaveGame;
  h.ShowOwnership = ShowOwnership;
  h.MoveFileFormat = MoveFileFormat;
  h.AutoFireSelect = AutoFireSelect;
}

void EncodeSavedGame(std::uint8_t (&image)[SaveGameSize]) {
  BuildSaveHeader();
  char name[NameLen];
  CopyTextField(name, OpponentName, NameLen);
  Put(image, 0, SaveMagic);
  Put(image, SaveHeaderOffset, SaveHeader);
  Put(image, SaveNameOffset, name);
  Put(image, SaveHexArrayOffset, HexArray);
  Put(image, SaveUnitsOffset, Units);
  Put(image, SaveSideInfoOffset, SideInfo);
  Put(image, SaveHexStacksOffset, HexStacks);
  Put(image, SaveExitZonesOffset, ExitZones);
  Put(image, SaveSupplyMapOffset, SupplyMap);
  Put(image, SavePortUsesOffset, PortUses);
}

bool WriteSaveGame() {
  if (SaveFileHandle == HFILE_ERROR) return false;
  SetTitleMsg1("Saving Game...");
  static std::uint8_t image[SaveGameSize];
  EncodeSavedGame(image);
  bool ok = _lwrite(SaveFileHandle, reinterpret_cast<const char*>(image), SaveGameSize) == SaveGameSize;
  // The close puts a completely written file in place; one that failed leaves the last good save.
  if (_lclose(SaveFileHandle) != 0) ok = false;
  SaveFileHandle = HFILE_ERROR;
  if (!ok) ShowErrWn("Error saving file");
  return ok;
}

void AutoSave(std::uint16_t finishedStep) {
  if (!AutoSaveGame || PlayMode == ModePBEM || !OpenSaveGameFile()) return;
  LastSaveStep = static_cast<std::int16_t>(finishedStep);
  LastSaveSide = PhasingSide;
  WriteSaveGame();
}
