/*
 * Wraps a bitmap resource in a TBitmap that the caller has to delete.
 */
#include "display/GameBitmaps.h"

#include "platform/win/ResourceBitmap.h"

TBitmap* LoadGameBitmap(const char* name) {
  const HBITMAP bmp = platform::LoadResourceBitmap(name);
  return bmp ? new TBitmap(bmp, true) : nullptr;
}
