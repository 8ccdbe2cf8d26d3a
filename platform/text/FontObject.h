#pragma once
// The GDI object behind an HFONT: the request as given, and the face it resolves to on first use.

#include <memory>

#include "platform/gdi/GdiObject.h"
#include "platform/text/FontLibrary.h"
#include "platform/text/Text.h"

namespace platform {

struct FontObject : GdiObject {
  FontObject() : GdiObject(GdiKind::Font) {}
  int Describe(int size, void* out) const override;
  LOGFONT request;
  std::shared_ptr<FontInstance> instance;  // loaded on first use
  bool tried = false;
};

}  // namespace platform
