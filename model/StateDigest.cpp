/*
 * Turns the shared game state into text lines and hashes them per section, so that two copies can
 * be compared. DumpStateSection encodes records and loose globals with the field codec and writes
 * one line per value; StateDigest hashes those lines, and FormatStateDigest joins the hashes into
 * one string. Both copies must walk the state in the same order, since the hash depends on it.
 */
#include "model/StateDigest.h"

#include <cstdio>

#include "model/FieldCodec.h"
#include "model/ModelState.h"

namespace {

std::string Hex(const std::uint8_t* p, std::size_t n) {
  std::string out;
  // Two hex digits and the NUL.
  char b[3];
  for (std::size_t i = 0; i < n; ++i) {
    std::snprintf(b, sizeof b, "%02x", p[i]);
    out += b;
  }
  return out;
}

// Every shared field of one record, by its table.
template <class R>
void DumpRecord(const R& r, const std::string& index, std::vector<std::string>* lines) {
  std::uint8_t raw[FileSize<R>()];
  // Hashing the encoded bytes instead of the struct keeps padding out of the comparison.
  EncodeTo(r, raw);
  for (const auto& f : Layout<R>::Fields)
    if (f.Shared) lines->push_back(index + " " + f.Name + " " + Hex(raw + f.Offset, f.Size));
}

// A global that no record holds, as its codec writes it.
template <class T>
void DumpValue(const T& v, const char* name, std::vector<std::string>* lines) {
  std::uint8_t raw[FileSize<T>()];
  EncodeTo(v, raw);
  lines->push_back(std::string("- ") + name + " " + Hex(raw, sizeof raw));
}

std::string At(int a, int b) { return std::to_string(a) + "," + std::to_string(b); }

std::uint64_t Fnv(const std::vector<std::string>& lines) {
  std::uint64_t h = 1469598103934665603ull;
  for (const std::string& l : lines) {
    // The cast keeps characters above 127 from being sign-extended where char is signed.
    for (const char c : l) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    // Ending each line with a newline keeps the boundaries in the hash: "ab", "c" and "a", "bc"
    // differ.
    h = (h ^ '\n') * 1099511628211ull;
  }
  return h;
}

}  // namespace

const std::vector<const char*>& StateSections() {
  static const std::vector<const char*> names = {"hexes", "stacks", "units", "sides", "date", "step"};
  return names;
}

bool DumpStateSection(const std::string& section, std::vector<std::string>* lines) {
  // Cleared even for an unknown section, which lets StateDigest reuse one vector.
  lines->clear();
  if (section == "hexes") {
    for (int c = 1; c <= MapCols; ++c)
      for (int r = 1; r <= MapRows; ++r) DumpRecord(HexArray[c][r], At(c, r), lines);
  } else if (section == "stacks") {
    for (int c = 1; c <= MapCols; ++c)
      for (int r = 1; r <= MapRows; ++r) DumpRecord(HexStacks[c][r], At(c, r), lines);
  } else if (section == "units") {
    for (int s = 0; s < 2; ++s)
      for (int i = 1; i < UnitsPerSide; ++i) DumpRecord(Units[s][i], At(s, i), lines);
  } else if (section == "sides") {
    for (int s = 0; s < 2; ++s) DumpRecord(SideInfo[s], std::to_string(s), lines);
    DumpValue(gModel.PortUses, "PortUses", lines);
    DumpValue(gModel.SeaZoneControl, "SeaZoneControl", lines);
    DumpValue(gModel.KerchHolder, "KerchHolder", lines);
  } else if (section == "date") {
    DumpRecord(gModel.CurDate, "-", lines);
    DumpValue(gModel.TurnNumber, "TurnNumber", lines);
    DumpValue(gModel.Season, "Season", lines);
    DumpValue(gModel.Weather, "Weather", lines);
  } else if (section == "step") {
    DumpValue(gModel.GameStep, "GameStep", lines);
    DumpValue(gModel.PhasingSide, "PhasingSide", lines);
    DumpValue(gModel.PlayerTurnsDone, "PlayerTurnsDone", lines);
  } else {
    return false;
  }
  return true;
}

std::vector<TDigestSection> StateDigest() {
  std::vector<TDigestSection> out;
  std::vector<std::string> lines;
  // The result of DumpStateSection is not looked at, so a name added to StateSections needs its
  // branch there.
  for (const char* s : StateSections()) {
    DumpStateSection(s, &lines);
    out.push_back({s, Fnv(lines)});
  }
  return out;
}

std::string FormatStateDigest() {
  std::string out;
  // Sixteen digits, padded with zeros, and the NUL.
  char h[17];
  for (const TDigestSection& s : StateDigest()) {
    std::snprintf(h, sizeof h, "%016llx", static_cast<unsigned long long>(s.Hash));
    if (!out.empty()) out += ' ';
    out += std::string(s.Name) + "=" + h;
  }
  return out;
}
