#include "display/TerrainWn.h"

#include <cstdio>

#include "model/ExitZones.h"
#include "model/ModelState.h"

std::string TerrainWnCaption(const THexPos& hex) {
  char text[48];
  const auto& h = HexArray[hex.Col][hex.Row];
  if (h.BaseTerrain & TerrainExitBox) {
    const int z = FindExitZoneIndex(hex);
    const char letter = static_cast<char>('A' + z - 1);
    std::snprintf(text, sizeof text, "Exit Zone %c%c", letter, (z >= 14 && z <= 21) ? letter : ' ');
  } else if (h.Country < 0 || h.Country >= CountryCount) {
    std::snprintf(text, sizeof text, "Terrain %02d%02d", hex.Col, hex.Row);
  } else {
    std::snprintf(text, sizeof text, "%s %02d%02d", CountryNames[h.Country], hex.Col, hex.Row);
  }
  return text;
}
