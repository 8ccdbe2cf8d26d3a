// The program's icon as the build draws it, read back as the frame reads it.
#include <gtest/gtest.h>

#include <string>

#include "platform/gdi/IconFile.h"
#include "tests/support/TestPaths.h"

namespace {

// The icon the build draws reads at both of its sizes.
TEST(GameIcon, ReadsAtBothSizesWithItsCornerClear) {
  for (int size : {32, 16}) {
    platform::IconImage icon;
    std::string error;
    ASSERT_TRUE(platform::LoadIconFile((mgtest::DataDir() / "mossgrove.ico").string(), size, &icon, &error)) << error;
    EXPECT_EQ(icon.width, size);
    EXPECT_EQ(icon.argb[0] >> 24, 0u) << "the corner is clear";
    EXPECT_EQ(icon.argb[static_cast<std::size_t>(size / 2) * size + size / 2] >> 24, 0xFFu) << "the middle is not";
  }
  platform::IconImage icon;
  std::string error;
  EXPECT_FALSE(platform::LoadIconFile((mgtest::WorkDir() / "none.ico").string(), 32, &icon, &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
