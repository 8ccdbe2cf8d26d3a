#pragma once
// Where the children of the main window go: title bar, map, overview box, phase window, unit detail
// area and prompt strip, all from the client size, computed once by CalcLayout.

#include <cstdint>

#include "platform/sys/Types.h"

// What the layout needs besides the client size.
struct TLayoutInput {
  int ClientW = 0;
  int ClientH = 0;
  int ScreenClass = 2;  // 0 below 800 pixels wide, 1 below 1024, else 2
  int CxDlgFrame = 3;   // SM_CXDLGFRAME
  int CyDlgFrame = 3;   // SM_CYDLGFRAME
  int ImageW = 0;       // the map picture's required size (0 when no picture is loaded)
  int ImageH = 0;
};

struct TLayout {
  std::int16_t ClientW = 0, ClientH = 0;
  std::int16_t MapWinW = 0, MapWinH = 0;
  std::int16_t TitleBarW = 0, TitleBarH = 0;
  std::int16_t SidePanelW = 0;
  std::int16_t ScrollerW = 0, ScrollerH = 0;
  std::int16_t PhaseWinW = 0;
  std::int16_t SideTopH = 0;
  std::int16_t DispAreaH = 0;
  std::int16_t PromptW = 0, PromptH = 0;
};

// The outcome of a layout: Code 0 when every window has its place; otherwise the fatal box's numbers
// ("mossgrov" Code Detail) and the exit code the program ends with.
struct TLayoutResult {
  int Code = 0;
  int Detail = 0;
  int ExitCode = 0;
  bool Ok() const { return Code == 0; }
};

constexpr int LayoutNoMap = 200;     // no map picture loaded
constexpr int LayoutTooLow = 910;    // no row of hexes, or no room left for the unit detail area
constexpr int LayoutTooNarrow = 920; // no column of hexes

// The pure computation. Fields of out that come before a failing step are filled, the rest untouched.
TLayoutResult ComputeLayout(const TLayoutInput& in, TLayout& out);

// A child window's style and place in its parent's client area.
template <typename Attr>
void PlaceChild(Attr& attr, DWORD style, int x, int y, int w, int h) {
  attr.Style = style;
  attr.X = x;
  attr.Y = y;
  attr.W = w;
  attr.H = h;
}

// The game's layout globals.
inline TLayout gLayout;
inline auto& ClientW = gLayout.ClientW;
inline auto& ClientH = gLayout.ClientH;
inline auto& MapWinW = gLayout.MapWinW;
inline auto& MapWinH = gLayout.MapWinH;
inline auto& TitleBarW = gLayout.TitleBarW;
inline auto& TitleBarH = gLayout.TitleBarH;
inline auto& SidePanelW = gLayout.SidePanelW;
inline auto& ScrollerW = gLayout.ScrollerW;
inline auto& ScrollerH = gLayout.ScrollerH;
inline auto& PhaseWinW = gLayout.PhaseWinW;
inline auto& SideTopH = gLayout.SideTopH;
inline auto& DispAreaH = gLayout.DispAreaH;
inline auto& PromptW = gLayout.PromptW;
inline auto& PromptH = gLayout.PromptH;
