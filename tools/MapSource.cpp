/*
 * Turns three text files and the fixed map tables into a checked map and its binary terrain
 * records. The constructor fills the terrain letters first, because the country check reads them,
 * then collects the hexside features. BuildWords merges letters and features into one word per
 * hexside, and CheckTables compares the outcome with the tables. The first fault ends the program
 * through Fail, so a constructed object has passed these checks. TerrainFile then packs the
 * finished arrays into bytes without changing them.
 */
#include "tools/MapSource.h"

#include <cstring>
#include <map>

namespace mapdata {

namespace {

constexpr const char* kTerrainLetters = ".fmMwLxB";

std::uint16_t TerrainBits(char c) {
  switch (c) {
    case '.': return kTerrainClear;
    case 'f': return kTerrainForest;
    case 'm': return kTerrainMarsh;
    case 'M': return kTerrainMountain;
    case 'w': return kTerrainSea;
    // A lake hex carries the sea bit too, 0x10 | 0x20 = 0x30, so a test for sea alone also finds
    // lakes.
    case 'L': return kTerrainSea | kTerrainLake;
    case 'x': return kTerrainBlocked;
    case 'B': return kTerrainExitBox;
  }
  return 0;
}

// The position in the string is the country number, so its order must match kCountryNames: 'O' is
// at index 2, kRomania. An unknown letter gives -2, because -1 already means no country.
int CountryOf(char c) {
  constexpr const char* letters = "RGOHPFBTI";
  const char* p = std::strchr(letters, c);
  // strchr also finds the terminating zero, so a zero character has to be refused separately.
  return (c != 0 && p) ? int(p - letters) : -2;
}

// A side is stored under the hex that comes first (column, then row), so each side has one key.
HexSide Canonical(Hex h, int dir) {
  // A side on the map's edge has no second hex to store it under, so it keeps the hex and
  // direction it came with.
  Hex n = Neighbor(h, dir);
  if (OnMap(n) && (n.col < h.col || (n.col == h.col && n.row < h.row))) return {n, kOppositeDir[dir]};
  return {h, dir};
}
// Rows stay below 32 and directions below 8, so no two sides share a key. Hex 3,18 direction 2
// gives (3 * 32 + 18) * 8 + 2 = 914.
int Key(HexSide s) { return (s.hex.col * 32 + s.hex.row) * 8 + s.dir; }

const char* KindName(FeatureKind k) {
  switch (k) {
    case FeatureKind::River: return "river";
    case FeatureKind::Lake: return "lake";
    case FeatureKind::Strait: return "strait";
    case FeatureKind::Coast: return "coast";
    case FeatureKind::Wall: return "wall";
    case FeatureKind::Ridge: return "ridge";
    case FeatureKind::Rail: return "rail";
  }
  return "?";
}

std::string HexText(Hex h) { return std::to_string(h.col) + "," + std::to_string(h.row); }

// Returns the zone number from 1, or 0 when the hex is no box. Subtract 1 before indexing
// kExitZones with it.
int ZoneOfBox(Hex h) {
  for (int z = 0; z < int(kExitZones.size()); ++z)
    if (kExitZones[z].box == h) return z + 1;
  return 0;
}

}  // namespace

MapSource::MapSource(const std::string& folder) {
  for (auto& col : country_)
    for (int& c : col) c = -1;
  // The Read methods open their files again by path. These two objects live on so that the later
  // steps can name the right file in a fault.
  SourceText terrainText(folder + "/terrain.txt");
  ReadTerrain(terrainText.Path());
  ReadCountries(folder + "/countries.txt");
  SourceText sidesText(folder + "/hexsides.txt");
  ReadHexsides(sidesText.Path());
  BuildWords(sidesText);
  CheckTables(terrainText, sidesText);
}

bool MapSource::IsEnterable(Hex h) const {
  // This test must come first, since TerrainLetter indexes its array without a range check.
  if (!OnMap(h)) return false;
  char t = TerrainLetter(h);
  return t == '.' || t == 'f' || t == 'm' || t == 'M';
}

void MapSource::ReadTerrain(const std::string& path) {
  SourceText text(path);
  // The grid check has to precede the loops, which index rows and columns without testing their
  // size.
  text.CheckGrid(kRows, kCols);
  for (int r = 1; r <= kRows; ++r) {
    const SourceLine& line = text.Lines()[r - 1];
    for (int c = 1; c <= kCols; ++c) {
      char t = line.text[c - 1];
      if (!std::strchr(kTerrainLetters, t))
        text.Fail(line.number, std::string("unknown terrain '") + t + "' at column " + std::to_string(c));
      Hex h{c, r};
      // Boxes are checked both ways: each box in the table needs its 'B', and no other hex may
      // have one. BuildWords relies on this when it looks up the zone of a 'B' hex.
      bool box = ZoneOfBox(h) != 0;
      if (box && t != 'B') text.Fail(line.number, "exit-zone box " + HexText(h) + " must be 'B'");
      if (!box && t == 'B') text.Fail(line.number, HexText(h) + " is no exit-zone box");
      terrain_[c][r] = t;
    }
  }
}

void MapSource::ReadCountries(const std::string& path) {
  SourceText text(path);
  text.CheckGrid(kRows, kCols);
  for (int r = 1; r <= kRows; ++r) {
    const SourceLine& line = text.Lines()[r - 1];
    for (int c = 1; c <= kCols; ++c) {
      char k = line.text[c - 1];
      Hex h{c, r};
      int country = k == '-' ? -1 : CountryOf(k);
      if (country == -2)
        text.Fail(line.number, std::string("unknown country '") + k + "' at column " + std::to_string(c));
      char t = terrain_[c][r];
      bool water = t == 'w' || t == 'L';
      if (water && country != -1) text.Fail(line.number, "water at " + HexText(h) + " has a country");
      // Blocked land may have a country or '-'. An exit-zone box is neither water nor 'x', so it
      // needs a country like ordinary land.
      if (!water && t != 'x' && country == -1)
        text.Fail(line.number, HexText(h) + " is land without a country");
      country_[c][r] = country;
    }
  }
}

void MapSource::ReadHexsides(const std::string& path) {
  SourceText text(path);
  static const std::map<std::string, FeatureKind> kinds = {
      {"river", FeatureKind::River}, {"lake", FeatureKind::Lake},   {"strait", FeatureKind::Strait},
      {"coast", FeatureKind::Coast}, {"wall", FeatureKind::Wall},   {"ridge", FeatureKind::Ridge},
      {"rail", FeatureKind::Rail}};
  for (const SourceLine& line : text.Lines()) {
    // Without a colon, substr takes the whole line as the head, and the test below then rejects it
    // before the part after the colon is read.
    std::size_t colon = line.text.find(':');
    std::vector<std::string> head = SplitWords(line.text.substr(0, colon));
    if (colon == std::string::npos || head.size() < 2 || !kinds.count(head[0]))
      text.Fail(line.number, "expected '<river|lake|strait|coast|wall|ridge|rail> NAME: ...'");
    Feature f{kinds.at(head[0]), {}, line.number, {}, {}};
    // A name may have several words. They are joined again with single blanks, whatever spacing
    // the source has.
    for (std::size_t i = 1; i < head.size(); ++i) f.name += (i > 1 ? " " : "") + head[i];
    std::vector<std::string> items = SplitWords(line.text.substr(colon + 1));
    if (items.empty()) text.Fail(line.number, f.name + ": nothing listed");
    for (const std::string& item : items) {
      int c = 0, r = 0, d = 0;
      if (f.kind == FeatureKind::Rail) {
        if (!ParseHex(item, &c, &r)) text.Fail(line.number, "'" + item + "' is no hex (c,r)");
        Hex h{c, r};
        if (!OnMap(h)) text.Fail(line.number, "hex " + item + " is off the map");
        // DirectionTo gives 0 for hexes that do not touch. Each rail hex must border the one
        // before it, because BuildWords turns each pair into a hexside.
        if (!f.hexes.empty() && DirectionTo(f.hexes.back(), h) == 0)
          text.Fail(line.number, "rail " + f.name + ": " + HexText(f.hexes.back()) + " and " + item +
                                     " are not neighbours");
        f.hexes.push_back(h);
      } else {
        if (!ParseHexSide(item, &c, &r, &d)) text.Fail(line.number, "'" + item + "' is no hexside (c,r/d)");
        Hex h{c, r};
        if (!OnMap(h) || !OnMap(Neighbor(h, d)))
          text.Fail(line.number, "hexside " + item + " is not between two hexes of the map");
        f.sides.push_back({h, d});
      }
    }
    if (f.kind == FeatureKind::Rail && f.hexes.size() < 2)
      text.Fail(line.number, "rail " + f.name + " needs at least two hexes");
    features_.push_back(f);
  }
}

void MapSource::BuildWords(const SourceText& text) {
  // The terrain shared by both hexes of a side, from their letters.
  auto terrainSide = [&](Hex a, Hex b) -> std::uint16_t {
    char ta = TerrainLetter(a), tb = TerrainLetter(b);
    // The order of these tests decides the result. Water wins over blocked land and boxes, and one
    // clear hex makes the side clear, so '.' beside 'M' is clear. Only two rough hexes compare
    // ranks: 'f' beside 'M' gives mountain.
    if (IsWater(a) || IsWater(b)) return kSideSea;
    if (ta == 'x' || ta == 'B' || tb == 'x' || tb == 'B') return kSideImpassable;
    if (ta == '.' || tb == '.') return kSideClear;
    auto rank = [](char t) { return t == 'M' ? 3 : t == 'm' ? 2 : 1; };
    char rough = rank(ta) >= rank(tb) ? ta : tb;
    return rough == 'M' ? kSideMountain : rough == 'm' ? kSideMarsh : kSideForest;
  };
  std::map<int, std::uint16_t> words;
  std::map<int, FeatureKind> owner;  // the exclusive feature already on a side
  for (int c = 1; c <= kCols; ++c)
    for (int r = 1; r <= kRows; ++r)
      for (int d = 1; d <= 6; ++d) {
        Hex h{c, r};
        HexSide s = Canonical(h, d);
        Hex n = Neighbor(h, d);
        // An inner side is visited from both of its hexes. Both visits write the same value, since
        // terrainSide does not depend on the order of its arguments.
        words[Key(s)] = OnMap(n) ? terrainSide(h, n) : kSideImpassable;
      }
  for (const Feature& f : features_) {
    // Applies one feature to one side: it checks the hexes, then earlier claims, then changes the
    // word. The item text serves only the fault message.
    auto claim = [&](HexSide side, const std::string& item) {
      HexSide s = Canonical(side.hex, side.dir);
      Hex a = side.hex, b = Neighbor(side.hex, side.dir);
      bool landBoth = IsEnterable(a) && IsEnterable(b);
      if (f.kind != FeatureKind::Rail && !landBoth)
        text.Fail(f.line, std::string(KindName(f.kind)) + " " + f.name + ": " + item +
                              " does not lie between two land hexes");
      auto it = owner.find(Key(s));
      // A side with an owner accepts nothing more, except that a rail may cross a river.
      if (it != owner.end() && (f.kind != FeatureKind::Rail || it->second != FeatureKind::River))
        text.Fail(f.line, std::string(KindName(f.kind)) + " " + f.name + ": " + item + " is already a " +
                              KindName(it->second) + " hexside");
      std::uint16_t& w = words[Key(s)];
      switch (f.kind) {
        case FeatureKind::River:
          // The river replaces the terrain bits but keeps a rail bit, so river and rail may be
          // listed in either order.
          w = kSideRestricted | (w & kSideRail);
          break;
        case FeatureKind::Lake: w = kSideLake; break;
        case FeatureKind::Strait: w = kSideStraight; break;
        case FeatureKind::Coast: w = kSideSea; break;
        case FeatureKind::Wall: w = kSideWall; break;
        case FeatureKind::Ridge: w = kSideMountain; break;
        case FeatureKind::Rail: {
          if (w & (kSideSea | kSideLake | kSideWall | kSideStraight))
            text.Fail(f.line, "rail " + f.name + ": " + item + " crosses water or a wall");
          bool boxA = TerrainLetter(a) == 'B', boxB = TerrainLetter(b) == 'B';
          if (boxA || boxB) {
            // Subtracting 1 is valid because ReadTerrain allows 'B' only on boxes in the table.
            const ExitZone& z = kExitZones[ZoneOfBox(boxA ? a : b) - 1];
            if (!(z.inner == (boxA ? b : a)))
              text.Fail(f.line, "rail " + f.name + ": " + item + " enters box " + HexText(z.box) +
                                    " from another hex than its inner hex " + HexText(z.inner));
            // A side at a box starts as impassable. The rail opens it: for box 1,4 and inner hex
            // 2,4 the word goes from 0x40 to 0x01 and, with the rail bit, to 0x101.
            w = kSideClear;
          }
          w |= kSideRail;
          break;
        }
      }
      // Rails and ridges leave no owner, so two rail lines may share a side and a rail may run
      // over a ridge.
      if (f.kind != FeatureKind::Rail && f.kind != FeatureKind::Ridge) owner[Key(s)] = f.kind;
    };
    if (f.kind == FeatureKind::Rail) {
      for (std::size_t i = 0; i < f.hexes.size(); ++i) {
        Hex h = f.hexes[i];
        char t = TerrainLetter(h);
        if (t == 'w' || t == 'L' || t == 'x')
          text.Fail(f.line, "rail " + f.name + ": " + HexText(h) + " is not land");
        // A box may only be the first or last hex of a line.
        if (t == 'B' && i != 0 && i + 1 != f.hexes.size())
          text.Fail(f.line, "rail " + f.name + ": runs through the box " + HexText(h));
        if (i > 0) claim({f.hexes[i - 1], DirectionTo(f.hexes[i - 1], h)}, HexText(f.hexes[i - 1]) + "-" + HexText(h));
      }
    } else {
      for (const HexSide& s : f.sides)
        claim(s, HexText(s.hex) + "/" + std::to_string(s.dir));
    }
  }
  for (int c = 1; c <= kCols; ++c)
    for (int r = 1; r <= kRows; ++r) {
      Hex h{c, r};
      std::uint16_t t = TerrainBits(TerrainLetter(h));
      for (int d = 1; d <= 6; ++d) {
        // The canonical key gives both hexes of a side the same word, so the two copies cannot
        // differ.
        std::uint16_t w = words[Key(Canonical(h, d))];
        sideWord_[c][r][d] = w;
        // A hex counts as a rail hex as soon as one of its six sides carries rail.
        if (w & kSideRail) t |= kTerrainRail;
      }
      terrainWord_[c][r] = t;
    }
}

void MapSource::CheckTables(const SourceText& terrainText, const SourceText& sidesText) const {
  for (const City& city : kCities) {
    char t = TerrainLetter(city.hex);
    // These three cities stand on the boxes of zones 13, 23 and 21, which IsEnterable would
    // reject.
    bool onBox = city.index == 86 || city.index == 87 || city.index == 88;
    if (onBox && t != 'B') terrainText.Fail(0, std::string(city.name) + " must stand on its exit-zone box");
    if (!onBox && !IsEnterable(city.hex))
      terrainText.Fail(0, std::string(city.name) + " at " + HexText(city.hex) + " is not on land");
    if (city.flags & kCityPort) {
      bool coast = false;
      for (int d = 1; d <= 6; ++d) {
        Hex n = Neighbor(city.hex, d);
        // Only 'w' counts as sea here. A lake hex does not satisfy a port.
        coast = coast || (OnMap(n) && TerrainLetter(n) == 'w');
      }
      if (!coast) terrainText.Fail(0, std::string("the port ") + city.name + " touches no sea");
    }
  }
  // The box letter is allowed because Baku's resource centre lies on box 19,26.
  for (const Resource& res : kResources)
    if (!IsEnterable(res.hex) && TerrainLetter(res.hex) != 'B')
      terrainText.Fail(0, std::string("the resource centre ") + res.name + " is not on land");
  for (const ExitZone& z : kExitZones) {
    if (!IsEnterable(z.inner)) terrainText.Fail(0, "the inner hex " + HexText(z.inner) + " is not land");
    // If the two hexes did not touch, direction 0 would read a slot that stays zero, so the check
    // would fail as well.
    if (!(SideWord(z.box, DirectionTo(z.box, z.inner)) & kSideRail))
      sidesText.Fail(0, "no rail from the box " + HexText(z.box) + " to its inner hex " + HexText(z.inner));
    if (Country(z.box) == -1) terrainText.Fail(0, "the box " + HexText(z.box) + " has no country");
  }
  for (Hex h : kRomanianPatch)
    if (Country(h) != kRomania) terrainText.Fail(0, HexText(h) + " must be Romanian (the loader makes it so)");
  if (TerrainLetter(kPloestiHex) != '.' || !(TerrainWord(kPloestiHex) & kTerrainRail))
    terrainText.Fail(0, "Ploesti " + HexText(kPloestiHex) + " must be clear with rail (the loader makes it so)");
  for (const HexSide& s : kAddedRails)
    if (!(SideWord(s.hex, s.dir) & kSideRail))
      sidesText.Fail(0, HexText(s.hex) + "/" + std::to_string(s.dir) + " must carry rail (the loader adds it)");
  // This compares the whole word, so an additional rail bit is a fault too.
  if (SideWord(kSeaSide.hex, kSeaSide.dir) != kSideSea)
    sidesText.Fail(0, HexText(kSeaSide.hex) + "/" + std::to_string(kSeaSide.dir) + " must be sea (the loader makes it so)");
  if (!(TerrainWord(kFortressLakeHex) & kTerrainRail))
    sidesText.Fail(0, HexText(kFortressLakeHex) + " must be a rail hex");
}

std::vector<unsigned char> MapSource::TerrainFile() const {
  std::vector<unsigned char> out;
  // Each hex takes nine 16-bit words, 18 bytes, and row 0 and column 0 are included: 29 * 27 * 18
  // = 14,094 bytes.
  out.reserve((kCols + 1) * (kRows + 1) * 18);
  auto put = [&](std::uint16_t v) {
    out.push_back(static_cast<unsigned char>(v & 0xFF));
    out.push_back(static_cast<unsigned char>(v >> 8));
  };
  // Records run column by column, so a hex starts at (col * 27 + row) * 18. Hex 3,18 starts at
  // byte 1,782.
  for (int c = 0; c <= kCols; ++c)
    for (int r = 0; r <= kRows; ++r) {
      Hex h{c, r};
      if (!OnMap(h)) {
        // Cells off the map still get a full record, or the offsets of all later hexes would
        // shift.
        for (int w = 0; w < 7; ++w) put(0);
        put(0xFFFF);
        put(0);
        continue;
      }
      put(TerrainWord(h));
      for (int d = 1; d <= 6; ++d) put(SideWord(h, d));
      // No country, -1, becomes 0xFFFF, the same value that cells off the map carry.
      put(static_cast<std::uint16_t>(Country(h)));
      put(0);
    }
  return out;
}

}  // namespace mapdata
