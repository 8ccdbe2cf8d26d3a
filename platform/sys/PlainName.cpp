/*
 * Tests and rewrites names one byte at a time, so a two-byte UTF-8 letter becomes two replacement
 * characters.
 */
#include "platform/sys/PlainName.h"

#include <algorithm>

namespace platform {

bool IsPlainName(std::string_view name) { return !name.empty() && std::all_of(name.begin(), name.end(), IsPlainNameChar); }

std::string MakePlainName(std::string_view name, char replacement) {
  // A replacement that is not plain itself falls back to '_', or the result could fail
  // IsPlainName.
  if (!IsPlainNameChar(replacement)) replacement = '_';
  std::string out(name);
  for (char& c : out)
    if (!IsPlainNameChar(c)) c = replacement;
  return out;
}

}  // namespace platform
