#pragma once
// A set-up file against the deployment rules: every record must pass what a placement by hand would
// (or a campaign move), judged on a staging copy of the game; and the packed set-up put on the map.

#include <cstdint>

#include "model/SetupFile.h"

// Null when the whole file may be applied for the side; else the text of the first failed check, and
// nothing has changed. *sizes gets the steps to adjust per class the file would leave.
const char* CheckSetupRecords(const TSetupFile& file, int side, std::int16_t (*sizes)[7]);

// Every unit of the side leaves its hex; then each unit 1..UnitCount with a column takes the entry's
// strength and hex. Units left off the map keep no hex. The entries must have been checked.
void ApplyPackedSetup(const TPackedSetup& setup, int side);
