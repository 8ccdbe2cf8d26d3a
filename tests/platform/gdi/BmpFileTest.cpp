/*
 * Checks the BMP reader and writer by drawing small images in memory, turning them into file bytes
 * with WriteBmp and handing those bytes to ReadBmp. Sample draws the pictures and Bytes serialises
 * them; Set16 and Set32 then patch header fields at fixed offsets, so one valid file can be the
 * base for unusual and malformed ones. The last test takes the same round trip through files on
 * disk.
 */
#include "platform/gdi/BmpFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "tests/support/TestPaths.h"

namespace {

using platform::BmpColor;
using platform::BmpError;
using platform::BmpImage;

// Writes v little-endian, the byte order of BMP headers: -3 becomes FD FF FF FF. Indexing is
// unchecked, so at + 3 must lie inside b.
void Set32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void Set16(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// A picture with a recognisable pattern in each depth, odd widths so rows need padding.
BmpImage Sample(int bits, int w = 13, int h = 5) {
  BmpImage img;
  // EXPECT, not ASSERT, because ASSERT macros return without a value and so work only in void
  // functions. A failure here is recorded and the code below still runs.
  EXPECT_TRUE(img.Create(w, h, bits));
  // Entries are in blue, green, red order. The products wrap at 256, but 7 and 3 are odd, so 256
  // entries would still all differ and a misplaced one shows.
  for (std::size_t i = 0; i < img.colors.size(); ++i)
    img.colors[i] = BmpColor{static_cast<std::uint8_t>(i * 7), static_cast<std::uint8_t>(255 - i),
                             static_cast<std::uint8_t>(i * 3), 0};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The modulo keeps an index inside its depth: at 4 bits pixel (12, 4) gives (36 + 20) % 16 =
      // 8. At 24 bits the largest value of the default size is 12 * 0x10203 + 4 * 0x50000 =
      // 0x201824, which still fits three bytes.
      const std::uint32_t v = bits == 24 ? static_cast<std::uint32_t>(x * 0x10203 + y * 0x50000)
                                         : static_cast<std::uint32_t>((x * 3 + y * 5) % (1 << bits));
      img.SetIndex(x, y, v);
    }
  return img;
}

std::vector<std::uint8_t> Bytes(const BmpImage& img) {
  std::vector<std::uint8_t> out;
  EXPECT_EQ(platform::WriteBmp(img, &out), BmpError::None);
  return out;
}

TEST(BmpFileTest, RoundTripsEveryDepth) {
  // Thirteen pixels take 2, 7, 13 and 39 bytes at these depths, and 4, 8, 16 and 40 once padded to
  // a multiple of four, so padding is exercised each time.
  for (int bits : {1, 4, 8, 24}) {
    SCOPED_TRACE(bits);
    const BmpImage img = Sample(bits);
    // At 4 bits this comes to 54 + 4 * 16 + 8 * 5 = 158 bytes.
    const auto bytes = Bytes(img);
    // File size is header + table + padded rows.
    EXPECT_EQ(bytes.size(), 54 + 4 * img.colors.size() + img.RowBytes() * 5);
    BmpImage back;
    ASSERT_EQ(platform::ReadBmp(bytes.data(), bytes.size(), &back), BmpError::None);
    EXPECT_EQ(back.width, 13);
    EXPECT_EQ(back.height, 5);
    EXPECT_EQ(back.bitCount, bits);
    EXPECT_EQ(back.colors, img.colors);
    EXPECT_EQ(back.bits, img.bits);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 13; ++x) ASSERT_EQ(back.GetIndex(x, y), img.GetIndex(x, y)) << x << "," << y;
  }
}

TEST(BmpFileTest, PixelLayoutIsTheFilesBottomUpMsbFirst) {
  // Nine 1-bit pixels need two bytes, padded to four. The bottom row is therefore bits[0] to
  // bits[3] and the top row bits[4] to bits[7]; pixel 8 falls in byte 8 / 8 = 1 of its row.
  BmpImage img;
  ASSERT_TRUE(img.Create(9, 2, 1));
  img.SetIndex(0, 0, 1);  // top row, first pixel: the high bit of the last stored row
  img.SetIndex(8, 1, 1);  // bottom row, ninth pixel: second byte's high bit of the first stored row
  EXPECT_EQ(img.RowBytes(), 4u);
  EXPECT_EQ(img.bits[0], 0x00);
  EXPECT_EQ(img.bits[1], 0x80);
  EXPECT_EQ(img.bits[4], 0x80);
  EXPECT_EQ(img.bits[5], 0x00);

  BmpImage rgb;
  ASSERT_TRUE(rgb.Create(1, 1, 24));
  rgb.SetIndex(0, 0, 0xFF8000);  // orange as 0x00RRGGBB is stored blue, green, red
  EXPECT_EQ(rgb.bits[0], 0x00);
  EXPECT_EQ(rgb.bits[1], 0x80);
  EXPECT_EQ(rgb.bits[2], 0xFF);
  EXPECT_EQ(rgb.GetRgb(0, 0), 0xFF8000u);
}

TEST(BmpFileTest, ShortColourTableAndTopDownRows) {
  BmpImage img = Sample(8, 3, 3);
  // The table size has to travel in the header: with five entries the rows start at 54 + 4 * 5 =
  // 74, and the reader must not expect a full table.
  img.colors.resize(5);
  // Redrawn because Sample's indices suit a full table: its pixel (2, 2) is 6 + 10 = 16, past the
  // five entries left.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) img.SetIndex(x, y, static_cast<std::uint32_t>(x + y) % 5);
  auto bytes = Bytes(img);
  BmpImage back;
  ASSERT_EQ(platform::ReadBmp(bytes.data(), bytes.size(), &back), BmpError::None);
  EXPECT_EQ(back.colors.size(), 5u);
  back.SetIndex(0, 0, 200);  // past the table: black
  EXPECT_EQ(back.GetRgb(0, 0), 0u);

  // The same picture stored top-down (negative height) reads as the same image.
  std::vector<std::uint8_t> td(bytes.begin(), bytes.begin() + 54 + 20);
  // Offset 22 is the height field. The sign only says which row comes first; the picture still has
  // three rows.
  Set32(td, 22, static_cast<std::uint32_t>(-3));
  for (int y = 0; y < 3; ++y) {
    // Row(0) is the top row, so appending with y rising stores the rows top first, padding
    // included.
    const std::uint8_t* r = img.Row(y);
    td.insert(td.end(), r, r + img.RowBytes());
  }
  // back still has index 200 at (0, 0) from above, so equal bits also prove that a successful read
  // replaces the old contents.
  ASSERT_EQ(platform::ReadBmp(td.data(), td.size(), &back), BmpError::None);
  EXPECT_EQ(back.height, 3);
  EXPECT_EQ(back.bits, img.bits);
}

TEST(BmpFileTest, UsesTheDataOffset) {
  const BmpImage img = Sample(4, 5, 2);
  auto bytes = Bytes(img);
  // Insert a gap between the table and the rows and point the offset past it.
  const std::size_t off = 54 + 64;
  // A reader that assumed the rows follow the table directly would take these 0xEE bytes for
  // pixels, and the comparison below would fail.
  bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(off), 6, 0xEE);
  // Offset 10 holds the position of the pixel rows, here 118 + 6 = 124.
  Set32(bytes, 10, static_cast<std::uint32_t>(off + 6));
  BmpImage back;
  ASSERT_EQ(platform::ReadBmp(bytes.data(), bytes.size(), &back), BmpError::None);
  EXPECT_EQ(back.bits, img.bits);
}

TEST(BmpFileTest, RefusesBadInput) {
  const auto good = Bytes(Sample(8, 4, 4));
  // One change to the good 4 x 4 file and the error it must give. The rest of the file stays as
  // written, so a new case should break one thing only.
  struct Case {
    const char* what;
    std::size_t at;  // byte to patch, or kCut to cut the file to `value` bytes
    int width;       // 2 or 4 bytes
    std::uint32_t value;
    BmpError expected;
  };
  // The largest size_t can never be a real offset into the file, so it is free to mark the cases
  // that cut.
  constexpr std::size_t kCut = static_cast<std::size_t>(-1);
  // Heights are signed: 0x80000000 has no positive counterpart in 32 bits and so cannot be negated
  // into a row count. A height of 5 needs 5 * 4 = 20 bytes of rows where the file has 16.
  const Case cases[] = {
      {"other magic", 0, 2, 0x4B50, BmpError::NotBmp},
      {"core header", 14, 4, 12, BmpError::HeaderSize},
      {"v5 header", 14, 4, 124, BmpError::HeaderSize},
      {"rle8", 30, 4, 1, BmpError::Compressed},
      {"bitfields", 30, 4, 3, BmpError::Compressed},
      {"16 bits", 28, 2, 16, BmpError::BitCount},
      {"32 bits", 28, 2, 32, BmpError::BitCount},
      {"two planes", 26, 2, 2, BmpError::BitCount},
      {"zero width", 18, 4, 0, BmpError::Size},
      {"negative width", 18, 4, 0xFFFFFFFF, BmpError::Size},
      {"zero height", 22, 4, 0, BmpError::Size},
      {"most negative height", 22, 4, 0x80000000, BmpError::Size},
      {"huge width", 18, 4, 100000, BmpError::Size},
      {"too many colours", 46, 4, 257, BmpError::ColorCount},
      {"offset inside headers", 10, 4, 20, BmpError::DataOffset},
      {"offset past the end", 10, 4, 0x7FFFFFFF, BmpError::DataOffset},
      {"taller than the data", 22, 4, 5, BmpError::Truncated},
      {"cut in the rows", kCut, 0, static_cast<std::uint32_t>(good.size() - 1), BmpError::Truncated},
      {"cut in the table", kCut, 0, 54 + 100, BmpError::Truncated},
      {"cut in the header", kCut, 0, 30, BmpError::Truncated},
      {"one byte", kCut, 0, 1, BmpError::Truncated},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint8_t> b = good;
    if (c.at == kCut) {
      b.resize(c.value);
    } else if (c.width == 2) {
      Set16(b, c.at, c.value);
    } else {
      Set32(b, c.at, c.value);
    }
    BmpImage out;
    // No picture here is 77 wide, so finding 77 again shows that the header was not copied into
    // the image before the refusal.
    out.width = 77;
    EXPECT_EQ(platform::ReadBmp(b.data(), b.size(), &out), c.expected);
    EXPECT_EQ(out.width, 77) << "a refused file leaves the image alone";
  }
  BmpImage out;
  EXPECT_EQ(platform::ReadBmp(nullptr, 0, &out), BmpError::Truncated);
}

TEST(BmpFileTest, WriterRefusesInconsistentImages) {
  BmpImage img = Sample(8, 4, 4);
  std::vector<std::uint8_t> out;
  BmpImage shortBits = img;
  shortBits.bits.pop_back();
  EXPECT_EQ(platform::WriteBmp(shortBits, &out), BmpError::BadImage);
  BmpImage noTable = img;
  noTable.colors.clear();
  EXPECT_EQ(platform::WriteBmp(noTable, &out), BmpError::BadImage);
  // One bit can address two colours, so a table of three is one too many.
  BmpImage bigTable = Sample(1, 4, 4);
  bigTable.colors.resize(3);
  EXPECT_EQ(platform::WriteBmp(bigTable, &out), BmpError::BadImage);
  BmpImage badDepth = img;
  // The depth is changed after Create accepted the image, so WriteBmp has to check the fields
  // itself.
  badDepth.bitCount = 16;
  EXPECT_EQ(platform::WriteBmp(badDepth, &out), BmpError::BadImage);
  EXPECT_FALSE(BmpImage{}.Create(0, 4, 8));
  EXPECT_FALSE(BmpImage{}.Create(4, 4, 2));
}

TEST(BmpFileTest, FilesSaveThroughATemporaryAndLoad) {
  const std::string path = (mgtest::WorkDir() / "pic.bmp").string();
  const BmpImage img = Sample(24, 7, 3);
  ASSERT_EQ(platform::SaveBmpFile(path, img), BmpError::None);
  // The save goes through path + ".tmp", which must not remain beside the finished file.
  EXPECT_FALSE(std::ifstream(path + ".tmp").good());
  BmpImage back;
  ASSERT_EQ(platform::LoadBmpFile(path, &back), BmpError::None);
  EXPECT_EQ(back.bits, img.bits);

  // A failed save leaves the old file whole.
  BmpImage bad = img;
  bad.bits.clear();
  // The image is refused while path still holds the picture saved above; loading it again further
  // down shows that the failure did not touch it.
  EXPECT_EQ(platform::SaveBmpFile(path, bad), BmpError::BadImage);
  EXPECT_EQ(platform::SaveBmpFile((mgtest::WorkDir() / "no-such-dir" / "x.bmp").string(), img),
            BmpError::WriteFailed);
  ASSERT_EQ(platform::LoadBmpFile(path, &back), BmpError::None);
  EXPECT_EQ(back.bits, img.bits);
  EXPECT_EQ(platform::LoadBmpFile((mgtest::WorkDir() / "missing.bmp").string(), &back), BmpError::OpenFailed);
}

}  // namespace
