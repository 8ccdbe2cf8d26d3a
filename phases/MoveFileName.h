#pragma once
// The name of a move file, "%s%02d%d%02x.mov": the game id (three letters), the turn, the side of the
// copy that reads it and the kind. A name picked by the player is checked on its base name, which must
// be exactly of that form (letters and extension in any case).

#include <cstdint>
#include <string_view>

struct TMoveFileName {
  char GameId[4] = {};  // upper case, NUL-terminated
  int Turn = 0;
  int Side = 0;
  int Kind = 0;
};

// The base name of the path (after the last '/' or '\'); false when it is not a move file's name.
bool ParseMoveFileName(std::string_view path, TMoveFileName* out);
