#pragma once
// The hex array: built for a new game from the terrain file, corrected by fixed rules and marked with
// the cities, resource centres and exit zones; read whole from the saved game on a resume.

#include <cstdint>

#include "model/HexRec.h"
#include "model/LoadResult.h"
#include "model/MapTerrain.h"
#include "platform/sys/Types.h"

using THexGrid = THexRec[HexCols][HexRows];
THexGrid& HexArrayRef();

// Reads or builds the hex array and allocates the area grid. On a resume (ResumeGame set) the file is
// the open saved game, positioned after its header. Codes: 3 short or bad saved array, 4 terrain file
// not opened, 5 terrain file short or bad; 1 when memory runs out. The hex array is only replaced when
// the whole build succeeded.
LoadResult ReadHexMapData(HFILE saveFile);
void FreeHexMapData();

// The steps of a new game's build, on the given array (the hex array itself by default).
void FixTerrainData(TMapTerrain& terrain);
void BuildHexArray(TMapTerrain& terrain, THexGrid& hexes = HexArrayRef());
void PlaceMapFeatures(THexGrid& hexes = HexArrayRef());
// The corrections made to new and resumed games alike.
void ApplyFixedPatches(THexGrid& hexes = HexArrayRef());

// The values of a saved hex array that index tables: neighbours as the geometry gives them, cities,
// countries and control.
// Every on-map hexside word equal to the neighbour's word of the same hexside; `code` and `what` head
// the failure.
LoadResult CheckHexsides(const THexGrid& hexes, int code, const char* what);
LoadResult CheckHexArray(const THexGrid& hexes);

// The colour of the first of sea, blocked, forest, marsh, lake, mountain, exit box, water found in a
// terrain or hexside word; else white.
COLORREF GetTerrainColor(std::uint16_t bits);

