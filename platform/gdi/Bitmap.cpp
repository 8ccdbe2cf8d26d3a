// Bitmaps and device-independent bitmaps.

#include <algorithm>
#include <cstring>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/Raster.h"
#include "platform/sys/Unsupported.h"

namespace platform {

namespace {

// Bounds the sides of new bitmaps and of the DIB headers taken below.
constexpr int kMaxBitmapSide = 32768;

// No DC, an unknown one, or one without a target counts as colour.
bool MonoTarget(HDC hdc) {
  if (hdc == 0) return false;
  const DeviceContext* dc = FindDC(hdc);
  const Surface* s = dc ? dc->Target() : nullptr;
  return s && s->IsMono();
}

// Returns 0 for a size out of range; otherwise the caller owns the handle and frees it with
// DeleteObject. The product is taken in 64 bits: 32768 x 2048 is exactly 1 << 26 and passes, 32768
// x 2049 does not.
HBITMAP NewBitmap(int w, int h, bool mono) {
  if (w <= 0 || h <= 0 || w > kMaxBitmapSide || h > kMaxBitmapSide) return 0;
  // At most 64 M pixels (256 MB), far above any screen or picture of the game.
  if (static_cast<long long>(w) * h > (1LL << 26)) return 0;
  return CreateBitmapFromSurface(std::make_shared<Surface>(w, h, mono));
}

// A DIB header boiled down to what the row loops need. The table has 256 zeroed entries whatever
// the depth, so any 8-bit index is in range and one without a colour reads as black.
struct DibFormat {
  int width = 0;
  int height = 0;  // positive
  bool topDown = false;
  int bits = 0;
  std::size_t rowBytes = 0;
  Pixel table[256] = {};
  int colors = 0;
};

// Reads the header and colour table of a DIB; false for one we do not take.
bool ReadFormat(const BITMAPINFO* info, UINT usage, const DeviceContext* dc, DibFormat* f) {
  if (!info) return false;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize < 40 || h.biPlanes != 1 || h.biCompression != BI_RGB) return false;
  if (h.biBitCount != 1 && h.biBitCount != 4 && h.biBitCount != 8 && h.biBitCount != 24 && h.biBitCount != 32)
    return false;
  // The lower bound on the height also keeps out INT_MIN, so the negation below cannot overflow.
  if (h.biWidth <= 0 || h.biWidth > kMaxBitmapSide || h.biHeight == 0 || h.biHeight < -kMaxBitmapSide ||
      h.biHeight > kMaxBitmapSide)
    return false;
  f->width = h.biWidth;
  f->topDown = h.biHeight < 0;
  f->height = f->topDown ? -h.biHeight : h.biHeight;
  f->bits = h.biBitCount;
  // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4 words, so 16
  // bytes.
  f->rowBytes = (static_cast<std::size_t>(f->bits) * static_cast<std::size_t>(f->width) + 31) / 32 * 4;
  f->colors = TDib::ColorsOf(h);
  if (f->bits <= 8) {
    if (usage == DIB_PAL_COLORS) {
      // The table holds 16-bit indices into the DC's palette.
      const auto* idx = reinterpret_cast<const std::uint8_t*>(info->bmiColors);
      // Without a DC or palette, and for indices past the palette's end, the entries stay black.
      const PaletteObject* pal = dc ? dc->state.paletteObj.get() : nullptr;
      for (int i = 0; i < f->colors; ++i) {
        WORD k;
        std::memcpy(&k, idx + 2 * i, sizeof k);
        if (pal && k < pal->entries.size()) {
          const PALETTEENTRY& e = pal->entries[k];
          f->table[i] = (static_cast<Pixel>(e.peRed) << 16) | (static_cast<Pixel>(e.peGreen) << 8) | e.peBlue;
        }
      }
    } else {
      for (int i = 0; i < f->colors; ++i) {
        const RGBQUAD& q = info->bmiColors[i];
        f->table[i] = (static_cast<Pixel>(q.rgbRed) << 16) | (static_cast<Pixel>(q.rgbGreen) << 8) | q.rgbBlue;
      }
    }
  }
  return true;
}

// The leftmost pixel sits in the highest bits: at 1 bit, x = 10 is bit 5 of byte 1; at 4 bits, x =
// 3 is the low half of byte 1. Pixels of 24 and 32 bits lie in memory as blue, green, red, and a
// fourth byte is ignored.
inline Pixel DibPixel(const DibFormat& f, const std::uint8_t* row, int x) {
  switch (f.bits) {
    case 1: return f.table[(row[x >> 3] >> (7 - (x & 7))) & 1];
    case 4: return f.table[(x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4)];
    case 8: return f.table[row[x]];
    case 24: {
      const std::uint8_t* p = row + 3 * x;
      return (static_cast<Pixel>(p[2]) << 16) | (static_cast<Pixel>(p[1]) << 8) | p[0];
    }
    default: {
      const std::uint8_t* p = row + 4 * x;
      return (static_cast<Pixel>(p[2]) << 16) | (static_cast<Pixel>(p[1]) << 8) | p[0];
    }
  }
}

// Stores lines [start, start + lines) of the DIB (counted as the DIB counts them) into the surface.
int StoreRows(Surface* s, const DibFormat& dib, UINT start, UINT lines, const std::uint8_t* bits) {
  if (start >= static_cast<UINT>(dib.height)) return 0;
  const int n = static_cast<int>(std::min<UINT>(lines, static_cast<UINT>(dib.height) - start));
  // A wider DIB is cut at the right; a narrower one leaves the surface's remaining columns as they
  // were.
  const int w = std::min(dib.width, s->Width());
  // The colour table is fitted to the surface once, not once a pixel (the map picture has millions).
  DibFormat f = dib;
  if (f.bits <= 8)
    for (Pixel& p : f.table) p = s->Fit(p);
  // With a table the colours are already fitted, so only true-colour pixels going to a mono
  // surface need fitting one by one.
  const bool fitEach = f.bits > 8 && s->IsMono();
  for (int i = 0; i < n; ++i) {
    const int dibRow = static_cast<int>(start) + i;
    const int y = f.topDown ? dibRow : f.height - 1 - dibRow;
    if (y < 0 || y >= s->Height()) continue;
    const std::uint8_t* row = bits + f.rowBytes * static_cast<std::size_t>(i);
    Pixel* out = s->Row(y);
    if (f.bits == 8) {
      for (int x = 0; x < w; ++x) out[x] = f.table[row[x]];
    } else if (fitEach) {
      for (int x = 0; x < w; ++x) out[x] = s->Fit(DibPixel(f, row, x));
    } else {
      for (int x = 0; x < w; ++x) out[x] = DibPixel(f, row, x);
    }
  }
  return n;
}

}  // namespace

// Goes through a BITMAPINFO so that the image takes the same path as any DIB. The size test comes
// first because StoreRows trusts the buffer to hold all the rows. A 1-bit image gives a mono
// bitmap; the caller owns the result.
HBITMAP CreateBitmapFromBmp(const BmpImage& image) {
  if (image.width <= 0 || image.height <= 0 || image.bits.size() < image.RowBytes() * static_cast<std::size_t>(image.height))
    return 0;
  const HBITMAP bmp = NewBitmap(image.width, image.height, image.bitCount == 1);
  if (!bmp) return 0;
  BITMAPINFO info;
  BmpInfo(image, &info);
  DibFormat f;
  if (!ReadFormat(&info, DIB_RGB_COLORS, nullptr, &f)) {
    DeleteObject(bmp);
    return 0;
  }
  StoreRows(BitmapSurface(bmp).get(), f, 0, static_cast<UINT>(image.height), image.bits.data());
  return bmp;
}

void BmpInfo(const BmpImage& image, BITMAPINFO* out) {
  *out = BITMAPINFO{};
  out->bmiHeader.biWidth = image.width;
  // Positive, meaning bottom-up, which is how BmpImage keeps its rows.
  out->bmiHeader.biHeight = image.height;
  out->bmiHeader.biBitCount = static_cast<WORD>(image.bitCount);
  const std::size_t n = std::min<std::size_t>(image.colors.size(), 256);
  out->bmiHeader.biClrUsed = static_cast<DWORD>(n);
  for (std::size_t i = 0; i < n; ++i)
    out->bmiColors[i] = RGBQUAD{image.colors[i].blue, image.colors[i].green, image.colors[i].red, 0};
}

}  // namespace platform

using platform::DeviceContext;
using platform::FindDC;

// A null DC gives a colour bitmap, while a handle that is not a known DC fails.
HBITMAP CreateCompatibleBitmap(HDC hdc, int w, int h) {
  if (hdc != 0 && !FindDC(hdc)) return 0;
  return platform::NewBitmap(w, h, platform::MonoTarget(hdc));
}

HBITMAP CreateBitmap(int w, int h, UINT planes, UINT bitsPerPixel, const void* bits) {
  if (planes != 1 || (bitsPerPixel != 1 && bitsPerPixel != 32)) {
    // Planes and depth are reported as one number: 1 plane of 24 bits gives 124.
    platform::Unsupported("CreateBitmap bits per pixel", static_cast<long long>(planes) * 100 + bitsPerPixel);
    return 0;
  }
  const HBITMAP bmp = platform::NewBitmap(w, h, bitsPerPixel == 1);
  if (!bmp || !bits) return bmp;
  // Rows top first: 1 bit a pixel in words of 16 bits, or 32-bit 0x00RRGGBB.
  platform::Surface* s = platform::BitmapSurface(bmp).get();
  const auto* p = static_cast<const std::uint8_t*>(bits);
  // Rows of 1 bit are padded to 2 bytes here, not to 4 as in a DIB: 17 pixels take 4 bytes, 10
  // pixels take 2.
  const std::size_t rowBytes = bitsPerPixel == 1 ? static_cast<std::size_t>((w + 15) / 16 * 2) : static_cast<std::size_t>(w) * 4;
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* row = p + rowBytes * static_cast<std::size_t>(y);
    for (int x = 0; x < w; ++x) {
      if (bitsPerPixel == 1) {
        s->Row(y)[x] = (row[x >> 3] >> (7 - (x & 7))) & 1 ? platform::kPixelMask : 0;
      } else {
        std::uint32_t v;
        // Copied bytewise because the caller's buffer need not be aligned for 32-bit reads.
        std::memcpy(&v, row + 4 * x, 4);
        s->Row(y)[x] = v & platform::kPixelMask;
      }
    }
  }
  return bmp;
}

// The header gives the size and info describes the pixels; the two may differ. Whether the bitmap
// is mono depends on the DC, not on the header's bit count.
HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage) {
  if (!header || (hdc != 0 && !FindDC(hdc))) return 0;
  // INT_MIN has no positive counterpart: refuse it before negating.
  if (header->biHeight < -platform::kMaxBitmapSide) return 0;
  const int h = header->biHeight < 0 ? -header->biHeight : header->biHeight;
  const HBITMAP bmp = platform::NewBitmap(header->biWidth, h, platform::MonoTarget(hdc));
  if (!bmp) return 0;
  // When the pixels cannot be stored, the new bitmap is deleted, so that a result of 0 leaks
  // nothing.
  if ((init & CBM_INIT) && bits && info && SetDIBits(hdc, bmp, 0, static_cast<UINT>(h), bits, info, usage) == 0) {
    DeleteObject(bmp);
    return 0;
  }
  return bmp;
}

// The DC serves only to look up palette indices, so an unknown one acts like none. A null info is
// refused by ReadFormat. Returns the number of lines taken, 0 on failure.
int SetDIBits(HDC hdc, HBITMAP bmp, UINT start, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage) {
  auto s = platform::BitmapSurface(bmp);
  if (!s || !bits) return 0;
  const DeviceContext* dc = hdc ? FindDC(hdc) : nullptr;
  platform::DibFormat f;
  if (!platform::ReadFormat(info, usage, dc, &f)) return 0;
  return platform::StoreRows(s.get(), f, start, lines, static_cast<const std::uint8_t*>(bits));
}

int GetDIBits(HDC hdc, HBITMAP bmp, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage) {
  (void)hdc;
  auto s = platform::BitmapSurface(bmp);
  if (!s || !info || usage != DIB_RGB_COLORS) return 0;
  BITMAPINFOHEADER& h = info->bmiHeader;
  if (!bits) {
    // Describe the bitmap.
    h.biWidth = s->Width();
    h.biHeight = s->Height();
    h.biPlanes = 1;
    h.biBitCount = s->IsMono() ? 1 : 32;
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<DWORD>((static_cast<std::size_t>(h.biBitCount) * s->Width() + 31) / 32 * 4 * s->Height());
    return s->Height();
  }
  // Here the caller's header chooses the format to write. Depths of 4 and 8 bits are refused, as
  // they would need a colour table made for the picture.
  if (h.biCompression != BI_RGB || (h.biBitCount != 1 && h.biBitCount != 24 && h.biBitCount != 32) ||
      h.biWidth <= 0 || h.biWidth > platform::kMaxBitmapSide || h.biHeight == 0 || h.biHeight < -platform::kMaxBitmapSide)
    return 0;
  const bool topDown = h.biHeight < 0;
  // Taking the smaller height and width keeps the reads below inside the surface.
  const int height = std::min(topDown ? -h.biHeight : h.biHeight, s->Height());
  const int width = std::min<int>(h.biWidth, s->Width());
  // Uses the header's width, not the cut one, so that the rows lie where the caller expects them.
  const std::size_t rowBytes = (static_cast<std::size_t>(h.biBitCount) * h.biWidth + 31) / 32 * 4;
  if (start >= static_cast<UINT>(height)) return 0;
  const int n = static_cast<int>(std::min<UINT>(lines, static_cast<UINT>(height) - start));
  // Pixels come out as index 0 or 1, so the caller's info needs room for these two colours.
  if (h.biBitCount == 1) {
    h.biClrUsed = 2;
    info->bmiColors[0] = RGBQUAD{0, 0, 0, 0};
    info->bmiColors[1] = RGBQUAD{255, 255, 255, 0};
  }
  auto* out = static_cast<std::uint8_t*>(bits);
  for (int i = 0; i < n; ++i) {
    const int dibRow = static_cast<int>(start) + i;
    const int y = topDown ? dibRow : height - 1 - dibRow;
    std::uint8_t* row = out + rowBytes * static_cast<std::size_t>(i);
    // Clears the padding, the columns past the bitmap's width and the fourth byte of 32-bit
    // pixels. The 1-bit branch relies on it too, since it only sets bits.
    std::memset(row, 0, rowBytes);
    const platform::Pixel* src = s->Row(y);
    for (int x = 0; x < width; ++x) {
      const platform::Pixel p = src[x];
      if (h.biBitCount == 1) {
        // The cut lies near half of the largest sum, 765: a grey of 128 sums to 384 and turns
        // white, 127 gives 381 and stays black.
        const unsigned sum = ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
        if (sum >= 384) row[x >> 3] = static_cast<std::uint8_t>(row[x >> 3] | (0x80 >> (x & 7)));
      } else {
        const int bpp = h.biBitCount / 8;
        row[bpp * x] = static_cast<std::uint8_t>(p & 0xFF);
        row[bpp * x + 1] = static_cast<std::uint8_t>((p >> 8) & 0xFF);
        row[bpp * x + 2] = static_cast<std::uint8_t>((p >> 16) & 0xFF);
      }
    }
  }
  return n;
}
