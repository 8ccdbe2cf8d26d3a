// DrawText: lines and word breaks, alignment in a rectangle, '&' prefixes, tabs, measuring.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/Raster.h"
#include "platform/text/LineBreak.h"
#include "platform/text/TextDraw.h"
#include "platform/sys/Unsupported.h"

namespace platform {

namespace {

// One line ready to draw, with its prefixes already out; underline counts in this stripped text,
// and -1 means no mark.
struct Line {
  std::string text;
  int underline = -1;  // index of the character a '&' marked
};

// Takes out '&' prefixes: "&x" underlines x, "&&" is one '&'.
Line StripPrefix(const std::string& s) {
  Line l;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '&') {
      // A single '&' at the very end marks nothing and is dropped.
      if (i + 1 >= s.size()) break;
      // The index is taken before the character is appended, so "E&xit" gives "Exit" with
      // underline 1. With several marks in a line the last one wins.
      if (s[i + 1] != '&') l.underline = static_cast<int>(l.text.size());
      ++i;
    }
    l.text += s[i];
  }
  return l;
}

// Measures text in one font, with or without tab stops. It holds a reference, so the font must
// outlive it; DrawText keeps its shared pointer for the whole call.
class Measure {
 public:
  Measure(FontInstance& f, bool tabs) : font_(f), tabs_(tabs) {
    // Stops lie eight average characters apart; the minimum of 1 keeps the division in Advances
    // from dividing by zero.
    tabStop_ = 8 * std::max<int>(1, f.Metrics().tmAveCharWidth);
  }
  // Per-character advances of a line that starts at 0.
  std::vector<int> Advances(const std::string& s) const {
    std::vector<int> adv(s.size());
    int x = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
      if (tabs_ && s[i] == '\t') {
        // A tab reaches the next stop beyond x: with stops 64 apart, x 70 advances 58 to 128, and
        // x 64 advances a full 64.
        adv[i] = (x / tabStop_ + 1) * tabStop_ - x;
      } else {
        // The cast keeps characters above 127 from turning into negative codes.
        adv[i] = font_.Advance(static_cast<unsigned char>(s[i]));
      }
      x += adv[i];
    }
    return adv;
  }
  int Width(const std::string& s) const {
    int w = 0;
    for (int a : Advances(s)) w += a;
    return w;
  }

 private:
  FontInstance& font_;
  bool tabs_;
  int tabStop_ = 64;
};

}  // namespace

}  // namespace platform

int DrawText(HDC hdc, const char* text, int len, RECT* r, UINT format) {
  constexpr UINT kKnown = DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM | DT_WORDBREAK | DT_SINGLELINE |
                          DT_EXPANDTABS | DT_NOCLIP | DT_EXTERNALLEADING | DT_CALCRECT | DT_NOPREFIX;
  if (format & ~kKnown) platform::Unsupported("DrawText format", format);
  platform::DeviceContext* dc = platform::FindDC(hdc);
  if (!dc || !r || (!text && len != 0)) return 0;
  auto font = platform::DcFont(*dc);
  if (!font) return 0;
  if (len < 0) len = static_cast<int>(std::strlen(text));
  const std::string all(text, static_cast<std::size_t>(len));
  const TEXTMETRIC& tm = font->Metrics();
  const int lineH = tm.tmHeight + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
  const platform::Measure measure(*font, (format & DT_EXPANDTABS) != 0);
  const bool single = (format & DT_SINGLELINE) != 0;

  // Line ends, then word breaks; prefixes come out of each line afterwards, and take no room in it.
  const bool prefix = (format & DT_NOPREFIX) == 0;
  // The breaker works on text that still holds its '&' marks, so the callback strips them before
  // measuring; otherwise lines would break too early.
  const std::vector<std::string> raw =
      single ? std::vector<std::string>{all}
             : platform::BreakTextLines(all, (format & DT_WORDBREAK) != 0, r->right - r->left,
                                        [&](const std::string& line) {
                                          return measure.Width(prefix ? platform::StripPrefix(line).text : line);
                                        });
  std::vector<platform::Line> lines;
  for (const std::string& s : raw) {
    lines.push_back(prefix ? platform::StripPrefix(s) : platform::Line{s, -1});
  }

  int widest = 0;
  for (const platform::Line& l : lines) widest = std::max(widest, measure.Width(l.text));
  const int height = lineH * static_cast<int>(lines.size());
  // Measuring moves only the right and bottom edges and returns before anything is drawn.
  if (format & DT_CALCRECT) {
    r->right = r->left + widest;
    r->bottom = r->top + height;
    return height;
  }

  int top = r->top;
  // Vertical alignment applies to single lines alone: a 16-pixel line in a rectangle from 0 to 40
  // starts at 12. When both flags are given, DT_BOTTOM overrides the centring.
  if (single && (format & DT_VCENTER)) top = r->top + (r->bottom - r->top - lineH) / 2;
  if (single && (format & DT_BOTTOM)) top = r->bottom - lineH;
  const UINT options = (format & DT_NOCLIP) ? 0 : ETO_CLIPPED;
  const RECT clipRect = *r;
  // The underline is filled directly in surface coordinates and does not pass through DrawTextRun,
  // so it needs its own clip rectangle.
  const RECT clipS = dc->RectToSurface(clipRect);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const platform::Line& l = lines[i];
    // The same advances serve alignment, drawing and the underline, so the three agree on where
    // each character stands.
    const std::vector<int> adv = measure.Advances(l.text);
    int w = 0;
    for (int a : adv) w += a;
    int x = r->left;
    if (format & DT_CENTER)
      x = r->left + (r->right - r->left - w) / 2;
    else if (format & DT_RIGHT)
      x = r->right - w;
    const int y = top + lineH * static_cast<int>(i);
    platform::DrawTextRun(*dc, x, y, options, &clipRect, l.text.data(), static_cast<int>(l.text.size()), adv.data(),
                          TA_LEFT | TA_TOP);
    if (l.underline >= 0 && l.underline < static_cast<int>(l.text.size())) {
      // The mark starts after the advances of the characters before it and is as wide as its own
      // character's advance.
      int ux = x;
      for (int k = 0; k < l.underline; ++k) ux += adv[static_cast<std::size_t>(k)];
      const POINT a = dc->ToSurface(POINT{ux, y + tm.tmAscent + 1});
      RECT u{a.x, a.y, a.x + adv[static_cast<std::size_t>(l.underline)], a.y + 1};
      if (options & ETO_CLIPPED) u = platform::Region::IntersectRects(u, clipS);
      platform::FillSurfaceRect(*dc, u, platform::DcPixel(*dc, dc->state.textColor));
    }
  }
  // For an aligned single line the result runs from the rectangle's top to the bottom of the text,
  // not just the line height.
  if (single && (format & (DT_VCENTER | DT_BOTTOM))) return top - r->top + lineH;
  return height;
}
