/*
 * Answers size queries from the header's constants and the current screen, or a 1280 by 1024
 * default when there is no screen. AdjustWindowRectEx grows a client rectangle to a window
 * rectangle with FrameWidth and CaptionHeight, so a change to either shifts the windows sized
 * through it.
 */
#include "platform/win/SystemMetrics.h"

#include "platform/win/Styles.h"
#include "platform/win/WindowSystem.h"

namespace platform {

int FrameWidth(DWORD style, DWORD exStyle) {
  int b = 0;
  // Only the first matching style sets the base width, and the edge styles below add to it:
  // WS_THICKFRAME with WS_EX_CLIENTEDGE gives 4 + 2 = 6.
  if (style & WS_THICKFRAME)
    b = kSizingFrame;
  else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
    b = kDlgFrame;
  else if (style & WS_BORDER)
    b = kBorder;
  if (exStyle & WS_EX_CLIENTEDGE) b += kEdge;
  if (exStyle & WS_EX_STATICEDGE) b += 1;
  return b;
}

int CaptionHeight(DWORD style, DWORD exStyle) {
  // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so the whole mask must match; either bit
  // alone means no caption.
  if ((style & WS_CAPTION) != WS_CAPTION) return 0;
  return (exStyle & WS_EX_TOOLWINDOW) ? kSmallCaption : kCaption;
}

}  // namespace platform

int GetSystemMetrics(int index) {
  using namespace platform;
  Screen* screen = GetScreen();
  int sw = screen ? screen->Width() : 1280;
  int sh = screen ? screen->Height() : 1024;
  switch (index) {
    case SM_CXSCREEN: case SM_CXFULLSCREEN: return sw;
    case SM_CYSCREEN: return sh;
    case SM_CYFULLSCREEN: return sh - kCaption;
    case SM_CXMAXIMIZED: return sw + 2 * kSizingFrame;
    case SM_CYMAXIMIZED: return sh + 2 * kSizingFrame;
    case SM_CYCAPTION: return kCaption;
    case SM_CYSMCAPTION: return kSmallCaption;
    case SM_CXBORDER: case SM_CYBORDER: return kBorder;
    case SM_CXDLGFRAME: case SM_CYDLGFRAME: return kDlgFrame;
    case SM_CXFRAME: case SM_CYFRAME: return kSizingFrame;
    case SM_CYMENU: return kMenuBar;
    case SM_CXVSCROLL: case SM_CYHSCROLL: case SM_CYVSCROLL: case SM_CXHSCROLL: return kScrollBar;
    case SM_CYVTHUMB: case SM_CXHTHUMB: return kScrollBar;
    case SM_CXICON: case SM_CYICON: case SM_CXCURSOR: case SM_CYCURSOR: return 32;
    case SM_CXDOUBLECLK: case SM_CYDOUBLECLK: return kDoubleClickDistance;
    case SM_CXEDGE: case SM_CYEDGE: return kEdge;
    default: return 0;
  }
}

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle) {
  if (!rect) return FALSE;
  int b = platform::FrameWidth(style, exStyle);
  // With WS_THICKFRAME, WS_CAPTION and a menu, top is 4 + 19 + 19 = 42, so a 640 by 480 client
  // area needs a 648 by 526 window.
  int top = b + platform::CaptionHeight(style, exStyle) + (menu ? platform::kMenuBar : 0);
  rect->left -= b;
  rect->right += b;
  rect->top -= top;
  rect->bottom += b;
  return TRUE;
}

BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu) { return AdjustWindowRectEx(rect, style, menu, 0); }
