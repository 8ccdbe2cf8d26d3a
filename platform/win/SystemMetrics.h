#pragma once
// System metrics and the frame sizes that go with them. The window manager draws its frames with these
// same numbers, so AdjustWindowRectEx, GetSystemMetrics and what shows on the screen agree.

#include "platform/sys/Types.h"

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CYHSCROLL = 3;
constexpr int SM_CYCAPTION = 4;
constexpr int SM_CXBORDER = 5;
constexpr int SM_CYBORDER = 6;
constexpr int SM_CXDLGFRAME = 7;
constexpr int SM_CYDLGFRAME = 8;
constexpr int SM_CYVTHUMB = 9;
constexpr int SM_CXHTHUMB = 10;
constexpr int SM_CXICON = 11;
constexpr int SM_CYICON = 12;
constexpr int SM_CXCURSOR = 13;
constexpr int SM_CYCURSOR = 14;
constexpr int SM_CYMENU = 15;
constexpr int SM_CXFULLSCREEN = 16;
constexpr int SM_CYFULLSCREEN = 17;
constexpr int SM_CYVSCROLL = 20;
constexpr int SM_CXHSCROLL = 21;
constexpr int SM_CXFRAME = 32;
constexpr int SM_CYFRAME = 33;
constexpr int SM_CXDOUBLECLK = 36;
constexpr int SM_CYDOUBLECLK = 37;
constexpr int SM_CXFIXEDFRAME = SM_CXDLGFRAME;
constexpr int SM_CYFIXEDFRAME = SM_CYDLGFRAME;
constexpr int SM_CXEDGE = 45;
constexpr int SM_CYEDGE = 46;
constexpr int SM_CYSMCAPTION = 51;
constexpr int SM_CXMAXIMIZED = 61;
constexpr int SM_CYMAXIMIZED = 62;

namespace platform {

// The classic desktop's sizes in pixels.
constexpr int kBorder = 1;          // WS_BORDER
constexpr int kDlgFrame = 3;        // WS_DLGFRAME, WS_CAPTION, WS_EX_DLGMODALFRAME
constexpr int kSizingFrame = 4;     // WS_THICKFRAME
constexpr int kCaption = 19;        // caption bar plus the line under it
constexpr int kSmallCaption = 15;   // tool windows
constexpr int kMenuBar = 19;
constexpr int kScrollBar = 16;
constexpr int kEdge = 2;            // WS_EX_CLIENTEDGE
constexpr int kDoubleClickMs = 500;
constexpr int kDoubleClickDistance = 4;  // the box is this many pixels wide and high

// Width of the frame on each side, for a style pair (without the caption).
int FrameWidth(DWORD style, DWORD exStyle);
// Height of the caption for a style pair, 0 without one.
int CaptionHeight(DWORD style, DWORD exStyle);

}  // namespace platform

int GetSystemMetrics(int index);
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle);
BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu);
