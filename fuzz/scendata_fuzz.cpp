// The scenario record of the other copy (message 16): decoded and checked whole, then encoded again.
// Nothing may read or write past the payload or the name field; what passes must round-trip.

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "phases/ScenData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TScenDataRec rec;
  if (DecodeScenData(data, size, &rec) != nullptr) return 0;
  if (rec.Side > 1 || rec.NameLen > NameLen - 1 || std::strlen(rec.Name) > rec.NameLen) std::abort();
  const std::vector<std::uint8_t> again = EncodeScenData(rec);
  // A name with a NUL inside it shortens; otherwise the bytes are the same.
  if (std::strlen(rec.Name) == rec.NameLen && (again.size() != size || std::memcmp(again.data(), data, size) != 0))
    std::abort();
  return 0;
}
