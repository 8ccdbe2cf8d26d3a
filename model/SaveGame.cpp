/*
 * Turns the game state into a save image and back. On loading, LoadGameHeader reads the file into
 * a scratch buffer, checks it there, and only then sets the header globals and keeps the remaining
 * bytes in gImage, from which ReadSavedBlock serves them in file order. On saving, EncodeSavedGame
 * refreshes SaveHeader and places each block at its fixed offset, and WriteSaveGame writes the
 * image and closes the file. Both directions go through ForEachHeaderGlobal, so a header field
 * added there is saved and loaded alike.
 */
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
  // The handle the image was read from; HFILE_ERROR means no image is held.
  HFILE File = HFILE_ERROR;
  std::vector<std::uint8_t> Bytes;
  // Counts from the start of Bytes, which begins at the hex array and not at the start of the
  // file.
  std::size_t Cursor = 0;
  bool Whole = false;  // every block is there, so CheckArrays checked them all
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
  // Both bounds are inclusive. Season, scenario season and weather are first cut down to one above
  // their limit, so a stored season of 7 is refused and reported as 2.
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

// What a load reads and checks in, made once and kept: each load then makes no allocation, and the
// read buffer is not cleared before the file is read into it.
struct Staged {
  THexGrid Hexes;
  TUnitArray Units;
  TSideRec Sides[2];
  TStackGrid Stacks;
  TExitZoneTable Zones;
};
struct LoadScratch {
  std::uint8_t Bytes[SaveGameSize];
  Staged Records;
};
// Returns null if the one allocation failed. The static is initialised once, so later calls give
// the same answer and do not try again.
LoadScratch* TheLoadScratch() {
  static LoadScratch* scratch = new (std::nothrow) LoadScratch;
  return scratch;
}

struct ImageBytes {
  const std::uint8_t* Data;
  std::size_t Size;
};

// Every complete part of the image after the header.
LoadResult CheckArrays(const ImageBytes& bytes, Staged* st) {
  // Records start as fresh ones: a member the file does not hold is never left from the last load.
  static const Staged fresh{};
  *st = fresh;
  // True only if the whole block was read. A block that is cut short is skipped, not refused, so a
  // shorter file can still pass.
  auto has = [&](std::size_t offset, std::size_t size) { return bytes.Size >= offset + size; };
  LoadResult r;
  if (has(SaveHexArrayOffset, FileSize<THexGrid>())) {
    DecodeFrom(st->Hexes, bytes.Data + SaveHexArrayOffset);
    if (!(r = CheckHexArray(st->Hexes)).Ok()) return r;
  }
  // Only the side block is tested for, yet the units are decoded too; this relies on the units
  // lying before it in the file.
  if (has(SaveSideInfoOffset, FileSize<TSideRec[2]>())) {
    DecodeFrom(st->Sides, bytes.Data + SaveSideInfoOffset);
    DecodeFrom(st->Units, bytes.Data + SaveUnitsOffset);
    // Sides come first because the unit check reads them, and the stack check below needs both.
    if (!(r = CheckSides(st->Sides)).Ok()) return r;
    if (!(r = CheckUnits(st->Units, st->Sides, 5, "Bad file format")).Ok()) return r;
    if (has(SaveHexStacksOffset, FileSize<TStackGrid>())) {
      DecodeFrom(st->Stacks, bytes.Data + SaveHexStacksOffset);
      if (!(r = CheckStacks(st->Stacks, st->Units, st->Sides)).Ok()) return r;
      // Without a hex block st->Hexes holds only fresh records, and comparing the stacks with
      // those would mean nothing.
      if (has(SaveHexArrayOffset, FileSize<THexGrid>()) && !(r = CheckStackFlags(st->Hexes, st->Stacks)).Ok())
        return r;
    }
  }
  if (has(SaveExitZonesOffset, FileSize<TExitZoneTable>())) {
    DecodeFrom(st->Zones, bytes.Data + SaveExitZonesOffset);
    if (!(r = CheckExitZones(st->Zones)).Ok()) return r;
  }
  return LoadOk();
}

// A fixed-size text field from outside: at most size - 1 characters, always terminated, rest zero.
void CopyTextField(char* to, const char* from, std::size_t size) {
  // The source may lack a terminator, so the scan stops at size - 1. With size 8 and "ABC", 3
  // characters are copied and 5 zeros follow.
  std::size_t n = strnlen(from, size - 1);
  std::memcpy(to, from, n);
  std::memset(to + n, 0, size - n);
}

// Each header field beside the global it mirrors, for both directions. The game step and the game id
// are not here: the step is saved from GameStep but read back into ResumeStep, and the id is text.
template <class Header, class Visit>
void ForEachHeaderGlobal(Header& h, Visit visit) {
  visit(h.PlayMode, PlayMode);
  visit(h.LocalSide, LocalSide);
  visit(h.PhasingSide, PhasingSide);
  visit(h.TurnFirstSide, TurnFirstSide);
  visit(h.DeployFirstSide, DeployFirstSide);
  visit(h.PlayerTurnsDone, PlayerTurnsDone);
  visit(h.PhaseModeArg, PhaseModeArg);
  visit(h.MoveFileStep, RecvMoveFileStep);
  visit(h.MoveFileFlag, PBEMPerforming);
  visit(h.Date, CurDate);
  visit(h.Season, Season);
  visit(h.SeasonYear, SeasonYear);
  visit(h.ScenSeason, ScenSeason);
  visit(h.ScenYear, ScenYear);
  visit(h.Campaign, Campaign);
  visit(h.TurnNumber, TurnNumber);
  visit(h.Weather, Weather);
  visit(h.VerifyEndPhase, VerifyEndPhase);
  visit(h.VerifyUnsupportedAttacks, VerifyUnsupportedAttacks);
  visit(h.AutoSaveGame, AutoSaveGame);
  visit(h.ShowOwnership, ShowOwnership);
  visit(h.MoveFileFormat, MoveFileFormat);
  visit(h.AutoFireSelect, AutoFireSelect);
}

template <class To, class From>
void Assign(To& to, const From& from) {
  // The cast lets a header field and its global differ in type, in either direction.
  to = static_cast<To>(from);
}

}  // namespace

// Up to the last check only the scratch memory is written, so a refused file leaves the header
// globals and the running game as they were. The file position has moved on all the same.
LoadResult LoadGameHeader(HFILE file) {
  LoadScratch* scratch = TheLoadScratch();
  if (!scratch) return LoadFail(1, "Out of memory for checking the saved game");
  std::uint8_t* const data = scratch->Bytes;
  std::size_t got = 0;
  // One read may return less than was asked for, so the loop goes on until the buffer is full, the
  // file ends or a read fails. How much arrived is judged afterwards.
  while (got < SaveGameSize) {
    UINT n = _lread(file, data + got, static_cast<UINT>(SaveGameSize - got));
    if (n == static_cast<UINT>(HFILE_ERROR) || n == 0) break;
    got += n;
  }
  std::uint32_t magic = 0;
  if (got < 4) return LoadFail(1, "Bad file format: not a saved game");
  DecodeFrom(magic, data);
  if (magic != SaveMagic) return LoadFail(1, "Bad file format: not a saved game (magic %u)", magic);
  // Also guarantees that the range copied into gImage below does not start past its end.
  if (got < SaveHexArrayOffset) return LoadFail(1, "Bad file format: the header is cut short");

  TSaveHeader header;
  DecodeFrom(header, data + SaveHeaderOffset);
  LoadResult r = CheckHeader(header);
  if (r.Ok()) r = CheckArrays({data, got}, &scratch->Records);
  if (!r.Ok()) return r;

  SaveHeader = header;
  // The struct copy above took the id as it stood in the file; this rewrites it terminated and
  // zero-padded.
  CopyTextField(SaveHeader.GameId, header.GameId, GameIdLen);
  CopyTextField(GameId, header.GameId, GameIdLen);
  ForEachHeaderGlobal(header, [](const auto& field, auto& global) { Assign(global, field); });
  // Not stored in the file but derived. CheckHeader has limited both sides to 0 or 1, so the
  // negation gives the other one.
  OtherSide = static_cast<std::int16_t>(!LocalSide);
  NonPhasingSide = static_cast<std::int16_t>(!PhasingSide);
  ResumeStep = header.GameStep;
  char name[NameLen];
  std::memcpy(name, data + SaveNameOffset, NameLen);
  CopyTextField(OpponentName, name, NameLen);

  gImage.File = file;
  gImage.Bytes.assign(data + SaveHexArrayOffset, data + got);
  gImage.Cursor = 0;
  gImage.Whole = got == SaveGameSize;
  return LoadOk();
}

// Blocks must be asked for in file order and with their exact sizes, since only the cursor tells
// them apart. A handle that gImage does not belong to is read directly.
bool ReadSavedBlock(HFILE file, std::uint8_t* buffer, std::size_t n) {
  if (gImage.File != file || gImage.File == HFILE_ERROR) {
    UINT got = _lread(file, buffer, static_cast<UINT>(n));
    return got != static_cast<UINT>(HFILE_ERROR) && got == n;
  }
  std::size_t left = gImage.Bytes.size() - gImage.Cursor;
  // A block that is not fully there ends the image, so no later call can continue from a wrong
  // position.
  if (left < n) {
    gImage = SavedImage{};
    return false;
  }
  std::memcpy(buffer, gImage.Bytes.data() + gImage.Cursor, n);
  gImage.Cursor += n;
  // Dropped as soon as the last byte is handed out, so a later file that gets the same handle
  // value is not served old bytes.
  if (gImage.Cursor == gImage.Bytes.size()) gImage = SavedImage{};
  return true;
}

// For a load that stops before the last block, where ReadSavedBlock would not drop the image
// itself.
void DiscardSavedImage() { gImage = SavedImage{}; }

// Ask before the last block is read: ReadSavedBlock then resets gImage and the answer becomes
// false.
bool SavedImageChecked(HFILE file) { return file != HFILE_ERROR && gImage.File == file && gImage.Whole; }

void BuildSaveHeader() {
  CopyTextField(SaveHeader.GameId, GameId, GameIdLen);
  ForEachHeaderGlobal(SaveHeader, [](auto& field, const auto& global) { Assign(field, global); });
  SaveHeader.GameStep = GameStep;
}

// Taking the array by reference makes the compiler reject a buffer of another size.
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
  // Static, so the full image does not take up stack space.
  static std::uint8_t image[SaveGameSize];
  EncodeSavedGame(image);
  bool ok = _lwrite(SaveFileHandle, reinterpret_cast<const char*>(image), SaveGameSize) == SaveGameSize;
  // The close puts a completely written file in place; one that failed leaves the last good save.
  if (_lclose(SaveFileHandle) != 0) ok = false;
  // Cleared whether or not the write succeeded, so a second call without reopening returns false
  // instead of using a closed handle.
  SaveFileHandle = HFILE_ERROR;
  if (!ok) ShowErrWn("Error saving file");
  return ok;
}

void AutoSave(std::uint16_t finishedStep) {
  // Opening comes last in the test, so no file is opened when autosave is off or the game is
  // played in ModePBEM.
  if (!AutoSaveGame || PlayMode == ModePBEM || !OpenSaveGameFile()) return;
  LastSaveStep = static_cast<std::int16_t>(finishedStep);
  LastSaveSide = PhasingSide;
  WriteSaveGame();
}
