#pragma once
// The saved game: magic, header, the opponent's name and the game arrays in a fixed order, 76,770
// bytes. LoadGameHeader reads and checks the whole file before it changes anything; ReadHexMapData and
// InitUnitData then take the arrays in turn from what it read.

#include <cstddef>
#include <cstdint>

#include "model/LoadResult.h"
#include "platform/sys/Types.h"

constexpr std::size_t SaveHeaderOffset = 4;
constexpr std::size_t SaveNameOffset = 58;
constexpr std::size_t SaveHexArrayOffset = 138;
constexpr std::size_t SaveUnitsOffset = 43986;
constexpr std::size_t SaveSideInfoOffset = 55826;
constexpr std::size_t SaveHexStacksOffset = 55850;
constexpr std::size_t SaveExitZonesOffset = 74642;
constexpr std::size_t SaveSupplyMapOffset = 75026;
constexpr std::size_t SavePortUsesOffset = 76592;
constexpr std::size_t SaveGameSize = 76770;

// Reads the magic, the header and the opponent's name, and checks every part of the file that is
// there; on success copies the header into the globals. Refused: not a saved game, a short header, or
// a value out of range anywhere ("Bad file format"); nothing changes then. A file cut short after the
// name passes here, and the loader that reads past its end reports its own code.
LoadResult LoadGameHeader(HFILE file);

// n bytes of the saved game after the part last taken: from what LoadGameHeader read of this file, or
// straight from the file when it read none. False when fewer are there.
bool ReadSavedBlock(HFILE file, std::uint8_t* buffer, std::size_t n);
// Forgets what LoadGameHeader read, so a later file of the same handle number is read from the file.
void DiscardSavedImage();
// Whether the blocks ReadSavedBlock hands out for the file come from an image LoadGameHeader has
// checked whole, so a loader need not check them again.
bool SavedImageChecked(HFILE file);

void BuildSaveHeader();
// The whole file into SaveFileHandle, which is closed and set to -1 whatever happens. False, with
// "Error saving file" in the error strip, when anything failed; the last good save is then kept.
bool WriteSaveGame();
// At the end of a phase: saves when "Auto Save Game" is on outside PBEM and the file opens.
void AutoSave(std::uint16_t finishedStep);

// The whole saved-game image of the current state, as WriteSaveGame writes it.
void EncodeSavedGame(std::uint8_t (&image)[SaveGameSize]);
