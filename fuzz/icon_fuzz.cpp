// Icon files: read at a few sizes; an image that reads has exactly its pixels.

#include <cstdint>
#include <cstdlib>

#include "platform/gdi/IconFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (int want : {16, 32, 256}) {
    platform::IconImage icon;
    std::string error;
    if (!platform::ReadIcon(data, size, want, &icon, &error)) {
      if (error.empty()) std::abort();
      continue;
    }
    if (icon.width <= 0 || icon.width > 256 || icon.height != icon.width ||
        icon.argb.size() != static_cast<std::size_t>(icon.width) * static_cast<std::size_t>(icon.height))
      std::abort();
  }
  return 0;
}
