#pragma once
// Reading the text sources of the data files. A fault stops the tool with "file:line: reason", so the
// build shows where the source is wrong.

#include <string>
#include <vector>

namespace mapdata {

struct SourceLine {
  int number;
  std::string text;
};

class SourceText {
 public:
  // Reads the file; blank lines and lines starting with '#' are left out. Stops on failure.
  explicit SourceText(const std::string& path);
  const std::string& Path() const { return path_; }
  const std::vector<SourceLine>& Lines() const { return lines_; }
  // Stops the tool unless the text is a grid of exactly `rows` lines of `cols` characters.
  void CheckGrid(int rows, int cols) const;
  // Stops the tool with "<path>:<line>: <reason>" (line 0: no line number).
  [[noreturn]] void Fail(int line, const std::string& reason) const;

 private:
  std::string path_;
  std::vector<SourceLine> lines_;
};

[[noreturn]] void FailTool(const std::string& reason);
// Splits on blanks.
std::vector<std::string> SplitWords(const std::string& text);
// "c,r" or "c,r/d"; false when the text is neither.
bool ParseHex(const std::string& text, int* col, int* row);
bool ParseHexSide(const std::string& text, int* col, int* row, int* dir);
// Writes the bytes to the path through "<path>.tmp" and a rename. Stops on failure.
void WriteFileOrFail(const std::string& path, const std::vector<unsigned char>& bytes);

}  // namespace mapdata
