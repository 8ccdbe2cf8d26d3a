#pragma once
// The grey three-dimensional look of dialogs, controls and menus: the colours of the classic scheme
// and the bevels, frames, glyphs and icons drawn with them.

#include "platform/gdi/Gdi.h"
#include "platform/win/MessageBoxKinds.h"

namespace platform {

constexpr COLORREF kFace = RGB(192, 192, 192);
constexpr COLORREF kShadow = RGB(128, 128, 128);
constexpr COLORREF kHighlight = RGB(255, 255, 255);
constexpr COLORREF kDarkShadow = RGB(0, 0, 0);
constexpr COLORREF kLight = RGB(223, 223, 223);
constexpr COLORREF kWindow = RGB(255, 255, 255);
constexpr COLORREF kWindowText = RGB(0, 0, 0);
constexpr COLORREF kSelection = RGB(0, 0, 128);
constexpr COLORREF kSelectionText = RGB(255, 255, 255);
constexpr COLORREF kGrayText = RGB(128, 128, 128);

void FillSolid(HDC dc, const RECT& r, COLORREF c);
// One-pixel lines of a rectangle: top and left in `tl`, bottom and right in `br`.
void Bevel(HDC dc, const RECT& r, COLORREF tl, COLORREF br);
void FrameSolid(HDC dc, const RECT& r, COLORREF c);

// A push button's frame and face; the face is filled. Returns the inside for the caption.
RECT DrawPushButtonFrame(HDC dc, const RECT& r, bool pressed, bool isDefault);
// The raised frame of a dialog-like panel (menus' popups), two pixels, face filled.
RECT DrawRaisedPanel(HDC dc, const RECT& r);
// The sunken two-pixel edge of an edit, list box or combo box. Returns the inside.
RECT DrawSunkenEdge(HDC dc, const RECT& r);
// A thin one-pixel sunken edge (a sunken static). Returns the inside.
RECT DrawThinSunken(HDC dc, const RECT& r);
// An etched frame: a grey line with a white line beside it.
void DrawEtchedFrame(HDC dc, const RECT& r);
// The dotted focus rectangle.
void DrawFocusDots(HDC dc, const RECT& r);

constexpr int kCheckSize = 13;
constexpr int kRadioSize = 12;
void DrawCheckGlyph(HDC dc, int x, int y, bool checked, bool enabled, bool pushed);
void DrawRadioGlyph(HDC dc, int x, int y, bool checked, bool enabled, bool pushed);

enum class Arrow { Up, Down, Left, Right };
// A solid triangle centred in r, 7 pixels at its base.
void DrawArrowGlyph(HDC dc, const RECT& r, Arrow dir, COLORREF c);
// A menu's check mark, centred in r.
void DrawMenuCheck(HDC dc, const RECT& r, COLORREF c);

constexpr int kIconSize = 32;
void DrawBoxIcon(HDC dc, int x, int y, BoxIcon icon);

}  // namespace platform
