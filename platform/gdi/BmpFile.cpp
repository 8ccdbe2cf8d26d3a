/*
 * Reads and writes uncompressed BMP files of 1, 4, 8 or 24 bits a pixel and gives access to their
 * pixels by position. BmpImage holds the rows just as a bottom-up file does, last row first and
 * padded to 4 bytes; ReadBmp turns top-down files round, so the pixel methods and WriteBmp deal
 * with one layout. LoadBmpFile reads a file into memory up to a size limit and passes it to
 * ReadBmp, and SaveBmpFile puts the bytes from WriteBmp on disk through a temporary file. Failures
 * come back as BmpError values, and a picture that fails to load leaves the caller's image
 * unchanged.
 */
#include "platform/gdi/BmpFile.h"

#include <cstdio>
#include <cstring>

namespace platform {

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;
// Files larger than this are refused before they are read whole (a 16384 x 16384 24-bit picture).
constexpr std::size_t kMaxFileSize = kFileHeaderSize + kInfoHeaderSize + 256 * 4 +
                                     static_cast<std::size_t>(kBmpMaxSide) * ((24 * kBmpMaxSide + 31) / 32 * 4);

// Put together byte by byte, so neither alignment nor the machine's byte order matters: the bytes
// 34 12 (hex) give 0x1234.
std::uint16_t Get16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t Get32(const std::uint8_t* p) {
  // The casts come before the shifts, because a top byte of 0x80 or more shifted by 24 would
  // overflow a signed int.
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
// Keeps the low 16 bits of v, low byte first.
void Put16(std::vector<std::uint8_t>* out, std::uint32_t v) {
  out->push_back(static_cast<std::uint8_t>(v & 0xFF));
  out->push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
void Put32(std::vector<std::uint8_t>* out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

bool ValidBitCount(int bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 24; }

// Rounds up to whole 32-bit words: 9 pixels of 4 bits are 36 bits, (36 + 31) / 32 = 2 words, so 8
// bytes.
std::size_t RowBytesFor(int bits, int width) {
  return (static_cast<std::size_t>(bits) * static_cast<std::size_t>(width) + 31) / 32 * 4;
}

}  // namespace

// Worked out anew from bitCount and width, so changing either without resizing bits breaks the row
// layout.
std::size_t BmpImage::RowBytes() const { return RowBytesFor(bitCount, width); }

// On bad arguments the image is left as it was. Otherwise the old content is replaced by zeroed
// pixels and a full table of default colours, 16 for 4 bits and none for 24.
bool BmpImage::Create(int w, int h, int bits) {
  if (w <= 0 || h <= 0 || w > kBmpMaxSide || h > kBmpMaxSide || !ValidBitCount(bits)) return false;
  width = w;
  height = h;
  bitCount = bits;
  colors.assign(bits <= 8 ? (std::size_t{1} << bits) : 0, BmpColor{});
  // The parameter hides the member, hence this->. RowBytes reads width and bitCount, so both must
  // be set by now.
  this->bits.assign(RowBytes() * static_cast<std::size_t>(h), 0);
  return true;
}

// Row 0 is the top of the picture and lies last in memory: with a height of 10 it is stored row 9.
// y is not checked, so callers keep it in range.
const std::uint8_t* BmpImage::Row(int y) const {
  return bits.data() + RowBytes() * static_cast<std::size_t>(height - 1 - y);
}
std::uint8_t* BmpImage::Row(int y) { return bits.data() + RowBytes() * static_cast<std::size_t>(height - 1 - y); }

// Gives the table index, or the colour as 0xRRGGBB for 24 bits. Points outside and images whose
// buffer is too short give 0.
std::uint32_t BmpImage::GetIndex(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height || bits.size() < RowBytes() * static_cast<std::size_t>(height))
    return 0;
  const std::uint8_t* row = Row(y);
  switch (bitCount) {
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4: return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
    case 8: return row[x];
    case 24: {
      const std::uint8_t* p = row + 3 * static_cast<std::size_t>(x);
      return (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[1]) << 8) | p[0];
    }
    default: return 0;
  }
}

// The counterpart of GetIndex. Points outside are ignored, and bits of the value beyond the depth
// are dropped: 0x12 at 4 bits stores 2.
void BmpImage::SetIndex(int x, int y, std::uint32_t value) {
  if (x < 0 || y < 0 || x >= width || y >= height || bits.size() < RowBytes() * static_cast<std::size_t>(height))
    return;
  std::uint8_t* row = Row(y);
  switch (bitCount) {
    case 1: {
      // The leftmost pixel is the highest bit: x = 10 gives 0x20 in byte 1. The byte's other seven
      // pixels are kept.
      const std::uint8_t bit = static_cast<std::uint8_t>(0x80 >> (x & 7));
      if (value & 1)
        row[x >> 3] = static_cast<std::uint8_t>(row[x >> 3] | bit);
      else
        row[x >> 3] = static_cast<std::uint8_t>(row[x >> 3] & ~bit);
      break;
    }
    case 4: {
      // Two pixels share the byte, the even x in its high half, so the other half is carried over.
      std::uint8_t& b = row[x >> 1];
      if (x & 1)
        b = static_cast<std::uint8_t>((b & 0xF0) | (value & 0x0F));
      else
        b = static_cast<std::uint8_t>((b & 0x0F) | ((value & 0x0F) << 4));
      break;
    }
    case 8: row[x] = static_cast<std::uint8_t>(value); break;
    case 24: {
      std::uint8_t* p = row + 3 * static_cast<std::size_t>(x);
      p[0] = static_cast<std::uint8_t>(value & 0xFF);
      p[1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
      p[2] = static_cast<std::uint8_t>((value >> 16) & 0xFF);
      break;
    }
    default: break;
  }
}

std::uint32_t BmpImage::GetRgb(int x, int y) const {
  const std::uint32_t v = GetIndex(x, y);
  if (bitCount == 24) return v;
  // A table may be shorter than the depth allows; indices past its end read as black.
  if (v >= colors.size()) return 0;
  const BmpColor& c = colors[v];
  return (static_cast<std::uint32_t>(c.red) << 16) | (static_cast<std::uint32_t>(c.green) << 8) | c.blue;
}

const char* BmpErrorText(BmpError e) {
  switch (e) {
    case BmpError::None: return "no error";
    case BmpError::Truncated: return "the file ends too early";
    case BmpError::NotBmp: return "not a BMP file";
    case BmpError::HeaderSize: return "the information header is not 40 bytes";
    case BmpError::Compressed: return "compressed bitmaps are not supported";
    case BmpError::BitCount: return "unsupported number of bits per pixel";
    case BmpError::ColorCount: return "bad colour count";
    case BmpError::Size: return "bad picture size";
    case BmpError::DataOffset: return "bad pixel data offset";
    case BmpError::OpenFailed: return "the file could not be read";
    case BmpError::WriteFailed: return "the file could not be written";
    case BmpError::BadImage: return "inconsistent image";
  }
  return "unknown error";
}

// Each length test comes before the bytes it covers are read. The data is copied, so the caller's
// buffer may go afterwards.
BmpError ReadBmp(const std::uint8_t* data, std::size_t size, BmpImage* out) {
  if (!out) return BmpError::BadImage;
  if (!data || size < 2) return BmpError::Truncated;
  if (data[0] != 'B' || data[1] != 'M') return BmpError::NotBmp;
  // Asks just for the 4 bytes of the header's size field, so that a short file with another kind
  // of header is reported as HeaderSize, not Truncated.
  if (size < kFileHeaderSize + 4) return BmpError::Truncated;
  const std::uint32_t dataOffset = Get32(data + 10);
  const std::uint8_t* info = data + kFileHeaderSize;
  if (Get32(info) != kInfoHeaderSize) return BmpError::HeaderSize;
  if (size < kFileHeaderSize + kInfoHeaderSize) return BmpError::Truncated;

  const std::int32_t width = static_cast<std::int32_t>(Get32(info + 4));
  const std::int32_t rawHeight = static_cast<std::int32_t>(Get32(info + 8));
  const std::uint16_t planes = Get16(info + 12);
  const int bitCount = Get16(info + 14);
  const std::uint32_t compression = Get32(info + 16);
  const std::uint32_t used = Get32(info + 32);

  if (compression != 0) return BmpError::Compressed;
  if (planes != 1 || !ValidBitCount(bitCount)) return BmpError::BitCount;
  // INT32_MIN has no positive counterpart: refuse it before negating.
  if (width <= 0 || width > kBmpMaxSide || rawHeight == 0 || rawHeight < -kBmpMaxSide || rawHeight > kBmpMaxSide)
    return BmpError::Size;
  const bool topDown = rawHeight < 0;
  const int height = topDown ? -rawHeight : rawHeight;

  std::size_t colorCount = 0;
  if (bitCount <= 8) {
    const std::size_t maxColors = std::size_t{1} << bitCount;
    // A count of 0 stands for the full table, 16 colours at 4 bits.
    colorCount = used == 0 ? maxColors : used;
    if (colorCount > maxColors) return BmpError::ColorCount;
  } else if (used > 256) {
    // A 24-bit file may carry an optimisation table; it is skipped, but keep it reasonable.
    return BmpError::ColorCount;
  } else {
    // These colours are not kept; the count only tells where the table ends.
    colorCount = used;
  }

  // A full 8-bit table ends at 14 + 40 + 4 * 256 = 1078. colorCount is at most 256 here, so
  // nothing overflows.
  const std::size_t tableEnd = kFileHeaderSize + kInfoHeaderSize + 4 * colorCount;
  if (size < tableEnd) return BmpError::Truncated;
  const std::size_t rowBytes = RowBytesFor(bitCount, width);
  const std::size_t pixelBytes = rowBytes * static_cast<std::size_t>(height);
  // An offset of 0 is written by some tools: the rows then follow the colour table.
  const std::size_t start = dataOffset == 0 ? tableEnd : dataOffset;
  // A gap between table and pixels is accepted, an offset inside the table is not. Refusing a
  // start past the end also keeps size - start below from wrapping.
  if (start < tableEnd || start > size) return BmpError::DataOffset;
  if (size - start < pixelBytes) return BmpError::Truncated;

  BmpImage image;
  image.width = width;
  image.height = height;
  image.bitCount = bitCount;
  if (bitCount <= 8) {
    image.colors.resize(colorCount);
    const std::uint8_t* t = data + kFileHeaderSize + kInfoHeaderSize;
    for (std::size_t i = 0; i < colorCount; ++i)
      image.colors[i] = BmpColor{t[4 * i], t[4 * i + 1], t[4 * i + 2], 0};  // the fourth byte is reserved
  }
  // Bytes after the last row are ignored.
  image.bits.assign(data + start, data + start + pixelBytes);
  if (topDown) {
    std::vector<std::uint8_t> tmp(rowBytes);
    // Swaps rows from the outside in. With an odd height the middle row stays: 5 rows need 2
    // swaps.
    for (int y = 0; y < height / 2; ++y) {
      std::uint8_t* a = image.bits.data() + rowBytes * static_cast<std::size_t>(y);
      std::uint8_t* b = image.bits.data() + rowBytes * static_cast<std::size_t>(height - 1 - y);
      std::memcpy(tmp.data(), a, rowBytes);
      std::memcpy(a, b, rowBytes);
      std::memcpy(b, tmp.data(), rowBytes);
    }
  }
  *out = std::move(image);
  return BmpError::None;
}

// The checks come before out is cleared, so a refused image leaves the caller's bytes alone.
BmpError WriteBmp(const BmpImage& image, std::vector<std::uint8_t>* out) {
  if (!out) return BmpError::BadImage;
  if (!ValidBitCount(image.bitCount) || image.width <= 0 || image.height <= 0 || image.width > kBmpMaxSide ||
      image.height > kBmpMaxSide)
    return BmpError::BadImage;
  const std::size_t pixelBytes = image.RowBytes() * static_cast<std::size_t>(image.height);
  // The size must match exactly, because the buffer is copied whole and the header states this
  // size.
  if (image.bits.size() != pixelBytes) return BmpError::BadImage;
  // A table in a 24-bit image is left out of the file.
  const std::size_t colorCount = image.bitCount <= 8 ? image.colors.size() : 0;
  if (image.bitCount <= 8 && (colorCount == 0 || colorCount > (std::size_t{1} << image.bitCount)))
    return BmpError::BadImage;
  const std::size_t offset = kFileHeaderSize + kInfoHeaderSize + 4 * colorCount;
  const std::size_t total = offset + pixelBytes;

  out->clear();
  out->reserve(total);
  out->push_back('B');
  out->push_back('M');
  Put32(out, static_cast<std::uint32_t>(total));
  Put32(out, 0);
  Put32(out, static_cast<std::uint32_t>(offset));
  Put32(out, kInfoHeaderSize);
  Put32(out, static_cast<std::uint32_t>(image.width));
  // A positive height marks the rows as bottom-up, the order in which the image holds them.
  Put32(out, static_cast<std::uint32_t>(image.height));
  Put16(out, 1);
  Put16(out, static_cast<std::uint32_t>(image.bitCount));
  Put32(out, 0);  // uncompressed
  Put32(out, static_cast<std::uint32_t>(pixelBytes));
  Put32(out, 2835);  // 72 dots an inch
  Put32(out, 2835);
  // A full table is written as 0, as most writers do.
  const bool fullTable = image.bitCount <= 8 && colorCount == (std::size_t{1} << image.bitCount);
  // ReadBmp takes 0 as the full table, so 256 colours at 8 bits are written as 0, while 16 colours
  // at 8 bits are written as 16.
  Put32(out, fullTable ? 0 : static_cast<std::uint32_t>(colorCount));
  Put32(out, 0);
  for (std::size_t i = 0; i < colorCount; ++i) {
    const BmpColor& c = image.colors[i];
    out->push_back(c.blue);
    out->push_back(c.green);
    out->push_back(c.red);
    out->push_back(0);
  }
  // The rows already have the file's order and padding and need no conversion.
  out->insert(out->end(), image.bits.begin(), image.bits.end());
  return BmpError::None;
}

// Reads in pieces and stops as soon as the limit would be passed, so a huge file does not fill the
// memory first.
BmpError LoadBmpFile(const std::string& path, BmpImage* out) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return BmpError::OpenFailed;
  std::vector<std::uint8_t> data;
  std::uint8_t buf[65536];
  bool tooBig = false;
  for (;;) {
    const std::size_t n = std::fread(buf, 1, sizeof buf, f);
    if (n == 0) break;
    if (data.size() + n > kMaxFileSize) {
      tooBig = true;
      break;
    }
    data.insert(data.end(), buf, buf + n);
  }
  // fread gives 0 at the end of the file and on an error alike, so ferror tells them apart. It
  // must be asked before the file is closed.
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) return BmpError::OpenFailed;
  if (tooBig) return BmpError::Size;
  return ReadBmp(data.data(), data.size(), out);
}

// The image is checked and encoded before a file is opened. The bytes go to a temporary file that
// is then renamed, so a failed write leaves an existing picture at path as it was.
BmpError SaveBmpFile(const std::string& path, const BmpImage& image) {
  std::vector<std::uint8_t> bytes;
  const BmpError e = WriteBmp(image, &bytes);
  if (e != BmpError::None) return e;
  // Next to the target, so that the rename stays on one file system.
  const std::string tmp = path + ".tmp";
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return BmpError::WriteFailed;
  const bool wrote = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Closing writes out what is still buffered, so a full disk may show only here. The file is
  // closed even when the write failed.
  const bool closed = std::fclose(f) == 0;
  // The rename runs only when writing and closing both succeeded; after any failure the temporary
  // file is removed.
  if (!wrote || !closed || std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::remove(tmp.c_str());
    return BmpError::WriteFailed;
  }
  return BmpError::None;
}

}  // namespace platform
