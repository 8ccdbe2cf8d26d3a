#pragma once
// File names built from outside data (a game id in a move-file name, the opponent's name in a default
// save name) must be plain names, so they can neither leave the working folder nor hide a path, a
// wildcard or a control character.

#include <string>
#include <string_view>

namespace platform {

// A plain name character: an ASCII letter or digit, a space, '-' or '_'.
constexpr bool IsPlainNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '-' ||
         c == '_';
}

// True when the name is not empty and holds only plain name characters.
bool IsPlainName(std::string_view name);

// The name with every other character replaced by `replacement` (itself a plain name character).
std::string MakePlainName(std::string_view name, char replacement = '_');

}  // namespace platform
