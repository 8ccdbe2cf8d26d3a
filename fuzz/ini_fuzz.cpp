// The INI file: any bytes parse, every lookup answers, and a value set is the value read back.
// The input is an INI text; its last three lines, when there are that many, name the section, the key
// and the value of one write.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string_view rest = input;
  const std::string_view value = TakeLastLine(&rest);
  const std::string_view key = TakeLastLine(&rest);
  const std::string_view section = TakeLastLine(&rest);

  platform::IniText ini(input);
  (void)ini.Get(section, key);
  (void)ini.Get("Player", "Player Name");
  (void)ini.Get("Preferences", "ReplaySpeed");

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
