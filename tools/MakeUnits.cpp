// Builds "mgunit.dat" from data/units.txt, checking it against the map (data/terrain.txt and the
// campaign areas). Usage: mg_make_units <source folder> <output file>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "tools/MapSource.h"
#include "tools/SourceText.h"
#include "tools/UnitRecord.h"

using namespace mapdata;

namespace {

// One checked line of units.txt. The source line is kept so that the later placing check can still
// point at it.
struct Unit {
  int line = 0;
  int side = 0;
  int index = 0;
  std::string name;
  unsigned type = 0;
  unsigned flags = 0;
  int steps = 0;
  bool initial = true;
  // A unit that sets up at the start keeps these defaults, and they are written to its record as
  // its arrival.
  int year = 1941, month = 6, half = 1;  // month 1..12 as written
  int start = 0;
};

// Writes the value low byte first across the field's own width; higher bits are dropped. In a
// field of two bytes 300 becomes 2C 01. An unknown name comes back with size 0 and stops the tool.
void Put(std::vector<unsigned char>& rec, const char* field, int value) {
  const UnitField& f = UnitFieldNamed(field);
  if (f.size == 0) FailTool(std::string("no unit field named ") + field);
  for (std::size_t i = 0; i < f.size; ++i) rec[f.offset + i] = static_cast<unsigned char>((unsigned(value) >> (8 * i)) & 0xFF);
}

// Splits a line into words, keeping a quoted name as one word and dropping a trailing comment.
std::vector<std::string> Words(const SourceText& text, const SourceLine& line) {
  std::vector<std::string> out;
  const std::string& s = line.text;
  std::size_t i = 0;
  while (i < s.size()) {
    if (s[i] == ' ' || s[i] == '\t') { ++i; continue; }
    // Only a '#' at the start of a word begins a comment; inside a word or a quoted name it is
    // kept.
    if (s[i] == '#') break;
    if (s[i] == '"') {
      std::size_t end = s.find('"', i + 1);
      if (end == std::string::npos) text.Fail(line.number, "unterminated name");
      // The quotes stay on the word, so the caller can tell a quoted name from a bare one.
      out.push_back(s.substr(i, end - i + 1));
      i = end + 1;
      continue;
    }
    std::size_t end = s.find_first_of(" \t", i);
    if (end == std::string::npos) end = s.size();
    out.push_back(s.substr(i, end - i));
    i = end;
  }
  return out;
}

// Returns 0 for an unknown word, which main takes as the error, so no unit type may have the value
// 0.
unsigned TypeNamed(const std::string& t) {
  static const std::map<std::string, unsigned> types = {{"HQ", kUnitHQ},     {"Inf", kUnitInfantry},
                                                        {"Arm", kUnitArmor}, {"Mech", kUnitMech},
                                                        {"Cav", kUnitCavalry}, {"Shock", kUnitShock}};
  auto it = types.find(t);
  return it == types.end() ? 0 : it->second;
}

// Reads a comma list such as "elite,siege" and ORs the bits together; "-" means none. On failure
// the bits found so far remain in *flags.
bool FlagsNamed(const std::string& text, unsigned* flags) {
  static const std::map<std::string, unsigned> names = {
      {"supreme", kFlagSupreme}, {"mountain", kFlagMountain}, {"para", kFlagPara}, {"coastal", kFlagCoastal},
      {"elite", kFlagElite},     {"siege", kFlagSiege},       {"satellite", kFlagSatellite}};
  *flags = 0;
  if (text == "-") return true;
  std::size_t pos = 0;
  // The test admits pos equal to the size, so the empty piece after a trailing comma is looked up
  // and refused.
  while (pos <= text.size()) {
    std::size_t comma = text.find(',', pos);
    std::string one = text.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
    auto it = names.find(one);
    if (it == names.end()) return false;
    *flags |= it->second;
    if (comma == std::string::npos) break;
    pos = comma + 1;
  }
  return true;
}

bool ParseNumber(const std::string& s, int* out) {
  // Five digits at most keep the value to 99999, which cannot overflow an int. Signs and blanks
  // are refused too.
  if (s.empty() || s.size() > 5) return false;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  *out = v;
  return true;
}

int HexStackLimit(const MapSource& map, Hex h) {
  switch (map.TerrainLetter(h)) {
    case 'M': return 2;
    case '.': case 'f': case 'B': return 4;
    case 'm': return 3;
  }
  // Any other letter holds nothing, so even the first unit placed there fails the check in main.
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) FailTool("usage: mg_make_units <source folder> <output file>");
  std::string folder = argv[1];
  MapSource map(folder);
  SourceText text(folder + "/units.txt");
  std::vector<Unit> units[2];
  for (const SourceLine& line : text.Lines()) {
    std::vector<std::string> w = Words(text, line);
    if (w.size() != 8) text.Fail(line.number, "expected: side number \"name\" type flags steps arrival start");
    Unit u;
    u.line = line.number;
    if (w[0] != "S" && w[0] != "G") text.Fail(line.number, "side must be S or G");
    u.side = w[0] == "S" ? 0 : 1;
    // Together with the number check this fixes the order of the file: unit n of a side ends up at
    // position n - 1 of its vector.
    if (u.side == 0 && !units[1].empty()) text.Fail(line.number, "the Soviet units come before the German ones");
    if (!ParseNumber(w[1], &u.index) || u.index != int(units[u.side].size()) + 1)
      text.Fail(line.number, "unit number " + w[1] + " is out of order (expected " +
                                 std::to_string(units[u.side].size() + 1) + ")");
    // Words has already made sure of the closing quote, so the opening one and a length of 3, two
    // quotes and a character, are enough.
    if (w[2].size() < 3 || w[2].front() != '"') text.Fail(line.number, "the name must be in quotes");
    u.name = w[2].substr(1, w[2].size() - 2);
    if (u.name.empty() || u.name.size() > 8) text.Fail(line.number, "a name has 1 to 8 characters");
    for (char c : u.name)
      if (c < 0x20 || c > 0x7E) text.Fail(line.number, "the name holds a character the game cannot show");
    u.type = TypeNamed(w[3]);
    if (!u.type) text.Fail(line.number, "unknown type '" + w[3] + "'");
    if (!FlagsNamed(w[4], &u.flags)) text.Fail(line.number, "unknown flags '" + w[4] + "'");
    if (!ParseNumber(w[5], &u.steps)) text.Fail(line.number, "steps must be a number");
    int maxSteps = u.type == kUnitHQ ? 3 : 4;
    if (u.steps < 1 || u.steps > maxSteps)
      text.Fail(line.number, "steps must be 1 to " + std::to_string(maxSteps) + " for this type");
    if (w[6] != "-") {
      u.initial = false;
      // The length is tested first, so the fixed positions exist. "1942-03-1" splits into year
      // 1942, month 3 and first half.
      if (w[6].size() != 9 || w[6][4] != '-' || w[6][7] != '-' || !ParseNumber(w[6].substr(0, 4), &u.year) ||
          !ParseNumber(w[6].substr(5, 2), &u.month) || !ParseNumber(w[6].substr(8, 1), &u.half) ||
          u.year < 1941 || u.year > 1945 || u.month < 1 || u.month > 12 || u.half < 1 || u.half > 2)
        text.Fail(line.number, "arrival must be - or YYYY-MM-H");
    }
    if (u.initial) {
      if (!ParseNumber(w[7], &u.start)) text.Fail(line.number, "a force of June 1941 needs a start code");
      // Codes 1 to 88 are rows of the city table counted from 1; 100 to 103 are German areas and
      // 104 to 107 Soviet ones.
      bool city = u.start >= 1 && u.start <= 88;
      bool area = u.side == 1 ? (u.start >= 100 && u.start <= 103) : (u.start >= 104 && u.start <= 107);
      if (!city && !area) text.Fail(line.number, "start code " + w[7] + " is no city row or area of this side");
    } else if (w[7] != "-") {
      text.Fail(line.number, "a reinforcement has no start code (-)");
    }
    bool hq = u.index >= kFirstHQ[u.side] && u.index <= kLastHQ[u.side];
    // Works in both directions: an HQ outside the range fails, and so does another type inside it.
    if (hq != (u.type == kUnitHQ)) text.Fail(line.number, "HQs are exactly the units " +
                                                              std::to_string(kFirstHQ[u.side]) + " to " +
                                                              std::to_string(kLastHQ[u.side]));
    bool satellite = u.side == 1 && (u.index == 37 || u.index == 38 || u.index == 48 || u.index == 49);
    if (satellite != bool(u.flags & kFlagSatellite))
      text.Fail(line.number, "the satellite units are German 37, 38, 48 and 49");
    if ((u.flags & kFlagSupreme) && u.type != kUnitHQ) text.Fail(line.number, "only an HQ can be supreme");
    units[u.side].push_back(u);
  }
  // These totals must be checked before the next step reads German unit 52 at position 51.
  for (int s = 0; s < 2; ++s)
    if (int(units[s].size()) != kUnitCount[s])
      text.Fail(0, std::string(s ? "German" : "Soviet") + " units: " + std::to_string(units[s].size()) +
                       ", expected " + std::to_string(kUnitCount[s]));
  if (!units[1][51].initial) text.Fail(units[1][51].line, "German unit 52 must set up in the campaign");

  // Campaign placing: areas deal their cells in map order (row, then column), cities take their hex.
  // German unit 52 goes to its own hex; it is counted as taking an area turn too, so the check holds
  // whichever way the area cursor treats it.
  std::map<int, int> perHex[2];
  for (int s = 0; s < 2; ++s) {
    // Counts the turns taken in each area, so units are dealt in the order of the file.
    std::map<int, int> dealt;
    for (const Unit& u : units[s]) {
      if (!u.initial) continue;
      Hex h;
      if (u.start <= 88) {
        h = kCities[u.start - 1].hex;
      } else {
        const Area& a = kCampaignAreas[u.start - 100];
        // Only the first count cells of the array belong to the area.
        std::vector<Hex> order(a.cells.begin(), a.cells.begin() + a.count);
        std::sort(order.begin(), order.end(), [](Hex x, Hex y) { return x.row != y.row ? x.row < y.row : x.col < y.col; });
        // The deal wraps around: in an area of 3 cells the fourth unit has turn 3, and 3 % 3 sends
        // it back to the first cell.
        h = order[dealt[u.start]++ % order.size()];
        if (s == 1 && u.index == 52) h = kGermanUnit52Hex;
      }
      // Column and row share one key, which stays unique as long as rows are below 32.
      int key = h.col * 32 + h.row;
      int n = ++perHex[s][key];
      if (n > 4 || n > HexStackLimit(map, h))
        text.Fail(u.line, "the campaign puts " + std::to_string(n) + " units on " + std::to_string(h.col) + "," +
                              std::to_string(h.row) + ", more than it holds");
    }
  }

  // Bytes no field sets stay zero.
  std::vector<unsigned char> out(kUnitFileSize, 0);
  for (int s = 0; s < 2; ++s) {
    // Slot 0 of each side is a blank record that carries only the side, because unit numbers start
    // at 1.
    std::vector<unsigned char> zero(kUnitRecordSize, 0);
    Put(zero, "Side", s);
    std::copy(zero.begin(), zero.end(), out.begin() + s * kUnitsPerSide * kUnitRecordSize);
    for (const Unit& u : units[s]) {
      std::vector<unsigned char> rec(kUnitRecordSize, 0);
      Put(rec, "Side", s);
      Put(rec, "Uid", u.index);
      // Picture cells are 14 by 19, twenty to a row, and the German ones start 76 down, after four
      // rows. German unit 52 gets x = 14 * 12 = 168 and y = 76 + 19 * 2 = 114.
      Put(rec, "SheetX", 14 * (u.index % 20));
      Put(rec, "SheetY", 76 * s + 19 * (u.index / 20));
      // The name is at most 8 characters by the earlier check; a shorter one leaves zeros behind
      // it.
      for (std::size_t i = 0; i < u.name.size(); ++i) rec[UnitFieldNamed("Name").offset + i] = static_cast<unsigned char>(u.name[i]);
      Put(rec, "StartCode", u.start);
      Put(rec, "Type", int(u.type));
      Put(rec, "Flags", int(u.flags));
      Put(rec, "MaxSteps", u.steps);
      Put(rec, "ArrivalYear", u.year);
      // The file counts months from 0, so June is stored as 5.
      Put(rec, "ArrivalMonth", u.month - 1);
      Put(rec, "ArrivalHalf", u.half);
      // Status is 0 for units that set up at the start and 2 for those that arrive later.
      Put(rec, "Status", u.initial ? 0 : 2);
      Put(rec, "Steps", u.steps);
      Put(rec, "Supplied", 1);
      std::copy(rec.begin(), rec.end(), out.begin() + (s * kUnitsPerSide + u.index) * kUnitRecordSize);
    }
  }
  // Reached only when every check has passed, so a bad source leaves no new output.
  WriteFileOrFail(argv[2], out);
  return 0;
}
