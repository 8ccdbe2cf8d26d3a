// The program's bitmaps and icon: every entry of the resource script is there, with the size and
// colours the game draws with, and the pixels the map and the windows count on.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <string>

#include "platform/gdi/BmpFile.h"
#include "tests/data/BuiltFiles.h"
#include "tests/support/PngFile.h"

namespace {

struct Entry {
  std::string name, kind, file;
};

std::vector<Entry> ScriptEntries() {
  std::ifstream in(MG_BITMAPS_RC);
  std::vector<Entry> out;
  std::string line;
  std::regex form(R"re(^(\w+) (BITMAP|ICON) "([^"]+)"$)re");
  std::smatch m;
  while (std::getline(in, line))
    if (std::regex_match(line, m, form)) out.push_back({m[1], m[2], m[3]});
  return out;
}

platform::BmpImage Load(const std::string& file) {
  platform::BmpImage img;
  EXPECT_EQ(platform::LoadBmpFile((mgtest::DataDir() / file).string(), &img), platform::BmpError::None) << file;
  return img;
}

bool White(const platform::BmpImage& img, int x, int y) { return img.GetRgb(x, y) == 0xFFFFFF; }

}  // namespace

TEST(Bitmaps, EveryScriptEntryHasItsSizeAndColours) {
  struct Want {
    int w, h, bits;
  };
  const std::map<std::string, Want> want = {
      {"OUTLINE15", {96, 66, 1}},   {"NHM15", {96, 66, 1}},     {"IHM15", {96, 66, 1}},    {"OUTLINE7", {64, 34, 1}},
      {"NHM7", {64, 34, 1}},        {"IHM7", {64, 34, 1}},      {"SOVSTAR", {32, 13, 1}},  {"GERMSYM", {32, 13, 4}},
      {"OPUNITSYM", {32, 24, 4}},   {"HQBM", {32, 24, 4}},      {"HQActBM", {32, 24, 4}},  {"InfBM", {32, 24, 4}},
      {"ArmorBM", {32, 24, 4}},     {"MechBM", {32, 24, 4}},    {"CavBM", {32, 24, 4}},    {"ShockBM", {32, 24, 4}},
      {"CoastalBM", {32, 24, 4}},   {"SeigeBM", {32, 24, 4}},   {"MtnBM", {32, 24, 4}},    {"ParaBM", {32, 24, 4}},
      {"RusUnitBM", {96, 106, 4}},  {"GermUnitBM", {96, 106, 4}}, {"TERRDISPMASK", {96, 76, 1}},
      {"THEXMASK", {96, 62, 1}},    {"HSMASK1", {64, 5, 1}},    {"HSMASK2", {32, 37, 1}},  {"HSMASK3", {32, 36, 1}},
      {"HSMASK4", {64, 5, 1}},      {"HSMASK5", {32, 36, 1}},   {"HSMASK6", {32, 38, 1}},  {"RAILSEASYM", {32, 12, 1}},
  };
  std::vector<Entry> entries = ScriptEntries();
  std::map<std::string, bool> seen;
  for (const Entry& e : entries) {
    seen[e.name] = true;
    if (e.kind == "ICON") {
      std::vector<std::uint8_t> ico = datacheck::ReadWhole(mgtest::DataDir() / e.file);
      ASSERT_GE(ico.size(), 22u) << e.file;
      EXPECT_EQ(datacheck::U16(ico, 0), 0);
      EXPECT_EQ(datacheck::U16(ico, 2), 1);  // an icon
      EXPECT_GE(datacheck::U16(ico, 4), 1);
      EXPECT_EQ(ico[6], 32);
      continue;
    }
    platform::BmpImage img = Load(e.file);
    auto it = want.find(e.name);
    if (it == want.end()) continue;
    EXPECT_EQ(img.width, it->second.w) << e.name;
    EXPECT_EQ(img.height, it->second.h) << e.name;
    EXPECT_EQ(img.bitCount, it->second.bits) << e.name;
  }
  for (const auto& [name, w] : want) EXPECT_TRUE(seen[name]) << name << " is missing from bitmaps.rc";
  EXPECT_TRUE(seen["IDB_BANNER"]);
  EXPECT_TRUE(seen["MOSSGROVEICON"]);
}

TEST(Bitmaps, HexOutlineAndMasksFitTogether) {
  struct Scale {
    const char* suffix;
    int slant, hexH, flat;
  };
  for (const Scale& s : {Scale{"15", 15, 64, 45}, Scale{"7", 7, 32, 23}}) {
    SCOPED_TRACE(std::string("scale ") + s.suffix);
    platform::BmpImage outline = Load(std::string("outline") + s.suffix + ".bmp");
    platform::BmpImage mask = Load(std::string("nhm") + s.suffix + ".bmp");
    platform::BmpImage inverse = Load(std::string("ihm") + s.suffix + ".bmp");
    // The flat edges are two pixels thick and exactly as long as the flat edge.
    for (int y : {0, 1, s.hexH, s.hexH + 1}) {
      EXPECT_TRUE(White(outline, s.slant, y));
      EXPECT_FALSE(White(outline, s.slant + 1, y));
      EXPECT_FALSE(White(outline, s.slant + s.flat, y));
      EXPECT_TRUE(White(outline, s.slant + s.flat + 1, y));
    }
    // The side vertices touch the cell's left and right edges (x 0 and HexW).
    EXPECT_FALSE(White(outline, 0, s.hexH / 2));
    EXPECT_FALSE(White(outline, s.slant * 2 + s.flat + 1, s.hexH / 2));
    for (int y = 0; y < mask.height; ++y) {
      int outlineSeen = 0;
      for (int x = 0; x < mask.width; ++x) {
        // The inverse mask is the mask turned over; the inside never covers the outline.
        EXPECT_NE(White(mask, x, y), White(inverse, x, y)) << x << "," << y;
        if (!White(outline, x, y)) ++outlineSeen;
        if (White(mask, x, y)) {
          EXPECT_TRUE(White(outline, x, y)) << x << "," << y;
          EXPECT_EQ(outlineSeen, 1) << "inside lies between the outline at " << x << "," << y;
        }
      }
    }
  }
}

TEST(Bitmaps, MarkersAndUnitSymbolsShowWhatTheMapDraws) {
  platform::BmpImage cross = Load("germsym.bmp");
  EXPECT_TRUE(White(cross, 6, 0));    // the upright arm
  EXPECT_TRUE(White(cross, 0, 6));    // the crossing arm
  EXPECT_FALSE(White(cross, 4, 0));   // the gap before the outer line
  EXPECT_TRUE(White(cross, 3, 0));    // the outer line
  EXPECT_FALSE(White(cross, 13, 6));  // only the left 13 x 13 is drawn
  platform::BmpImage star = Load("sovstar.bmp");
  EXPECT_TRUE(White(star, 7, 6));
  EXPECT_FALSE(White(star, 20, 6));
  platform::BmpImage marks = Load("opunitsym.bmp");
  struct Mark {
    int row;
    std::uint32_t rgb;
  };
  // The mark of type t starts at row 3t + 2; an active HQ's at row 2; each ends in a black row.
  for (Mark m : {Mark{2, 0xFF0000}, Mark{5, 0xFFFFFF}, Mark{8, 0x008000}, Mark{11, 0xFFFF00}, Mark{17, 0x808000}}) {
    EXPECT_EQ(marks.GetRgb(4, m.row), m.rgb) << m.row;
    EXPECT_EQ(marks.GetRgb(4, m.row + 2), 0u) << m.row;
  }
  EXPECT_EQ(marks.GetRgb(1, 8), 0xFFFFFFu);
  platform::BmpImage rus = Load("rusunitbm.bmp"), ger = Load("germunitbm.bmp");
  EXPECT_EQ(rus.GetRgb(1, 1), 0x808080u);    // margin
  EXPECT_EQ(rus.GetRgb(90, 50), 0u);         // shadow
  EXPECT_EQ(ger.GetRgb(1, 1), 0xFFFFFFu);
  EXPECT_EQ(ger.GetRgb(40, 40), 0xC0C0C0u);  // face
  EXPECT_EQ(ger.GetRgb(50, 103), 0x008000u);
}

TEST(Bitmaps, SheetToLookAt) {
  // Every bitmap side by side, three times its size, on a grey ground.
  std::vector<Entry> entries = ScriptEntries();
  const int scale = 3, width = 1200;
  std::vector<std::uint32_t> sheet(std::size_t(width) * 1500, 0x606060);
  int x = 8, y = 8, rowH = 0;
  for (const Entry& e : entries) {
    if (e.kind != "BITMAP") continue;
    platform::BmpImage img = Load(e.file);
    int w = img.width * scale, h = img.height * scale;
    if (img.width > 200) w = img.width, h = img.height;  // the banner as it is
    int k = w / img.width;
    if (x + w > width - 8) x = 8, y += rowH + 8, rowH = 0;
    if (y + h > 1500) break;
    for (int py = 0; py < h; ++py)
      for (int px = 0; px < w; ++px) sheet[std::size_t(y + py) * width + x + px] = img.GetRgb(px / k, py / k);
    x += w + 8;
    rowH = std::max(rowH, h);
  }
  EXPECT_TRUE(mgtest::SavePng(mgtest::ArtifactDir("data") / "bitmaps-sheet.png", width, 1500, sheet.data(), width));
}
