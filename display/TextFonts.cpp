/*
 * Tries character heights upward from about two thirds of h to h - 3; on a tie the smaller height
 * stays.
 */
#include "display/TextFonts.h"

#include <cstdlib>

int FindFittingFontHeight(int h, const LineHeightOf& lineHeightOf) {
  int best = 999, bestK = 0;
  for (int k = h - h / 3; k < h - 2; ++k) {
    const int line = lineHeightOf(k);
    if (line == h) return -k;
    if (std::abs(h - line) < best) {
      best = std::abs(h - line);
      bestK = k;
    }
  }
  // Below h = 9 the range is empty and -9 results.
  return bestK ? -bestK : -9;
}
