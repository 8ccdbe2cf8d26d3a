/*
 * Cuts a text into paragraphs at its line ends and, with wordBreak, fills each line word by word
 * for as long as the caller's measure says it fits.
 */
#include "platform/text/LineBreak.h"

namespace platform {

namespace {

void BreakParagraph(const std::string& para, int width, const LineMeasure& measure, std::vector<std::string>* out) {
  const std::size_t n = para.size();
  std::size_t start = 0;                 // where the line being filled starts
  std::size_t fitted = std::string::npos;  // the end of its last word
  std::size_t i = 0;
  for (;;) {
    std::size_t word = i;
    while (word < n && para[word] == ' ') ++word;
    if (word == n) break;
    std::size_t end = word;
    while (end < n && para[end] != ' ') ++end;
    // A line's first word is taken unmeasured, so one that is too wide still moves the loop on.
    if (fitted != std::string::npos && measure(para.substr(start, end - start)) > width) {
      out->push_back(para.substr(start, fitted - start));
      start = word;
    }
    fitted = end;
    i = end;
  }
  // An empty paragraph arrives here too and keeps its blank line.
  out->push_back(para.substr(start));
}

}  // namespace

std::vector<std::string> BreakTextLines(const std::string& text, bool wordBreak, int width, const LineMeasure& measure) {
  std::vector<std::string> out;
  std::string para;
  // Runs one past the end, so the last paragraph is flushed like the others.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '\n' && text[i] != '\r') {
      para += text[i];
      continue;
    }
    if (wordBreak)
      BreakParagraph(para, width, measure, &out);
    else
      out.push_back(para);
    para.clear();
    if (i < text.size() && text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
  }
  // "a\n" gives "a" and "" and loses the second.
  if (out.size() > 1 && out.back().empty() && !text.empty() && (text.back() == '\n' || text.back() == '\r'))
    out.pop_back();
  return out;
}

}  // namespace platform
