#include "display/GameBitmaps.h"

#include <cctype>

#include "platform/gdi/BmpFile.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/Dib.h"
#include "platform/sys/FileLookup.h"

namespace {

std::string DefaultFile(const std::string& name) {
  std::string file;
  for (char c : name) file += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return file + ".bmp";
}

BitmapFileResolver& Resolver() {
  static BitmapFileResolver resolver = DefaultFile;
  return resolver;
}

}  // namespace

void SetBitmapFileResolver(BitmapFileResolver resolver) { Resolver() = resolver ? std::move(resolver) : DefaultFile; }

TBitmap* LoadGameBitmap(const char* name) {
  const std::string file = Resolver()(name);
  if (file.empty()) return nullptr;
  const auto path = platform::FindFileForReading(file);
  if (!path) return nullptr;
  platform::BmpImage image;
  if (platform::LoadBmpFile(*path, &image) != platform::BmpError::None) return nullptr;
  TDib dib(image);
  if (!dib.IsOK()) return nullptr;
  TScreenDC screen;
  const HBITMAP bmp =
      CreateDIBitmap(screen, dib.GetInfoHeader(), CBM_INIT, dib.GetBits().data(), dib.GetInfo(), DIB_RGB_COLORS);
  return bmp ? new TBitmap(bmp, true) : nullptr;
}
