#pragma once
// Where a text breaks into lines: at its line ends, and with word breaks at the spaces between words.
// DrawText and the controls' labels share it, so a text wraps the same wherever it is drawn.

#include <functional>
#include <string>
#include <vector>

namespace platform {

// The width a line takes as it will be drawn.
using LineMeasure = std::function<int(const std::string& line)>;

// The lines of `text`, split at "\r\n", "\n" and "\r" (a line end at the very end starts no empty
// line). With wordBreak, each of them is broken further at spaces so that its lines fit `width`.
// Spaces inside a line stay, a line's leading spaces too; the spaces where a line breaks belong to
// neither line. A word wider than `width` stands alone on its line, whole.
std::vector<std::string> BreakTextLines(const std::string& text, bool wordBreak, int width, const LineMeasure& measure);

}  // namespace platform
