/*
 * Draws control frames, glyphs and message icons straight onto a device context, using solid fills
 * for lines and faces and single pixels for round or irregular shapes. The frame routines are
 * built from nested one-pixel bevels, and those that return a rectangle hand back the area left
 * inside for the caller's content. Rectangles exclude their right and bottom edges throughout, so
 * the last pixel column is right - 1. No state is kept between calls; the result depends on the
 * arguments and the fixed colours alone.
 */
#include "platform/win/ClassicLook.h"

#include <cstdlib>

namespace platform {

namespace {

void Dot(HDC dc, int x, int y, COLORREF c) { SetPixel(dc, x, y, c); }

void HLine(HDC dc, int x0, int x1, int y, COLORREF c) {
  if (x1 > x0) FillSolid(dc, RECT{x0, y, x1, y + 1}, c);
}
void VLine(HDC dc, int x, int y0, int y1, COLORREF c) {
  if (y1 > y0) FillSolid(dc, RECT{x, y0, x + 1, y1}, c);
}

// A glyph from rows of characters: 'k' black, 'w' white, 'b' blue, anything else left alone.
void Pattern(HDC dc, int x, int y, const char* const* rows, int n) {
  // Each row is read up to its terminating null, so only the row count has to be passed.
  for (int r = 0; r < n; ++r)
    for (int c = 0; rows[r][c]; ++c) {
      COLORREF col;
      switch (rows[r][c]) {
        case 'k': col = RGB(0, 0, 0); break;
        case 'w': col = RGB(255, 255, 255); break;
        case 'b': col = RGB(0, 0, 255); break;
        default: continue;
      }
      Dot(dc, x + c, y + r, col);
    }
}

// Squared distance of a pixel centre from the centre of a d x d cell, in quarter pixels squared.
int Dist2(int px, int py, int d) {
  // Doubling the coordinates keeps the centre of an even-sized cell in whole numbers. With d = 12,
  // pixel 5 gives -1 and pixel 6 gives 1, equally far from the middle.
  int dx = 2 * px + 1 - d;
  int dy = 2 * py + 1 - d;
  return dx * dx + dy * dy;
}

void Disk(HDC dc, int x, int y, int d, COLORREF fill, COLORREF edge) {
  int r2 = d * d;
  // In these doubled units the disk's radius is d and the inner radius d - 3, which makes the edge
  // one and a half pixels thick. For d = 32 the fill ends at 841 and the disk at 1024.
  int in2 = (d - 3) * (d - 3);
  for (int py = 0; py < d; ++py)
    for (int px = 0; px < d; ++px) {
      int q = Dist2(px, py, d);
      if (q > r2) continue;
      Dot(dc, x + px, y + py, q > in2 ? edge : fill);
    }
}

// The check mark of check boxes and menu items, 7 x 7 with its top-left corner at (x, y).
void CheckMark(HDC dc, int x, int y, COLORREF c) {
  static const char* const kMark[] = {
      "......k", ".....kk", "k...kkk", "kk.kkk.", "kkkkk..", ".kkk...", "..k....",
  };
  for (int row = 0; row < 7; ++row)
    for (int col = 0; col < 7; ++col)
      if (kMark[row][col] == 'k') Dot(dc, x + col, y + row, c);
}

// The rectangle one pixel inside r on every side.
RECT Inset(const RECT& r) { return RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}; }

}  // namespace

void FillSolid(HDC dc, const RECT& r, COLORREF c) {
  // Empty or inverted rectangles leave before a brush is created, so callers may pass what remains
  // of a very small control.
  if (r.right <= r.left || r.bottom <= r.top) return;
  HBRUSH b = CreateSolidBrush(c);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

void Bevel(HDC dc, const RECT& r, COLORREF tl, COLORREF br) {
  if (r.right - r.left < 1 || r.bottom - r.top < 1) return;
  // The top and left lines stop one pixel short, so the top-right and bottom-left corners take the
  // `br` colour. In a 10 x 10 box at the origin the top line covers columns 0 to 8 and the right
  // line owns column 9.
  HLine(dc, r.left, r.right - 1, r.top, tl);
  VLine(dc, r.left, r.top, r.bottom - 1, tl);
  HLine(dc, r.left, r.right, r.bottom - 1, br);
  VLine(dc, r.right - 1, r.top, r.bottom - 1, br);
}

void FrameSolid(HDC dc, const RECT& r, COLORREF c) { Bevel(dc, r, c, c); }

RECT DrawPushButtonFrame(HDC dc, const RECT& r, bool pressed, bool isDefault) {
  RECT in = r;
  if (isDefault) {
    FrameSolid(dc, in, kDarkShadow);
    in = Inset(in);
  }
  if (pressed) {
    FrameSolid(dc, in, isDefault ? kShadow : kDarkShadow);
    RECT face = Inset(in);
    if (!isDefault) {
      Bevel(dc, face, kShadow, kFace);
      face = Inset(face);
    }
    FillSolid(dc, face, kFace);
    // The returned area is shifted one pixel right and down, which makes the caption move with the
    // press. For a plain 75 x 23 button the raised face is (2,2)-(73,21) and the pressed one comes
    // back as (3,3)-(74,22).
    return RECT{face.left + 1, face.top + 1, face.right + 1, face.bottom + 1};
  }
  Bevel(dc, in, kHighlight, kDarkShadow);
  RECT mid = Inset(in);
  Bevel(dc, mid, kLight, kShadow);
  RECT face = Inset(mid);
  FillSolid(dc, face, kFace);
  return face;
}

RECT DrawRaisedPanel(HDC dc, const RECT& r) {
  Bevel(dc, r, kLight, kDarkShadow);
  RECT mid = Inset(r);
  Bevel(dc, mid, kHighlight, kShadow);
  RECT face = Inset(mid);
  FillSolid(dc, face, kFace);
  return face;
}

RECT DrawSunkenEdge(HDC dc, const RECT& r) {
  Bevel(dc, r, kShadow, kHighlight);
  RECT in = Inset(r);
  Bevel(dc, in, kDarkShadow, kLight);
  return Inset(in);
}

RECT DrawThinSunken(HDC dc, const RECT& r) {
  Bevel(dc, r, kShadow, kHighlight);
  return Inset(r);
}

void DrawEtchedFrame(HDC dc, const RECT& r) {
  // The two frames are each one pixel smaller than r and offset by one, so at least two pixels are
  // needed each way.
  if (r.right - r.left < 2 || r.bottom - r.top < 2) return;
  FrameSolid(dc, RECT{r.left, r.top, r.right - 1, r.bottom - 1}, kShadow);
  FrameSolid(dc, RECT{r.left + 1, r.top + 1, r.right, r.bottom}, kHighlight);
  // The white line's corner under the grey one.
  Dot(dc, r.left, r.bottom - 1, kHighlight);
  Dot(dc, r.right - 1, r.top, kHighlight);
  // The white frame, drawn second, crosses the grey one at these two points; the grey pixels are
  // put back so its right and bottom lines stay unbroken.
  Dot(dc, r.right - 2, r.top + 1, kShadow);
  Dot(dc, r.left + 1, r.bottom - 2, kShadow);
}

void DrawFocusDots(HDC dc, const RECT& r) {
  // Both loops step by two from the top-left corner, so opposite sides carry their dots at the
  // same offsets.
  for (int x = r.left; x < r.right; x += 2) {
    Dot(dc, x, r.top, kDarkShadow);
    Dot(dc, x, r.bottom - 1, kDarkShadow);
  }
  for (int y = r.top; y < r.bottom; y += 2) {
    Dot(dc, r.left, y, kDarkShadow);
    Dot(dc, r.right - 1, y, kDarkShadow);
  }
}

void DrawCheckGlyph(HDC dc, int x, int y, bool checked, bool enabled, bool pushed) {
  RECT box{x, y, x + kCheckSize, y + kCheckSize};
  RECT in = DrawSunkenEdge(dc, box);
  FillSolid(dc, in, (enabled && !pushed) ? kWindow : kFace);
  // The 7 x 7 mark in the 13-pixel box leaves (13 - 7) / 2 = 3 pixels on each side.
  if (checked) CheckMark(dc, x + 3, y + 3, enabled ? kWindowText : kGrayText);
}

void DrawRadioGlyph(HDC dc, int x, int y, bool checked, bool enabled, bool pushed) {
  const int d = kRadioSize;
  for (int py = 0; py < d; ++py)
    for (int px = 0; px < d; ++px) {
      int q = Dist2(px, py, d);  // (2r)^2 in half-pixel units
      // The sign of the summed offsets splits the circle along its rising diagonal. Pixels exactly
      // on it sum to zero and take the lower-right colours.
      bool upperLeft = (2 * px + 1 - d) + (2 * py + 1 - d) < 0;
      COLORREF c;
      if (q > d * d) continue;
      // The tests run from the outside in, so each ring needs only its inner limit. With d = 12
      // the limits are 144, 100 and 64, giving two rings of one pixel, and the dot ends at 16:
      // pixel (4,5) gives 10 and is in, (4,4) gives 18 and is out, so the dot is a 4 x 4 square
      // without its corners.
      if (q > (d - 2) * (d - 2))
        c = upperLeft ? kShadow : kHighlight;
      else if (q > (d - 4) * (d - 4))
        c = upperLeft ? kDarkShadow : kLight;
      else if (checked && q <= 16)
        c = enabled ? kWindowText : kGrayText;
      else
        c = (enabled && !pushed) ? kWindow : kFace;
      Dot(dc, x + px, y + py, c);
    }
}

void DrawArrowGlyph(HDC dc, const RECT& r, Arrow dir, COLORREF c) {
  const int base = 7;
  int cx = (r.left + r.right) / 2;
  int cy = (r.top + r.bottom) / 2;
  for (int i = 0; i < (base + 1) / 2; ++i) {
    // Over the four steps half runs 3, 2, 1, 0, so the lines are 7, 5, 3 and 1 pixels long. Each
    // direction starts at the base and moves toward the point.
    int half = (base - 1) / 2 - i;  // rows shrink toward the point
    switch (dir) {
      case Arrow::Down: HLine(dc, cx - half, cx + half + 1, cy - 2 + i, c); break;
      case Arrow::Up: HLine(dc, cx - half, cx + half + 1, cy + 1 - i, c); break;
      case Arrow::Right: VLine(dc, cx - 2 + i, cy - half, cy + half + 1, c); break;
      case Arrow::Left: VLine(dc, cx + 1 - i, cy - half, cy + half + 1, c); break;
    }
  }
}

void DrawMenuCheck(HDC dc, const RECT& r, COLORREF c) {
  CheckMark(dc, (r.left + r.right - 7) / 2, (r.top + r.bottom - 7) / 2, c);
}

void DrawBoxIcon(HDC dc, int x, int y, BoxIcon icon) {
  switch (icon) {
    case BoxIcon::None: return;
    case BoxIcon::Stop: {
      Disk(dc, x, y, kIconSize, RGB(255, 0, 0), RGB(128, 0, 0));
      // A white cross, three pixels thick.
      for (int i = 9; i <= 22; ++i)
        for (int t = -1; t <= 1; ++t) {
          Dot(dc, x + i + t, y + i, kHighlight);
          // 31 - i mirrors the first stroke within the 32-pixel icon: at i = 9 the strokes are
          // centred on columns 9 and 22.
          Dot(dc, x + 31 - i + t, y + i, kHighlight);
        }
      return;
    }
    case BoxIcon::Exclamation: {
      // A yellow triangle with a black edge, point up.
      for (int row = 2; row < 30; ++row) {
        // The triangle widens by one pixel on each side every two rows, from 2 pixels at row 2 to
        // 28 at row 29.
        int half = (row - 2) / 2 + 1;
        int l = 16 - half, rr = 16 + half;
        for (int px = l; px < rr; ++px) {
          bool edge = px <= l || px >= rr - 1 || row >= 28;
          Dot(dc, x + px, y + row, edge ? kDarkShadow : RGB(255, 255, 0));
        }
      }
      FillSolid(dc, RECT{x + 15, y + 10, x + 18, y + 21}, kDarkShadow);
      FillSolid(dc, RECT{x + 15, y + 23, x + 18, y + 26}, kDarkShadow);
      return;
    }
    case BoxIcon::Information: {
      Disk(dc, x, y, kIconSize, kWindow, kDarkShadow);
      FillSolid(dc, RECT{x + 14, y + 6, x + 18, y + 10}, RGB(0, 0, 255));
      FillSolid(dc, RECT{x + 14, y + 13, x + 18, y + 25}, RGB(0, 0, 255));
      FillSolid(dc, RECT{x + 12, y + 13, x + 14, y + 15}, RGB(0, 0, 255));
      FillSolid(dc, RECT{x + 12, y + 24, x + 20, y + 26}, RGB(0, 0, 255));
      return;
    }
    case BoxIcon::Question: {
      Disk(dc, x, y, kIconSize, kWindow, kDarkShadow);
      static const char* const kMark[] = {
          "..bbbbbb..", ".bbbbbbbb.", "bbb....bbb", "bbb....bbb", ".......bbb", "......bbb.",
          ".....bbb..", "....bbb...", "....bbb...", "....bbb...", "..........", "....bbb...",
          "....bbb...", "....bbb...",
      };
      // The count must match the rows in kMark. The glyph is 10 pixels wide, so an offset of 11
      // leaves 11 on both sides.
      Pattern(dc, x + 11, y + 8, kMark, 14);
      return;
    }
  }
}

}  // namespace platform
