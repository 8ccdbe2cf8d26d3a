/*
 * Loads a text source into numbered lines, takes words and hex coordinates apart, and writes
 * finished bytes to disk. Parsers return false and leave the message to the caller, while file and
 * grid faults go through FailTool, which prints to stderr and exits with status 1.
 */
#include "tools/SourceText.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace mapdata {

SourceText::SourceText(const std::string& path) : path_(path) {
  std::ifstream in(path);
  if (!in) FailTool(path + ": cannot open: " + std::strerror(errno));
  std::string text;
  int number = 0;
  while (std::getline(in, text)) {
    // Skipped lines are counted too, so a fault names the line as an editor shows it.
    ++number;
    // Files with CRLF line ends would otherwise have one column too many in CheckGrid.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos || text[first] == '#') continue;
    // The text keeps its leading and trailing blanks, and these count towards the width of a grid
    // row.
    lines_.push_back({number, text});
  }
}

void SourceText::CheckGrid(int rows, int cols) const {
  if (lines_.size() != std::size_t(rows))
    Fail(0, "expected " + std::to_string(rows) + " rows, found " + std::to_string(lines_.size()));
  for (int r = 1; r <= rows; ++r) {
    const SourceLine& line = lines_[r - 1];
    if (line.text.size() != std::size_t(cols))
      Fail(line.number, "row " + std::to_string(r) + " has " + std::to_string(line.text.size()) + " columns, not " +
                            std::to_string(cols));
  }
}

void SourceText::Fail(int line, const std::string& reason) const {
  if (line > 0) FailTool(path_ + ":" + std::to_string(line) + ": " + reason);
  FailTool(path_ + ": " + reason);
}

void FailTool(const std::string& reason) {
  std::fprintf(stderr, "%s\n", reason.c_str());
  // exit does not unwind the stack, so destructors of the callers' local objects do not run.
  std::exit(1);
}

std::vector<std::string> SplitWords(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  std::string w;
  while (in >> w) words.push_back(w);
  return words;
}

namespace {
bool ParseInt(const std::string& text, std::size_t* pos, int* out) {
  std::size_t start = *pos;
  int v = 0;
  // Four digits at most keep the value from overflowing. In "12345" the 5 is left over, and the
  // callers' end-of-text test rejects it.
  while (*pos < text.size() && text[*pos] >= '0' && text[*pos] <= '9' && *pos - start < 4)
    v = v * 10 + (text[(*pos)++] - '0');
  if (*pos == start) return false;
  *out = v;
  return true;
}
}  // namespace

// The whole text must be used up: "16,10" gives 16 and 10, while "16,10x" fails. After a failure,
// col may already have been changed.
bool ParseHex(const std::string& text, int* col, int* row) {
  std::size_t pos = 0;
  if (!ParseInt(text, &pos, col) || pos >= text.size() || text[pos++] != ',') return false;
  return ParseInt(text, &pos, row) && pos == text.size();
}

bool ParseHexSide(const std::string& text, int* col, int* row, int* dir) {
  std::size_t slash = text.find('/');
  if (slash == std::string::npos || !ParseHex(text.substr(0, slash), col, row)) return false;
  std::size_t pos = slash + 1;
  return ParseInt(text, &pos, dir) && pos == text.size() && *dir >= 1 && *dir <= 6;
}

void WriteFileOrFail(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::filesystem::path p(path);
  std::error_code ec;
  // An error here is not reported at once; if the folder is still missing, fopen fails and stops
  // the tool.
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
  std::string tmp = path + ".tmp";
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) FailTool(tmp + ": cannot create: " + std::strerror(errno));
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose comes first so that it runs even after a short write. Buffered bytes may also fail only
  // at this point.
  ok = (std::fclose(f) == 0) && ok;
  if (!ok) {
    std::remove(tmp.c_str());
    FailTool(tmp + ": write failed");
  }
  // The target keeps its old content until the new file is complete.
  std::filesystem::rename(tmp, p, ec);
  if (ec) {
    std::remove(tmp.c_str());
    FailTool(path + ": cannot rename: " + ec.message());
  }
}

}  // namespace mapdata
