// Information headers with sizes no bitmap can have are refused, never computed with.

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "platform/gdi/Gdi.h"

namespace {

// what also becomes the suffix of the test's name, where GoogleTest allows no spaces or
// punctuation.
struct BadSize {
  const char* what;
  LONG width, height;
};

class DibHeaderTest : public testing::TestWithParam<BadSize> {};

TEST_P(DibHeaderTest, CreateAndReadRefuseIt) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = GetParam().width;
  info.bmiHeader.biHeight = GetParam().height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  std::vector<std::uint8_t> bits(64);
  EXPECT_EQ(CreateDIBitmap(0, &info.bmiHeader, 0, nullptr, nullptr, DIB_RGB_COLORS), 0u);

  HBITMAP bmp = CreateCompatibleBitmap(0, 4, 4);
  // The bitmap is valid and 64 bytes easily hold one row of four 24-bit pixels, so only the size
  // in the header can make GetDIBits return 0.
  ASSERT_NE(bmp, 0u);
  EXPECT_EQ(GetDIBits(0, bmp, 0, 1, bits.data(), &info, DIB_RGB_COLORS), 0);
  DeleteObject(bmp);
}

// INT_MIN cannot be negated in an int, while -40000 can and must be refused for its magnitude
// alone.
INSTANTIATE_TEST_SUITE_P(Sizes, DibHeaderTest,
                         testing::Values(BadSize{"MostNegativeHeight", 4, INT_MIN},
                                         BadSize{"HeightBeyondTheLargestSide", 4, -40000},
                                         BadSize{"WidestInt", INT_MAX, 4}),
                         [](const testing::TestParamInfo<BadSize>& p) { return p.param.what; });

}  // namespace
