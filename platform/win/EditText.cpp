/*
 * Edits one string addressed by two byte offsets, caret and anchor, with the selection between
 * them. Typed characters, Enter and replaced text meet in Insert, while Key moves the caret or
 * erases and DeleteLine cuts out a whole line. Lines are not stored: the line functions find them
 * by scanning for '\n', so there is no index to keep in step. Code that changes the text must set
 * both offsets again, since they have to stay inside it.
 */
#include "platform/win/EditText.h"

#include <algorithm>
#include <cstring>

namespace platform {

void EditText::SetText(const std::string& text) {
  text_ = text;
  if (!multiLine_) {
    // A single line keeps what comes before a line break.
    std::size_t cut = text_.find_first_of("\r\n");
    if (cut != std::string::npos) text_.resize(cut);
  }
  caret_ = anchor_ = 0;
}

void EditText::Clamp() {
  caret_ = std::min(caret_, text_.size());
  anchor_ = std::min(anchor_, text_.size());
  // Never between the '\r' and '\n' of a line break.
  auto fix = [&](std::size_t& p) {
    if (p > 0 && p < text_.size() && text_[p - 1] == '\r' && text_[p] == '\n') --p;
  };
  fix(caret_);
  fix(anchor_);
}

void EditText::SetSel(long start, long end) {
  if (start < 0) {
    anchor_ = caret_;
    return;
  }
  std::size_t s = static_cast<std::size_t>(start);
  std::size_t e = end < 0 ? text_.size() : static_cast<std::size_t>(end);
  // Start may lie after end; the caret is then in front of the anchor, and SelStart and SelEnd put
  // the two in order.
  anchor_ = s;
  caret_ = e;
  Clamp();
}

bool EditText::Insert(const std::string& text, bool limited) {
  std::size_t a = SelStart(), b = SelEnd();
  std::string add = text;
  if (!multiLine_) {
    std::size_t cut = add.find_first_of("\r\n");
    if (cut != std::string::npos) add.resize(cut);
  }
  if (limited) {
    // The selected characters are about to go, so they do not count: with a limit of 10, 10
    // characters and 3 of them selected, after is 7 and typing still works.
    std::size_t after = text_.size() - (b - a);
    if (after >= limit_ && !add.empty()) return false;
    if (after + add.size() > limit_) add.resize(limit_ - after);
  }
  text_.replace(a, b - a, add);
  caret_ = anchor_ = a + add.size();
  return true;
}

void EditText::ReplaceSel(const std::string& text) { Insert(text, false); }

bool EditText::Type(char c) {
  if (readOnly_) return false;
  // Unsigned, so that bytes from 128 up are not taken for negative values and refused as control
  // characters.
  unsigned char u = static_cast<unsigned char>(c);
  if (u < 32 || u == 127) return false;
  return Insert(std::string(1, c), true);
}

bool EditText::NewLine() {
  if (readOnly_ || !multiLine_) return false;
  std::size_t after = text_.size() - (SelEnd() - SelStart());
  // Checked here for both characters, because a limited Insert could cut the pair and leave a lone
  // '\r'.
  if (after + 2 > limit_) return false;
  return Insert("\r\n", false);
}

std::size_t EditText::LineStart(std::size_t offset) const {
  // The search begins one before the offset, so an offset just behind a '\n' is its own line
  // start. Offset 0 is kept apart because 0 - 1 would wrap round.
  std::size_t nl = offset == 0 ? std::string::npos : text_.rfind('\n', offset - 1);
  return nl == std::string::npos ? 0 : nl + 1;
}

std::size_t EditText::LineEnd(std::size_t offset) const {
  std::size_t nl = text_.find('\n', offset);
  if (nl == std::string::npos) return text_.size();
  return (nl > 0 && text_[nl - 1] == '\r') ? nl - 1 : nl;
}

bool EditText::Key(EditKey key, bool extend) {
  std::size_t c = caret_;
  switch (key) {
    case EditKey::Left:
      if (HasSelection() && !extend) {
        c = SelStart();
        break;
      }
      // A "\r\n" pair is stepped over as one, which keeps the caret from landing inside it.
      if (c > 0) c -= (c >= 2 && text_[c - 1] == '\n' && text_[c - 2] == '\r') ? 2 : 1;
      break;
    case EditKey::Right:
      if (HasSelection() && !extend) {
        c = SelEnd();
        break;
      }
      if (c < text_.size()) c += (text_[c] == '\r' && c + 1 < text_.size() && text_[c + 1] == '\n') ? 2 : 1;
      break;
    case EditKey::Home: c = multiLine_ ? LineStart(c) : 0; break;
    case EditKey::End: c = multiLine_ ? LineEnd(c) : text_.size(); break;
    case EditKey::Up:
    case EditKey::Down: {
      if (!multiLine_) return false;
      int line = LineFromChar(c);
      std::size_t col = c - LineIndex(line);
      int target = line + (key == EditKey::Up ? -1 : 1);
      if (target < 0 || target >= LineCount()) return false;
      // The column is cut to the target line: from column 5 to a line of 3 characters the caret
      // lands at 3. No wished column is kept, so the next move starts from 3.
      c = LineIndex(target) + std::min(col, LineLength(target));
      break;
    }
    case EditKey::Delete:
    case EditKey::Back: {
      if (readOnly_) return false;
      if (HasSelection()) {
        Insert("", false);
        return true;
      }
      std::size_t a = caret_, b = caret_;
      if (key == EditKey::Back) {
        if (a == 0) return false;
        a -= (a >= 2 && text_[a - 1] == '\n' && text_[a - 2] == '\r') ? 2 : 1;
      } else {
        if (b >= text_.size()) return false;
        b += (text_[b] == '\r' && b + 1 < text_.size() && text_[b + 1] == '\n') ? 2 : 1;
      }
      text_.erase(a, b - a);
      // Erasing returns from here with both offsets set; the code after the switch is for caret
      // moves.
      caret_ = anchor_ = a;
      return true;
    }
  }
  caret_ = c;
  if (!extend) anchor_ = c;
  return true;
}

int EditText::LineCount() const {
  if (!multiLine_) return 1;
  return 1 + static_cast<int>(std::count(text_.begin(), text_.end(), '\n'));
}

std::size_t EditText::LineIndex(int line) const {
  if (line < 0) return std::string::npos;
  std::size_t pos = 0;
  for (int i = 0; i < line; ++i) {
    std::size_t nl = text_.find('\n', pos);
    if (nl == std::string::npos) return std::string::npos;
    pos = nl + 1;
  }
  return pos;
}

std::size_t EditText::LineLength(int line) const {
  std::size_t start = LineIndex(line);
  if (start == std::string::npos) return 0;
  return LineEnd(start) - start;
}

int EditText::LineFromChar(std::size_t offset) const {
  offset = std::min(offset, text_.size());
  // Counts the breaks in front of the offset, so an offset on a '\n' still belongs to the line it
  // ends.
  return static_cast<int>(std::count(text_.begin(), text_.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

std::string EditText::Line(int line) const {
  std::size_t start = LineIndex(line);
  if (start == std::string::npos) return {};
  return text_.substr(start, LineLength(line));
}

int EditText::GetLine(int line, char* buf, int size) const {
  if (!buf || size <= 0) return -1;
  buf[0] = 0;
  if (line < 0 || line >= LineCount()) return -1;
  std::string s = Line(line);
  if (s.size() + 1 > static_cast<std::size_t>(size)) return -1;
  std::memcpy(buf, s.data(), s.size());
  buf[s.size()] = 0;
  return static_cast<int>(s.size());
}

bool EditText::DeleteLine(int line) {
  if (line < 0 || line >= LineCount()) return false;
  std::size_t start = LineIndex(line);
  std::size_t end = text_.find('\n', start);
  end = end == std::string::npos ? text_.size() : end + 1;
  // The last line takes the break before it instead.
  if (end == text_.size() && start > 0 && text_.find('\n', start) == std::string::npos) {
    start -= (start >= 2 && text_[start - 2] == '\r') ? 2 : 1;
  }
  auto shift = [&](std::size_t& p) {
    // Offsets behind the cut move back by its length; those inside it fall to its start.
    if (p >= end)
      p -= end - start;
    else if (p > start)
      p = start;
  };
  text_.erase(start, end - start);
  shift(caret_);
  shift(anchor_);
  Clamp();
  return true;
}

}  // namespace platform
