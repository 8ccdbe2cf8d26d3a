#pragma once
// The text, caret and selection of an edit control, without its window: typing within a limit, the
// caret keys, Backspace and Delete, selections replaced, and the lines of a multi-line edit (kept with
// "\r\n" between them, as the game reads and writes them).

#include <cstddef>
#include <string>

namespace platform {

enum class EditKey { Left, Right, Up, Down, Home, End, Delete, Back };

class EditText {
 public:
  // The typing limit when none is set.
  static constexpr std::size_t kDefaultLimit = 30000;

  explicit EditText(bool multiLine = false) : multiLine_(multiLine) {}

  bool MultiLine() const { return multiLine_; }
  const std::string& Text() const { return text_; }
  // Replaces the whole text (not limited); the caret goes to the start, the selection is empty.
  void SetText(const std::string& text);
  std::size_t Limit() const { return limit_; }
  // 0 restores the default; typing beyond the limit is refused. Text set by code is not cut.
  void SetLimit(std::size_t limit) { limit_ = limit ? limit : kDefaultLimit; }

  // The selection runs from the anchor to the caret; Start() <= End().
  std::size_t Caret() const { return caret_; }
  std::size_t Anchor() const { return anchor_; }
  std::size_t SelStart() const { return caret_ < anchor_ ? caret_ : anchor_; }
  std::size_t SelEnd() const { return caret_ < anchor_ ? anchor_ : caret_; }
  bool HasSelection() const { return caret_ != anchor_; }
  // As EM_SETSEL: start -1 removes the selection (the caret stays); end -1 means the end of the text.
  void SetSel(long start, long end);
  // Replaces the selection (or inserts at the caret) with text; the caret ends after it.
  void ReplaceSel(const std::string& text);

  // A character the user typed. False when it was refused (limit, a control character, read-only).
  bool Type(char c);
  // Enter in a multi-line edit: a new line.
  bool NewLine();
  // A caret or editing key; `extend` (Shift) grows the selection instead of moving the anchor.
  bool Key(EditKey key, bool extend = false);
  void SetReadOnly(bool on) { readOnly_ = on; }
  bool ReadOnly() const { return readOnly_; }

  // Lines, 0-based. A single-line edit has one line.
  int LineCount() const;
  std::size_t LineIndex(int line) const;  // offset of the line's first character; npos past the end
  std::size_t LineLength(int line) const;
  int LineFromChar(std::size_t offset) const;
  std::string Line(int line) const;
  // Copies line `line` into buf (NUL-terminated). Returns its length, or -1 when it does not fit with
  // its NUL or there is no such line; the buffer is then left as an empty string.
  int GetLine(int line, char* buf, int size) const;
  // Removes the line with its line break; the caret stays where it was in the remaining text.
  bool DeleteLine(int line);

 private:
  bool Insert(const std::string& text, bool limited);
  void Clamp();
  std::size_t LineEnd(std::size_t offset) const;
  std::size_t LineStart(std::size_t offset) const;

  bool multiLine_;
  bool readOnly_ = false;
  std::string text_;
  std::size_t caret_ = 0;
  std::size_t anchor_ = 0;
  std::size_t limit_ = kDefaultLimit;
};

}  // namespace platform
