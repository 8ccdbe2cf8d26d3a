/*
 * Keeps an INI file as a list of lines and edits single lines, so comments, blank lines and text
 * it cannot interpret are carried through to the output. The constructor splits the text and notes
 * the byte-order mark, the line ending and whether the last line was ended; Text puts these back.
 * Lookups parse the lines afresh through FindSection and then FindKey, so there is no index to
 * keep in step. The positions they return hold only until lines are inserted or erased.
 */
#include "platform/sys/IniText.h"

#include "platform/sys/AsciiCase.h"

namespace platform {

namespace {

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

enum class Kind { Other, Section, Key };

// The views point into the line given to Parse, so they are good only while that line is
// unchanged.
struct Parsed {
  Kind kind = Kind::Other;
  std::string_view name;
  std::string_view value;
};

// Splits at the first '=', so "a = b=c" is key "a" with value "b=c". A line without '=' is a key
// with an empty value, a '[' without ']' is Other, and text after the ']' is ignored.
Parsed Parse(std::string_view line) {
  const std::string_view t = Trim(line);
  if (t.empty() || t.front() == ';') return {};
  if (t.front() == '[') {
    const auto close = t.find(']');
    if (close == std::string_view::npos) return {};
    return {Kind::Section, Trim(t.substr(1, close - 1)), {}};
  }
  const auto eq = t.find('=');
  if (eq == std::string_view::npos) return {Kind::Key, t, {}};
  return {Kind::Key, Trim(t.substr(0, eq)), Trim(t.substr(eq + 1))};
}

// Strips one matching pair; a lone quote stays because two characters are required.
std::string_view Unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

}  // namespace

IniText::IniText(std::string_view text) {
  // A byte-order mark from an editor does not belong to the first line; it is written back as it was.
  if (text.substr(0, 3) == kByteOrderMark) {
    text.remove_prefix(3);
    bom_ = true;
  }
  if (text.empty()) return;
  bool sawEol = false;
  std::size_t start = 0;
  // Text that ends with a line break leaves start at the end and adds no empty line. "a\r\nb"
  // gives the lines "a" and "b", "\r\n" as the ending, and finalEol_ false.
  while (start < text.size()) {
    auto nl = text.find('\n', start);
    std::string_view line = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    if (nl != std::string_view::npos && !sawEol) {
      // The first line break decides for the whole file; Text writes that ending after lines that
      // had another one too.
      eol_ = (!line.empty() && line.back() == '\r') ? "\r\n" : "\n";
      sawEol = true;
    }
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines_.emplace_back(line);
    if (nl == std::string_view::npos) {
      finalEol_ = false;
      break;
    }
    start = nl + 1;
  }
}

// The range runs from the header to just before the next header: for "[A]", "x=1", "", "[B]"
// section A is 0 to 3. Where a section name occurs twice, the first one is used.
std::optional<IniText::Range> IniText::FindSection(std::string_view section) const {
  section = Trim(section);
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const Parsed p = Parse(lines_[i]);
    if (p.kind != Kind::Section || !EqualIgnoringAsciiCase(p.name, section)) continue;
    std::size_t end = i + 1;
    while (end < lines_.size() && Parse(lines_[end]).kind != Kind::Section) ++end;
    return Range{i, end};
  }
  return std::nullopt;
}

std::optional<std::size_t> IniText::FindKey(const Range& range, std::string_view key) const {
  key = Trim(key);
  for (std::size_t i = range.header + 1; i < range.end; ++i) {
    const Parsed p = Parse(lines_[i]);
    if (p.kind == Kind::Key && EqualIgnoringAsciiCase(p.name, key)) return i;
  }
  return std::nullopt;
}

std::optional<std::string> IniText::Get(std::string_view section, std::string_view key) const {
  const auto range = FindSection(section);
  if (!range) return std::nullopt;
  const auto at = FindKey(*range, key);
  if (!at) return std::nullopt;
  return std::string(Unquote(Parse(lines_[*at]).value));
}

bool IniText::Set(std::string_view section, std::string_view key, std::string_view value) {
  section = Trim(section);
  key = Trim(key);
  // The names refused here and below would not read back as given: a key starting with ';' would
  // become a comment, and one holding '=' would be split early.
  if (section.empty() || key.empty() || HasLineBreak(section) || HasLineBreak(key)) return false;
  if (section.find(']') != std::string_view::npos) return false;
  if (key.find('=') != std::string_view::npos || key.front() == '[' || key.front() == ';') return false;
  // A line break in the value would start a new line of the file, perhaps a header or another key,
  // so it becomes a blank.
  std::string v(value);
  for (char& c : v)
    if (c == '\r' || c == '\n') c = ' ';

  auto range = FindSection(section);
  if (!range) {
    if (!lines_.empty() && !Trim(lines_.back()).empty()) lines_.emplace_back();
    lines_.push_back("[" + std::string(section) + "]");
    lines_.push_back(std::string(key) + "=" + v);
    finalEol_ = true;
    return true;
  }
  // The parsed name is a view into the line being replaced, so the new text has to be built in
  // full before it is assigned.
  if (auto at = FindKey(*range, key)) {
    // Keep the key as the file spells it.
    lines_[*at] = std::string(Parse(lines_[*at]).name) + "=" + v;
    return true;
  }
  // After the section's last non-blank line, so the blank line before the next section stays.
  std::size_t insert = range->end;
  while (insert > range->header + 1 && Trim(lines_[insert - 1]).empty()) --insert;
  // For "[A]", "x=1", "", "[B]" insert has moved back from 3 to 2, so the new key follows "x=1"
  // and the blank line still precedes "[B]".
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insert), std::string(key) + "=" + v);
  if (insert == lines_.size() - 1) finalEol_ = true;
  return true;
}

bool IniText::Remove(std::string_view section, std::string_view key) {
  const auto range = FindSection(section);
  if (!range) return false;
  const auto at = FindKey(*range, key);
  if (!at) return false;
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(*at));
  return true;
}

// Takes out everything up to the next header, including comments and blank lines.
bool IniText::RemoveSection(std::string_view section) {
  const auto range = FindSection(section);
  if (!range) return false;
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(range->header),
               lines_.begin() + static_cast<std::ptrdiff_t>(range->end));
  return true;
}

std::string IniText::Text() const {
  std::string out = bom_ ? kByteOrderMark : "";
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    out += lines_[i];
    if (i + 1 < lines_.size() || finalEol_) out += eol_;
  }
  return out;
}

// Repeats what Set, Parse and Get do to a value between them, so a caller can tell beforehand what
// will come back: blanks round it and one pair of quotes are lost.
std::string IniText::ValueAsRead(std::string_view value) {
  std::string v(value);
  for (char& c : v)
    if (c == '\r' || c == '\n') c = ' ';
  return std::string(Unquote(Trim(v)));
}

}  // namespace platform
