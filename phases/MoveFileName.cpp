/*
 * Cuts the base name out of a path and tests it character by character against a fixed
 * twelve-character form. The output struct is written only after every test has passed, so a
 * rejected name leaves it untouched. The helpers compare plain ASCII ranges and so do not depend
 * on the locale.
 */
#include "phases/MoveFileName.h"

namespace {

bool IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

bool ParseMoveFileName(std::string_view path, TMoveFileName* out) {
  const std::size_t slash = path.find_last_of("/\\");
  const std::string_view base = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // AAA tt s kk .mov
  if (base.size() != 12) return false;
  for (int i = 0; i < 3; ++i)
    if (!IsLetter(base[i])) return false;
  if (!IsDigit(base[3]) || !IsDigit(base[4]) || !IsDigit(base[5])) return false;
  // Either case is accepted: "1b" gives 1 and 11, so Kind becomes 1 * 16 + 11 = 27.
  const int hi = HexValue(base[6]), lo = HexValue(base[7]);
  if (hi < 0 || lo < 0) return false;
  if (base[8] != '.' || Lower(base[9]) != 'm' || Lower(base[10]) != 'o' || Lower(base[11]) != 'v') return false;
  // A null out turns the call into a plain test of the name.
  if (out) {
    for (int i = 0; i < 3; ++i) out->GameId[i] = Upper(base[i]);
    out->GameId[3] = 0;
    out->Turn = (base[3] - '0') * 10 + (base[4] - '0');
    out->Side = base[5] - '0';
    out->Kind = hi * 16 + lo;
  }
  return true;
}
