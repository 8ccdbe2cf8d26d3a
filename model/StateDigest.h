#pragma once
// What both copies of a game must hold alike, for the test of two copies: a hash per section of the
// game state, drawn from the records' field tables (only the fields marked shared), and each
// section's fields as text, so a difference is found to its record and field. A field added to a
// table is compared without more code.
//
// Left out: what a copy keeps alone (the local side, the players' names, Revealed, DieTally, the move
// files' state) and what only the acting copy works out (MovePoints, RailMoves, InCommand).

#include <cstdint>
#include <string>
#include <vector>

struct TDigestSection {
  const char* Name;
  std::uint64_t Hash;
};

// The sections: "hexes", "stacks", "units", "sides", "date", "step".
const std::vector<const char*>& StateSections();
std::vector<TDigestSection> StateDigest();
// "hexes=<16 hex digits> stacks=... step=...".
std::string FormatStateDigest();
// One line per field: "<record> <field> <bytes in hex>"; false for an unknown section.
bool DumpStateSection(const std::string& section, std::vector<std::string>* lines);
