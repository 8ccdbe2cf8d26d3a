/*
 * Measures and draws the text of controls, and keeps the fonts it is drawn in. Labels go through
 * one path: BreakLines cuts the text to a width, each line loses its '&' marks through Shown, and
 * DrawPrefixedLine writes it and underlines the mnemonic. DrawLabel and MeasureLabel share that
 * path, so a measured size agrees with what is drawn if font, width and flags are the same. Fonts
 * live in one cache until ReleaseDialogFonts empties it.
 */
#include "platform/win/ControlText.h"

#include <map>
#include <utility>

#include "platform/text/LineBreak.h"
#include "platform/text/Text.h"
#include "platform/win/ClassicLook.h"
#include "platform/win/Menu.h"

namespace platform {


namespace {

// Built at the first call and keyed by face and point size, so the same face in 8 and 10 points is
// two entries.
std::map<std::pair<std::string, int>, HFONT>& FontCache() {
  static std::map<std::pair<std::string, int>, HFONT> cache;
  return cache;
}

// The text without its '&' marks, and where the mnemonic letter is.
std::string Shown(const std::string& text, bool prefix, int* underline) {
  // Without prefixes '&' is an ordinary character, and -1 says that no letter gets an underline.
  if (!prefix) {
    *underline = -1;
    return text;
  }
  return MenuDisplayText(text, underline, nullptr);
}

}  // namespace

HFONT DialogFont(const std::string& face, int pointSize) {
  if (face.empty()) return static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  auto key = std::make_pair(face, pointSize);
  auto& cache = FontCache();
  auto it = cache.find(key);
  // A cached handle may have been deleted by someone else; the type check then lets a new font
  // take over the entry.
  if (it != cache.end() && GetObjectType(it->second) == OBJ_FONT) return it->second;
  // A negative height asks for the height of the characters, without the internal leading that a
  // positive one would include.
  HFONT f = CreateFont(-PointsToPixels(pointSize), 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0,
                       VARIABLE_PITCH | FF_SWISS, face.c_str());
  cache[key] = f;
  return f;
}

HFONT MessageFont() { return DialogFont("MS Sans Serif", 8); }

// Handles given out earlier are dead after this. Emptying the map makes the next DialogFont call
// create its font anew.
void ReleaseDialogFonts() {
  for (auto& [key, font] : FontCache()) DeleteObject(font);
  FontCache().clear();
}

DialogBaseUnits BaseUnitsOf(HFONT font) {
  HDC dc = CreateCompatibleDC(0);
  HGDIOBJ old = SelectObject(dc, font);
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  SIZE s{};
  GetTextExtentPoint32(dc, kLetters, 52, &s);
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  // The font is taken out of the DC before the DC goes, as the DC does not own it.
  SelectObject(dc, old);
  DeleteDC(dc);
  DialogBaseUnits b{AverageCharWidthFromExtent(s.cx), tm.tmHeight};
  // At least 1 in each direction, so a font that could not be measured does not shrink every size
  // to nothing.
  if (b.X <= 0) b.X = 1;
  if (b.Y <= 0) b.Y = 1;
  return b;
}


void TextAt(HDC dc, int x, int y, const std::string& text) {
  if (!text.empty()) TextOut(dc, x, y, text.c_str(), static_cast<int>(text.size()));
}

int TextWidth(HDC dc, const std::string& text) {
  if (text.empty()) return 0;
  SIZE s{};
  GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &s);
  return s.cx;
}

int LineHeight(HDC dc) {
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  return tm.tmHeight + tm.tmExternalLeading;
}

std::vector<std::string> BreakLines(HDC dc, const std::string& text, int width, bool wordBreak, bool prefix) {
  // Lines are measured as they will be shown, so a '&' that marks a mnemonic takes no room and
  // causes no early break.
  return BreakTextLines(text, wordBreak, width, [&](const std::string& line) {
    int underline;
    return TextWidth(dc, Shown(line, prefix, &underline));
  });
}

int DrawPrefixedLine(HDC dc, const std::string& text, int x, int y, COLORREF c, bool prefix) {
  int underline;
  std::string shown = Shown(text, prefix, &underline);
  SetTextColor(dc, c);
  SetBkMode(dc, TRANSPARENT);
  TextAt(dc, x, y, shown);
  if (underline >= 0 && underline < static_cast<int>(shown.size())) {
    int ux = x + TextWidth(dc, shown.substr(0, static_cast<std::size_t>(underline)));
    int uw = TextWidth(dc, shown.substr(static_cast<std::size_t>(underline), 1));
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    // A bar one pixel high, just under the baseline: with y 20 and an ascent of 11 it covers row
    // 32 alone.
    FillSolid(dc, RECT{ux, y + tm.tmAscent + 1, ux + uw, y + tm.tmAscent + 2}, c);
  }
  return TextWidth(dc, shown);
}

void DrawLabel(HDC dc, const std::string& text, const RECT& r, const LabelStyle& style) {
  int w = r.right - r.left;
  std::vector<std::string> lines = BreakLines(dc, text, w, style.WordBreak, style.Prefix);
  int lh = LineHeight(dc);
  int total = lh * static_cast<int>(lines.size());
  int y = r.top;
  // Text taller than the box gives a negative offset and loses the same at both ends: 26 pixels of
  // text in 20 start 3 above the top, and the clip cuts them off.
  if (style.VCenter) y = r.top + (r.bottom - r.top - total) / 2;
  int saved = SaveDC(dc);
  IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
  for (const std::string& line : lines) {
    int underline;
    int lw = TextWidth(dc, Shown(line, style.Prefix, &underline));
    int x = r.left;
    if (style.Horizontal == Align::Center) x = r.left + (w - lw) / 2;
    if (style.Horizontal == Align::Right) x = r.right - lw;
    if (style.Enabled) {
      DrawPrefixedLine(dc, line, x, y, style.Color, style.Prefix);
    } else {
      // The light copy goes down first, one pixel right and below, so the grey text drawn over it
      // looks engraved.
      DrawPrefixedLine(dc, line, x + 1, y + 1, kHighlight, style.Prefix);
      DrawPrefixedLine(dc, line, x, y, kShadow, style.Prefix);
    }
    y += lh;
  }
  RestoreDC(dc, saved);
}

SIZE MeasureLabel(HDC dc, const std::string& text, int width, bool wordBreak, bool prefix) {
  std::vector<std::string> lines = BreakLines(dc, text, width, wordBreak, prefix);
  // The height counts all lines, empty ones too; the width becomes that of the widest line and may
  // exceed the width asked for when a line cannot be broken.
  SIZE s{0, LineHeight(dc) * static_cast<int>(lines.size())};
  for (const std::string& line : lines) {
    int underline;
    int lw = TextWidth(dc, Shown(line, prefix, &underline));
    if (lw > s.cx) s.cx = lw;
  }
  return s;
}

}  // namespace platform
