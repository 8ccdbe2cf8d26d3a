/*
 * Loads an uncompressed BMP of 2, 16 or 256 colours into a device bitmap and keeps the hex
 * geometry that belongs to it. OpenGameMap makes the shared TGameMap; its constructor works out
 * the size the picture must have, then ReadPicture checks the headers, builds the palette and
 * copies the pixel rows in chunks. The outcome travels in Error, since a constructor returns
 * nothing, and OpenGameMap deletes a half-built map before it passes the code on.
 */
#include "display/GameMap.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "model/GameHost.h"
#include "platform/sys/FileIo.h"

namespace {

constexpr std::size_t ChunkBytes = 30720;

// BMP fields are little-endian; putting them together byte by byte needs neither alignment nor a
// matching host byte order.
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t U32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Reads exactly n bytes; a short read is a truncated file.
bool ReadExactly(HFILE file, void* buffer, std::size_t n) {
  return _lread(file, buffer, static_cast<UINT>(n)) == n;
}

}  // namespace

TGameMap::TGameMap(const char* fileName, std::int32_t imageScale, const TMapScale& op, const TMapScale& tac,
                   std::int16_t cols, std::int16_t rows)
    : ImageScale(imageScale), Cols(cols), Rows(rows), Scale{op, tac}, Native(&Scale[imageScale ? 1 : 0]) {
  // Columns overlap, so the width counts pitches and adds one full hex. With the Tac sizes of
  // Layout.cpp, 28 columns need 27 * 60 + 76 + 1 = 1697 pixels, and 26 rows need 26 * 64 + 32 + 2
  // = 1698.
  ImageW = (Cols - 1) * Native->ColPitch + 2 * Native->HalfW + 1;
  ImageH = Rows * Native->HexH + Native->HalfH + 2;
  const HFILE file = _lopen(fileName, OF_READ);
  if (file == HFILE_ERROR) {
    Error = MapCannotOpen;
    return;
  }
  Error = ReadPicture(file);
  _lclose(file);
  // Bitmap may be null after a failed read, so its size is looked at after MapLoaded alone. A
  // picture larger than needed is accepted.
  if (Error == MapLoaded && (Bitmap->Width() < ImageW || Bitmap->Height() < ImageH)) Error = MapTooSmall;
}

TGameMap::~TGameMap() {
  delete Bitmap;
  delete Dib;
  delete Palette;
}

// Hexes count from 1, and even columns sit half a hex lower. At the Tac sizes, column 2 row 1
// gives (60, 32) and column 3 row 2 gives (120, 64).
void TGameMap::HexToMapPixel(const THexPos& hex, POINT& out) const {
  out.x = (hex.Col - 1) * Native->ColPitch;
  out.y = (hex.Row - 1) * Native->HexH + ((hex.Col & 1) == 0 ? Native->HalfH : 0);
}

std::int32_t TGameMap::ReadPicture(HFILE file) {
  std::uint8_t fileHeader[14];
  if (!ReadExactly(file, fileHeader, sizeof fileHeader)) return MapTruncated;
  if (U16(fileHeader) != 0x4D42) return MapNotBmp;

  std::uint8_t raw[40];
  if (!ReadExactly(file, raw, sizeof raw)) return MapTruncated;
  BITMAPINFO info{};
  auto& h = info.bmiHeader;
  h.biSize = U32(raw);
  h.biWidth = static_cast<LONG>(U32(raw + 4));
  h.biHeight = static_cast<LONG>(U32(raw + 8));
  h.biPlanes = U16(raw + 12);
  h.biBitCount = U16(raw + 14);
  h.biCompression = U32(raw + 16);
  h.biSizeImage = U32(raw + 20);
  h.biXPelsPerMeter = static_cast<LONG>(U32(raw + 24));
  h.biYPelsPerMeter = static_cast<LONG>(U32(raw + 28));
  h.biClrUsed = U32(raw + 32);
  h.biClrImportant = U32(raw + 36);
  if (h.biSize != 40) return MapBadHeader;
  if (h.biCompression != BI_RGB) return MapUnsupported;
  // Row bytes in 64 bits: a crafted width must not wrap (16 bits times 31 bits stays far inside). The
  // height is bounded before it multiplies anything.
  const std::int64_t rowBytes64 = (static_cast<std::int64_t>(h.biBitCount) * h.biWidth + 31) / 32 * 4;
  // Uncompressed pictures may leave biSizeImage zero, so it is worked out: 1697 pixels of 8 bits
  // pad to rows of 1700 bytes. Dividing the limit by the height tests the product without
  // overflowing.
  if (h.biSizeImage == 0 && h.biHeight > 0 && rowBytes64 > 0 && rowBytes64 <= 0xFFFFFFFFll / h.biHeight)
    h.biSizeImage = static_cast<DWORD>(rowBytes64 * h.biHeight);

  DWORD colors = h.biClrUsed;
  // A zero biClrUsed means the full table for the depth, so 8 bits give 256 colours.
  if (colors == 0 && (h.biBitCount == 1 || h.biBitCount == 4 || h.biBitCount == 8)) colors = 1u << h.biBitCount;
  if (colors != 2 && colors != 16 && colors != 256) return MapUnsupported;
  std::uint8_t table[4 * 256];
  if (!ReadExactly(file, table, 4 * colors)) return MapTruncated;
  for (DWORD i = 0; i < colors; ++i)
    info.bmiColors[i] = {table[4 * i], table[4 * i + 1], table[4 * i + 2], table[4 * i + 3]};

  Dib = new (std::nothrow) TDib(info);
  if (!Dib) return MapNoMemory;
  if (Dib->NumColors() != static_cast<int>(colors)) return MapNoBitmap;
  Palette = new (std::nothrow) TPalette(Dib->GetColors(), static_cast<int>(colors));
  if (!Palette) return MapNoMemory;

  // The display's static colours replace the picture's first and last ten entries where the display
  // has a palette of 256 entries.
  TScreenDC screen;
  PALETTEENTRY system[256];
  if (colors == 256 && GetSystemPaletteEntries(screen, 0, 256, system) == 256) {
    for (int i = 0; i < 256; ++i) {
      if (i >= 10 && i < 246) continue;
      Palette->SetPaletteEntries(static_cast<WORD>(i), 1, &system[i]);
      // The DIB's table must change with the palette, or pixels would be matched to colours the
      // palette no longer holds. RGBQUAD stores blue first, PALETTEENTRY red first.
      Dib->GetColors()[i] = {system[i].peBlue, system[i].peGreen, system[i].peRed, 0};
    }
  }
  screen.SelectObject(*Palette, false);
  screen.RealizePalette();

  // This has to stand before the chunk arithmetic, which divides by the row size.
  if (rowBytes64 <= 0) return MapBadHeader;
  if (h.biWidth > MaxMapPictureSide || h.biHeight > MaxMapPictureSide || h.biHeight <= 0) {
    return h.biHeight <= 0 ? MapTooSmall : MapNoBitmap;
  }
  // A header may promise more rows than the file holds: refuse it before making room for them.
  if (platform::FileBytesLeft(file) < rowBytes64 * h.biHeight) return MapTruncated;
  const HBITMAP device = CreateDIBitmap(screen, &h, 0, nullptr, Dib->GetInfo(), DIB_RGB_COLORS);
  if (!device) return MapNoBitmap;
  // Bitmap owns the device bitmap before any row is read, so a failure further down leaves it to
  // the destructor.
  Bitmap = new TBitmap(device, true);

  // Rows pass through a buffer of at most one chunk; a row longer than a chunk goes alone.
  const std::size_t rowBytes = static_cast<std::size_t>(rowBytes64);
  // Rows of 1700 bytes go 18 at a time, 30600 bytes.
  const int rowsPerChunk = static_cast<int>(std::max<std::size_t>(ChunkBytes / rowBytes, 1));
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(rowsPerChunk) * rowBytes);
  const int height = h.biHeight;
  for (int start = 0; start < height; start += rowsPerChunk) {
    const int n = std::min(rowsPerChunk, height - start);
    if (!ReadExactly(file, buffer.data(), static_cast<std::size_t>(n) * rowBytes)) return MapTruncated;
    if (SetDIBits(screen, device, static_cast<UINT>(start), static_cast<UINT>(n), buffer.data(), Dib->GetInfo(),
                  DIB_RGB_COLORS) == 0)
      return MapRowsRefused;
  }
  return MapLoaded;
}

int OpenGameMap(const char* fileName) {
  if (GameMap) {
    FatalError("mgmap", 101, 0);
    return MapAlreadyOpen;
  }
  GameMap = new (std::nothrow) TGameMap(fileName, 1, OpScale, TacScale, 28, 26);
  if (!GameMap) return MapNoObject;
  const int result = GameMap->Error;
  if (result != MapLoaded) {
    delete GameMap;
    GameMap = nullptr;
    return result;
  }
  GamePalette = GameMap->Palette;
  return 0;
}

void CloseGameMap() {
  delete GameMap;
  GameMap = nullptr;
}
