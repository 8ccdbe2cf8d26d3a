#pragma once
// Fonts as loaded faces: the face mapping, sizes by GDI's rules, metrics and the glyph cache. The
// FreeType and fontconfig parts stay in FontLibrary.cpp.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/DeviceContext.h"
#include "platform/text/Text.h"

namespace platform {

struct Glyph {
  int advance = 0;  // whole pixels
  int left = 0;     // bitmap's left edge from the pen position
  int top = 0;      // bitmap's top row above the baseline
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> coverage;  // width * height, 0..255 (0 or 255 when rendered for 1 bit)
};

// One face at one pixel size.
class FontInstance {
 public:
  struct Impl;
  explicit FontInstance(std::unique_ptr<Impl> impl);
  ~FontInstance();

  const TEXTMETRIC& Metrics() const { return metrics_; }
  const std::string& Family() const { return family_; }
  // The glyph of a Windows-1252 byte; mono renders without antialiasing.
  const Glyph& GetGlyph(unsigned char c, bool mono);
  int Advance(unsigned char c) { return GetGlyph(c, false).advance; }

 private:
  friend std::shared_ptr<FontInstance> LoadFontInstance(const LOGFONT& lf, std::string* error);
  std::unique_ptr<Impl> impl_;
  TEXTMETRIC metrics_;
  std::string family_;
  std::array<std::unique_ptr<Glyph>, 256> grey_;
  std::array<std::unique_ptr<Glyph>, 256> mono_;
};

// The family a request maps to: "MS Sans Serif", "MS Shell Dlg", "Helv" and other sans faces to
// Liberation Sans, "Times New Roman" to Liberation Serif, fixed pitch with no face to DejaVu Sans Mono.
std::string MappedFamily(const LOGFONT& lf);

// The face and size for a font request; null with a message when the family is not installed.
std::shared_ptr<FontInstance> LoadFontInstance(const LOGFONT& lf, std::string* error);

// Forgets every face found and loaded, and has fontconfig read its configuration again (from
// FONTCONFIG_FILE when set): for tests that change the fonts the process sees. Fonts made before
// keep the faces they have.
void ResetFontLibrary();

// The font a DC has selected (its own or a stock font), loaded; null when it cannot be.
std::shared_ptr<FontInstance> DcFont(const DeviceContext& dc);
// Whether the DC's font asks for no antialiasing.
bool DcFontNoAntialias(const DeviceContext& dc);

// The system font's request: Liberation Sans Bold at the character height whose line (height plus
// external leading) is 16 pixels.
LOGFONT SystemFontRequest();

}  // namespace platform
