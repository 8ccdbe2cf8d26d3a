#pragma once
// What the title bar shows, kept in globals so that it can be drawn again at any time: its boxes and
// text lines, placed from the window layout, and the texts of the centre box and the message lines.

#include <cstdint>

#include "platform/sys/Types.h"

enum TitleRect { TitleLeftBox, TitleCentreBox, TitleRightBox, TitleLine1, TitleLine2 };

constexpr COLORREF TitleRed = RGB(255, 0, 0);
constexpr COLORREF SovietColor = 0x0080FF;
constexpr COLORREF GermanColor = 0xC0C0C0;

struct TTitleBarState {
  RECT TitleRects[5] = {{0, 0, 112, 54}, {112, 0, 438, 54}, {438, 0, 640, 54}, {440, 10, 630, 27}, {440, 30, 630, 53}};
  std::int16_t TitleTextY1 = 10;
  std::int16_t TitleTextY2 = 30;
  std::int32_t TitleLeftX = 123;
  std::int32_t TitleCentreRightX = 426;
  std::int16_t TitleMsgRightX = 630;
  COLORREF TitleSideColor = TitleRed;  // red until the first phase: the centre box shows no texts
  char TitleDateText[25] = {};
  char TitlePhaseText[33] = {};
  char TitleWeatherText[17] = {};
  char TitleCmdText[17] = {};
  char TitleMsg1[97] = {};
  char TitleMsg2[98] = {};
};

inline TTitleBarState gTitleBar;
inline auto& TitleRects = gTitleBar.TitleRects;
inline auto& TitleTextY1 = gTitleBar.TitleTextY1;
inline auto& TitleTextY2 = gTitleBar.TitleTextY2;
inline auto& TitleLeftX = gTitleBar.TitleLeftX;
inline auto& TitleCentreRightX = gTitleBar.TitleCentreRightX;
inline auto& TitleMsgRightX = gTitleBar.TitleMsgRightX;
inline auto& TitleSideColor = gTitleBar.TitleSideColor;
inline auto& TitleDateText = gTitleBar.TitleDateText;
inline auto& TitlePhaseText = gTitleBar.TitlePhaseText;
inline auto& TitleWeatherText = gTitleBar.TitleWeatherText;
inline auto& TitleCmdText = gTitleBar.TitleCmdText;
inline auto& TitleMsg1 = gTitleBar.TitleMsg1;
inline auto& TitleMsg2 = gTitleBar.TitleMsg2;

// Places the boxes and lines from the client width, the map width and the bar's height.
void LayoutTitleBar(TTitleBarState& s, int clientW, int mapWinW, int titleBarH);

// The centre box's texts.
void FormatSupremeCmds(char* buf, std::size_t size, int phasingSide, int sovietCmds, int germanCmds);
void FormatProductionPoints(char* buf, std::size_t size, int points);
void FormatWeather(char* buf, std::size_t size, int weather);

// Copies text into a fixed field, cut to fit and always terminated.
template <std::size_t N>
void CopyText(char (&field)[N], const char* text) {
  std::size_t i = 0;
  if (text)
    for (; i + 1 < N && text[i]; ++i) field[i] = text[i];
  field[i] = 0;
}
