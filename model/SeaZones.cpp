/*
 * Holds the fixed table of sea zones and works out who controls them. SetSeaZC has to run after
 * hex control changes, because GetLinkedSeaZones relies on the KerchHolder it stores.
 */
#include "model/SeaZones.h"

#include "model/GameHost.h"

const char* const SeaZoneNames[SeaZoneCount + 1] = {
    "", "Baltic Sea", "Gulf of Riga", "Gulf of Finland", "Western Black Sea", "Eastern Black Sea", "Sea of Azov",
    "Caspian Sea"};

// Must equal the number of filled slots in the zone's row of SeaZonePorts, as the supply code
// loops up to it.
const std::int16_t SeaZonePortCount[SeaZoneCount + 1] = {0, 4, 2, 2, 5, 3, 3, 5};

const std::int16_t SeaZonePorts[SeaZoneCount + 1][SeaZonePortSlots] = {
    {0, 0, 0, 0, 0, 0},    {0, 1, 2, 35, 36, 0},  {0, 8, 36, 0, 0, 0},    {0, 10, 9, 0, 0, 0},
    {0, 14, 32, 33, 12, 13}, {0, 28, 18, 22, 0, 0}, {0, 29, 26, 18, 0, 0}, {0, 86, 66, 63, 83, 85},
};

void SetSeaZC() {
  const THexPos kerch = CityTable[CityKerch].Hex;
  KerchHolder = HexArray[kerch.Col][kerch.Row].Control;
  for (int z = 1; z <= SeaZoneCount; ++z) {
    const int port = SeaZonePorts[z][1];
    if (port == 0) {
      FatalError("SetSeaZC", 0, 0);
      continue;
    }
    const THexPos hex = CityTable[port].Hex;
    SeaZoneControl[z] = HexArray[hex.Col][hex.Row].Control;
  }
}

// Without Kerch, zone 4 links only to 5, and zone 6 to nothing. Zone 7 has no links. Entries of
// out beyond the returned count are left unset.
int GetLinkedSeaZones(int side, int zone, int out[2]) {
  const bool kerch = KerchHolder == side;
  int n = 0;
  switch (zone) {
    case 1: out[n++] = 3; out[n++] = 2; break;
    case 2: out[n++] = 3; out[n++] = 1; break;
    case 3: out[n++] = 1; out[n++] = 2; break;
    case 4: out[n++] = 5; if (kerch) out[n++] = 6; break;
    case 5: out[n++] = 4; if (kerch) out[n++] = 6; break;
    case 6: if (kerch) { out[n++] = 4; out[n++] = 5; } break;
    default: break;
  }
  return n;
}
