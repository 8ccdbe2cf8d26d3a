// Icon files: the image nearest the size asked for, its transparency from alpha or from the mask, and
// a clear refusal of what is no icon or is cut off.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/IconFile.h"

namespace {

// Both helpers append little-endian; Put32 sends the low half first, so 40 becomes 28 00 00 00.
void Put16(std::vector<std::uint8_t>& v, std::uint32_t x) { v.push_back(x & 0xFF), v.push_back((x >> 8) & 0xFF); }
void Put32(std::vector<std::uint8_t>& v, std::uint32_t x) { Put16(v, x & 0xFFFF), Put16(v, x >> 16); }

// One image: pixel (x, y) is 0x00RRGGBB with red x * 16, green y * 16, blue 0x40; alpha 0x80 when
// `alpha`, else 0; the top-left pixel is masked out.
std::vector<std::uint8_t> Image(int size, int bits, bool alpha) {
  std::vector<std::uint8_t> v;
  // The height is doubled because an icon's header counts the colour rows and the mask rows
  // together.
  Put32(v, 40), Put32(v, size), Put32(v, 2 * size), Put16(v, 1), Put16(v, bits);
  // Six zero fields bring the 16 bytes written so far to the 40 the header declares; compression
  // is the first of them.
  for (int i = 0; i < 6; ++i) Put32(v, 0);
  // Rows are padded to four bytes: size 4 at 24 bits gives (96 + 31) / 32 * 4 = 12 for colour and
  // (4 + 31) / 32 * 4 = 4 for the mask.
  const int colourRow = ((size * bits + 31) / 32) * 4, maskRow = ((size + 31) / 32) * 4;
  for (int y = size - 1; y >= 0; --y) {
    std::size_t start = v.size();
    for (int x = 0; x < size; ++x) {
      v.push_back(0x40), v.push_back(static_cast<std::uint8_t>(y * 16)), v.push_back(static_cast<std::uint8_t>(x * 16));
      if (bits == 32) v.push_back(alpha ? 0x80 : 0);
    }
    v.resize(start + colourRow, 0);
  }
  for (int y = size - 1; y >= 0; --y) {
    std::vector<std::uint8_t> row(maskRow, 0);
    // A set mask bit means transparent, and the high bit of a row's first byte is its leftmost
    // pixel.
    if (y == 0) row[0] = 0x80;
    v.insert(v.end(), row.begin(), row.end());
  }
  return v;
}

std::vector<std::uint8_t> File(const std::vector<std::vector<std::uint8_t>>& images, const std::vector<int>& sizes) {
  std::vector<std::uint8_t> v;
  Put16(v, 0), Put16(v, 1), Put16(v, static_cast<std::uint32_t>(images.size()));
  // Image data follows the 6-byte header and 16 bytes per entry. With two images the first starts
  // at 38; a 4 x 4 image of 32 bits takes 40 + 64 + 16 = 120 bytes, so the second starts at 158.
  std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    v.push_back(static_cast<std::uint8_t>(sizes[i])), v.push_back(static_cast<std::uint8_t>(sizes[i]));
    // The entry says 32 bits even for the 24-bit image, so the reader has to take the depth from
    // the image's own header.
    v.push_back(0), v.push_back(0), Put16(v, 1), Put16(v, 32);
    Put32(v, static_cast<std::uint32_t>(images[i].size())), Put32(v, offset);
    offset += static_cast<std::uint32_t>(images[i].size());
  }
  for (const auto& img : images) v.insert(v.end(), img.begin(), img.end());
  return v;
}

TEST(IconFile, ReadsTheNearestImageWithItsTransparency) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> file;
    int want, size;
    std::uint32_t topLeft, pixel21;  // pixel (0, 0) and (2, 1)
  };
  const std::vector<std::uint8_t> two = File({Image(4, 32, true), Image(2, 32, true)}, {4, 2});
  // Pixel (2, 1) has red 0x20, green 0x10 and blue 0x40. Where the image has alpha, its 0x80 wins
  // even at the masked top-left pixel; where alpha is zero throughout, the mask gives 0 there and
  // 0xFF elsewhere.
  const Case cases[] = {
      {"32 bits with alpha", File({Image(4, 32, true)}, {4}), 32, 4, 0x80000040u, 0x80201040u},
      {"32 bits, no alpha: the mask", File({Image(4, 32, false)}, {4}), 32, 4, 0x00000040u, 0xFF201040u},
      {"24 bits: the mask", File({Image(4, 24, false)}, {4}), 32, 4, 0x00000040u, 0xFF201040u},
      {"the largest not above the size", two, 32, 4, 0x80000040u, 0x80201040u},
      {"the smaller where the larger is too big", two, 3, 2, 0x80000040u, 0},
      {"the smallest where all are too big", two, 1, 2, 0x80000040u, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::IconImage icon;
    std::string error;
    ASSERT_TRUE(platform::ReadIcon(c.file.data(), c.file.size(), c.want, &icon, &error)) << error;
    EXPECT_EQ(icon.width, c.size);
    EXPECT_EQ(icon.height, c.size);
    ASSERT_EQ(icon.argb.size(), static_cast<std::size_t>(c.size * c.size));
    EXPECT_EQ(icon.argb[0], c.topLeft);
    // A 2 x 2 image has no pixel (2, 1), so the 0 in those cases is never compared.
    if (c.size > 2) {
      EXPECT_EQ(icon.argb[1 * c.size + 2], c.pixel21);
    }
  }
}

TEST(IconFile, RefusesWhatIsNoIconOrIsCutOff) {
  const std::vector<std::uint8_t> good = File({Image(4, 32, true)}, {4});
  // Returns a patched copy and leaves good as it was, so the cases do not affect each other.
  auto with = [&good](std::size_t at, std::uint8_t value) {
    std::vector<std::uint8_t> v = good;
    v[at] = value;
    return v;
  };
  const std::size_t header = 6 + 16;  // the image's information header starts here
  struct Case {
    const char* what;
    std::vector<std::uint8_t> file;
  };
  // Byte 6 + 15 is the top byte of the image's offset, so 0x7F moves it far past the end. At
  // header + 8 the doubled height of 8 becomes 4, equal to the width. A header size of 0xF0 is
  // 240, more than the image's 120 bytes.
  const Case cases[] = {
      {"too short", std::vector<std::uint8_t>(good.begin(), good.begin() + 5)},
      {"a cursor file", with(2, 2)},
      {"no image", with(4, 0)},
      {"the directory cut off", std::vector<std::uint8_t>(good.begin(), good.begin() + 12)},
      {"an image past the end", with(6 + 15, 0x7F)},
      {"an image cut off", std::vector<std::uint8_t>(good.begin(), good.end() - 1)},
      {"8 bits with a palette", with(header + 14, 8)},
      {"height not twice the width", with(header + 8, 4)},
      {"no width", with(header + 4, 0)},
      {"compressed", with(header + 16, 1)},
      {"a header larger than the image", with(header, 0xF0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::IconImage icon;
    std::string error;
    EXPECT_FALSE(platform::ReadIcon(c.file.data(), c.file.size(), 32, &icon, &error));
    // A refusal must also give a reason, not just return false.
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
