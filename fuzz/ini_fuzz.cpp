// The INI file: any bytes parse, every lookup answers, a value set is the value read back, and every
// value read as a number gives what its leading digits say.
// The input is an INI text; its last three lines, when there are that many, name the section, the key
// and the value of one write.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <optional>
#include <string_view>

#include "platform/sys/Ini.h"
#include "platform/sys/IniText.h"

namespace {

std::string_view TakeLastLine(std::string_view* text) {
  const auto nl = text->rfind('\n');
  if (nl == std::string_view::npos) {
    std::string_view all = *text;
    *text = {};
    return all;
  }
  std::string_view line = text->substr(nl + 1);
  *text = text->substr(0, nl);
  return line;
}

// GetPrivateProfileInt's number against the C library's where a value is a plain number that fits:
// blanks, a sign, one to nine digits and nothing else.
void CheckNumber(const std::optional<std::string>& value) {
  if (!value) return;
  const UINT n = platform::ProfileIntOf(*value, 77);
  if (value->empty()) {
    if (n != 77u) std::abort();
    return;
  }
  std::size_t i = value->find_first_not_of(" \t");
  if (i == std::string::npos) return;
  const std::size_t start = i;
  if ((*value)[i] == '-' || (*value)[i] == '+') ++i;
  const std::size_t digits = value->find_first_not_of("0123456789", i);
  const std::size_t end = digits == std::string::npos ? value->size() : digits;
  if (end != value->size() || end == i || end - i > 9) return;
  if (n != static_cast<UINT>(std::strtol(value->c_str() + start, nullptr, 10))) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string_view rest = input;
  const std::string_view value = TakeLastLine(&rest);
  const std::string_view key = TakeLastLine(&rest);
  const std::string_view section = TakeLastLine(&rest);

  platform::IniText ini(input);
  CheckNumber(ini.Get(section, key));
  (void)ini.Get("Player", "Player Name");
  CheckNumber(ini.Get("Preferences", "ReplaySpeed"));

  platform::IniText edited(rest);
  if (edited.Set(section, key, value)) {
    // What was written reads back, also after the text is parsed again.
    if (edited.Get(section, key) != platform::IniText::ValueAsRead(value)) std::abort();
    platform::IniText again(edited.Text());
    if (again.Get(section, key) != platform::IniText::ValueAsRead(value)) std::abort();
    if (again.Text() != edited.Text()) std::abort();
  }
  if (edited.Remove(section, key) && platform::IniText(edited.Text()).Text() != edited.Text()) std::abort();
  edited.RemoveSection(section);
  return 0;
}
