// Draws the program's bitmaps to the sizes and looks the game gives them: the hex outlines and masks of
// both map scales (by their formula), the control markers and small-scale unit marks, the unit
// symbols and the faces of the large unit blocks, the terrain window's masks, the start-up banner and
// the program's icon. Usage: mg_make_bitmaps <output folder>

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <libimagequant.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/gdi/BmpFile.h"
#include "tools/SourceText.h"

using mapdata::FailTool;

namespace {

// Output folder, set in main before anything is drawn; Save and Icon put it in front of each file
// name.
std::string gOut;

// The sixteen colours of a 16-colour bitmap, as 0xRRGGBB.
constexpr unsigned kVga[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
                               0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
// Each value is an index into kVga, so the two must keep the same order: kRed is 9, and kVga[9] is
// 0xFF0000.
enum Vga : int {
  kBlack = 0, kMaroon, kGreen, kOlive, kNavy, kPurple, kTeal, kSilver, kGrey, kRed, kLime, kYellow, kBlue,
  kFuchsia, kAqua, kWhite
};

// A picture of colour indices, drawn pixel by pixel.
struct Canvas {
  int w, h;
  // Row by row from the top, pixel (x, y) at y * w + x. The values are palette indices and must
  // fit the bit depth later given to Save.
  std::vector<int> px;
  Canvas(int width, int height, int fill) : w(width), h(height), px(std::size_t(width) * height, fill) {}
  // Points off the canvas are dropped, so the shapes below may reach over the edge and are simply
  // clipped.
  void Set(int x, int y, int c) {
    if (x >= 0 && y >= 0 && x < w && y < h) px[std::size_t(y) * w + x] = c;
  }
  // Unlike Set this has no range check; the caller must stay within w and h.
  int Get(int x, int y) const { return px[std::size_t(y) * w + x]; }
  // Right and bottom inclusive.
  void Fill(int x0, int y0, int x1, int y1, int c) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) Set(x, y, c);
  }
  void Frame(int x0, int y0, int x1, int y1, int c) {
    for (int x = x0; x <= x1; ++x) Set(x, y0, c), Set(x, y1, c);
    for (int y = y0; y <= y1; ++y) Set(x0, y, c), Set(x1, y, c);
  }
  // Both end points drawn.
  void Line(int x0, int y0, int x1, int y1, int c) {
    // Bresenham's line: e holds the error of both axes at once, with dy negative, so the same loop
    // serves every slope and a step may move in x, in y or in both. The end is tested after
    // drawing, so a line whose ends coincide still sets one pixel.
    int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0), sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1, e = dx + dy;
    for (;;) {
      Set(x0, y0, c);
      if (x0 == x1 && y0 == y1) break;
      int e2 = 2 * e;
      if (e2 >= dy) e += dy, x0 += sx;
      if (e2 <= dx) e += dx, y0 += sy;
    }
  }
  // Every pixel whose centre lies inside the polygon.
  void Polygon(const std::vector<std::pair<double, double>>& v, int c) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        double px0 = x + 0.5, py0 = y + 0.5;
        bool in = false;
        for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
          // Counts the edges crossed to the right of the pixel centre; an odd count means inside.
          // The first test also skips horizontal edges, which would otherwise divide by zero. The
          // last corner joins the first, so callers do not repeat it.
          if ((v[i].second > py0) != (v[j].second > py0) &&
              px0 < (v[j].first - v[i].first) * (py0 - v[i].second) / (v[j].second - v[i].second) + v[i].first)
            in = !in;
        }
        if (in) Set(x, y, c);
      }
  }
  void Ellipse(double cx, double cy, double rx, double ry, int c, double ring = 0) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry, d = dx * dx + dy * dy;
        // With ring 0 the inner limit is -1 and the whole ellipse is filled. Otherwise the hole
        // shrinks both axes by the same ratio, so ring is the thickness along x only: rx 8.5, ry
        // 5.5 and ring 2 give 2 pixels at the sides but about 1.3 at top and bottom.
        double inner = ring > 0 ? ((rx - ring) / rx) * ((rx - ring) / rx) : -1;
        if (d <= 1 && d >= inner) Set(x, y, c);
      }
  }
};

// The canvas's indices go into the file unchanged, so colors must have an entry for each index
// used. A failure to make or write the bitmap goes to FailTool with the file's name.
void Save(const std::string& name, const Canvas& cv, int bits, const std::vector<unsigned>& colors) {
  platform::BmpImage img;
  if (!img.Create(cv.w, cv.h, bits)) FailTool(name + ": cannot make the bitmap");
  img.colors.clear();
  // Palette entries are stored blue, green, red, so 0xRRGGBB is taken apart from its low byte up.
  for (unsigned c : colors) img.colors.push_back({std::uint8_t(c & 0xFF), std::uint8_t((c >> 8) & 0xFF), std::uint8_t(c >> 16), 0});
  for (int y = 0; y < cv.h; ++y)
    for (int x = 0; x < cv.w; ++x) img.SetIndex(x, y, std::uint32_t(cv.Get(x, y)));
  platform::BmpError e = platform::SaveBmpFile(gOut + "/" + name, img);
  if (e != platform::BmpError::None) FailTool(gOut + "/" + name + ": " + platform::BmpErrorText(e));
}
void SaveMono(const std::string& name, const Canvas& cv) { Save(name, cv, 1, {0x000000, 0xFFFFFF}); }
void Save16(const std::string& name, const Canvas& cv) { Save(name, cv, 4, std::vector<unsigned>(kVga, kVga + 16)); }

// The three hex bitmaps of one map scale, by the formula of the map display: 0 black, 1 white.
void HexBitmaps(int slant, int hexH, int halfH, int flat, int w, int h, const std::string& suffix) {
  Canvas outline(w, h, 1), mask(w, h, 0), inverse(w, h, 1);
  // How far row y's edge lies outside the flat side: it grows one pixel every two rows down to the
  // middle, then shrinks the same way. With hexH 64, row 32 gives 16 and row 34 gives 15.
  auto k = [&](int y) { return y <= halfH + 1 ? y / 2 : (hexH + 1 - y) / 2; };
  for (int x = slant + 1; x <= slant + flat; ++x)
    for (int y : {0, 1, hexH, hexH + 1}) outline.Set(x, y, 0);
  for (int y = 2; y <= hexH - 1; ++y) {
    outline.Set(slant + 1 - k(y), y, 0);
    outline.Set(slant + flat + k(y), y, 0);
    // Only pixels strictly between the two edge pixels count as inside, so the mask and the
    // outline never share a pixel. The inverse is the mask's exact opposite, so the outline's
    // pixels are 1 there.
    for (int x = slant + 2 - k(y); x <= slant + flat + k(y) - 1; ++x) mask.Set(x, y, 1), inverse.Set(x, y, 0);
  }
  SaveMono("outline" + suffix + ".bmp", outline);
  SaveMono("nhm" + suffix + ".bmp", mask);
  SaveMono("ihm" + suffix + ".bmp", inverse);
}

void Markers() {
  // SOVSTAR: a five-pointed star, 15 wide and 13 high, white on black.
  Canvas star(32, 13, 0);
  std::vector<std::pair<double, double>> pts;
  for (int i = 0; i < 10; ++i) {
    // Ten corners 36 degrees apart, alternating between the outer and inner radius. The first is
    // straight up, since y grows downward.
    double a = -M_PI / 2 + i * M_PI / 5, r = (i % 2 == 0) ? 7.6 : 3.1;
    pts.push_back({7.5 + r * std::cos(a), 7.2 + r * std::sin(a)});
  }
  star.Polygon(pts, 1);
  SaveMono("sovstar.bmp", star);
  // GERMSYM: a cross with arms 3 wide and a line one pixel outside its edges, white on black.
  Canvas cross(32, 13, kBlack);
  cross.Fill(5, 0, 7, 12, kWhite);
  cross.Fill(0, 5, 12, 7, kWhite);
  // Rows 4 to 8 are left out because the line would cut the horizontal arm there. Column 4 stays
  // black between the line at 3 and the arm that starts at 5; the next line does the same for the
  // other arm.
  for (int y : {0, 1, 2, 3, 9, 10, 11, 12}) cross.Set(3, y, kWhite), cross.Set(9, y, kWhite);
  for (int x : {0, 1, 2, 3, 9, 10, 11, 12}) cross.Set(x, 3, kWhite), cross.Set(x, 9, kWhite);
  Save16("germsym.bmp", cross);
  // OPUNITSYM: the class marks of the small scale, two rows of colour over a black row each.
  Canvas marks(32, 24, kWhite);
  // Each mark takes three rows, so tops go up in threes from 2 to 20 and the last black row is 22,
  // inside the 24. The colour is asked for each pixel in canvas coordinates, so a mark with a
  // pattern must subtract its own top.
  auto mark = [&](int top, auto colour) {
    for (int y = top; y < top + 2; ++y)
      for (int x = 2; x <= 6; ++x) marks.Set(x, y, colour(x, y));
    marks.Fill(2, top + 2, 6, top + 2, kBlack);
  };
  mark(2, [](int, int) { return kRed; });
  mark(5, [](int, int) { return kWhite; });
  mark(8, [](int, int) { return kGreen; });
  mark(11, [](int, int) { return kYellow; });
  // Split on a slant: green covers x 2 to 4 in the first row and only x 2 in the second, yellow
  // the rest.
  mark(14, [](int x, int y) { return (x - 2) + (y - 14) * 2 < 3 ? kGreen : kYellow; });
  mark(17, [](int, int) { return kOlive; });
  mark(20, [](int x, int y) { return (x + y) % 2 ? kOlive : kRed; });
  Save16("opunitsym.bmp", marks);
}

// A 32 x 24 unit symbol: the 24 x 24 picture in the left part on white.
Canvas Symbol(int fill) {
  // Columns 24 to 31 stay white and belong to no symbol; the drawing that follows should keep to 0
  // to 23.
  Canvas s(32, 24, kWhite);
  s.Fill(0, 0, 23, 23, fill);
  s.Frame(0, 0, 23, 23, kBlack);
  return s;
}
Canvas Infantry() {
  Canvas s = Symbol(kGreen);
  // Each diagonal is drawn twice, the second time one pixel over, to make it two pixels thick.
  s.Line(1, 1, 22, 22, kBlack);
  s.Line(1, 22, 22, 1, kBlack);
  s.Line(2, 1, 22, 21, kBlack);
  s.Line(1, 21, 21, 1, kBlack);
  return s;
}

// Each symbol starts from a fresh Symbol or Infantry canvas and is painted over in order, so later
// shapes cover earlier ones. The ellipse on the mechanised symbol, for one, must come after the
// cross.
void UnitSymbols() {
  for (int active = 0; active < 2; ++active) {
    Canvas hq = Symbol(kWhite);
    // The top right and bottom left quarters are coloured, and the white ground shows in the other
    // two.
    hq.Fill(12, 1, 22, 11, active ? kRed : kGrey);
    hq.Fill(1, 12, 11, 22, active ? kRed : kGrey);
    hq.Frame(0, 0, 23, 23, kBlack);
    Save16(active ? "hqactbm.bmp" : "hqbm.bmp", hq);
  }
  Save16("infbm.bmp", Infantry());
  Canvas armor = Symbol(kYellow);
  armor.Ellipse(12, 12, 8.5, 5.5, kBlack, 2);
  Save16("armorbm.bmp", armor);
  Canvas mech = Infantry();
  mech.Ellipse(12, 12, 8.5, 5.5, kYellow, 2);
  Save16("mechbm.bmp", mech);
  Canvas cav = Symbol(kGrey);
  for (int y = 1; y <= 22; ++y)
    for (int x = 1; x <= 22; ++x) cav.Set(x, y, ((x - 1) / 4 + (y - 1) / 4) % 2 ? kYellow : kGrey);
  cav.Line(1, 22, 22, 1, kBlack);
  cav.Line(2, 22, 22, 2, kBlack);
  Save16("cavbm.bmp", cav);
  Canvas shock = Symbol(kOlive);
  shock.Line(1, 1, 22, 22, kBlack);
  shock.Line(1, 22, 22, 1, kBlack);
  shock.Line(2, 1, 22, 21, kBlack);
  shock.Line(1, 21, 21, 1, kBlack);
  shock.Fill(9, 9, 14, 14, kBlack);
  Save16("shockbm.bmp", shock);
  Canvas coastal = Infantry();
  coastal.Polygon({{1, 23}, {23, 23}, {12, 15}}, kTeal);
  coastal.Frame(0, 0, 23, 23, kBlack);
  Save16("coastalbm.bmp", coastal);
  Canvas siege = Infantry();
  siege.Fill(10, 15, 13, 18, kBlack);
  Save16("seigebm.bmp", siege);
  Canvas mtn = Infantry();
  mtn.Polygon({{5, 23}, {19, 23}, {12, 15}}, kBlack);
  Save16("mtnbm.bmp", mtn);
  Canvas para = Infantry();
  para.Ellipse(12, 21, 7, 5, kBlack, 1.6);
  // The ring is centred on row 21, so its lower half falls in rows 21 to 23. Green wipes rows 21
  // and 22, the cross lines included, and the black line on row 21 then closes the upper half into
  // a dome.
  para.Fill(5, 21, 19, 22, kGreen);
  para.Line(5, 21, 19, 21, kBlack);
  para.Frame(0, 0, 23, 23, kBlack);
  Save16("parabm.bmp", para);
}

// The face of a large unit block: margin on the top and left, face, shadow on the right and bottom.
void BlockFace(const std::string& name, int margin, int faceA, int faceB, int shadow) {
  // The face covers 4 to 88 across and 4 to 101 down, and the shadow repeats its outline four
  // pixels right and down. What neither covers keeps the margin colour, also at the top right and
  // bottom left corners.
  Canvas b(96, 106, margin);
  for (int y = 4; y <= 101; ++y)
    for (int x = 4; x <= 88; ++x) b.Set(x, y, (x + y) % 2 ? faceA : faceB);
  b.Fill(89, 8, 92, 105, shadow);
  b.Fill(8, 102, 92, 105, shadow);
  Save16(name, b);
}

// The terrain window: its frame, its hex and the band along each hexside, in the picture's places.
void TerrainWindowMasks() {
  using P = std::pair<double, double>;
  // Both lists run clockwise from the top left corner and must stay in step, since corner i of one
  // is joined to corner i of the other.
  const P outer[6] = {{20, 1}, {72, 1}, {91, 38}, {72, 74}, {20, 74}, {1, 38}};
  const P inner[6] = {{24, 7}, {68, 7}, {83, 38}, {68, 68}, {24, 68}, {9, 38}};
  Canvas frame(96, 76, 1);
  for (int i = 0; i < 6; ++i) {
    int j = (i + 1) % 6;
    frame.Line(int(outer[i].first), int(outer[i].second), int(outer[j].first), int(outer[j].second), 0);
    frame.Line(int(inner[i].first), int(inner[i].second), int(inner[j].first), int(inner[j].second), 0);
    frame.Line(int(outer[i].first), int(outer[i].second), int(inner[i].first), int(inner[i].second), 0);
  }
  SaveMono("terrdispmask.bmp", frame);
  Canvas hex(96, 62, 0);
  // A pixel counts by its centre, so the top row, at height 0.5, runs from x 15 to 59 and not to
  // 60.
  hex.Polygon({{0, 31}, {15, 0}, {60, 0}, {75, 31}, {60, 62}, {15, 62}}, 1);
  SaveMono("thexmask.bmp", hex);
  // Side d runs from corner d-1 to corner d (1 north: top-left to top-right).
  struct Mask {
    int x, y, w, h;
  };
  // Where each side's picture lies in the window, as x, y, width and height. Entry 0 is a filler
  // so that directions 1 to 6 index directly.
  const Mask place[7] = {{0, 0, 0, 0}, {20, 1, 64, 5}, {69, 2, 32, 37}, {69, 39, 32, 36},
                         {21, 70, 64, 5}, {2, 39, 32, 36}, {0, 2, 32, 38}};
  for (int d = 1; d <= 6; ++d) {
    // Side 6 wraps round to corner 0.
    int a = d - 1, b = d % 6;
    Canvas m(place[d].w, place[d].h, 0);
    std::vector<P> quad = {outer[a], outer[b], inner[b], inner[a]};
    // Shifts the band from window to picture coordinates. Side 1 becomes (0, 0), (52, 0), (48, 6),
    // (4, 6), and its picture, five rows high, keeps rows 0 to 4. Some corners turn negative,
    // which Polygon allows.
    for (P& p : quad) p = {p.first - place[d].x, p.second - place[d].y};
    m.Polygon(quad, 1);
    SaveMono("hsmask" + std::to_string(d) + ".bmp", m);
  }
  Canvas rs(32, 12, 0);
  // Two rails with four sleepers across them, then a filled ellipse further right for the other
  // half of the strip.
  rs.Fill(1, 0, 1, 11, 1);
  rs.Fill(5, 0, 5, 11, 1);
  for (int y : {1, 4, 7, 10}) rs.Fill(0, y, 6, y, 1);
  rs.Ellipse(18, 6.5, 5, 4.5, 1);
  SaveMono("railseasym.bmp", rs);
}

// Cairo pictures: drawn in full colour, then reduced for the bitmap or kept whole for the icon.
std::vector<unsigned char> Rgba(cairo_surface_t* s, int w, int h) {
  // Pending drawing must reach the pixels before they are read directly.
  cairo_surface_flush(s);
  std::vector<unsigned char> out(std::size_t(w) * h * 4);
  const unsigned char* d = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint32_t p;
      // A pixel is one 32-bit number in the machine's own byte order with alpha on top, so the
      // shifts below hold on any machine. Rows are stride bytes apart, which can be more than w *
      // 4.
      std::memcpy(&p, d + std::size_t(y) * stride + std::size_t(x) * 4, 4);
      unsigned a = p >> 24;
      unsigned char* o = &out[(std::size_t(y) * w + x) * 4];
      // Cairo keeps premultiplied colour.
      for (int c = 0; c < 3; ++c) {
        unsigned v = (p >> (16 - 8 * c)) & 0xFF;
        // Divides the alpha back out: a stored 64 at alpha 128 becomes 127. Alpha 0 gives black
        // instead of a division by zero, and min keeps the result within a byte.
        o[c] = static_cast<unsigned char>(a ? std::min(255u, v * 255 / a) : 0);
      }
      o[3] = static_cast<unsigned char>(a);
    }
  return out;
}

// Only lays the path; the caller sets the colour and then fills or strokes it. The same holds for
// HexShape.
void Star(cairo_t* cr, double cx, double cy, double r) {
  for (int i = 0; i < 10; ++i) {
    double a = -M_PI / 2 + i * M_PI / 5, rr = i % 2 ? r * 0.4 : r;
    if (i == 0) cairo_move_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
    else cairo_line_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
  }
  cairo_close_path(cr);
}

void HexShape(cairo_t* cr, double cx, double cy, double r) {
  for (int i = 0; i < 6; ++i) {
    // The first corner points right, which gives the flat top and bottom of the map's hexes.
    double a = i * M_PI / 3;
    if (i == 0) cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    else cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
  }
  cairo_close_path(cr);
}

void Banner() {
  const int w = 360, h = 80;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(s);
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgb(sky, 0, 0.20, 0.27, 0.22);
  cairo_pattern_add_color_stop_rgb(sky, 1, 0.09, 0.12, 0.10);
  cairo_set_source(cr, sky);
  cairo_paint(cr);
  cairo_pattern_destroy(sky);
  // A band of hexes behind the title, like the map.
  cairo_set_line_width(cr, 1);
  for (int c = 0; c < 14; ++c)
    for (int r = 0; r < 4; ++r) {
      // Odd columns sit half a row lower. Columns go on to x = 390, past the 360 of the picture,
      // so the pattern reaches the right edge.
      double cx = c * 30.0, cy = r * 26.0 + (c % 2 ? 13 : 0);
      HexShape(cr, cx, cy, 17);
      cairo_set_source_rgba(cr, 0.55, 0.70, 0.45, 0.16);
      cairo_stroke(cr);
    }
  cairo_select_font_face(cr, "Liberation Serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 40);
  cairo_move_to(cr, 76, 46);
  cairo_text_path(cr, "MossGrove");
  cairo_set_source_rgb(cr, 0.93, 0.88, 0.70);
  // Keeps the path, so the stroke after it outlines the same letters. A plain fill would clear the
  // path and leave nothing to outline.
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 0.05, 0.05, 0.05);
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
  cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 13);
  cairo_move_to(cr, 78, 67);
  cairo_set_source_rgb(cr, 0.80, 0.80, 0.74);
  cairo_show_text(cr, "The German-Soviet War  1941 - 1944");
  // The two sides' colours: a red star on orange, a cross on grey.
  HexShape(cr, 36, 40, 26);
  cairo_set_source_rgb(cr, 1.0, 0.5, 0.0);
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  Star(cr, 36, 41, 15);
  cairo_set_source_rgb(cr, 0.78, 0.05, 0.05);
  cairo_fill(cr);
  HexShape(cr, 324, 40, 26);
  cairo_set_source_rgb(cr, 0.75, 0.75, 0.75);
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_stroke(cr);
  cairo_set_source_rgb(cr, 0.05, 0.05, 0.05);
  cairo_rectangle(cr, 320, 26, 8, 28);
  cairo_rectangle(cr, 310, 36, 28, 8);
  cairo_fill(cr);
  cairo_destroy(cr);
  std::vector<unsigned char> rgba = Rgba(s, w, h);
  cairo_surface_destroy(s);

  liq_attr* attr = liq_attr_create();
  // 236 colours moved up by 10 below take indices 10 to 245 at most, which leaves ten entries free
  // at each end of the 256.
  liq_set_max_colors(attr, 236);
  // The image refers to the rgba buffer rather than owning it, so rgba must outlive the image.
  liq_image* image = liq_image_create_rgba(attr, rgba.data(), w, h, 0);
  liq_result* result = nullptr;
  if (!image || liq_image_quantize(image, attr, &result) != LIQ_OK) FailTool("banner: quantizing failed");
  liq_set_dithering_level(result, 0.5f);
  std::vector<unsigned char> idx(std::size_t(w) * h);
  liq_write_remapped_image(result, image, idx.data(), idx.size());
  // Read after the remapping, which can still adjust the palette. It belongs to result, so its
  // colours are copied out before result is destroyed.
  const liq_palette* pal = liq_get_palette(result);
  Canvas cv(w, h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) cv.Set(x, y, 10 + idx[std::size_t(y) * w + x]);
  // Entries the quantizer does not fill stay black.
  std::vector<unsigned> colors(256, 0);
  for (unsigned i = 0; i < pal->count; ++i)
    colors[10 + i] = (unsigned(pal->entries[i].r) << 16) | (unsigned(pal->entries[i].g) << 8) | pal->entries[i].b;
  liq_result_destroy(result);
  liq_image_destroy(image);
  liq_attr_destroy(attr);
  Save("banner.bmp", cv, 8, colors);
}

// The program's icon: a hex of the map with a red star, at 32 and 16 pixels, 32-bit with an AND mask.
void Icon() {
  // The icon file's head: reserved 0, type 1, two images, each a little-endian 16-bit number. The
  // directory entries and then the images are added at the end, once their lengths are known.
  std::vector<unsigned char> file = {0, 0, 1, 0, 2, 0};
  std::vector<std::vector<unsigned char>> images;
  for (int size : {32, 16}) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(s);
    // All measures are given for 32 pixels and scaled, so the 16-pixel icon is drawn afresh at
    // half size.
    double k = size / 32.0;
    HexShape(cr, 16 * k, 16 * k, 15 * k);
    cairo_set_source_rgb(cr, 0.45, 0.62, 0.35);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    cairo_set_line_width(cr, 1.5 * k);
    cairo_stroke(cr);
    Star(cr, 16 * k, 17 * k, 10 * k);
    cairo_set_source_rgb(cr, 0.80, 0.06, 0.06);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.2, 0.0, 0.0);
    cairo_set_line_width(cr, 0.8 * k);
    cairo_stroke(cr);
    cairo_destroy(cr);
    std::vector<unsigned char> rgba = Rgba(s, size, size);
    cairo_surface_destroy(s);
    std::vector<unsigned char> img;
    auto put32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) img.push_back((v >> (8 * i)) & 0xFF); };
    auto put16 = [&](std::uint16_t v) { img.push_back(v & 0xFF), img.push_back(v >> 8); };
    // Mask rows hold one bit per pixel, rounded up to a multiple of four bytes: 4 bytes for both
    // sizes, although 16 pixels would fit in 2.
    int maskRow = ((size + 31) / 32) * 4;
    // A 40-byte bitmap header. The height is doubled because it counts the colour rows and the
    // mask rows together.
    put32(40), put32(size), put32(2 * size), put16(1), put16(32), put32(0);
    put32(std::uint32_t(size * size * 4 + maskRow * size)), put32(0), put32(0), put32(0), put32(0);
    // Bitmap rows go bottom up, and each pixel is written blue, green, red, alpha.
    for (int y = size - 1; y >= 0; --y)
      for (int x = 0; x < size; ++x) {
        const unsigned char* p = &rgba[(std::size_t(y) * size + x) * 4];
        img.push_back(p[2]), img.push_back(p[1]), img.push_back(p[0]), img.push_back(p[3]);
      }
    for (int y = size - 1; y >= 0; --y) {
      std::vector<unsigned char> row(maskRow, 0);
      for (int x = 0; x < size; ++x)
        if (rgba[(std::size_t(y) * size + x) * 4 + 3] < 128) row[x / 8] |= 0x80 >> (x % 8);
      img.insert(img.end(), row.begin(), row.end());
    }
    images.push_back(img);
  }
  // The first image starts after the 6-byte head and two 16-byte entries, at 38. It is 40 + 4096 +
  // 128 = 4264 bytes long, so the second starts at 4302.
  std::uint32_t offset = 6 + 16 * 2;
  // Must list the sizes in the order the loop above drew them.
  int sizes[2] = {32, 16};
  for (int i = 0; i < 2; ++i) {
    std::uint32_t len = std::uint32_t(images[i].size());
    unsigned char e[16] = {static_cast<unsigned char>(sizes[i]), static_cast<unsigned char>(sizes[i]), 0, 0, 1, 0, 32, 0};
    // Length at byte 8 and offset at byte 12 of the entry, both with the low byte first.
    for (int b = 0; b < 4; ++b) e[8 + b] = (len >> (8 * b)) & 0xFF, e[12 + b] = (offset >> (8 * b)) & 0xFF;
    file.insert(file.end(), e, e + 16);
    offset += len;
  }
  for (auto& img : images) file.insert(file.end(), img.begin(), img.end());
  mapdata::WriteFileOrFail(gOut + "/mossgrove.ico", file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) FailTool("usage: mg_make_bitmaps <output folder>");
  gOut = argv[1];
  std::error_code ec;
  // The error is not looked at here; a folder that could not be made shows up when the first
  // bitmap is saved.
  std::filesystem::create_directories(gOut, ec);
  // Slant, hex height, half height, flat edge, then the canvas size. The canvas needs two rows
  // more than the hex height, because the outline reaches row hexH + 1.
  HexBitmaps(15, 64, 32, 45, 96, 66, "15");
  HexBitmaps(7, 32, 16, 23, 64, 34, "7");
  Markers();
  UnitSymbols();
  BlockFace("rusunitbm.bmp", kGrey, kRed, kYellow, kBlack);
  BlockFace("germunitbm.bmp", kWhite, kSilver, kSilver, kGreen);
  TerrainWindowMasks();
  Banner();
  Icon();
  // Let go of the font caches cairo and fontconfig keep, so a leak checker sees a clean exit.
  cairo_debug_reset_static_data();
  // Comes after cairo's reset, since cairo's font caches can hold fontconfig objects.
  FcFini();
  return 0;
}
