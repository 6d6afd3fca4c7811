#include "graphics/font_metrics.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_DRIVER_H
#include FT_MODULE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>

#include "platform/text.h"

namespace bevaro {

namespace {

struct FtLibrary {
  FT_Library Lib = nullptr;
  FtLibrary() {
    FT_Init_FreeType(&Lib);
    // The classic interpreter hints advance widths as GDI does; the newer one
    // keeps them unhinted.
    FT_UInt version = TT_INTERPRETER_VERSION_35;
    FT_Property_Set(Lib, "truetype", "interpreter-version", &version);
  }
  ~FtLibrary() { FT_Done_FreeType(Lib); }
};

struct FaceClose {
  void operator()(FT_Face f) const { FT_Done_Face(f); }
};
using FacePtr = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceClose>;

FT_Library library() {
  static FtLibrary lib;
  return lib.Lib;
}

int roundPixels(FT_Pos v26_6) { return static_cast<int>((v26_6 + 32) >> 6); }

// Heights beyond this come from damaged metafiles; FreeType takes at most 65535.
constexpr std::int64_t kMaxEmHeight = 32767;

int clampEm(std::int64_t em) { return static_cast<int>(std::clamp<std::int64_t>(em, 1, kMaxEmHeight)); }

}  // namespace

FontMatch matchFont(const std::string& family, bool bold, bool italic) {
  static std::map<std::tuple<std::string, bool, bool>, FontMatch> cache;
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  const auto key = std::make_tuple(upperAscii(family), bold, italic);
  if (auto it = cache.find(key); it != cache.end()) return it->second;

  FcInit();
  FcPattern* pattern = FcPatternCreate();
  const std::string utf8 = toUtf8(family);
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(utf8.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* found = FcFontMatch(nullptr, pattern, &result);
  FontMatch m;
  if (found) {
    FcChar8* file = nullptr;
    FcChar8* name = nullptr;
    int index = 0;
    if (FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch)
      m.File = reinterpret_cast<const char*>(file);
    if (FcPatternGetString(found, FC_FAMILY, 0, &name) == FcResultMatch)
      m.Family = reinterpret_cast<const char*>(name);
    if (FcPatternGetInteger(found, FC_INDEX, 0, &index) == FcResultMatch) m.FaceIndex = index;
    FcPatternDestroy(found);
  }
  FcPatternDestroy(pattern);
  cache.emplace(key, m);
  return m;
}

FontMetrics::FontMetrics(const std::string& name, int height, bool bold, bool italic) {
  const FontMatch match = matchFont(name, bold, italic);
  m_file = match.File;
  m_faceIndex = match.FaceIndex;
  m_family = match.Family;

  FT_Face raw = nullptr;
  if (m_file.empty() || FT_New_Face(library(), m_file.c_str(), m_faceIndex, &raw) != 0) {
    // No usable face at all: a fixed guess keeps layout going.
    m_emHeight = height == 0 ? 16 : clampEm(std::llabs(static_cast<std::int64_t>(height)));
    m_advances.fill(m_emHeight / 2);
    m_metrics = {m_emHeight, m_emHeight * 4 / 5, m_emHeight - m_emHeight * 4 / 5, 0, m_emHeight / 2};
    return;
  }
  FacePtr face(raw);
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(raw, FT_SFNT_OS2));
  const int winAscent = os2 ? os2->usWinAscent : raw->ascender;
  const int winDescent = os2 ? os2->usWinDescent : -raw->descender;
  const int upm = raw->units_per_EM ? raw->units_per_EM : 2048;

  const std::int64_t cell = std::max(1, winAscent + winDescent);
  if (height < 0)
    m_emHeight = clampEm(-static_cast<std::int64_t>(height));
  else if (height > 0)  // a cell height: the em is the part of it the face gives the em
    m_emHeight = clampEm((static_cast<std::int64_t>(height) * upm + cell / 2) / cell);
  else
    m_emHeight = 16;  // GDI's default for a zero height
  FT_Set_Pixel_Sizes(raw, 0, static_cast<FT_UInt>(m_emHeight));

  for (int c = 0; c < 256; ++c) {
    const FT_UInt glyph = FT_Get_Char_Index(raw, cp1252ToUnicode(static_cast<unsigned char>(c)));
    if (FT_Load_Glyph(raw, glyph, FT_LOAD_DEFAULT) == 0)
      m_advances[c] = roundPixels(raw->glyph->advance.x);
  }

  const FT_Fixed yScale = raw->size->metrics.y_scale;
  const FT_Fixed xScale = raw->size->metrics.x_scale;
  m_metrics.Ascent = roundPixels(FT_MulFix(winAscent, yScale));
  m_metrics.Descent = roundPixels(FT_MulFix(winDescent, yScale));
  m_metrics.Height = m_metrics.Ascent + m_metrics.Descent;
  m_metrics.InternalLeading = std::max(0, m_metrics.Height - m_emHeight);
  m_metrics.AveCharWidth = os2 ? roundPixels(FT_MulFix(os2->xAvgCharWidth, xScale)) : m_advances['x'];
}

const FontMetrics& FontMetrics::of(const Font& f) {
  // A report uses a handful of fonts, asked for again and again: the ones
  // asked for lately are answered without the lock and the lookup. Entries of
  // the cache are never freed.
  struct RecentFont {
    std::string Name;
    int Height = 0;
    bool Bold = false, Italic = false;
    const FontMetrics* Metrics = nullptr;
  };
  thread_local std::array<RecentFont, 8> recent;
  thread_local std::size_t next = 0;
  for (const RecentFont& r : recent)
    if (r.Metrics && r.Height == f.Height && r.Bold == f.Bold() && r.Italic == f.Italic() && r.Name == f.Name)
      return *r.Metrics;

  using Key = std::tuple<std::string, int, bool, bool>;
  static std::map<Key, std::unique_ptr<FontMetrics>> cache;
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  Key key{upperAscii(f.Name), f.Height, f.Bold(), f.Italic()};
  auto it = cache.find(key);
  if (it == cache.end())
    it = cache.emplace(key, std::make_unique<FontMetrics>(f.Name, f.Height, f.Bold(), f.Italic())).first;
  recent[next] = {f.Name, f.Height, f.Bold(), f.Italic(), it->second.get()};
  next = (next + 1) % recent.size();
  return *it->second;
}

int FontMetrics::TextWidth(std::string_view text) const {
  int w = 0;
  for (unsigned char c : text) w += m_advances[c];
  return w;
}

}  // namespace bevaro

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BEVARO_LEAK_CHECKED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(BEVARO_LEAK_CHECKED)
// fontconfig loses a few bytes while it parses its configuration, and libdbus
// (which Qt's X11 platform opens) while it connects, once per process; the leak
// checker is told so that our own leaks stay visible, and keeps the list of
// what it passed over to itself, since commands print only their own messages.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libdbus-1.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif
