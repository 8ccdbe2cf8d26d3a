// Lines, rectangles, ellipses and rectangle fills with GDI's edge rules.

#include <gtest/gtest.h>

#include "platform/gdi/Gdi.h"
#include "tests/platform/gdi/Canvas.h"

namespace {

using gditest::Canvas;
using platform::Pixel;

// Draws lines, rectangles, ellipses and fills on small canvases and checks which pixels changed,
// often against a picture written as text. The edge rules run through all of it: a line leaves out
// its end pixel, a box leaves out its right and bottom edges, and drawing with the null pen loses
// one more pixel there. Pens and brushes made by a test are taken out of the DC before they are
// deleted. The last test adds a mapping mode, so that logical units are scaled before the same
// rules apply.
constexpr RECT kAll{0, 0, 8, 6};

TEST(ShapesTest, LinesLeaveOutTheirEndPixel) {
  struct Case {
    const char* what;
    POINT from, to;
    const char* picture;
  } const cases[] = {
      {"right", {1, 1}, {5, 1},
       "........\n"
       ".####...\n"
       "........\n"
       "........\n"
       "........\n"
       "........\n"},
      {"left", {5, 1}, {1, 1},
       "........\n"
       "..####..\n"
       "........\n"
       "........\n"
       "........\n"
       "........\n"},
      {"down", {2, 0}, {2, 4},
       "..#.....\n"
       "..#.....\n"
       "..#.....\n"
       "..#.....\n"
       "........\n"
       "........\n"},
      {"diagonal", {0, 0}, {4, 4},
       "#.......\n"
       ".#......\n"
       "..#.....\n"
       "...#....\n"
       "........\n"
       "........\n"},
      {"up and left", {4, 4}, {0, 0},
       "........\n"
       ".#......\n"
       "..#.....\n"
       "...#....\n"
       "....#...\n"
       "........\n"},
      {"no length", {3, 3}, {3, 3},
       "........\n"
       "........\n"
       "........\n"
       "........\n"
       "........\n"
       "........\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Canvas cv(8, 6, false, 0xFFFFFF);
    // LineTo starts from the DC's current position, so this call sets the start; the null means
    // the previous position is not wanted.
    MoveToEx(cv.dc, c.from.x, c.from.y, nullptr);
    LineTo(cv.dc, c.to.x, c.to.y);
    EXPECT_EQ(cv.Picture(kAll, 0), c.picture);
    POINT pos;
    GetCurrentPositionEx(cv.dc, &pos);
    // The current position moves to the end point even though that pixel is not painted, which
    // lets the next line begin there.
    EXPECT_EQ(pos, c.to);
  }
}

TEST(ShapesTest, JoinedLinesFormAClosedOutline) {
  // The table's separators: a polyline closes without a gap or a doubled corner.
  Canvas cv(8, 6, false, 0xFFFFFF);
  // Each side leaves out its end pixel, and the next side paints it as its start. The last side
  // stops short of (1, 1), which the first one has already drawn.
  MoveToEx(cv.dc, 1, 1, nullptr);
  LineTo(cv.dc, 6, 1);
  LineTo(cv.dc, 6, 4);
  LineTo(cv.dc, 1, 4);
  LineTo(cv.dc, 1, 1);
  EXPECT_EQ(cv.Picture(kAll, 0),
            "........\n"
            ".######.\n"
            ".#....#.\n"
            ".#....#.\n"
            ".######.\n"
            "........\n");
  HPEN none = static_cast<HPEN>(GetStockObject(NULL_PEN));
  SelectObject(cv.dc, none);
  // Row 5 lies below the outline and is still white, so any black pixel there could only come from
  // this line.
  MoveToEx(cv.dc, 0, 5, nullptr);
  LineTo(cv.dc, 7, 5);
  EXPECT_EQ(cv.Count(RECT{0, 5, 8, 6}, 0), 0) << "the null pen draws nothing";
}

TEST(ShapesTest, RectangleEdges) {
  struct Case {
    const char* what;
    int penStyle, penWidth;  // penStyle -1: the null pen
    bool nullBrush;
    RECT r;
    const char* picture;  // '#' pen (black), 'o' brush (orange), '.' untouched grey
  } const cases[] = {
      {"one-pixel pen and brush", PS_SOLID, 1, false, RECT{1, 1, 6, 5},
       "........\n"
       ".#####..\n"
       ".#ooo#..\n"
       ".#ooo#..\n"
       ".#####..\n"
       "........\n"},
      {"null pen fills one less on the right and bottom", -1, 1, false, RECT{1, 1, 6, 5},
       "........\n"
       ".oooo...\n"
       ".oooo...\n"
       ".oooo...\n"
       "........\n"
       "........\n"},
      {"null brush", PS_SOLID, 1, true, RECT{1, 1, 6, 5},
       "........\n"
       ".#####..\n"
       ".#...#..\n"
       ".#...#..\n"
       ".#####..\n"
       "........\n"},
      {"inside frame two wide", PS_INSIDEFRAME, 2, false, RECT{0, 0, 7, 6},
       "#######.\n"
       "#######.\n"
       "##ooo##.\n"
       "##ooo##.\n"
       "#######.\n"
       "#######.\n"},
      {"corners given the other way round", PS_SOLID, 1, false, RECT{6, 5, 1, 1},
       "........\n"
       ".#####..\n"
       ".#ooo#..\n"
       ".#ooo#..\n"
       ".#####..\n"
       "........\n"},
      {"too small for a fill", PS_SOLID, 1, false, RECT{2, 2, 4, 4},
       "........\n"
       "........\n"
       "..##....\n"
       "..##....\n"
       "........\n"
       "........\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Canvas cv(8, 6, false, 0x808080);
    // A handle of 0 means a stock object is selected instead, and it also keeps the clean-up below
    // from deleting one.
    HPEN pen = c.penStyle < 0 ? 0 : CreatePen(c.penStyle, c.penWidth, 0x000000);
    HBRUSH brush = c.nullBrush ? 0 : CreateSolidBrush(0x0080FF);
    SelectObject(cv.dc, pen ? pen : GetStockObject(NULL_PEN));
    SelectObject(cv.dc, brush ? brush : GetStockObject(NULL_BRUSH));
    // RECT{1, 1, 6, 5} covers x 1 to 5 and y 1 to 4 with a pen; with the null pen only x 1 to 4
    // and y 1 to 3 are filled. The corners may come in either order: {6, 5, 1, 1} must give the
    // same picture.
    Rectangle(cv.dc, c.r.left, c.r.top, c.r.right, c.r.bottom);
    std::string got;
    for (int y = 0; y < 6; ++y) {
      for (int x = 0; x < 8; ++x) {
        const Pixel p = cv.At(x, y);
        // A colour that is neither pen, brush nor ground becomes '?', which no expected picture
        // contains, so stray colours fail the comparison.
        got += p == 0 ? '#' : p == 0xFF8000 ? 'o' : p == 0x808080 ? '.' : '?';
      }
      got += '\n';
    }
    EXPECT_EQ(got, c.picture);
    // Stock objects take the place of the case's own pen and brush, which must not be selected in
    // the DC when they are deleted.
    SelectObject(cv.dc, GetStockObject(BLACK_PEN));
    SelectObject(cv.dc, GetStockObject(WHITE_BRUSH));
    if (pen) DeleteObject(pen);
    if (brush) DeleteObject(brush);
  }
}

TEST(ShapesTest, EllipseStaysInItsBoxAndTouchesEveryEdge) {
  struct Case {
    RECT box;
    bool nullPen;
  } const cases[] = {{RECT{2, 3, 26, 27}, false}, {RECT{1, 1, 30, 12}, false}, {RECT{4, 4, 9, 20}, false},
                     {RECT{2, 3, 26, 27}, true}};
  for (const Case& c : cases) {
    Canvas cv(32, 32, false, 0x808080);
    HBRUSH blue = CreateSolidBrush(0xC04000);
    SelectObject(cv.dc, blue);
    if (c.nullPen) SelectObject(cv.dc, GetStockObject(NULL_PEN));
    Ellipse(cv.dc, c.box.left, c.box.top, c.box.right, c.box.bottom);
    // Without a pen the shape is one pixel smaller on the right and bottom, as for rectangles.
    const RECT in{c.box.left, c.box.top, c.box.right - (c.nullPen ? 1 : 0), c.box.bottom - (c.nullPen ? 1 : 0)};
    // With the null pen the fill itself has to reach the edges, so its colour is looked for
    // instead of the pen's black. The brush 0xC04000 reads back as 0x0040C0.
    const Pixel edge = c.nullPen ? 0x0040C0 : 0;
    int top = 0, bottom = 0, left = 0, right = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        const Pixel p = cv.At(x, y);
        const bool inside = x >= in.left && x < in.right && y >= in.top && y < in.bottom;
        if (!inside) {
          ASSERT_EQ(p, 0x808080u) << "outside the box at " << x << "," << y;
        }
        if (p == edge) {
          // Each comparison adds 0 or 1, counting edge-coloured pixels on the four border lines of
          // the box. A count of zero means the ellipse stops short of that side.
          top += y == in.top;
          bottom += y == in.bottom - 1;
          left += x == in.left;
          right += x == in.right - 1;
        }
      }
    EXPECT_GT(top, 0);
    EXPECT_GT(bottom, 0);
    EXPECT_GT(left, 0);
    EXPECT_GT(right, 0);
    EXPECT_EQ(cv.At(in.left, in.top), 0x808080u) << "corners stay out";
    EXPECT_EQ(cv.At((in.left + in.right) / 2, (in.top + in.bottom) / 2), 0x0040C0u) << "filled";
    SelectObject(cv.dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(blue);
  }
}

TEST(ShapesTest, EllipseOutlineIsClosed) {
  Canvas cv(32, 32, false, 0xFFFFFF);
  SelectObject(cv.dc, GetStockObject(NULL_BRUSH));
  Ellipse(cv.dc, 2, 2, 30, 20);
  // Flood the outside from a corner through 4-neighbours: it must not reach the centre.
  std::vector<int> seen(32 * 32, 0), stack{0};
  while (!stack.empty()) {
    const int i = stack.back();
    stack.pop_back();
    const int x = i % 32, y = i / 32;
    // Black outline pixels stop the flood. A pixel can be pushed by several neighbours, and
    // skipping those already seen is what makes the loop end.
    if (seen[static_cast<std::size_t>(i)] || cv.At(x, y) == 0) continue;
    seen[static_cast<std::size_t>(i)] = 1;
    // The column tests prevent wrapping: from x = 0, i - 1 would be the last pixel of the row
    // above.
    if (x > 0) stack.push_back(i - 1);
    if (x < 31) stack.push_back(i + 1);
    if (y > 0) stack.push_back(i - 32);
    if (y < 31) stack.push_back(i + 32);
  }
  // Index 11 * 32 + 16 is pixel (16, 11), at the middle of the box. Steps go only sideways, up or
  // down, so an outline whose pixels touch just at their corners still counts as closed.
  EXPECT_EQ(seen[11 * 32 + 16], 0);
}

TEST(ShapesTest, FillFrameAndInvertRect) {
  Canvas cv(8, 6, false, 0x808080);
  HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  const RECT r{1, 1, 7, 5};
  FillRect(cv.dc, &r, white);
  EXPECT_EQ(cv.Picture(kAll, 0xFFFFFF),
            "........\n"
            ".######.\n"
            ".######.\n"
            ".######.\n"
            ".######.\n"
            "........\n");
  // The frame is one pixel wide, painted with the brush given and not with the DC's pen, and lies
  // inside the rectangle, so the white fill stays within it.
  FrameRect(cv.dc, &r, black);
  EXPECT_EQ(cv.Picture(kAll, 0),
            "........\n"
            ".######.\n"
            ".#....#.\n"
            ".#....#.\n"
            ".######.\n"
            "........\n");
  const RECT inv{0, 0, 2, 2};
  InvertRect(cv.dc, &inv);
  // (0, 0) was untouched grey, 0x808080, and inverts to 0x7F7F7F; (1, 1) was the frame's black
  // corner and turns white.
  EXPECT_EQ(cv.At(0, 0), 0x7F7F7Fu);
  EXPECT_EQ(cv.At(1, 1), 0xFFFFFFu);
  const RECT empty{3, 3, 3, 5};
  // An empty rectangle still counts as success, whereas the invalid brush handle below makes
  // FillRect return 0.
  EXPECT_EQ(FrameRect(cv.dc, &empty, black), 1);
  EXPECT_EQ(cv.At(3, 3), 0xFFFFFFu) << "an empty frame draws nothing";
  EXPECT_EQ(FillRect(cv.dc, &r, 12345), 0) << "a stale brush";
}

TEST(ShapesTest, AnisotropicMappingScalesShapesAndPoints) {
  // The overview's mapping: picture pixels as logical units on a small client.
  Canvas cv(200, 200, false, 0xFFFFFF);
  // The mode has to be set for the extents to have any effect, since MM_TEXT ignores them.
  SetMapMode(cv.dc, MM_ANISOTROPIC);
  SetWindowExtEx(cv.dc, 1697, 1698, nullptr);
  SetViewportExtEx(cv.dc, 200, 200, nullptr);
  POINT pts[3] = {{0, 0}, {1697, 1698}, {849, 849}};
  LPtoDP(cv.dc, pts, 3);
  EXPECT_EQ(pts[0], (POINT{0, 0}));
  EXPECT_EQ(pts[1], (POINT{200, 200}));
  // 849 * 200 / 1697 is about 100.06, which comes out as 100.
  EXPECT_EQ(pts[2], (POINT{100, 100}));
  POINT back{100, 100};
  DPtoLP(cv.dc, &back, 1);
  // One device pixel spans about 8.5 logical units, so the way back cannot be exact: 100 * 1697 /
  // 200 is 848.5.
  EXPECT_NEAR(back.x, 849, 5);
  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  SelectObject(cv.dc, black);
  // The right and bottom edges are left out after scaling: logical 849 becomes device 100, so 99
  // is the last pixel painted.
  Rectangle(cv.dc, 0, 0, 849, 849);  // 100 x 100 device pixels
  EXPECT_EQ(cv.At(0, 0), 0u);
  EXPECT_EQ(cv.At(99, 99), 0u);
  EXPECT_EQ(cv.At(100, 100), 0xFFFFFFu);
  // Back to MM_TEXT: extents no longer count.
  SetMapMode(cv.dc, MM_TEXT);
  POINT p{7, 9};
  LPtoDP(cv.dc, &p, 1);
  EXPECT_EQ(p, (POINT{7, 9}));
  EXPECT_DEBUG_DEATH(EXPECT_FALSE(SetMapMode(cv.dc, 3)), "SetMapMode");
}

}  // namespace
