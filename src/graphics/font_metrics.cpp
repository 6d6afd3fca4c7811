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

struct FontMetrics::FaceHolder {
  FacePtr Face;
};

namespace {

// What a face is asked for by: family, weight, slant, and outlines that scale.
FcPattern* scalableFacePattern(const std::string& family, bool bold, bool italic) {
  FcInit();
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  return pattern;
}

}  // namespace

FontMatch matchFont(const std::string& family, bool bold, bool italic) {
  static std::map<std::tuple<std::string, bool, bool>, FontMatch> cache;
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  const auto key = std::make_tuple(upperAscii(family), bold, italic);
  if (auto it = cache.find(key); it != cache.end()) return it->second;

  FcPattern* pattern = scalableFacePattern(family, bold, italic);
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

std::string fallbackFamily(const std::string& family, bool bold, bool italic, char32_t c) {
  static std::map<std::tuple<std::string, bool, bool, char32_t>, std::string> cache;
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  const auto key = std::make_tuple(upperAscii(family), bold, italic, c);
  if (auto it = cache.find(key); it != cache.end()) return it->second;

  FcPattern* pattern = scalableFacePattern(family, bold, italic);
  FcCharSet* wanted = FcCharSetCreate();
  FcCharSetAddChar(wanted, c);
  FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
  FcCharSetDestroy(wanted);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* found = FcFontMatch(nullptr, pattern, &result);
  std::string name;
  if (found) {
    FcCharSet* has = nullptr;
    FcChar8* fam = nullptr;
    // The best match may still lack the character: then no face has it.
    if (FcPatternGetCharSet(found, FC_CHARSET, 0, &has) == FcResultMatch && FcCharSetHasChar(has, c) &&
        FcPatternGetString(found, FC_FAMILY, 0, &fam) == FcResultMatch)
      name = reinterpret_cast<const char*>(fam);
    FcPatternDestroy(found);
  }
  FcPatternDestroy(pattern);
  cache.emplace(key, name);
  return name;
}

FontMetrics::~FontMetrics() = default;

FontMetrics::FontMetrics(const std::string& name, int height, bool bold, bool italic)
    : m_height(height), m_bold(bold), m_italic(italic) {
  const FontMatch match = matchFont(name, bold, italic);
  m_file = match.File;
  m_faceIndex = match.FaceIndex;
  m_family = match.Family;

  FT_Face raw = nullptr;
  if (m_file.empty() || FT_New_Face(library(), m_file.c_str(), m_faceIndex, &raw) != 0) {
    // No usable face at all: a fixed guess keeps layout going.
    m_emHeight = height == 0 ? 16 : clampEm(std::llabs(static_cast<std::int64_t>(height)));
    for (std::atomic<int>& a : m_advances) a.store(m_emHeight / 2, std::memory_order_relaxed);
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

  m_face = std::make_unique<FaceHolder>(FaceHolder{std::move(face)});
  for (std::atomic<int>& a : m_advances) a.store(kUnmeasured, std::memory_order_relaxed);

  const FT_Fixed yScale = raw->size->metrics.y_scale;
  const FT_Fixed xScale = raw->size->metrics.x_scale;
  m_metrics.Ascent = roundPixels(FT_MulFix(winAscent, yScale));
  m_metrics.Descent = roundPixels(FT_MulFix(winDescent, yScale));
  m_metrics.Height = m_metrics.Ascent + m_metrics.Descent;
  m_metrics.InternalLeading = std::max(0, m_metrics.Height - m_emHeight);
  m_metrics.AveCharWidth = os2 ? roundPixels(FT_MulFix(os2->xAvgCharWidth, xScale)) : CharWidth('x');
}

int FontMetrics::Measure(char32_t c) const {
  std::lock_guard lock(m_lookupMutex);
  const int a = c < 0x20 || (c >= 0x7F && c < 0xA0) || HasOwnGlyph(c) ? OwnAdvance(c) : -1;
  m_advances[c].store(a, std::memory_order_relaxed);
  return a;
}

bool FontMetrics::HasOwnGlyph(char32_t c) const { return m_face && FT_Get_Char_Index(m_face->Face.get(), c) != 0; }

int FontMetrics::OwnAdvance(char32_t c) const {
  if (!m_face) return m_emHeight / 2;
  FT_Face face = m_face->Face.get();
  if (FT_Load_Glyph(face, FT_Get_Char_Index(face, c), FT_LOAD_DEFAULT) != 0) return 0;
  return roundPixels(face->glyph->advance.x);
}

const FontMetrics::Glyph& FontMetrics::Lookup(char32_t c) const {
  {
    std::lock_guard lock(m_lookupMutex);
    if (auto it = m_more.find(c); it != m_more.end()) return it->second;
  }
  Glyph g;
  bool own;
  {
    std::lock_guard lock(m_lookupMutex);
    own = !m_face || HasOwnGlyph(c);
    g.Advance = OwnAdvance(c);
  }
  if (!own) {
    // Measured by the metrics of the face that draws it, exactly as a player
    // that meets the fallback face's name in the metafile measures it.
    std::string family = fallbackFamily(m_family, m_bold, m_italic, c);
    if (!family.empty() && !sameText(family, m_family)) {
      Font f;
      f.Name = family;
      f.Height = m_height;
      f.Style = (m_bold ? unsigned{fsBold} : 0u) | (m_italic ? unsigned{fsItalic} : 0u);
      const FontMetrics& other = FontMetrics::of(f);
      std::unique_lock lock(other.m_lookupMutex, std::defer_lock);
      if (&other != this) lock.lock();
      if (&other != this && other.HasOwnGlyph(c)) {
        g.Advance = other.OwnAdvance(c);
        g.Family = std::move(family);
      }
    }
  }
  std::lock_guard lock(m_lookupMutex);
  return m_more.emplace(c, std::move(g)).first->second;  // unordered_map keeps its elements in place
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
  library();  // made before the cache, so that it outlives the faces the cache keeps open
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
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (const int a = b < 0x80 ? TableAdvance(b) : -1; a >= 0) {  // the common case, without decoding
      w += a;
      ++i;
    } else {
      w += CharWidth(nextChar(text, i));
    }
  }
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
// Cairo 1.16 loses a few bytes while it writes the subset of an OpenType (CFF)
// face, as the Noto CJK faces are, into a PDF; its frames leave no longer stack.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libcairo.so\n";
}
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif
