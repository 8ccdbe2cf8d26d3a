/*
 * Checks the map picture loader against BMP files made on the spot. A PictureShape describes a
 * file, MakePicture turns it into bytes, Write puts them on disk and OpenGameMap returns a result
 * code. The loader keeps its picture in the global GameMap and refuses a second one while that is
 * set, so every successful open needs a CloseGameMap before the next.
 */
#include "display/GameMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Low byte first, the order BMP files use for their numbers.
void Put16(std::vector<std::uint8_t>& b, unsigned v) {
  b.push_back(v & 0xFF);
  b.push_back((v >> 8) & 0xFF);
}
void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back((v >> (8 * i)) & 0xFF);
}

// The defaults describe a picture that loads, so a case sets only the fields that should change
// the result. The width is the smallest that passes: 1696 is refused.
struct PictureShape {
  int width = 1697, height = 1698, bits = 8;
  std::uint32_t headerSize = 40, compression = 0, colorsUsed = 0;
  const char* magic = "BM";
  long cutAt = -1;  // end the file early
};

// Writes a 14-byte file header, a 40-byte info header, the palette and the rows. The info header
// is 40 bytes long whatever headerSize claims.
std::vector<std::uint8_t> MakePicture(const PictureShape& s) {
  std::vector<std::uint8_t> b;
  b.push_back(static_cast<std::uint8_t>(s.magic[0]));
  b.push_back(static_cast<std::uint8_t>(s.magic[1]));
  Put32(b, 0);
  Put32(b, 0);
  Put32(b, 0);
  Put32(b, s.headerSize);
  Put32(b, static_cast<std::uint32_t>(s.width));
  Put32(b, static_cast<std::uint32_t>(s.height));
  Put16(b, 1);
  Put16(b, static_cast<unsigned>(s.bits));
  Put32(b, s.compression);
  Put32(b, 0);
  Put32(b, 0);
  Put32(b, 0);
  Put32(b, s.colorsUsed);
  Put32(b, 0);
  // Zero colours used means the full palette for the depth, 256 entries at 8 bits, and none above
  // 8 bits.
  const int colors = s.colorsUsed ? static_cast<int>(s.colorsUsed) : (s.bits <= 8 ? 1 << s.bits : 0);
  for (int i = 0; i < colors; ++i) Put32(b, static_cast<std::uint32_t>(i * 0x010101));
  // Rows are padded to whole 32-bit units: 1697 pixels at 8 bits take 1700 bytes.
  const std::uint64_t rowBytes = (static_cast<std::uint64_t>(s.bits) * static_cast<std::uint32_t>(s.width) + 31) / 32 * 4;
  // cutAt is the final file length, so it can shorten the headers or add part of the rows. It also
  // keeps the shapes with enormous dimensions from ever having their rows built here.
  if (s.cutAt >= 0)
    b.resize(static_cast<std::size_t>(s.cutAt), 7);
  else
    b.resize(b.size() + rowBytes * static_cast<std::size_t>(s.height), 7);
  return b;
}

void Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  // The temporary stream closes at the end of the statement, so the bytes are on disk before the
  // loader opens the file.
  std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

TEST(GameMap, LoaderCodesOnCraftedFiles) {
  struct Case {
    const char* what;
    PictureShape shape;
    int code;
  };
  PictureShape ok;
  PictureShape narrow;
  narrow.width = 1696;
  PictureShape rgb;
  rgb.bits = 24;
  PictureShape rle;
  rle.compression = 1;
  PictureShape magic;
  magic.magic = "MB";
  PictureShape header;
  header.headerSize = 12;
  PictureShape odd;
  odd.colorsUsed = 100;
  PictureShape cut;
  // Headers, a palette of 256 four-byte entries, then 100 of the 1698 rows.
  cut.cutAt = 54 + 1024 + 1700 * 100;
  PictureShape cutHeader;
  cutHeader.cutAt = 30;
  PictureShape wide;  // one row longer than the row buffer's chunk
  wide.width = 12000;
  wide.height = 2;
  // Plain 24 bits gives MapUnsupported; with 256 colours declared the expected answer is
  // MapTooSmall instead.
  wide.bits = 24;
  wide.colorsUsed = 256;
  PictureShape huge;  // refused before any memory is taken for it
  huge.width = 40000;
  huge.height = 1;
  PictureShape promise;  // a short file whose header asks for 256 MB of rows: refused before they are made
  promise.width = 16000;
  promise.height = 16000;
  promise.cutAt = 54 + 1024 + 100;
  PictureShape overflow;  // 54 bytes whose row size times height overflows 64 bits
  overflow.width = 0x7FFFFFFF;
  overflow.height = 0x7FFFFFFF;
  overflow.bits = 0xFFFF;
  overflow.cutAt = 54;
  PictureShape mono;
  mono.bits = 1;
  PictureShape sixteen;
  sixteen.bits = 4;
  const Case cases[] = {
      {"256 colours", ok, MapLoaded},  {"16 colours", sixteen, MapLoaded}, {"2 colours", mono, MapLoaded},
      {"too narrow", narrow, MapTooSmall}, {"24 bits", rgb, MapUnsupported},  {"run-length", rle, MapUnsupported},
      {"not BM", magic, MapNotBmp},    {"old header", header, MapBadHeader}, {"100 colours", odd, MapUnsupported},
      {"truncated rows", cut, MapTruncated}, {"truncated header", cutHeader, MapTruncated},
      {"rows longer than a chunk", wide, MapTooSmall}, {"more rows promised than held", promise, MapTruncated}, {"wider than any screen", huge, MapNoBitmap},
      {"row size times height past 64 bits", overflow, MapUnsupported},
  };
  for (const auto& c : cases) {
    Write("Mossgrov.bmp", MakePicture(c.shape));
    EXPECT_EQ(OpenGameMap("Mossgrov.bmp"), c.code) << c.what;
    EXPECT_EQ(GameMap != nullptr, c.code == MapLoaded) << c.what;
    // Also runs after a failed load, when GameMap is null. Without it the case after a successful
    // one would get MapAlreadyOpen.
    CloseGameMap();
  }
  EXPECT_EQ(OpenGameMap("Missing.bmp"), MapCannotOpen);
  EXPECT_EQ(GameMap, nullptr);
}

TEST(GameMap, SizesAndCellOrigins) {
  Write("Mossgrov.bmp", MakePicture({}));
  ASSERT_EQ(OpenGameMap("Mossgrov.bmp"), 0);
  EXPECT_EQ(GameMap->ImageW, 1697);
  EXPECT_EQ(GameMap->ImageH, 1698);
  EXPECT_EQ(GamePalette, GameMap->Palette);
  POINT p;
  GameMap->HexToMapPixel({28, 26}, p);
  // Both hexes are in even columns: 26 columns apart make 1560 pixels, 60 each, and 25 rows make
  // 1600, 64 each.
  EXPECT_EQ(p, (POINT{1620, 1632}));
  GameMap->HexToMapPixel({2, 1}, p);
  EXPECT_EQ(p, (POINT{60, 32}));
  TGameMap* first = GameMap;
  // A refused second open must leave the first picture in place, not replace or free it.
  EXPECT_EQ(OpenGameMap("Mossgrov.bmp"), MapAlreadyOpen);
  EXPECT_EQ(GameMap, first);
  CloseGameMap();
}

}  // namespace
