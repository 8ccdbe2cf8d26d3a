#pragma once
// Text as the controls, dialogs and menus draw it: their fonts, measures, '&' mnemonics and labels that
// wrap, in one place over the text layer.

#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/win/DialogUnits.h"

namespace platform {

// A font by face and point size (the dialog font), made once and kept; face empty: the system font.
HFONT DialogFont(const std::string& face, int pointSize);
// The font of message boxes, menus and the file dialogs: 8-point "MS Sans Serif".
HFONT MessageFont();
// Deletes the fonts DialogFont made; with the window system's reset, when no window uses them.
void ReleaseDialogFonts();
// Average character width and height of a font, as dialog units count them.
DialogBaseUnits BaseUnitsOf(HFONT font);

int TextWidth(HDC dc, const std::string& text);
// The text at (x, y) in the DC's colours and mode.
void TextAt(HDC dc, int x, int y, const std::string& text);
int LineHeight(HDC dc);  // height plus external leading

enum class Align { Left, Center, Right };

struct LabelStyle {
  Align Horizontal = Align::Left;
  bool VCenter = false;
  bool WordBreak = true;
  bool Prefix = true;  // '&' marks a mnemonic
  bool Enabled = true;
  COLORREF Color = RGB(0, 0, 0);
};

// The lines a label breaks into inside `width` (at '\n', and at spaces when it wraps).
std::vector<std::string> BreakLines(HDC dc, const std::string& text, int width, bool wordBreak, bool prefix);
// Draws the label inside r, clipped to it, with a transparent background; a disabled one is etched.
void DrawLabel(HDC dc, const std::string& text, const RECT& r, const LabelStyle& style);
// The size the label takes when wrapped inside `width`.
SIZE MeasureLabel(HDC dc, const std::string& text, int width, bool wordBreak, bool prefix);
// One line at (x, y) with the mnemonic underlined; returns its width.
int DrawPrefixedLine(HDC dc, const std::string& text, int x, int y, COLORREF c, bool prefix);

}  // namespace platform
