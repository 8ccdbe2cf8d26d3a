// Renders the map picture "Mossgrov.bmp" from the map's text sources: terrain, coasts, borders,
// rivers along their hexsides, rails, cities and ports with their names, resource centres and the
// exit-zone boxes, hex by hex on the cell rule of the map display. Drawn with cairo, reduced to 256
// colours with libimagequant; palette entries 0-9 and 246-255 are left to the display's static colours.
// Usage: mg_make_map <source folder> <output file>

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <libimagequant.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/BmpFile.h"
#include "tools/MapSource.h"
#include "tools/SourceText.h"

using namespace mapdata;

namespace {

// Channels run from 0 to 1, the scale cairo takes its colours in.
struct Rgb {
  double r, g, b;
};
// Splits a 0xRRGGBB value into channels: 0x7FA9D6 gives 127/255, 169/255 and 214/255, about 0.50,
// 0.66 and 0.84.
constexpr Rgb Colour(unsigned v) { return {((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0}; }

constexpr Rgb kSea = Colour(0x7FA9D6), kSeaDeep = Colour(0x7AA4D2), kLake = Colour(0x8FBBE3), kCoast = Colour(0x2F5F96);
constexpr Rgb kClear = Colour(0xEDE4BD), kForest = Colour(0xA9C88A), kTree = Colour(0x3F7A35), kMarsh = Colour(0xC9D4A6),
              kReed = Colour(0x5E7A45), kMountain = Colour(0xD3B48A), kPeak = Colour(0x6E4A28), kBlocked = Colour(0xCFCBC2),
              kHatch = Colour(0xA7A297), kBox = Colour(0xB8B8B8), kRiver = Colour(0x2A66B0), kRail = Colour(0x1E1E1E),
              kBorder = Colour(0x8A1C1C), kCity = Colour(0xC4161C), kInk = Colour(0x101010), kWhite = Colour(0xFFFFFF),
              kSeaText = Colour(0x1F4E86), kResource = Colour(0xE08A00);

// The source colour stays in force on the context until the next call, so each drawing step sets
// its own before it fills or strokes.
void Set(cairo_t* cr, Rgb c, double a = 1.0) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }

// Appends the closed outline of the hex to the current path and paints nothing; the caller decides
// whether to fill, stroke or clip it.
void HexPath(cairo_t* cr, mapdata::Hex h) {
  for (int k = 0; k < 6; ++k) {
    Point p = Corner(h, k);
    if (k == 0) cairo_move_to(cr, p.x, p.y);
    else cairo_line_to(cr, p.x, p.y);
  }
  cairo_close_path(cr);
}

// Appends one hexside as a separate piece of the path, so callers can gather many sides and paint
// them with a single stroke. The direction indexes the two corner tables directly and must be 1 to
// 6.
void SidePath(cairo_t* cr, mapdata::Hex h, int dir) {
  Point a = Corner(h, kSideFirstCorner[dir]), b = Corner(h, kSideSecondCorner[dir]);
  cairo_move_to(cr, a.x, a.y);
  cairo_line_to(cr, b.x, b.y);
}

// A fixed scatter of points inside a hex, the same for every build.
double Scatter(mapdata::Hex h, int i, int axis) {
  // Hashes hex, point number and axis, so x (axis 0) and y (axis 1) of one point differ. The
  // result is 0 to 0.999 in steps of 0.001. Changing a constant here moves every tree and reed on
  // the map.
  std::uint32_t v = std::uint32_t(h.col * 73856093) ^ std::uint32_t(h.row * 19349663) ^ std::uint32_t(i * 83492791 + axis * 2654435761u);
  v ^= v >> 13;
  v *= 0x5bd1e995u;
  v ^= v >> 15;
  return (v % 1000) / 1000.0;
}

// Tests against a hex shrunk by a margin, so symbols keep away from the edges. Taking absolute
// distances folds the four quarters into one; the permitted dx then shrinks by half a pixel for
// each pixel of dy, so a point 10 pixels above the centre loses 5 pixels of width.
bool Inside(mapdata::Hex h, double x, double y) {
  Point c = CellCentre(h);
  double dx = std::fabs(x - c.x), dy = std::fabs(y - c.y);
  return dy < kHalfH - 6 && dx < kHexW / 2.0 - 8 - dy * 0.5;
}

// Works in two passes over the map. Symbols wait until all hexes are filled, since the fill and
// outline of a later hex could otherwise paint over the symbols of its neighbour.
void DrawTerrain(cairo_t* cr, const MapSource& map) {

  for (int c = 1; c <= kCols; ++c)
    for (int r = 1; r <= kRows; ++r) {
      mapdata::Hex h{c, r};
      char t = map.TerrainLetter(h);
      // Letters not listed here get the clear colour.
      Rgb base = t == 'w' ? kSea : t == 'L' ? kLake : t == 'f' ? kForest : t == 'm' ? kMarsh : t == 'M' ? kMountain
               : t == 'x' ? kBlocked : t == 'B' ? kBox : kClear;
      if (t == 'w') {
        // A sea hex counts as open when no neighbour on the map is land. Neighbours off the map do
        // not count against it, so the sea does not turn lighter along the picture's edge.
        bool open = true;
        for (int d = 1; d <= 6; ++d) {
          mapdata::Hex n = Neighbor(h, d);
          open = open && (!OnMap(n) || map.IsWater(n));
        }
        if (open) base = kSeaDeep;  // open water a shade deeper than the coasts
      }
      HexPath(cr, h);
      Set(cr, base);
      // The path is kept for a thin stroke in the same colour. Antialiased fills that merely touch
      // would let the margin colour shine through as fine seams; the 1.2 pixel outline overlaps
      // them by about half a pixel on each side.
      cairo_fill_preserve(cr);
      cairo_set_line_width(cr, 1.2);
      cairo_stroke(cr);
    }


  // Symbols of the rough terrain.
  for (int c = 1; c <= kCols; ++c)
    for (int r = 1; r <= kRows; ++r) {
      mapdata::Hex h{c, r};
      char t = map.TerrainLetter(h);
      Point o = CellOrigin(h);
      if (t == 'f') {
        // Fourteen places are tried, and those outside the shrunken hex are dropped, so the number
        // of trees varies from hex to hex. With Scatter at most 0.999, x stays within 10 to 66 and
        // y within 8 to 56 of the cell's origin.
        for (int i = 0; i < 14; ++i) {
          double x = o.x + 10 + Scatter(h, i, 0) * 56, y = o.y + 8 + Scatter(h, i, 1) * 48;
          if (!Inside(h, x, y)) continue;
          Set(cr, kTree);
          cairo_move_to(cr, x, y - 5);
          cairo_line_to(cr, x + 4, y + 3);
          cairo_line_to(cr, x - 4, y + 3);
          cairo_close_path(cr);
          cairo_fill(cr);
        }
      } else if (t == 'm') {
        Set(cr, kReed);
        cairo_set_line_width(cr, 1.4);
        for (int i = 0; i < 9; ++i) {
          double x = o.x + 12 + Scatter(h, i, 0) * 52, y = o.y + 10 + Scatter(h, i, 1) * 44;
          if (!Inside(h, x, y)) continue;
          // One tuft: a 12 pixel ground line with two blades rising from its middle. The tufts
          // only collect in the path here and are painted together after the loop.
          cairo_move_to(cr, x - 6, y);
          cairo_line_to(cr, x + 6, y);
          cairo_move_to(cr, x, y);
          cairo_line_to(cr, x - 2, y - 5);
          cairo_move_to(cr, x, y);
          cairo_line_to(cr, x + 2, y - 5);
        }
        cairo_stroke(cr);
      } else if (t == 'M') {
        Set(cr, kPeak);
        cairo_set_line_width(cr, 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        // Peak positions are fixed offsets from the cell's origin, without the Inside test. Each
        // peak is an open chevron 18 wide and 12 high, so the first spans x 13 to 31 and y 34 to
        // 46.
        const double px[3] = {22, 40, 56}, py[3] = {40, 28, 44};
        for (int i = 0; i < 3; ++i) {
          double x = o.x + px[i], y = o.y + py[i];
          cairo_move_to(cr, x - 9, y + 6);
          cairo_line_to(cr, x, y - 6);
          cairo_line_to(cr, x + 9, y + 6);
        }
        cairo_stroke(cr);
      } else if (t == 'x') {
        // A cairo clip can only be narrowed, so the save and restore pair is what lifts it again;
        // without it everything drawn later would be confined to this hex.
        cairo_save(cr);
        HexPath(cr, h);
        cairo_clip(cr);
        Set(cr, kHatch);
        cairo_set_line_width(cr, 1.5);
        // Each line climbs 66 pixels while running 66 to the right, so the starts must lie well
        // left of the cell to cover its upper left part: the line from -61 reaches the top at 5.
        // Overhang is cut by the clip.
        for (double d = -70; d < 80; d += 9) {
          cairo_move_to(cr, o.x + d, o.y + 66);
          cairo_line_to(cr, o.x + d + 66, o.y);
        }
        cairo_stroke(cr);
        cairo_restore(cr);
      }
    }
}

void DrawCoastsAndBorders(cairo_t* cr, const MapSource& map) {
  // Country borders first, dashed, so coasts and rivers lie over them.
  Set(cr, kBorder, 0.85);
  cairo_set_line_width(cr, 2.5);
  const double dash[2] = {7, 4};
  cairo_set_dash(cr, dash, 2, 0);
  for (int c = 1; c <= kCols; ++c)
    for (int r = 1; r <= kRows; ++r)
      for (int d = 1; d <= 3; ++d) {
        mapdata::Hex h{c, r}, n = Neighbor(h, d);
        if (!OnMap(n) || map.IsWater(h) || map.IsWater(n)) continue;
        // A country of -1 means none, and a hex without a country gets no border even beside one
        // that has it.
        if (map.Country(h) != map.Country(n) && map.Country(h) != -1 && map.Country(n) != -1) SidePath(cr, h, d);
      }
  cairo_stroke(cr);
  // The dash pattern belongs to the context and would carry over to the coasts and everything
  // after them.
  cairo_set_dash(cr, nullptr, 0, 0);
  Set(cr, kCoast);
  cairo_set_line_width(cr, 2.5);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int c = 1; c <= kCols; ++c)
    for (int r = 1; r <= kRows; ++r)
      for (int d = 1; d <= 6; ++d) {
        mapdata::Hex h{c, r}, n = Neighbor(h, d);
        if (!OnMap(n) || map.IsWater(h)) continue;
        if (map.IsWater(n) || (map.SideWord(h, d) == kSideSea)) SidePath(cr, h, d);
      }
  cairo_stroke(cr);
}

// Features are painted one by one in the map's order, so a later one lies over an earlier one
// where they meet.
void DrawSideFeatures(cairo_t* cr, const MapSource& map) {
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  for (const Feature& f : map.Features()) {
    if (f.kind == FeatureKind::Rail) continue;
    // Colour and width may be chosen after the path is built, since cairo reads them only at the
    // stroke. Each side is a piece of its own, so it is the round caps, not the line join, that
    // close the bends between sides.
    for (const HexSide& s : f.sides) SidePath(cr, s.hex, s.dir);
    switch (f.kind) {
      case FeatureKind::River: Set(cr, kRiver); cairo_set_line_width(cr, 4.5); break;
      case FeatureKind::Lake: Set(cr, kLake); cairo_set_line_width(cr, 9); break;
      case FeatureKind::Strait: Set(cr, kSea); cairo_set_line_width(cr, 8); break;
      case FeatureKind::Coast: Set(cr, kCoast); cairo_set_line_width(cr, 3); break;
      case FeatureKind::Wall: Set(cr, kPeak); cairo_set_line_width(cr, 6); break;
      case FeatureKind::Ridge: Set(cr, kPeak); cairo_set_line_width(cr, 3); break;
      case FeatureKind::Rail: break;
    }
    cairo_stroke(cr);
  }
}

void DrawRails(cairo_t* cr, const MapSource& map) {
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (const Feature& f : map.Features()) {
    if (f.kind != FeatureKind::Rail) continue;
    // Written as i + 1 < size so that an empty list ends the loop at once; size() - 1 would wrap
    // around to a huge number.
    for (std::size_t i = 0; i + 1 < f.hexes.size(); ++i) {
      Point a = CellCentre(f.hexes[i]), b = CellCentre(f.hexes[i + 1]);
      // A line into a box stops at the box's edge.
      if (map.TerrainLetter(f.hexes[i]) == 'B') a = {(a.x + b.x) / 2, (a.y + b.y) / 2};
      // The end is cut at 0.5 + 0.3, or 80 percent of the way: with a at 0 and b at 60 the line
      // stops at 30 + 18 = 48. DrawBoxes runs later and covers whatever reaches under the box's
      // rectangle.
      if (map.TerrainLetter(f.hexes[i + 1]) == 'B') b = {(a.x + b.x) / 2 + (b.x - a.x) * 0.3, (a.y + b.y) / 2 + (b.y - a.y) * 0.3};
      Set(cr, kRail);
      cairo_set_line_width(cr, 2.2);
      cairo_move_to(cr, a.x, a.y);
      cairo_line_to(cr, b.x, b.y);
      cairo_stroke(cr);
      // Cross ties.
      double len = std::hypot(b.x - a.x, b.y - a.y), ux = (b.x - a.x) / len, uy = (b.y - a.y) / len;
      cairo_set_line_width(cr, 1.6);
      // Ties begin 7 pixels in, follow every 12 and stay clear of the last 3: a line of 60 gets
      // them at 7, 19, 31, 43 and 55.
      for (double t = 7; t < len - 3; t += 12) {
        double x = a.x + ux * t, y = a.y + uy * t;
        // (-uy, ux) is the line's direction turned by a right angle, so the tie reaches 3 pixels
        // to either side.
        cairo_move_to(cr, x - uy * 3, y + ux * 3);
        cairo_line_to(cr, x + uy * 3, y - ux * 3);
      }
      cairo_stroke(cr);
    }
  }
}

// Writes text centred on x with its baseline at y, over a white halo that keeps it readable on any
// terrain.
void Label(cairo_t* cr, const std::string& text, double x, double y, double size, bool bold, Rgb ink, bool italic = false) {
  cairo_select_font_face(cr, "Liberation Sans", italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t e;
  cairo_text_extents(cr, text.c_str(), &e);
  // The bearing is the gap between the pen position and the first ink; subtracting it centres the
  // visible letters. With x 100, width 40 and bearing 2 the pen starts at 78. Rounding puts the
  // text on whole pixels.
  double tx = std::round(x - e.width / 2 - e.x_bearing), ty = std::round(y);
  cairo_move_to(cr, tx, ty);
  // The outline is stroked 3 wide, which leaves 1.5 pixels of white outside the letters once the
  // ink covers the inner half.
  cairo_text_path(cr, text.c_str());
  Set(cr, kWhite, 0.9);
  cairo_set_line_width(cr, 3);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
  // The stroke has used up the path and with it the current point, so the pen must be placed
  // again.
  cairo_move_to(cr, tx, ty);
  Set(cr, ink);
  cairo_show_text(cr, text.c_str());
}

void DrawBoxes(cairo_t* cr) {
  // The letter follows from the zone's place in the table: 0 gives "A", while 13 to 20 give
  // doubled letters, "NN" to "UU". For the others the second character is already the terminator.
  // Reordering kExitZones therefore renames the boxes.
  for (std::size_t z = 0; z < kExitZones.size(); ++z) {
    const ExitZone& zone = kExitZones[z];
    Point c = CellCentre(zone.box);
    Set(cr, Colour(0x9C9C9C));
    cairo_rectangle(cr, c.x - 20, c.y - 15, 40, 30);
    cairo_fill_preserve(cr);
    Set(cr, kInk);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // The zone's letter, as the terrain window names it.
    char letter[3] = {char('A' + z), (z + 1 >= 14 && z + 1 <= 21) ? char('A' + z) : '\0', '\0'};
    bool city = false;
    for (const City& k : kCities) city = city || k.hex == zone.box;
    if (city) Label(cr, letter, c.x - 11, c.y - 3, 10, true, kInk);  // the city's symbol takes the middle
    else Label(cr, letter, c.x, c.y + 6, 16, true, kInk);
  }
}

void DrawCities(cairo_t* cr) {
  for (const Resource& res : kResources) {
    // Label leaves a current point behind its text, so each symbol begins from an empty path.
    cairo_new_path(cr);
    Point c = CellCentre(res.hex);
    // Resource diamonds sit up and to the right of the centre, port anchors at the same height to
    // the left, so a hex with both shows both.
    double x = c.x + 20, y = c.y - 14;
    Set(cr, kResource);
    cairo_move_to(cr, x, y - 6);
    cairo_line_to(cr, x + 6, y);
    cairo_line_to(cr, x, y + 6);
    cairo_line_to(cr, x - 6, y);
    cairo_close_path(cr);
    cairo_fill_preserve(cr);
    Set(cr, kInk);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
  }
  for (const City& city : kCities) {
    // The label of the city before left a current point, and cairo_arc would join it to the circle
    // with a straight line.
    cairo_new_path(cr);
    Point c = CellCentre(city.hex);
    // Cities from index 86 on are treated as standing in exit boxes. Their symbol moves 6 pixels
    // right to leave room for the small letter from DrawBoxes, and their name drops to 27 below
    // the centre, clear of the box that ends at 15.
    bool onBox = city.index >= 86;
    double y = onBox ? c.y - 2 : c.y - 4;
    double x = onBox ? c.x + 6 : c.x;
    if (city.flags & kCityPort) {
      // A small anchor to the side of the city.
      double ax = c.x - 20, ay = c.y - 14;
      Set(cr, kCoast);
      cairo_set_line_width(cr, 1.8);
      cairo_move_to(cr, ax, ay - 6);
      cairo_line_to(cr, ax, ay + 5);
      cairo_move_to(cr, ax - 4, ay - 3);
      cairo_line_to(cr, ax + 4, ay - 3);
      cairo_move_to(cr, ax - 5, ay + 1);
      cairo_curve_to(cr, ax - 4, ay + 6, ax + 4, ay + 6, ax + 5, ay + 1);
      cairo_stroke(cr);
    }
    cairo_new_path(cr);
    // The order decides when several flags are set: major wins over town, and a city with neither
    // gets a plain dot.
    if (city.flags & kCityMajor) {
      cairo_arc(cr, x, y, 7, 0, 2 * M_PI);
      Set(cr, kCity);
      cairo_fill_preserve(cr);
      Set(cr, kInk);
      cairo_set_line_width(cr, 2);
      cairo_stroke(cr);
    } else if (city.flags & kCityTown) {
      cairo_rectangle(cr, x - 4.5, y - 4.5, 9, 9);
      Set(cr, kWhite);
      cairo_fill_preserve(cr);
      Set(cr, kInk);
      cairo_set_line_width(cr, 2);
      cairo_stroke(cr);
    } else {
      cairo_arc(cr, x, y, 3.5, 0, 2 * M_PI);
      Set(cr, kInk);
      cairo_fill(cr);
    }
    // The ring is added to whichever symbol was drawn. Its inner edge at 9.75 leaves a gap around
    // the major disc, which with its outline ends at 8.
    if (city.flags & kCityFortress) {
      cairo_new_path(cr);
      cairo_arc(cr, x, y, 11, 0, 2 * M_PI);
      Set(cr, kInk);
      cairo_set_line_width(cr, 2.5);
      cairo_stroke(cr);
    }
    std::string name = city.name;
    // Capitalizes a copy, leaving the table alone; a first character outside a to z stays as it
    // is.
    if (!name.empty() && name[0] >= 'a' && name[0] <= 'z') name[0] = char(name[0] - 'a' + 'A');
    bool major = city.flags & kCityMajor;
    Label(cr, name, c.x, onBox ? c.y + 27 : c.y + 16, major ? 12.5 : 11, major, kInk);
  }
}

// The great rivers' names, written along a stretch of open country beside them.
void DrawRiverNames(cairo_t* cr) {
  struct Name {
    const char* text;
    // Positions count from 1 and may be fractions: column 2.5 lies one and a half column pitches
    // right of the middle of column 1.
    double col, row;
  };
  const Name names[] = {{"Vistula", 2.5, 6.45},  {"Bug", 4.55, 9.55},     {"Dniester", 5.95, 14.6},
                        {"Dvina", 10.0, 6.95},   {"Dnieper", 9.55, 13.3}, {"Don", 16.55, 14.2},
                        {"Volga", 21.6, 15.75},  {"Prut", 3.55, 15.5},    {"Donets", 13.45, 16.35},  {"Oka", 18.0, 12.45}};
  for (const Name& n : names)
    Label(cr, n.text, (n.col - 1) * kColPitch + kHexW / 2.0, (n.row - 1) * kHexH + kHalfH, 11, false, kRiver, true);
}

void DrawSeaNames(cairo_t* cr) {
  struct Name {
    const char* text;
    // Same scale as the river names. Row 0.9 puts a name's baseline a tenth of a hex height above
    // the middle of row 1.
    double col, row, size;
  };
  const Name names[] = {{"Baltic Sea", 3.6, 2.2, 15},      {"G. of Riga", 9.0, 3.55, 11},
                        {"Gulf of Finland", 11.0, 2.35, 13}, {"Black Sea", 6.0, 21.6, 15},
                        {"Sea of Azov", 11.0, 18.7, 15},     {"Caspian Sea", 20.6, 24.0, 15},
                        {"White Sea", 19.5, 0.9, 15}};
  for (const Name& n : names)
    Label(cr, n.text, (n.col - 1) * kColPitch + kHexW / 2.0, (n.row - 1) * kHexH + kHalfH, n.size, true, kSeaText, true);
}

}  // namespace

int main(int argc, char** argv) {
  // The code below relies on FailTool not returning, here and at every later check.
  if (argc != 3) FailTool("usage: mg_make_map <source folder> <output file>");
  MapSource map(argv[1]);
  // RGB24 still takes 32 bits a pixel; the top byte is unused, so the copy for the quantizer sets
  // its own alpha.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kImageW, kImageH);
  cairo_t* cr = cairo_create(surface);
  // Beyond the hexes of the map: a plain margin.
  Set(cr, Colour(0xD8D2C4));
  cairo_paint(cr);
  // Later layers cover earlier ones: terrain at the bottom, then lines, then boxes over the rail
  // ends, then cities, and the names on top.
  DrawTerrain(cr, map);
  DrawCoastsAndBorders(cr, map);
  DrawSideFeatures(cr, map);
  DrawRails(cr, map);
  DrawBoxes(cr);
  DrawCities(cr);
  DrawRiverNames(cr);
  DrawSeaNames(cr);
  cairo_destroy(cr);
  // Pending drawing must reach memory before the pixels are read directly.
  cairo_surface_flush(surface);

  // RGBA for the quantizer.
  const int w = kImageW, h = kImageH;
  std::vector<unsigned char> rgba(std::size_t(w) * h * 4);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint32_t p;
      // Rows are found by the stride, which may be longer than w * 4. Copying the pixel as a whole
      // word lets the shifts pick the channels whatever the machine's byte order.
      std::memcpy(&p, data + std::size_t(y) * stride + std::size_t(x) * 4, 4);
      unsigned char* o = &rgba[(std::size_t(y) * w + x) * 4];
      o[0] = (p >> 16) & 0xFF;
      o[1] = (p >> 8) & 0xFF;
      o[2] = p & 0xFF;
      o[3] = 255;
    }
  cairo_surface_destroy(surface);

  // Ten entries from each end of 256 leave 236, so the picture's colours take 10 to 245.
  constexpr int kFirstFree = 10, kFreeColors = 236;
  liq_attr* attr = liq_attr_create();
  liq_set_max_colors(attr, kFreeColors);
  liq_set_speed(attr, 3);
  // The image refers to the rgba buffer without copying it, so the buffer must stay alive and
  // unchanged until the image is destroyed.
  liq_image* image = liq_image_create_rgba(attr, rgba.data(), w, h, 0);
  liq_result* result = nullptr;
  if (!image || liq_image_quantize(image, attr, &result) != LIQ_OK) FailTool("mg_make_map: quantizing failed");
  // Must come before the remapping, which is where dithering happens.
  liq_set_dithering_level(result, 0.4f);
  std::vector<unsigned char> indices(std::size_t(w) * h);
  if (liq_write_remapped_image(result, image, indices.data(), indices.size()) != LIQ_OK)
    FailTool("mg_make_map: remapping failed");
  // The palette belongs to the result and is gone once that is destroyed, so its entries are
  // copied into the bitmap first.
  const liq_palette* pal = liq_get_palette(result);

  platform::BmpImage bmp;
  if (!bmp.Create(w, h, 8)) FailTool("mg_make_map: cannot make the picture");
  // The display's twenty static colours at both ends of the table, as a 256-colour display has them.
  static const unsigned kStatic[20] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080,
                                       0xC0C0C0, 0xC0DCC0, 0xA6CAF0, 0xFFFBF0, 0xA0A0A4, 0x808080, 0xFF0000,
                                       0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
  // The quantizer may return fewer than 236 colours; entries it leaves over keep this default.
  bmp.colors.assign(256, platform::BmpColor{});
  for (int i = 0; i < 20; ++i) {
    // The first ten go to 0 to 9, the rest to the top: 10 lands on 246 and 19 on 255.
    int at = i < 10 ? i : 236 + i;
    bmp.colors[at] = {std::uint8_t(kStatic[i] & 0xFF), std::uint8_t((kStatic[i] >> 8) & 0xFF),
                      std::uint8_t(kStatic[i] >> 16), 0};
  }
  for (unsigned i = 0; i < pal->count; ++i)
    bmp.colors[kFirstFree + i] = {pal->entries[i].b, pal->entries[i].g, pal->entries[i].r, 0};
  // Pixel indices move up by the same 10 as the palette, so 0 becomes 10 and 235 becomes 245.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) bmp.SetIndex(x, y, kFirstFree + indices[std::size_t(y) * w + x]);
  liq_result_destroy(result);
  liq_image_destroy(image);
  liq_attr_destroy(attr);
  platform::BmpError e = platform::SaveBmpFile(argv[2], bmp);
  if (e != platform::BmpError::None) FailTool(std::string(argv[2]) + ": " + platform::BmpErrorText(e));
  // Let go of the font caches cairo and fontconfig keep, so a leak checker sees a clean exit.
  cairo_debug_reset_static_data();
  // Comes after cairo's reset, because fontconfig expects its objects to have been released by
  // then.
  FcFini();
  return 0;
}
