// The move-file name the player picks: any path, with any bytes. A name that passes has the
// pattern's parts in range.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "phases/MoveFileName.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TMoveFileName n;
  if (!ParseMoveFileName(std::string_view(reinterpret_cast<const char*>(data), size), &n)) return 0;
  for (int i = 0; i < 3; ++i)
    if (n.GameId[i] < 'A' || n.GameId[i] > 'Z') std::abort();
  if (n.GameId[3] != 0 || n.Turn < 0 || n.Turn > 99 || n.Side < 0 || n.Side > 9 || n.Kind < 0 || n.Kind > 255)
    std::abort();
  return 0;
}
