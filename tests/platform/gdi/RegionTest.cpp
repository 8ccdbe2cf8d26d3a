#include "platform/gdi/Region.h"

#include <gtest/gtest.h>

namespace {

using platform::Region;

// Every pixel of a 12 x 12 area as '#' (in) or '.'.
std::string Map(const Region& r) {
  std::string s;
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 12; ++x) s += r.Contains(x, y) ? '#' : '.';
    s += '\n';
  }
  return s;
}

int Area(const Region& r) {
  int a = 0;
  for (const RECT& x : r.Rects()) a += (x.right - x.left) * (x.bottom - x.top);
  return a;
}

TEST(RegionTest, SetOperationsAgreePixelForPixel) {
  const RECT a{1, 1, 7, 7}, b{4, 4, 10, 10};
  struct Case {
    const char* what;
    int op;  // 0 union, 1 intersect, 2 subtract
    int area;
  } const cases[] = {{"union", 0, 36 + 36 - 9}, {"intersect", 1, 9}, {"subtract", 2, 36 - 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Region r(a);
    if (c.op == 0) r.Union(b);
    if (c.op == 1) r.Intersect(Region(b));
    if (c.op == 2) r.Subtract(b);
    // The rectangles never overlap: their areas add up to the pixel count.
    EXPECT_EQ(Area(r), c.area);
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 12; ++x) {
        const bool inA = x >= 1 && x < 7 && y >= 1 && y < 7, inB = x >= 4 && x < 10 && y >= 4 && y < 10;
        const bool want = c.op == 0 ? (inA || inB) : c.op == 1 ? (inA && inB) : (inA && !inB);
        ASSERT_EQ(r.Contains(x, y), want) << x << "," << y << "\n" << Map(r);
      }
  }
}

TEST(RegionTest, OffsetBoundsAndEmptyCases) {
  Region r(RECT{0, 0, 4, 4});
  r.Union(RECT{6, 0, 8, 2});
  r.Offset(2, 3);
  EXPECT_EQ(r.Bounds(), (RECT{2, 3, 10, 7}));
  EXPECT_TRUE(r.Contains(8, 3));
  EXPECT_FALSE(r.Contains(7, 3));
  r.Subtract(Region(RECT{-100, -100, 100, 100}));
  EXPECT_TRUE(r.IsEmpty());
  EXPECT_EQ(r.Bounds(), (RECT{}));
  EXPECT_TRUE(Region(RECT{5, 5, 5, 9}).IsEmpty());
  // A hole punched in the middle and filled again gives the same pixels, in few rectangles.
  Region full(RECT{0, 0, 10, 10});
  Region holed = full;
  holed.Subtract(RECT{3, 3, 6, 6});
  EXPECT_FALSE(holed.SameAs(full));
  holed.Union(RECT{3, 3, 6, 6});
  EXPECT_TRUE(holed.SameAs(full));
  EXPECT_LE(holed.Rects().size(), 4u);
}

}  // namespace
