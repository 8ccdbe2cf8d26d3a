#pragma once
// The terrain window: one hex up close, with its hexsides, rail lines, crossings, control, supply and
// values; its caption names the hex's country and number, or its exit zone.

#include <string>

#include "model/HexPos.h"

std::string TerrainWnCaption(const THexPos& hex);
