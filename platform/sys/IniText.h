#pragma once
// The text of an INI file, read and edited the way the private-profile functions see it. Lines are kept
// as they were, so an edit changes one line and leaves the rest of a hand-edited file alone.
//
// "[Section]" starts a section; "Key=Value" is a key, and a line "Key" without '=' is a key without a
// value (read as ""); a line whose first non-blank is ';' is a comment. Names match without regard to
// the case of ASCII letters and without their surrounding blanks; the first section and the first key
// of a name are the ones read and written. A value loses its surrounding blanks, then one pair of
// matching quotes around it. Lines that parse as none of these (a '[' without ']', keys before the first
// section) are skipped, whatever bytes they hold.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class IniText {
 public:
  IniText() = default;
  explicit IniText(std::string_view text);

  // The value of the key, or nothing when the section or the key is missing.
  std::optional<std::string> Get(std::string_view section, std::string_view key) const;

  // Sets the key, adding the section and the key as needed. A name that could not be read back (empty,
  // a section with ']', a key with '=' or starting with '[' or ';', a line break in either) is refused
  // with false; line breaks in the value become blanks, so a value never adds a line.
  bool Set(std::string_view section, std::string_view key, std::string_view value);
  // Removes the key, or the whole section; false when there was nothing to remove.
  bool Remove(std::string_view section, std::string_view key);
  bool RemoveSection(std::string_view section);

  // The text with its original line ends ("\n" for a text that had none).
  std::string Text() const;

  // What Get returns after Set with this value.
  static std::string ValueAsRead(std::string_view value);

 private:
  struct Range {
    std::size_t header;  // the section's header line
    std::size_t end;     // one past its last line
  };
  std::optional<Range> FindSection(std::string_view section) const;
  std::optional<std::size_t> FindKey(const Range& range, std::string_view key) const;

  std::vector<std::string> lines_;
  std::string eol_ = "\n";
  bool finalEol_ = true;
  bool bom_ = false;
};

}  // namespace platform
