// The resource script parser: the input is the main script; "inc.rc" includes read the same bytes again,
// so nesting and its limit are reached too.

#include <cstdint>
#include <string>

#include "platform/win/ResourceScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  platform::ScriptReader reader = [&](const std::filesystem::path& p) -> std::optional<std::string> {
    if (p.filename() == "inc.rc") return text;
    return std::nullopt;
  };
  platform::ResourceScript script;
  platform::ScriptError error;
  (void)platform::ParseResourceScript(text, "res/main.rc", reader, &script, &error);
  return 0;
}
