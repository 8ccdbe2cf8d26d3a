/*
 * Decodes one image of an icon file into 32-bit pixels. LoadIconFile gathers the bytes up to a
 * size limit and passes them to ReadIcon, which checks the directory, picks an entry, checks that
 * image's header and lengths, and only then reads pixels. The colours are decoded first, because
 * only a full pass shows whether the mask is needed for transparency. Failures return through Fail
 * before *out is written, so the caller's image changes only on success.
 */
#include "platform/gdi/IconFile.h"

#include <fstream>

namespace platform {

namespace {

std::uint32_t U16(const std::uint8_t* p) { return static_cast<std::uint32_t>(p[0] | p[1] << 8); }
// Joins the bytes in little-endian order, whatever the machine's own order or the alignment of p.
// The casts come before the shifts so that a high top byte does not shift into the sign of an int.
std::uint32_t U32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Returns false so that a caller can report and leave in one statement; error may be null.
bool Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return false;
}

struct Entry {
  int size = 0;  // width, 1 to 256
  std::uint32_t length = 0, offset = 0;
};

}  // namespace

bool ReadIcon(const std::uint8_t* data, std::size_t size, int wantSize, IconImage* out, std::string* error) {
  if (!data || size < 6) return Fail(error, "too short for an icon file");
  if (U16(data) != 0 || U16(data + 2) != 1) return Fail(error, "not an icon file");
  const std::uint32_t count = U16(data + 4);
  if (count == 0) return Fail(error, "the icon file holds no image");
  // The count has 16 bits, so the product stays small. Three entries need 6 + 48 = 54 bytes.
  if (6 + 16 * static_cast<std::size_t>(count) > size) return Fail(error, "the icon file's directory is cut off");
  // The entry to read: the largest not above the size wanted, else the smallest.
  Entry best;
  bool have = false;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint8_t* e = data + 6 + 16 * static_cast<std::size_t>(i);
    // The width is one byte, so 256 is stored as 0.
    Entry c{e[0] == 0 ? 256 : e[0], U32(e + 8), U32(e + 12)};
    // The offset is tested first so that the subtraction cannot wrap. One bad entry refuses the
    // file, even if another would be chosen.
    if (static_cast<std::size_t>(c.offset) > size || c.length > size - c.offset)
      return Fail(error, "an image of the icon file lies past its end");
    // With sizes 16, 32 and 48 and 40 wanted, 16 is taken, 32 replaces it and 48 does not. With 10
    // wanted, 16 stays as the smallest. Of equal sizes the first stays.
    const bool better = !have || (c.size <= wantSize ? (best.size > wantSize || c.size > best.size)
                                                     : (best.size > wantSize && c.size < best.size));
    if (better) best = c, have = true;
  }
  const std::uint8_t* img = data + best.offset;
  const std::size_t len = best.length;
  // The header gives its own length; holding it within len keeps the later len - start from
  // wrapping.
  if (len < 40 || U32(img) < 40 || U32(img) > len) return Fail(error, "an icon image has no header");
  const std::int32_t w = static_cast<std::int32_t>(U32(img + 4));
  const std::int32_t h2 = static_cast<std::int32_t>(U32(img + 8));
  const std::uint32_t planes = U16(img + 12), bits = U16(img + 14), compression = U32(img + 16);
  // The stored height counts the colour rows and the mask rows together, so a square image has
  // twice its width. The limit on w is tested before the doubling.
  if (w <= 0 || w > 256 || h2 != 2 * w || planes != 1) return Fail(error, "an icon image has a bad size");
  if (compression != 0 || (bits != 32 && bits != 24)) return Fail(error, "an icon image is in a form not read here");
  const int h = w;
  // Rows are padded to four bytes: 17 pixels of 24 bits take 51 bytes and are stored in 52.
  const std::size_t colourRow = ((static_cast<std::size_t>(w) * bits + 31) / 32) * 4;
  const std::size_t maskRow = ((static_cast<std::size_t>(w) + 31) / 32) * 4;
  const std::size_t start = U32(img);
  if (len - start < (colourRow + maskRow) * static_cast<std::size_t>(h)) return Fail(error, "an icon image is cut off");
  const std::uint8_t* colours = img + start;
  const std::uint8_t* mask = colours + colourRow * static_cast<std::size_t>(h);
  IconImage result;
  result.width = w;
  result.height = h;
  result.argb.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  bool anyAlpha = false;
  for (int y = 0; y < h; ++y) {
    // Row 0 of the result is the last one stored.
    const std::uint8_t* row = colours + colourRow * static_cast<std::size_t>(h - 1 - y);
    for (int x = 0; x < w; ++x) {
      const std::uint8_t* p = row + static_cast<std::size_t>(x) * (bits / 8);
      const std::uint32_t a = bits == 32 ? p[3] : 0xFF;
      // One pixel with alpha is enough to trust the alpha of the whole image; a 24-bit image never
      // sets this.
      anyAlpha = anyAlpha || (bits == 32 && a != 0);
      result.argb[static_cast<std::size_t>(y) * w + x] = a << 24 | static_cast<std::uint32_t>(p[2]) << 16 |
                                                         static_cast<std::uint32_t>(p[1]) << 8 | p[0];
    }
  }
  // Without alpha, the mask says which pixels are transparent.
  if (!anyAlpha) {
    for (int y = 0; y < h; ++y) {
      const std::uint8_t* row = mask + maskRow * static_cast<std::size_t>(h - 1 - y);
      for (int x = 0; x < w; ++x) {
        // The leftmost pixel is the top bit: x = 10 reads byte 1, shifted right by 5.
        const bool clear = (row[x / 8] >> (7 - x % 8)) & 1;
        std::uint32_t& px = result.argb[static_cast<std::size_t>(y) * w + x];
        px = (px & 0x00FFFFFFu) | (clear ? 0u : 0xFF000000u);
      }
    }
  }
  // A null out makes the call a check only.
  if (out) *out = std::move(result);
  return true;
}

bool LoadIconFile(const std::string& path, int wantSize, IconImage* out, std::string* error) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return Fail(error, "the icon file cannot be opened");
  // An icon is a few kilobytes; a file far larger is no icon.
  constexpr std::size_t kMaxIconFile = 4u << 20;
  std::vector<std::uint8_t> bytes;
  char chunk[8192];
  // The last, short read fails but still delivers bytes; the gcount test keeps them, and the next
  // read yields none and ends the loop.
  while (f.read(chunk, sizeof chunk) || f.gcount() > 0) {
    bytes.insert(bytes.end(), chunk, chunk + f.gcount());
    if (bytes.size() > kMaxIconFile) return Fail(error, "the icon file is too large");
  }
  return ReadIcon(bytes.data(), bytes.size(), wantSize, out, error);
}

}  // namespace platform
