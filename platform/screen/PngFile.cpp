/*
 * Converts between a Surface and PNG files, dropping the top byte of a pixel when writing and
 * leaving it zero when reading. Writing goes through libpng's row interface, whose errors arrive
 * as a long jump; reading goes through its simplified png_image interface, whose calls return a
 * status. Both report failure as false, with a reason when the caller passed a string for it.
 */
#include "platform/screen/PngFile.h"

#include "platform/gdi/Region.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace platform {

namespace {
struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};
void SetError(std::string* error, const std::string& text) {
  if (error) *error = text;
}
}  // namespace

bool WritePng(const Surface& surface, const RECT& area, const std::string& path, std::string* error) {
  // An area from (-10, -10) to (50, 50) is cut to (0, 0) to (50, 50), so the row loop stays inside
  // the surface.
  RECT r = Region::IntersectRects(area, surface.Bounds());
  if (Region::RectEmpty(r)) {
    SetError(error, "nothing of the area lies on the screen");
    return false;
  }
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) {
    SetError(error, "cannot create " + path);
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    // libpng accepts null pointers here, so one call covers either allocation failing.
    png_destroy_write_struct(&png, &info);
    SetError(error, "out of memory");
    return false;
  }
  int w = r.right - r.left, h = r.bottom - r.top;
  std::vector<png_byte> row(static_cast<std::size_t>(w) * 3);
  // A libpng error in the calls below jumps back here. The file and the row buffer are made before
  // this point, so the jump skips no destructor and both are released by the return.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    SetError(error, "cannot write " + path);
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = r.top; y < r.bottom; ++y) {
    const Pixel* src = surface.Row(y) + r.left;
    for (int x = 0; x < w; ++x) {
      Pixel p = src[x];
      row[static_cast<std::size_t>(x) * 3] = static_cast<png_byte>((p >> 16) & 0xFF);
      row[static_cast<std::size_t>(x) * 3 + 1] = static_cast<png_byte>((p >> 8) & 0xFF);
      row[static_cast<std::size_t>(x) * 3 + 2] = static_cast<png_byte>(p & 0xFF);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered bytes may reach the disk only now, so a full disk can show up after libpng has
  // finished without an error.
  if (std::fflush(file.get()) != 0) {
    SetError(error, "cannot write " + path);
    return false;
  }
  return true;
}

bool WritePng(const Surface& surface, const std::string& path, std::string* error) {
  return WritePng(surface, surface.Bounds(), path, error);
}

bool ReadPng(const std::string& path, Surface* out, std::string* error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    SetError(error, "cannot read " + path);
    return false;
  }
  image.format = PNG_FORMAT_RGB;
  // Only the header has been read, so the limit applies before the pixel buffer is allocated; 8192
  // by 8192 still passes.
  if (image.width == 0 || image.height == 0 || image.width > 8192 || image.height > 8192) {
    png_image_free(&image);
    SetError(error, "bad size in " + path);
    return false;
  }
  std::vector<png_byte> buf(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, buf.data(), 0, nullptr)) {
    png_image_free(&image);
    SetError(error, "cannot decode " + path);
    return false;
  }
  int w = static_cast<int>(image.width), h = static_cast<int>(image.height);
  *out = Surface(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Rows are packed: in a picture 10 wide, pixel (3, 2) starts at byte (2 * 10 + 3) * 3 = 69.
      const png_byte* p = &buf[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 3];
      out->Row(y)[x] = (static_cast<Pixel>(p[0]) << 16) | (static_cast<Pixel>(p[1]) << 8) | p[2];
    }
  return true;
}

}  // namespace platform
