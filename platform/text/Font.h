/*
 * Wraps a font handle in an object, either taking an existing handle or creating a font from
 * separate attributes or a LOGFONT. The creating constructors pass autoDelete as true to the base,
 * while a handle from outside defaults to false.
 */
#pragma once
// The framework's font object.

#include "platform/gdi/GdiObjects.h"
#include "platform/text/Text.h"

class TFont : public TGdiBase {
 public:
  TFont(HFONT h, bool autoDelete = false) : TGdiBase(h, autoDelete) {}
  // Face and height come first here, but CreateFont takes the height first and the face last, so
  // the arguments are reordered.
  TFont(const char* face, int height, int width = 0, int escapement = 0, int orientation = 0, int weight = FW_NORMAL,
        BYTE pitchAndFamily = DEFAULT_PITCH | FF_DONTCARE, BYTE italic = 0, BYTE underline = 0, BYTE strikeOut = 0,
        BYTE charSet = DEFAULT_CHARSET, BYTE outputPrecision = OUT_DEFAULT_PRECIS,
        BYTE clipPrecision = CLIP_DEFAULT_PRECIS, BYTE quality = DEFAULT_QUALITY)
      : TGdiBase(::CreateFont(height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet,
                              outputPrecision, clipPrecision, quality, pitchAndFamily, face),
                 true) {}
  explicit TFont(const LOGFONT& lf) : TGdiBase(::CreateFontIndirect(&lf), true) {}
  operator HFONT() const { return Handle; }
  bool GetObject(LOGFONT& out) const { return ::GetObject(Handle, sizeof out, &out) != 0; }
};
