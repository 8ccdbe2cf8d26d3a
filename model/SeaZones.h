#pragma once
// The seven sea zones: their ports, who controls each (from its controlling port), and the links
// between them along which sea supply and sea moves pass.

#include <cstdint>

#include "model/ModelState.h"

extern const char* const SeaZoneNames[SeaZoneCount + 1];
extern const std::int16_t SeaZonePortCount[SeaZoneCount + 1];
// City rows of each zone's ports in slots 1..5; slot 1 is the controlling port.
extern const std::int16_t SeaZonePorts[SeaZoneCount + 1][SeaZonePortSlots];

// KerchHolder and SeaZoneControl from the current hex control.
void SetSeaZC();

// The zones linked to a zone for a side, in the order they are tried (the Kerch links only while the
// side holds Kerch). Returns how many were written into out (at most 2).
int GetLinkedSeaZones(int side, int zone, int out[2]);
