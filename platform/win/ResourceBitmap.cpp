/*
 * Turns a bitmap's resource name or number into a GDI bitmap. The installed script maps the id to
 * a BMP path, and the file is read and converted at each call, so nothing is cached here.
 */
#include "platform/win/ResourceBitmap.h"

#include <cctype>
#include <cstring>

#include "platform/gdi/BmpFile.h"
#include "platform/win/ResourceScript.h"
#include "platform/win/User.h"

namespace platform {

namespace {

HBITMAP FromFile(const ResourceFile* file) {
  if (!file) return 0;
  BmpImage img;
  if (LoadBmpFile(file->Path.string(), &img) != BmpError::None) return 0;
  BITMAPINFO info{};
  info.bmiHeader.biWidth = img.width;
  info.bmiHeader.biHeight = img.height;
  info.bmiHeader.biBitCount = static_cast<WORD>(img.bitCount);
  info.bmiHeader.biClrUsed = static_cast<DWORD>(img.colors.size());
  for (std::size_t i = 0; i < img.colors.size() && i < 256; ++i) {
    info.bmiColors[i].rgbBlue = img.colors[i].blue;
    info.bmiColors[i].rgbGreen = img.colors[i].green;
    info.bmiColors[i].rgbRed = img.colors[i].red;
  }
  HDC screen = GetDC(0);
  HBITMAP bmp = CreateDIBitmap(screen, &info.bmiHeader, CBM_INIT, img.bits.data(), &info, DIB_RGB_COLORS);
  ReleaseDC(0, screen);
  return bmp;
}

// Five digits at most keeps std::stoi within int; a longer run such as 123456 is looked up as a
// name. The conversion is needed because number 5 and name "5" are different ids.
bool AllDigits(const std::string& s) {
  if (s.empty() || s.size() > 5) return false;
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

}  // namespace

HBITMAP LoadResourceBitmap(const std::string& name) {
  if (AllDigits(name)) return FromFile(Resources().FindBitmap(ResourceId::Of(std::stoi(name))));
  return FromFile(Resources().FindBitmap(ResourceId::Of(name)));
}

}  // namespace platform

// The numeric form below goes straight to the number lookup; this one treats a null name as no
// bitmap.
HBITMAP LoadBitmap(HANDLE, const char* name) { return name ? platform::LoadResourceBitmap(name) : 0; }
HBITMAP LoadBitmap(HANDLE, int number) {
  return platform::FromFile(platform::Resources().FindBitmap(platform::ResourceId::Of(number)));
}
