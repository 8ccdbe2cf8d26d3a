#include "display/MapScale.h"

namespace {

int SlantStep(const TMapScale& s, int y) { return y <= s.HalfH + 1 ? y / 2 : (s.HexH + 1 - y) / 2; }

bool OnOutline(const TMapScale& s, int x, int y) {
  if (y == 0 || y == 1 || y == s.HexH || y == s.HexH + 1) return x >= s.Slant + 1 && x <= s.Slant + s.FlatEdge;
  if (y < 2 || y > s.HexH - 1) return false;
  const int k = SlantStep(s, y);
  return x == s.Slant + 1 - k || x == s.Slant + s.FlatEdge + k;
}

bool Inside(const TMapScale& s, int x, int y) {
  if (y < 2 || y > s.HexH - 1) return false;
  const int k = SlantStep(s, y);
  return x >= s.Slant + 2 - k && x <= s.Slant + s.FlatEdge + k - 1;
}

}  // namespace

int HexBitmapWidth(const TMapScale& s) { return s.HexW > 64 ? 96 : 64; }
int HexBitmapHeight(const TMapScale& s) { return s.HexH + 2; }

bool HexBitmapPixel(const TMapScale& s, HexBitmapKind kind, int x, int y) {
  switch (kind) {
    case HexBitmapKind::Outline: return !OnOutline(s, x, y);
    case HexBitmapKind::HexMask: return Inside(s, x, y);
    case HexBitmapKind::InvHexMask: return !Inside(s, x, y);
  }
  return false;
}
