#pragma once
// Fonts of the information windows: "Times New Roman" chosen by the pixel height of a text line, a
// small cache of them, and the measures the windows size their tables by.

#include <cstdint>
#include <functional>

// Line height (character height plus external leading) of the fitting font at character height k.
using LineHeightOf = std::function<int(int charHeight)>;

// The negative font height whose line comes closest to h pixels (the first exact match wins).
int FindFittingFontHeight(int h, const LineHeightOf& lineHeightOf);

// Average character width from the extent of the 18-character sample, rounded to the nearest pixel.
constexpr const char* AvgCharSample = "ABCDIJMTVabcdijmtv";
constexpr int AvgCharWidthFromExtent(int extent) { return (extent / 9 + 1) / 2; }

// Eight slots of {pixel height, font}; filled from the last slot down, never emptied. When all eight
// hold other heights, slot 0's font answers.
template <typename Font>
class TFontCache {
 public:
  static constexpr int Slots = 8;
  template <typename Make>
  Font Get(int h, Make&& make) {
    int empty = -1;
    for (int i = 0; i < Slots; ++i) {
      if (Fonts[i] && Heights[i] == h) return Fonts[i];
      if (!Fonts[i]) empty = i;
    }
    if (empty < 0) return Fonts[0];
    Heights[empty] = h;
    Fonts[empty] = make(h);
    return Fonts[empty];
  }
  int Heights[Slots] = {};
  Font Fonts[Slots] = {};
};

class TFont;
// The "Times New Roman" font whose line is closest to h pixels, made once per height.
TFont* GetCachedFont(int h);
