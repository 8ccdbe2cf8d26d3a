/*
 * Turns a requested font into a loaded, sized face with GDI-style metrics and glyph bitmaps. A
 * request goes through MappedFamily to one of a few known families, FindFaceFile gets the file
 * from fontconfig, and LoadFontInstance opens it with FreeType and works out the metrics. DcFont
 * is the way in from a device context. The steps share the caches in Cached, which
 * ResetFontLibrary empties, and glyphs are rendered later, when GetGlyph first needs them.
 */
#include "platform/text/FontLibrary.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <strings.h>
#include <tuple>

#include "platform/sys/Cp1252.h"
#include "platform/text/FontObject.h"

namespace platform {

namespace {

// FreeType is started on the first call. A failed start stays null and is not tried again.
FT_Library Library() {
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) l = nullptr;
    return l;
  }();
  return lib;
}

bool SameName(const char* a, const char* b) { return strcasecmp(a, b) == 0; }

// Where a face lives: a font file can hold several faces, and index picks one of them.
struct FaceFile {
  std::string file;
  int index = 0;
  std::string family;  // as fontconfig names it
};

using LoadedKey = std::tuple<std::string, int, LONG, LONG, BYTE, BYTE, BYTE>;

// What the library keeps between calls: fontconfig is slow to ask, faces are slow to load.
struct Caches {
  std::map<std::tuple<std::string, bool, bool>, FaceFile> faceFiles;
  std::map<LoadedKey, std::shared_ptr<FontInstance>> loaded;  // one loaded face per size
  std::map<int, std::shared_ptr<FontInstance>> stock;
};
// Handing out a reference lets ResetFontLibrary replace the contents in place.
Caches& Cached() {
  static Caches caches;
  return caches;
}

// fontconfig's choice for a family, weight and slant. Cached: fontconfig is slow to ask.
bool FindFaceFile(const std::string& family, bool bold, bool italic, FaceFile* out, std::string* error) {
  // Only successful lookups are stored, so a missing font is asked for again on the next call.
  auto& cache = Cached().faceFiles;
  const auto key = std::make_tuple(family, bold, italic);
  if (auto it = cache.find(key); it != cache.end()) {
    *out = it->second;
    return true;
  }
  // The start is tried once, and FcFini is registered only when it succeeded.
  static const bool started = [] {
    if (!FcInit()) return false;
    // Hand fontconfig's caches back at exit, so leak checkers see only our own memory.
    std::atexit([] { FcFini(); });
    return true;
  }();
  if (!started) {
    if (error) *error = "fontconfig could not be started";
    return false;
  }
  FcPattern* pat = FcPatternCreate();
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
  // FcFontMatch expects both substitutions beforehand: the first applies the configured rules, the
  // second fills in what the pattern still leaves open.
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pat, &result);
  FcPatternDestroy(pat);
  FcChar8* file = nullptr;
  FcChar8* found = nullptr;
  int index = 0;
  bool ok = match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
            FcPatternGetString(match, FC_FAMILY, 0, &found) == FcResultMatch;
  if (ok) FcPatternGetInteger(match, FC_INDEX, 0, &index);
  FaceFile f;
  // The strings belong to match, so they are copied before it is destroyed.
  if (ok) {
    f.file = reinterpret_cast<const char*>(file);
    f.index = index;
    f.family = reinterpret_cast<const char*>(found);
  }
  if (match) FcPatternDestroy(match);
  if (!ok) {
    if (error) *error = "no font found for \"" + family + "\"";
    return false;
  }
  // fontconfig offers its nearest font even when the family is not installed, so a match alone
  // proves nothing; comparing the names catches a substitute.
  if (!SameName(f.family.c_str(), family.c_str())) {
    if (error)
      *error = "the font \"" + family + "\" is not installed (fontconfig offers \"" + f.family +
               "\" instead); install the fonts-liberation2 and fonts-dejavu-core packages";
    return false;
  }
  cache.emplace(key, f);
  *out = f;
  return true;
}

long Round(double v) { return std::lround(v); }

}  // namespace

// Owns the FreeType face and releases it when the FontInstance goes.
struct FontInstance::Impl {
  FT_Face face = nullptr;
  int xppem = 0, yppem = 0;
  ~Impl() {
    if (face) FT_Done_Face(face);
  }
};

FontInstance::FontInstance(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined after Impl is complete, because destroying the unique_ptr needs the full type.
FontInstance::~FontInstance() = default;

// Renders a character on first use and keeps it, separately for mono and grey. The slot is filled
// before loading, so a character that fails stays an empty glyph and is not tried again. A mono
// glyph fetches the grey one for its advance before it loads its own outline, since both use the
// face's single glyph slot.
const Glyph& FontInstance::GetGlyph(unsigned char c, bool mono) {
  auto& slot = mono ? mono_[c] : grey_[c];
  if (slot) return *slot;
  slot = std::make_unique<Glyph>();
  Glyph& g = *slot;
  FT_Face face = impl_->face;
  const FT_ULong code = Cp1252ToUnicode(c);
  // The advance always comes from the antialiased rendering, so extents do not depend on the target.
  if (mono) g.advance = GetGlyph(c, false).advance;
  const FT_Int32 flags = mono ? (FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO) : (FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL);
  if (FT_Load_Char(face, code, flags) != 0) return g;
  FT_GlyphSlot slotp = face->glyph;
  // FreeType's advance is in 64ths of a pixel, and adding 32 rounds it: 480, which is 7.5 pixels,
  // becomes 8.
  if (!mono) g.advance = static_cast<int>((slotp->advance.x + 32) >> 6);
  if (FT_Render_Glyph(slotp, mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0) return g;
  const FT_Bitmap& bm = slotp->bitmap;
  g.left = slotp->bitmap_left;
  g.top = slotp->bitmap_top;
  g.width = static_cast<int>(bm.width);
  g.height = static_cast<int>(bm.rows);
  g.coverage.assign(static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height), 0);
  for (int y = 0; y < g.height; ++y) {
    // Rows lie pitch bytes apart, which can differ from the width, so the copy goes row by row
    // into a tightly packed array.
    const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
    for (int x = 0; x < g.width; ++x) {
      std::uint8_t v;
      // Mono bitmaps hold eight pixels a byte with the leftmost in the highest bit, so x 10 reads
      // bit 5 of byte 1. They are widened to 0 or 255 so that both kinds share one coverage
      // format.
      if (bm.pixel_mode == FT_PIXEL_MODE_MONO)
        v = (row[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0;
      else
        v = row[x];
      g.coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(g.width) + static_cast<std::size_t>(x)] = v;
    }
  }
  return g;
}

// Known face names decide first, without regard to case; pitch and family count only for an empty
// or unknown name.
std::string MappedFamily(const LOGFONT& lf) {
  const char* face = lf.lfFaceName;
  static const char* const kSans[] = {"MS Sans Serif", "MS Shell Dlg", "MS Shell Dlg 2", "Helv", "Helvetica",
                                      "Arial", "Microsoft Sans Serif", "System", "Tahoma", "Verdana",
                                      "Segoe UI", "Liberation Sans"};
  static const char* const kSerif[] = {"Times New Roman", "Times", "Tms Rmn", "MS Serif", "Liberation Serif"};
  static const char* const kMono[] = {"Courier New", "Courier", "Liberation Mono"};
  static const char* const kSansMono[] = {"Terminal", "Fixedsys", "DejaVu Sans Mono"};
  if (face[0] != '\0') {
    for (const char* n : kSans)
      if (SameName(face, n)) return "Liberation Sans";
    for (const char* n : kSerif)
      if (SameName(face, n)) return "Liberation Serif";
    for (const char* n : kMono)
      if (SameName(face, n)) return "Liberation Mono";
    for (const char* n : kSansMono)
      if (SameName(face, n)) return "DejaVu Sans Mono";
  }
  // No face, or one we do not know: by pitch and family.
  const BYTE pitch = lf.lfPitchAndFamily & 0x03, family = lf.lfPitchAndFamily & 0xF0;
  // Fixed pitch is tested before the roman family, so a request for both gets the mono font.
  if (pitch == FIXED_PITCH || family == FF_MODERN) return "DejaVu Sans Mono";
  if (family == FF_ROMAN) return "Liberation Serif";
  return "Liberation Sans";
}

// Returns the shared instance for a request, or null with the reason in *error when error is
// given.
std::shared_ptr<FontInstance> LoadFontInstance(const LOGFONT& lf, std::string* error) {
  FT_Library lib = Library();
  if (!lib) {
    if (error) *error = "FreeType could not be started";
    return nullptr;
  }
  const std::string family = MappedFamily(lf);
  // Just two weights exist here: anything from FW_SEMIBOLD up is bold, and lighter requests are
  // regular.
  const bool bold = lf.lfWeight >= FW_SEMIBOLD, italic = lf.lfItalic != 0;
  FaceFile ff;
  if (!FindFaceFile(family, bold, italic, &ff, error)) return nullptr;
  // One loaded face per size: fonts made again and again (dialogs, trial fonts) share it.
  auto& loaded = Cached().loaded;
  // Weight and slant enter the key through the file and index found for them. DEFAULT_CHARSET is
  // keyed as ANSI_CHARSET, so such requests share an instance. Quality is left out because
  // DcFontNoAntialias reads it from the font object.
  const auto key = std::make_tuple(ff.file, ff.index, lf.lfHeight, lf.lfWidth, lf.lfUnderline, lf.lfStrikeOut,
                                   lf.lfCharSet == DEFAULT_CHARSET ? ANSI_CHARSET : lf.lfCharSet);
  if (auto it = loaded.find(key); it != loaded.end()) return it->second;

  // GDI's sizes from the face's Windows metrics: a positive height is the cell (ascent + descent),
  // a negative one the character height (the em).
  FT_Face face = nullptr;
  if (FT_New_Face(lib, ff.file.c_str(), ff.index, &face) != 0) {
    if (error) *error = "the font file " + ff.file + " could not be read";
    return nullptr;
  }
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
  // The fallback keeps the divisions below away from zero for a face that gives no em size.
  const double upem = face->units_per_EM ? face->units_per_EM : 2048;
  const double winA = os2 ? os2->usWinAscent : face->ascender;
  // FreeType's descender is negative below the baseline, while usWinDescent is positive, hence the
  // sign change.
  const double winD = os2 ? os2->usWinDescent : -face->descender;
  LONG height = lf.lfHeight == 0 ? 16 : lf.lfHeight;
  const bool cell = height > 0;
  // With winA 1800, winD 500 and an em of 2000, a height of 23 and a height of -20 both give scale
  // 0.01: ascent 18, descent 5, ppem 20 and internal leading 3.
  const double scale = cell ? height / (winA + winD) : -height / upem;
  TEXTMETRIC tm;
  tm.tmAscent = Round(winA * scale);
  // For a cell height the descent takes the remainder, so rounding cannot make ascent plus descent
  // miss the requested height.
  tm.tmDescent = cell ? height - tm.tmAscent : Round(winD * scale);
  tm.tmHeight = tm.tmAscent + tm.tmDescent;
  const int ppem = std::max<int>(1, static_cast<int>(Round(upem * scale)));
  tm.tmInternalLeading = std::max<LONG>(0, tm.tmHeight - ppem);
  if (hhea) {
    // The line gap shrinks by what the Windows height already adds over the hhea height. With a
    // Windows height of 2300, an hhea height of 2200 and a gap of 300, 200 units remain, or 2
    // pixels at scale 0.01.
    const double gap = hhea->Line_Gap - ((winA + winD) - (hhea->Ascender - hhea->Descender));
    tm.tmExternalLeading = std::max<LONG>(0, Round(gap * scale));
  }
  const double avg = os2 && os2->xAvgCharWidth > 0 ? os2->xAvgCharWidth : upem / 2;
  int xppem = ppem;
  // A requested width is the average character width. With ppem 20, avg 1000 and scale 0.01 the
  // natural average is 10, so lfWidth 5 halves xppem to 10. Zero keeps the natural proportions.
  if (lf.lfWidth > 0) xppem = std::max(1, static_cast<int>(Round(ppem * lf.lfWidth / (avg * scale))));
  const double xscale = scale * xppem / ppem;
  tm.tmAveCharWidth = Round(avg * xscale);
  tm.tmMaxCharWidth = Round((face->bbox.xMax - face->bbox.xMin) * xscale);
  tm.tmWeight = bold ? FW_BOLD : FW_NORMAL;
  tm.tmItalic = italic;
  tm.tmUnderlined = lf.lfUnderline;
  tm.tmStruckOut = lf.lfStrikeOut;
  tm.tmCharSet = lf.lfCharSet == DEFAULT_CHARSET ? ANSI_CHARSET : lf.lfCharSet;
  const bool fixed = FT_IS_FIXED_WIDTH(face);
  BYTE fam = family == "Liberation Serif" ? FF_ROMAN : (fixed ? FF_MODERN : FF_SWISS);
  // TMPF_FIXED_PITCH means the opposite of its name in Windows: the bit is set for variable-pitch
  // fonts.
  tm.tmPitchAndFamily = static_cast<BYTE>(fam | TMPF_TRUETYPE | TMPF_VECTOR | (fixed ? 0 : TMPF_FIXED_PITCH));
  // No Impl owns the face yet, so this failure path has to release it by hand.
  if (FT_Set_Pixel_Sizes(face, static_cast<FT_UInt>(xppem), static_cast<FT_UInt>(ppem)) != 0) {
    FT_Done_Face(face);
    if (error) *error = "the font " + family + " cannot be sized";
    return nullptr;
  }
  auto impl = std::make_unique<FontInstance::Impl>();
  impl->face = face;
  impl->xppem = xppem;
  impl->yppem = ppem;
  auto inst = std::make_shared<FontInstance>(std::move(impl));
  inst->metrics_ = tm;
  inst->family_ = family;
  // The instance enters the cache only when complete, so a failed load leaves no entry behind.
  loaded.emplace(key, inst);
  return inst;
}

LOGFONT SystemFontRequest() {
  // The search runs once and its answer is kept outside Cached, so ResetFontLibrary does not
  // repeat it.
  static const LOGFONT request = [] {
    LOGFONT lf;
    lf.lfWeight = FW_BOLD;
    lf.lfCharSet = ANSI_CHARSET;
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", "Liberation Sans");
    // The character height whose line comes to 16 pixels; a cell of 16 when none does.
    for (int h = 10; h <= 16; ++h) {
      lf.lfHeight = -h;
      auto inst = LoadFontInstance(lf, nullptr);
      if (inst && inst->Metrics().tmHeight + inst->Metrics().tmExternalLeading == 16) return lf;
    }
    lf.lfHeight = 16;
    return lf;
  }();
  return request;
}

namespace {

// Stock fonts by their number: the system font for the proportional ones, a 12-pixel mono font for
// the fixed ones.
LOGFONT StockRequest(int stockId) {
  LOGFONT lf;
  switch (stockId) {
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT:
      lf.lfHeight = 12;
      lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
      lf.lfCharSet = stockId == OEM_FIXED_FONT ? OEM_CHARSET : ANSI_CHARSET;
      return lf;
    case DEFAULT_GUI_FONT:
      lf.lfHeight = -11;
      std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", "MS Shell Dlg");
      return lf;
    default: return SystemFontRequest();
  }
}

std::shared_ptr<FontInstance> StockInstance(int stockId) {
  // Loading touches the other caches but not this map, so the reference stays good. A failed load
  // leaves the slot null and is tried again on the next call.
  auto& slot = Cached().stock[stockId];
  if (!slot) slot = LoadFontInstance(StockRequest(stockId), nullptr);
  return slot;
}

}  // namespace

// Gives the font selected in the device context, with the system font when none is selected. The
// result can be null when loading fails, and callers such as DrawText test for that.
std::shared_ptr<FontInstance> DcFont(const DeviceContext& dc) {
  const GdiObject* obj = dc.state.fontObj.get();
  if (!obj) return StockInstance(SYSTEM_FONT);
  if (obj->stockId >= 0) return StockInstance(obj->stockId);
  // The instance is a cache inside an object reached through a const context, hence the cast.
  // Setting tried first means a font that failed to load is not looked up again on every call.
  auto* font = const_cast<FontObject*>(static_cast<const FontObject*>(obj));
  if (!font->tried) {
    font->tried = true;
    font->instance = LoadFontInstance(font->request, nullptr);
  }
  return font->instance;
}

bool DcFontNoAntialias(const DeviceContext& dc) {
  const GdiObject* obj = dc.state.fontObj.get();
  // As in DcFont, an object is read as a FontObject only when it has no stock number.
  if (!obj || obj->stockId >= 0) return false;
  const BYTE q = static_cast<const FontObject*>(obj)->request.lfQuality;
  return q == NONANTIALIASED_QUALITY;
}

// Instances still held elsewhere, such as in a FontObject, live on through their shared pointers;
// later loads start afresh.
void ResetFontLibrary() {
  Cached() = Caches{};
  FcInitReinitialize();
}

// Looks the fonts up without loading them and stops at the first one missing, with the reason in
// *error.
bool CheckFonts(std::string* error) {
  const char* const families[] = {"Liberation Sans", "Liberation Serif", "DejaVu Sans Mono"};
  for (const char* family : families)
    for (bool bold : {false, true}) {
      FaceFile f;
      if (family == std::string("DejaVu Sans Mono") && bold) continue;
      if (!FindFaceFile(family, bold, false, &f, error)) return false;
    }
  return true;
}

// A null out asks for the size needed. Otherwise at most size bytes are copied and their count
// returned, so a short buffer gets a truncated LOGFONT.
int FontObject::Describe(int size, void* out) const {
  if (!out) return static_cast<int>(sizeof(LOGFONT));
  const int n = std::min<int>(size, static_cast<int>(sizeof(LOGFONT)));
  if (n <= 0) return 0;
  std::memcpy(out, &request, static_cast<std::size_t>(n));
  return n;
}

}  // namespace platform
