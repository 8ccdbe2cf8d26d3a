/*
 * Turns a client area into column and row counts and converts between hexes and pixels at a given
 * scale. No state is kept: the caller passes the scale and, for client points, the top-left hex.
 * Even map columns stand HalfH lower, so the conversions go by a column's own parity, not its
 * distance from the left edge.
 */
#include "display/MapGeometry.h"

#include <algorithm>

#include "model/HexGeometry.h"

TViewCounts ComputeViewCounts(int w, int h, const TMapScale& s, int cols, int rows) {
  TViewCounts v;
  v.FitCols = static_cast<std::int16_t>((w - 2 * s.HalfW - 1) / s.ColPitch + 1);
  v.VisCols = v.FitCols;
  v.VisRows = static_cast<std::int16_t>((h - s.HalfH + s.HexH - 3) / s.HexH);
  v.FullRows = static_cast<std::int16_t>((h - s.HalfH - 2) / s.HexH);
  v.MaxFirstCol = static_cast<std::int16_t>(cols - v.VisCols + 1);
  v.MaxFirstRow = static_cast<std::int16_t>(rows - v.VisRows + 1);
  const int covered = (v.VisCols - 1) * s.ColPitch + 2 * s.HalfW + 1;
  // At the Tac scale a width of 400 fits 6 columns covering 377; the 23 pixels left exceed 15, so
  // a seventh is counted and MaxFirstCol becomes cols - 6.
  if (covered != w) {
    // The last column shows in part: hold it when enough of it shows.
    if (w - covered > (s.HexW - s.FlatEdge) / 2) ++v.VisCols;
    --v.MaxFirstCol;
  }
  // The margin comes last so that it stays out of the scroll limits above.
  v.VisCols += 2;
  v.VisRows += 1;
  return v;
}

SIZE ViewBitmapSize(const TViewCounts& tac, const TMapScale& s) {
  const int w = (tac.VisCols - 1) * s.ColPitch + 2 * s.HalfW + 1;
  const int h = tac.VisRows * s.HexH + s.HalfH + 2 + s.HexH / 2 + 1;
  return {(w + 31) / 32 * 32, h};
}

POINT HexToClientPoint(const THexPos& h, const THexPos& t, const TMapScale& s) {
  LONG y = (h.Row - t.Row) * s.HexH;
  if ((h.Col & 1) == 0) y += s.HalfH;
  return {(h.Col - t.Col) * s.ColPitch, y};
}

POINT HexToViewPoint(const THexPos& h, const THexPos& t, const TMapScale& s) {
  const POINT p = HexToClientPoint(h, t, s);
  return {p.x + s.ColPitch, p.y + s.HalfH};
}

POINT HexToMapPoint(const THexPos& h, const TMapScale& s) {
  LONG y = (h.Row - 1) * s.HexH;
  if ((h.Col & 1) == 0) y += s.HalfH;
  return {(h.Col - 1) * s.ColPitch, y};
}

bool ClientPointToHex(POINT p, const THexPos& t, const TMapScale& s, THexPos& out) {
  int y = static_cast<std::int16_t>(p.y);
  THexPos hex;
  hex.Col = static_cast<std::int16_t>(p.x / s.ColPitch + t.Col);
  const bool even = (hex.Col & 1) == 0;
  // Adding HalfH here and taking one row off below equals subtracting HalfH, but without a
  // negative dividend: y = 10 in an even Tac column gives 42 / 64 = 0, so row t.Row - 1.
  if (even) y += s.HalfH;
  hex.Row = static_cast<std::int16_t>(y / s.HexH + t.Row - (even ? 1 : 0));
  const int rx = p.x % s.ColPitch;
  const int ry = y % s.HexH;
  if (ry > s.HalfH) {
    if (rx <= ry / 2 - s.Slant - 2) MoveHex(hex, 5, hex);
  } else if (rx <= s.Slant - ry / 2) {
    MoveHex(hex, 6, hex);
  }
  out = hex;
  return IsOnMap(out);
}

THexPos MapPointToHex(POINT q, const TMapScale& s, int cols, int rows) {
  int col = q.x / s.ColPitch + 1;
  int y = q.y;
  if ((col & 1) == 0) y = std::max(y - s.HalfH, 0);
  int row = y / s.HexH + 1;
  col = std::clamp(col, 1, cols);
  row = std::clamp(row, 1, rows);
  return {static_cast<std::int16_t>(col), static_cast<std::int16_t>(row)};
}
