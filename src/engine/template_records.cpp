/*
 * Defines the field tables that describe each stored part of a template: the object common record,
 * the memo, picture, subreport and OLE payloads, pages, report options, variables, data sources
 * and values. Each StoredField row bundles a JSON group and key, the first and last template
 * version it applies to, a binary reader and writer, a JSON dumper and loader, and for some rows a
 * condition. The same tables serve the binary stream and the JSON source. Codes become words
 * through name arrays and NamedBit lists. A few rows translate between forms: the band type inside
 * FrameFlags, the display format packed into Format, font style bits, and picture data preceded by
 * its end offset.
 */
#include "engine/template_records.h"

#include <algorithm>

#include "data/data_set.h"
#include "engine/band_view.h"
#include "engine/context.h"
#include "engine/data_sources.h"
#include "engine/memo_view.h"
#include "engine/ole_view.h"
#include "engine/pages.h"
#include "engine/picture_view.h"
#include "engine/printer_settings.h"
#include "engine/report.h"
#include "engine/report_messages.h"
#include "engine/subreport_view.h"
#include "expr/format_value.h"
#include "graphics/graphic.h"

namespace bevaro {

using nlohmann::json;
using nlohmann::ordered_json;

// Indexed by the band type held in the low byte of a band's FrameFlags; the words are written
// under "bandType".
const char* const kBandTypeNames[22] = {
    "btReportTitle",   "btReportFooter", "btPageHeader",      "btPageFooter",      "btMasterHeader", "btMasterData",
    "btMasterFooter",  "btDetailHeader", "btDetailData",      "btDetailFooter",    "btSubDetailHeader",
    "btSubDetailData", "btSubDetailFooter", "btOverlay",       "btColumnHeader",    "btColumnFooter",
    "btGroupHeader",   "btGroupFooter",  "btTableHeader",     "btTableData",       "btTableFooter",  "btNone"};

namespace {

// Name and visibility are part of the object record, and the report's options
// include interleaving, from this version on.
constexpr int kFirstNamedVersion = 23;
// Data sources have a filter from this version on.
constexpr int kFirstFilterVersion = 27;
// Pages before this version have no scale.
constexpr int kFirstScaledVersion = 25;
// Up to this version a page record holds a reserved word.
constexpr int kLastReservedVersion = 28;
// Sizes beyond this are no font a page can show; they are kept within it so
// that pixel heights stay in range.
constexpr int kMaxFontSize = 16384;

// Each pair maps one option bit to its word, so a Flags value becomes a list of words and back;
// the same word, such as "stretch", stands for a different constant in each kind's list.
const NamedBit kMemoFlags[] = {{mfStretched, "stretch"}, {mfWordWrap, "wordWrap"}, {mfAutoWidth, "autoWidth"}};
const NamedBit kBandFlags[] = {{boStretched, "stretch"},
                               {boForceNewPage, "forceNewPage"},
                               {boPrintIfDetailEmpty, "printIfDetailEmpty"},
                               {boSplittable, "splittable"},
                               {boCompleteList, "completeList"}};
const NamedBit kPictureFlags[] = {{pfStretched, "stretch"}, {pfCentered, "center"}, {pfKeepAspect, "keepAspect"}};
// Frame lines are written as words; for a band, kFrameFlagsRow uses the band type words instead.
const NamedBit kFrameLines[] = {{frRight, "right"}, {frBottom, "bottom"}, {frLeft, "left"}, {frTop, "top"}};
const NamedBit kFontStyles[] = {
    {fsBold, "bold"}, {fsItalic, "italic"}, {fsUnderline, "underline"}, {fsStrikeOut, "strikeout"}};
// These bits sit above the two low bits that hold the horizontal alignment, which AsAlignment
// writes as a word of its own.
const NamedBit kAlignmentBits[] = {{4, "rotated"}, {8, "middle"}, {16, "bottom"}};
const char* const kHorizontalAlignments[] = {"left", "right", "center", "justify"};
const char* const kOrientations[] = {"portrait", "landscape"};
// Indexed by a value's ValueKind: 0 none, 1 field, 2 special.
const char* const kValueKinds[] = {"none", "field", "special"};
const char* const kDataSourceKinds[] = {"plain", "database"};
const char* const kRangeBeginNames[] = {"rbFirst", "rbCurrent"};
const char* const kRangeEndNames[] = {"reLast", "reCurrent", "reCount"};
const char* const kPictureKindNames[] = {"none", "bitmap", "metafile", "icon", "jpeg"};
// Indexed by a special value's SpecialIndex; index 1 means the value is an expression rather than
// one of the built-in words.
const char* const kSpecialValues[] = {"PAGE#",   "expression", "DATE",     "TIME",      "LINE#",
                                      "LINETHROUGH#", "COLUMN#", "CURRENT#", "TOTALPAGES"};

// The option bits an object's Flags word holds depend on its kind.
std::span<const NamedBit> flagNames(const TbvView& v) {
  // Add-ins use the picture flag words, and kinds not listed get an empty list.
  switch (v.Kind) {
    case okMemo: return kMemoFlags;
    case okBand: return kBandFlags;
    case okPicture:
    case okAddIn: return kPictureFlags;
    default: return {};
  }
}

// ---- strings stored as a one-line string list ----

std::string readLine(Stream& s) {
  // The stored form is a string list: an empty list reads as an empty string, and only the first
  // of several lines is kept.
  auto lines = readStringLines(s, engine().TemplateVersion);
  return lines.empty() ? std::string() : lines.front();
}

// Writes the string as a one-item list, which readLine reads back.
void writeLine(Stream& s, const std::string& line) { writeStringLines(s, {line}); }

// ---- the display format ----

const char* const kFormatKinds[] = {"text", "number", "date", "time", "boolean"};
// One row per format kind, indexed by SubIndex. Rows shorter than five leave null entries: text
// has only "none" and boolean three styles.
const char* const kFormatStyles[5][5] = {
    {"none"},
    {"general", "fixed", "thousands", "fixedThousands", "custom"},
    {"dd/mm/yy", "dd/mm/yyyy", "d mmm yyyy", "d mmmm yyyy", "custom"},
    {"hh:nn:ss", "h:nn:ss", "hh:nn", "h:nn", "custom"},
    {"0/1", "Si/No", "X/_"}};
// A format with these decimals and this separator omits both from the source.
constexpr int kDefaultDecimals = 2;
constexpr char kDefaultSeparator = ',';

const char* formatStyle(const DisplayFormat& f) {
  // Out-of-range kinds and styles get nullptr, like the null entries of short rows. For example, a
  // text kind with SubIndex 2 has no style word.
  if (f.Kind < 0 || f.Kind > fkBoolean || f.SubIndex < 0 || f.SubIndex >= 5) return nullptr;
  return kFormatStyles[f.Kind][f.SubIndex];
}

// A memo's custom pattern is its AuxText; the source writes it inside the format.
bool patternInFormat(const TbvView& v) {
  const DisplayFormat f = DisplayFormat::unpack(v.Format);
  // A memo with the custom style, a style word and no top bits set in Format has its pattern
  // written inside the format instead of under "auxText".
  return v.Kind == okMemo && f.SubIndex == kCustomFormat && formatStyle(f) && (v.Format >> 28) == 0;
}

ordered_json formatToJson(const TbvView& v) {
  const DisplayFormat f = DisplayFormat::unpack(v.Format);
  // A Format with any top bit set, or with no style word, is written as the raw number, so nothing
  // is lost; formatFromJson takes an integer back unchanged.
  if ((v.Format >> 28) != 0 || !formatStyle(f)) return v.Format;
  const bool fixedStyle = f.Kind == fkNumber && (f.SubIndex == 1 || f.SubIndex == 3);
  const bool defaults = f.Decimals == kDefaultDecimals && f.Separator == kDefaultSeparator;
  // Style 0 with default decimals and separator shrinks to the kind word alone, e.g. "number".
  if (f.SubIndex == 0 && defaults) return kFormatKinds[f.Kind];
  ordered_json o;
  if (patternInFormat(v)) {
    // Written as {"date": pattern}, for example, so the custom style is implied by the key.
    o[kFormatKinds[f.Kind]] = toUtf8(v.AuxText);
  } else {
    o["kind"] = kFormatKinds[f.Kind];
    o["style"] = formatStyle(f);
  }
  // The two fixed number styles always write their decimals, even when they equal the default.
  if (f.Decimals != kDefaultDecimals || fixedStyle) o["decimals"] = f.Decimals;
  if (f.Separator != kDefaultSeparator) o["separator"] = separatorText(f.Separator);
  return o;
}

// Null entries are skipped, so a hole in a row never matches; a value that matches no word fails
// at `at`.
int wordIndex(std::span<const char* const> words, const json& v, const JsonPlace& at) {
  for (std::size_t i = 0; i < words.size(); ++i)
    if (words[i] && v.is_string() && v.get<std::string>() == words[i]) return static_cast<int>(i);
  at.fail("valore sconosciuto " + fromUtf8(v.dump()));
}

void formatFromJson(TbvView& v, const json& value, const JsonFields& object) {
  const JsonPlace at = object.place().at("format");
  // An integer is the packed Format itself, the inverse of the raw-number case in formatToJson.
  if (value.is_number_integer()) {
    v.Format = AsNumber::load<std::int32_t>(value, at);
    return;
  }
  // Starts from a text format with style 0 and default decimals and separator; a bare kind word
  // changes only the kind.
  DisplayFormat f{fkText, 0, kDefaultDecimals, kDefaultSeparator};
  if (value.is_string()) {
    f.Kind = wordIndex(kFormatKinds, value, at);
    v.Format = f.pack();
    return;
  }
  const JsonFields fields(value, at);
  const json* pattern = nullptr;
  // Only a memo shows values; its custom pattern may stand in the format.
  if (v.Kind == okMemo)
    for (int kind : {fkNumber, fkDate, fkTime})
      if (const json* p = fields.find(kFormatKinds[kind])) {
        f.Kind = kind;
        f.SubIndex = kCustomFormat;
        pattern = p;
      }
  if (pattern) {
    // A pattern in the format and an "auxText" key would both set AuxText, so having both is an
    // error.
    if (object.find("auxText")) object.place().at("auxText").fail("il formato contiene già il modello");
    v.AuxText = AsText::load<std::string>(*pattern, at.at(kFormatKinds[f.Kind]));
  } else {
    const json* kind = fields.find("kind");
    if (!kind) at.fail("manca \"kind\"");
    f.Kind = wordIndex(kFormatKinds, *kind, at.at("kind"));
    // The style word is looked up in the row of the kind just read; without a style the format
    // keeps style 0.
    if (const json* style = fields.find("style")) f.SubIndex = wordIndex(kFormatStyles[f.Kind], *style, at.at("style"));
  }
  if (const json* d = fields.find("decimals")) f.Decimals = AsNumber::load<std::uint8_t>(*d, at.at("decimals"));
  if (const json* s = fields.find("separator")) {
    // A separator text that separatorByte cannot turn into one byte fails at "separator".
    const std::optional<char> byte = separatorByte(AsText::load<std::string>(*s, at.at("separator")));
    if (!byte) at.at("separator").fail("atteso un carattere");
    f.Separator = *byte;
  }
  // Rejects unexpected keys inside the format object itself.
  fields.onlyKnownKeys();
  // Packed only after every key is read, so a failure leaves the old Format in place.
  v.Format = f.pack();
}

// ---- alignment: the horizontal word, then the other bits ----

struct AsAlignment {
  static ordered_json dump(std::int32_t v) {
    // For example, 10 (2 | 8) dumps as ["center", "middle"]: the low two bits pick the word and
    // the rest become bit names.
    ordered_json out = ordered_json::array({kHorizontalAlignments[v & 3]});
    for (const auto& bit : bitNames(kAlignmentBits, static_cast<std::uint32_t>(v) & ~3u)) out.push_back(bit);
    return out;
  }
  template <class T>
  static T load(const json& v, const JsonPlace& at) {
    // A plain number is still accepted as the raw alignment.
    if (!v.is_array()) return AsNumber::load<T>(v, at);
    std::uint32_t bits = 0;
    json rest = json::array();
    for (std::size_t i = 0; i < v.size(); ++i) {
      const auto* h = std::find_if(std::begin(kHorizontalAlignments), std::end(kHorizontalAlignments),
                                   [&](const char* w) { return v[i].is_string() && v[i].get<std::string>() == w; });
      // Each horizontal word replaces the low two bits, so the last one in the list wins. Other
      // entries go to bitsOfNames; for example, ["right", "bottom"] gives 1 | 16 = 17.
      if (h != std::end(kHorizontalAlignments)) bits = (bits & ~3u) | static_cast<std::uint32_t>(h - kHorizontalAlignments);
      else rest.push_back(v[i]);
    }
    return static_cast<T>(bits | bitsOfNames(kAlignmentBits, rest, at));
  }
};

// ---- paper by its name in the paper table ----

struct AsPaper {
  static ordered_json dump(std::int32_t code) {
    // A code found in the paper table is written as its name, and any other code as the number.
    for (const auto& p : paperTable())
      if (p.Code == code) return toUtf8(p.Name);
    return code;
  }
  template <class T>
  static T load(const json& v, const JsonPlace& at) {
    // A number is taken as the raw code; a name must match a paper table entry exactly after
    // conversion from UTF-8.
    if (!v.is_string()) return AsNumber::load<T>(v, at);
    const std::string name = fromUtf8(v.get<std::string>());
    for (const auto& p : paperTable())
      if (name == p.Name) return p.Code;
    at.fail("formato di carta sconosciuto " + v.get<std::string>());
  }
};

// ---- rows of the common record whose form depends on the object ----

using View = TbvView;

// The flag words depend on the object's kind, so this row relies on Kind being set before it runs;
// objectFromJson creates the object by kind first.
const StoredField<View> kFlagsRow{
    nullptr, "flags", 0, kEveryVersion, [](View& v, Stream& s) { v.Flags = s.ReadU16(); },
    [](const View& v, Stream& s) { s.WriteU16(v.Flags); },
    [](const View& v, const char* k, ordered_json& o) { o[k] = bitNames(flagNames(v), v.Flags); },
    [](View& v, const char* k, const JsonFields& j) {
      if (const json* f = j.find(k)) {
        const unsigned bits = bitsOfNames(flagNames(v), *f, j.place().at(k));
        // Flags holds 16 bits, so a word list that sets a higher bit is refused rather than
        // truncated.
        if (bits > 0xFFFF) j.place().at(k).fail("numero fuori dai limiti");
        v.Flags = static_cast<std::uint16_t>(bits);
      }
    }};

// A band keeps its type in the low byte of FrameFlags and has no frame lines.
const StoredField<View> kFrameFlagsRow{
    nullptr, "frameFlags", 0, kEveryVersion, [](View& v, Stream& s) { v.FrameFlags = s.ReadU16(); },
    [](const View& v, Stream& s) { s.WriteU16(v.FrameFlags); },
    [](const View& v, const char* k, ordered_json& o) {
      // A non-band object writes its frame lines as words.
      if (v.Kind != okBand) {
        o[k] = bitNames(kFrameLines, v.FrameFlags);
        return;
      }
      // A band writes its low byte as a band type word; its high byte is written under
      // "frameFlags" as a number only when nonzero.
      o["bandType"] = AsWord<kBandTypeNames>::dump(v.FrameFlags & 0xFF);
      if (v.FrameFlags & 0xFF00) o[k] = v.FrameFlags & 0xFF00;
    },
    [](View& v, const char* k, const JsonFields& j) {
      if (const json* f = j.find(k)) {
        // frameFlags is always read through the frame line words, even for a band, before the band
        // type is applied.
        const unsigned bits = bitsOfNames(kFrameLines, *f, j.place().at(k));
        if (bits > 0xFFFF) j.place().at(k).fail("numero fuori dai limiti");
        v.FrameFlags = static_cast<std::uint16_t>(bits);
      }
      if (v.Kind != okBand) return;
      // For a band, only the low byte is replaced by the bandType word's index. For example,
      // "btMasterData", index 5, sets the low byte to 5 and keeps whatever high byte "frameFlags"
      // gave.
      if (const json* t = j.find("bandType"))
        v.FrameFlags = static_cast<std::uint16_t>(
            (v.FrameFlags & 0xFF00) | (AsWord<kBandTypeNames>::load<std::uint8_t>(*t, j.place().at("bandType"))));
    }};

const StoredField<View> kFormatRow{
    nullptr, "format", 0, kEveryVersion, [](View& v, Stream& s) { v.Format = s.ReadI32(); },
    [](const View& v, Stream& s) { s.WriteI32(v.Format); },
    [](const View& v, const char* k, ordered_json& o) { o[k] = formatToJson(v); },
    [](View& v, const char* k, const JsonFields& j) {
      // The whole object's fields are passed on, so formatFromJson can also see an "auxText" key.
      if (const json* f = j.find(k)) formatFromJson(v, *f, j);
    }};

const StoredField<View> kAuxTextRow{
    nullptr, "auxText", 0, kEveryVersion, [](View& v, Stream& s) { v.AuxText = readLine(s); },
    [](const View& v, Stream& s) { writeLine(s, v.AuxText); },
    [](const View& v, const char* k, ordered_json& o) {
      // Omitted when the format already carries the text as its pattern.
      if (!patternInFormat(v)) o[k] = toUtf8(v.AuxText);
    },
    [](View& v, const char* k, const JsonFields& j) {
      if (const json* t = j.find(k)) v.AuxText = AsText::load<std::string>(*t, j.place().at(k));
    }};

// A string list: the stored list encoding, and a list of texts in the source.
template <class R, StringList R::*List>
constexpr StoredField<R> linesRow(const char* key) {
  // Binds a StringList member by member pointer, so one template serves objects and the report
  // alike.
  return {nullptr, key, 0, kEveryVersion,
          [](R& r, Stream& s) { readStringList(s, r.*List, engine().TemplateVersion); },
          [](const R& r, Stream& s) { writeStringList(s, r.*List); },
          [](const R& r, const char* k, ordered_json& o) {
            o[k] = ordered_json::array();
            for (const auto& l : r.*List) o[k].push_back(toUtf8(l.Text));
          },
          [](R& r, const char* k, const JsonFields& j) {
            // A missing key leaves the list as it was; a present key replaces all of its lines.
            const json& lines = j.list(k);
            if (!j.find(k)) return;
            (r.*List).Clear();
            for (std::size_t i = 0; i < lines.size(); ++i)
              (r.*List).Add(AsText::load<std::string>(lines[i], j.place().at(k).at(i)));
          }};
}

// ---- rows of the memo payload ----

using Memo = TbvMemoView;

// The stored style bits differ from the font's own.
enum StoredStyle : std::uint16_t { ssItalic = 1, ssBold = 2, ssUnderline = 4 };

// The stored bits use their own values; strikeout has no stored bit, so it survives the JSON
// source but not the binary stream.
unsigned styleFromStored(std::uint16_t stored) {
  unsigned style = 0;
  if (stored & ssItalic) style |= fsItalic;
  if (stored & ssBold) style |= fsBold;
  if (stored & ssUnderline) style |= fsUnderline;
  return style;
}

std::uint16_t styleToStored(unsigned style) {
  std::uint16_t stored = 0;
  if (style & fsItalic) stored |= ssItalic;
  if (style & fsBold) stored |= ssBold;
  if (style & fsUnderline) stored |= ssUnderline;
  return stored;
}

// The accessor reaches a field nested inside the memo; the const_cast lets the read-only writers
// reuse the same accessor.
template <unsigned& (*Get)(Memo&)>
constexpr StoredField<Memo> styleRow(const char* group, const char* key) {
  return {group, key, 0, kEveryVersion, [](Memo& m, Stream& s) { Get(m) = styleFromStored(s.ReadU16()); },
          [](const Memo& m, Stream& s) { s.WriteU16(styleToStored(Get(const_cast<Memo&>(m)))); },
          [](const Memo& m, const char* k, ordered_json& o) { o[k] = bitNames(kFontStyles, Get(const_cast<Memo&>(m))); },
          [](Memo& m, const char* k, const JsonFields& j) {
            if (const json* v = j.find(k)) Get(m) = bitsOfNames(kFontStyles, *v, j.place().at(k));
          }};
}

// Fields inside fields, reached by these accessors.
unsigned& fontStyle(Memo& m) { return m.Font.Style; }
// Accessors for nested fields, given as function pointers so storedField can bind them like
// members.
Color& fontColor(Memo& m) { return m.Font.Color; }
unsigned& highlightStyle(Memo& m) { return m.Highlight.FontStyle; }
Color& highlightFontColor(Memo& m) { return m.Highlight.FontColor; }
Color& highlightFillColor(Memo& m) { return m.Highlight.FillColor; }
std::uint8_t& valueKind(NamedValue& v) { return v.Value->ValueKind; }
std::string& valueDataSet(NamedValue& v) { return v.Value->DataSetName; }
std::string& valueField(NamedValue& v) { return v.Value->FieldName; }
std::string& valueName(NamedValue& v) { return *v.Name; }

}  // namespace

std::span<const StoredField<TbvView>> commonRecord() {
  // Rows run in this order; "visible" and "name" apply only from kFirstNamedVersion on.
  static const StoredField<View> fields[] = {
      storedField<View, &View::Left, AsNumber>(nullptr, "left"),
      storedField<View, &View::Top, AsNumber>(nullptr, "top"),
      storedField<View, &View::Width, AsNumber>(nullptr, "width"),
      storedField<View, &View::Height, AsNumber>(nullptr, "height"),
      kFlagsRow,
      kFrameFlagsRow,
      storedField<View, &View::FrameWidth, AsNumber>(nullptr, "frameWidth"),
      storedField<View, &View::FrameColor, AsNumber>(nullptr, "frameColor"),
      storedField<View, &View::ReservedWord, AsNumber>(nullptr, "reservedWord"),
      storedField<View, &View::FillColor, AsNumber>(nullptr, "fillColor"),
      kFormatRow,
      kAuxTextRow,
      linesRow<View, &View::Memo>("memo"),
      storedField<View, &View::Visible, AsBoolean>(nullptr, "visible", kFirstNamedVersion),
      storedField<View, &View::Name, AsText>(nullptr, "name", kFirstNamedVersion),
  };
  return fields;
}

std::span<const StoredField<TbvMemoView>> memoRecord() {
  static const StoredField<Memo> fields[] = {
      {"font", "name", 0, kEveryVersion,
       [](Memo& m, Stream& s) {
         auto lines = readStringLines(s, engine().TemplateVersion);
         // Unlike readLine, an empty list here is an error rather than an empty name.
         if (lines.empty()) throw StreamError("Nome del carattere mancante nel flusso di dati");
         m.Font.Name = lines.front();
       },
       [](const Memo& m, Stream& s) { writeLine(s, m.Font.Name); },
       [](const Memo& m, const char* k, ordered_json& o) { o[k] = toUtf8(m.Font.Name); },
       [](Memo& m, const char* k, const JsonFields& j) {
         if (const json* v = j.find(k)) m.Font.Name = AsText::load<std::string>(*v, j.place().at(k));
       }},
      {"font", "size", 0, kEveryVersion,
       [](Memo& m, Stream& s) { m.Font.SetSize(std::clamp(s.ReadI32(), -kMaxFontSize, kMaxFontSize)); },
       [](const Memo& m, Stream& s) { s.WriteI32(m.Font.Size()); },
       [](const Memo& m, const char* k, ordered_json& o) { o[k] = m.Font.Size(); },
       [](Memo& m, const char* k, const JsonFields& j) {
         if (const json* v = j.find(k)) m.Font.SetSize(AsNumber::load<std::int32_t>(*v, j.place().at(k)));
       }},
      styleRow<fontStyle>("font", "style"),
      storedField<Memo, fontColor, AsNumber>("font", "color"),
      storedField<Memo, &Memo::Alignment, AsAlignment>(nullptr, "alignment"),
      styleRow<highlightStyle>("highlight", "fontStyle"),
      storedField<Memo, highlightFontColor, AsNumber>("highlight", "fontColor"),
      storedField<Memo, highlightFillColor, AsNumber>("highlight", "fillColor"),
      storedField<Memo, &Memo::UseHighlight, AsBoolean16>(nullptr, "useHighlight"),
      {nullptr, "highlightExpr", 0, kEveryVersion, [](Memo& m, Stream& s) { m.HighlightExpr = readLine(s); },
       [](const Memo& m, Stream& s) { writeLine(s, m.HighlightExpr); },
       [](const Memo& m, const char* k, ordered_json& o) { o[k] = toUtf8(m.HighlightExpr); },
       [](Memo& m, const char* k, const JsonFields& j) {
         if (const json* v = j.find(k)) m.HighlightExpr = AsText::load<std::string>(*v, j.place().at(k));
       }},
  };
  return fields;
}

std::span<const StoredField<TbvSubReportView>> subReportRecord() {
  // A subreport's payload is only the index of the page it shows.
  static const StoredField<TbvSubReportView> fields[] = {
      storedField<TbvSubReportView, &TbvSubReportView::SubPage, AsNumber>(nullptr, "subPage")};
  return fields;
}

std::span<const StoredField<TbvPage>> pageRecord() {
  using Page = TbvPage;
  static const StoredField<Page> fields[] = {
      storedField<Page, &Page::PaperSize, AsPaper>(nullptr, "paperSize"),
      storedField<Page, &Page::PaperWidth, AsNumber>(nullptr, "paperWidth"),
      storedField<Page, &Page::PaperHeight, AsNumber>(nullptr, "paperHeight"),
      {nullptr, "margins", 0, kEveryVersion,
       [](Page& p, Stream& s) {
         // The stream holds left, top, right and bottom in that order, the same order as the JSON
         // array.
         p.Margins.Left = s.ReadI32();
         p.Margins.Top = s.ReadI32();
         p.Margins.Right = s.ReadI32();
         p.Margins.Bottom = s.ReadI32();
       },
       [](const Page& p, Stream& s) {
         for (int v : {p.Margins.Left, p.Margins.Top, p.Margins.Right, p.Margins.Bottom}) s.WriteI32(v);
       },
       [](const Page& p, const char* k, ordered_json& o) {
         o[k] = {p.Margins.Left, p.Margins.Top, p.Margins.Right, p.Margins.Bottom};
       },
       [](Page& p, const char* k, const JsonFields& j) {
         const json* m = j.find(k);
         if (!m) return;
         // Exactly four integers are required; anything else fails before Margins changes.
         if (!m->is_array() || m->size() != 4 ||
             !std::all_of(m->begin(), m->end(), [](const json& n) { return n.is_number_integer(); }))
           j.place().at(k).fail("attesi quattro numeri interi");
         p.Margins = {(*m)[0].get<int>(), (*m)[1].get<int>(), (*m)[2].get<int>(), (*m)[3].get<int>()};
       }},
      storedField<Page, &Page::Orientation, AsWord<kOrientations>>(nullptr, "orientation"),
      storedField<Page, &Page::PrintHeaderOnFirstPage, AsBoolean16>(nullptr, "printHeaderOnFirstPage"),
      storedField<Page, &Page::PrintFooterOnLastPage, AsBoolean16>(nullptr, "printFooterOnLastPage"),
      storedField<Page, &Page::RepeatTableHeader, AsBoolean16>(nullptr, "repeatTableHeader"),
      storedField<Page, &Page::PrintToPrevPage, AsBoolean16>(nullptr, "printToPrevPage"),
      reservedField<Page, std::int16_t>(0, kLastReservedVersion),
      storedField<Page, &Page::ColCount, AsNumber>(nullptr, "colCount"),
      storedField<Page, &Page::ColGap, AsNumber>(nullptr, "colGap"),
      storedField<Page, &Page::ScaleX, AsNumber>(nullptr, "scaleX", kFirstScaledVersion),
      storedField<Page, &Page::ScaleY, AsNumber>(nullptr, "scaleY", kFirstScaledVersion),
  };
  return fields;
}

std::span<const StoredField<TbvReport>> reportOptionsRecord() {
  using Report = TbvReport;
  // The report's printing options; the interleaving rows apply from kFirstNamedVersion on.
  static const StoredField<Report> fields[] = {
      reservedField<Report, std::int16_t>(0, kLastReservedVersion),
      storedField<Report, &Report::DoublePass, AsBoolean16>(nullptr, "doublePass"),
      storedField<Report, &Report::InterleavePages, AsBoolean16>(nullptr, "interleavePages", kFirstNamedVersion),
      storedField<Report, &Report::InterleavedNumbering, AsBoolean16>(nullptr, "interleavedNumbering",
                                                                       kFirstNamedVersion),
      {nullptr, nullptr, 0, kLastReservedVersion,
       [](Report&, Stream& s) { readStringLines(s, engine().TemplateVersion); }, [](const Report&, Stream&) {},
       nullptr, nullptr},
  };
  return fields;
}

std::span<const StoredField<TbvReport>> variablesRecord() {
  static const StoredField<TbvReport> fields[] = {linesRow<TbvReport, &TbvReport::Variables>("variables")};
  return fields;
}

std::span<const StoredField<StoredDataSource>> dataSourceRecord() {
  using D = StoredDataSource;
  // The dataset reference, the filter flag and the filter text apply only to database sources.
  constexpr auto onDatabase = [](const D& d) { return d.Kind != 0; };
  static const StoredField<D> fields[] = {
      storedField<D, &D::Kind, AsWord<kDataSourceKinds>>(nullptr, "kind"),
      storedField<D, &D::Reference, AsText>(nullptr, "dataSet", 0, kEveryVersion, onDatabase),
      {nullptr, "filtered", kFirstFilterVersion, kEveryVersion, [](D& d, Stream& s) { d.Filtered = s.ReadU8() == 1; },
       [](const D& d, Stream& s) { s.WriteU8(d.Filtered ? 1 : 0); },
       [](const D& d, const char* k, ordered_json& o) { o[k] = d.Filtered; },
       [](D& d, const char* k, const JsonFields& j) {
         if (const json* v = j.find(k)) d.Filtered = AsBoolean::load<bool>(*v, j.place().at(k));
       },
       onDatabase},
      storedField<D, &D::Filter, AsText>(nullptr, "filter", kFirstFilterVersion, kEveryVersion, onDatabase),
      storedField<D, &D::Name, AsText>(nullptr, "name"),
      storedField<D, &D::RangeBegin, AsWord<kRangeBeginNames>>(nullptr, "rangeBegin"),
      storedField<D, &D::RangeEnd, AsWord<kRangeEndNames>>(nullptr, "rangeEnd"),
      reservedField<D, std::uint16_t>(),
      storedField<D, &D::RangeEndCount, AsNumber>(nullptr, "rangeEndCount"),
  };
  return fields;
}

StoredDataSource storedDataSource(const TbvDataset& ds) {
  // A plain source keeps Kind 0 and the database fields' defaults.
  StoredDataSource r;
  if (const auto* db = dynamic_cast<const TbvDBDataSet*>(&ds)) {
    r.Kind = 1;
    r.Reference = datasetReference(*db);
    r.Filtered = db->Filtered;
    r.Filter = db->Filter;
  }
  r.Name = ds.Name();
  r.RangeBegin = ds.RangeBegin;
  r.RangeEnd = ds.RangeEnd;
  r.RangeEndCount = ds.RangeEndCount;
  return r;
}

// Kind 0 builds a plain source; any other kind builds a database source, bound to dataSet or left
// unbound when it is nullptr. The range codes are cast to their enums as read.
std::unique_ptr<TbvDataset> dataSourceFromRecord(const StoredDataSource& r, DataSet* dataSet) {
  std::unique_ptr<TbvDataset> ds;
  if (r.Kind == 0) {
    ds = std::make_unique<TbvDataset>();
  } else {
    auto db = std::make_unique<TbvDBDataSet>();
    db->SetDataSet(dataSet);
    db->Reference = r.Reference;
    db->Filtered = r.Filtered;
    db->Filter = r.Filter;
    ds = std::move(db);
  }
  ds->SetName(r.Name);
  ds->RangeBegin = static_cast<TRangeBegin>(r.RangeBegin);
  ds->RangeEnd = static_cast<TRangeEnd>(r.RangeEnd);
  ds->RangeEndCount = r.RangeEndCount;
  return ds;
}

std::span<const StoredField<TbvPictureView>> pictureRecord() {
  using P = TbvPictureView;
  // The kind makes an empty image of its class, which the data then fills.
  static const StoredField<P> fields[] = {
      {"picture", "kind", 0, kEveryVersion,
       [](P& p, Stream& s) {
         // The kind byte creates an empty graphic of its class, so the data row that follows has
         // something to load into.
         const std::uint8_t kind = s.ReadU8();
         // A kind without an image class leaves no graphic to read the data into.
         if (kind > pkJpeg) throw StreamError("Tipo di immagine sconosciuto nel modello (" + std::to_string(kind) + ")");
         // pkNone leaves the picture with no graphic.
         p.Picture.SetGraphic(kind == pkNone ? nullptr : createGraphic(kind));
       },
       [](const P& p, Stream& s) { s.WriteU8(static_cast<std::uint8_t>(p.Picture.Kind())); },
       [](const P& p, const char* k, ordered_json& o) { o[k] = AsWord<kPictureKindNames>::dump(p.Picture.Kind()); },
       [](P& p, const char* k, const JsonFields& j) {
         int kind = pkNone;
         // A missing kind means no image.
         if (const json* v = j.find(k)) kind = AsWord<kPictureKindNames>::load<int>(*v, j.place().at(k));
         if (kind < pkNone || kind > pkJpeg) j.place().at(k).fail("tipo di immagine sconosciuto");
         p.Picture.SetGraphic(kind == pkNone ? nullptr : createGraphic(kind));
       }},
      {"picture", "data", 0, kEveryVersion,
       [](P& p, Stream& s) {
         // The stored number is the image's end, relative to TemplateOrigin. For example, an
         // origin of 100, a stored 500 and a position of 420 give an end of 600, so 180 bytes are
         // read.
         const std::int64_t end = engine().TemplateOrigin + s.ReadU32();
         // An end behind the current position or past the stream's size is rejected before any
         // bytes are read.
         if (end < s.Position() || end > s.Size()) throw StreamError("Posizione di fine immagine non valida nel modello");
         MemoryStream bytes(s.ReadBytes(static_cast<std::size_t>(end - s.Position())));
         if (Graphic* g = p.Picture.GetGraphic()) g->LoadFromStream(bytes);
         // Reading resumes at the stored end, whatever the graphic consumed.
         s.Seek(end);
       },
       [](const P& p, Stream& s) {
         // The image's end is stored before it: a placeholder, filled in once the image is written.
         const std::int64_t placeholder = s.Position();
         // Written relative to TemplateOrigin, the same base the reader adds back.
         s.WriteU32(0);
         if (const Graphic* g = p.Picture.GetGraphic()) g->SaveToStream(s);
         const std::int64_t end = s.Position();
         s.Seek(placeholder);
         s.WriteU32(static_cast<std::uint32_t>(end - engine().TemplateOrigin));
         s.Seek(end);
       },
       [](const P& p, const char* k, ordered_json& o) {
         MemoryStream bytes;
         // A picture with no graphic is written as empty data.
         if (const Graphic* g = p.Picture.GetGraphic()) g->SaveToStream(bytes);
         o[k] = AsBase64::dump(bytes.TakeBytes());
       },
       [](P& p, const char* k, const JsonFields& j) {
         const json* v = j.find(k);
         // Missing data loads an empty stream into the graphic, if the kind created one.
         MemoryStream bytes(v ? AsBase64::load<std::string>(*v, j.place().at(k)) : std::string());
         if (Graphic* g = p.Picture.GetGraphic()) g->LoadFromStream(bytes);
       }},
  };
  return fields;
}

std::span<const StoredField<TbvOLEView>> oleRecord() {
  using O = TbvOLEView;
  static const StoredField<O> fields[] = {
      {nullptr, "document", 0, kEveryVersion,
       [](O& o, Stream& s) {
         // A zero byte means there is no embedded document to read.
         if (s.ReadU8() != 0) o.OleContainer.LoadFromStream(s);
       },
       [](const O& o, Stream& s) {
         s.WriteU8(o.OleContainer.HasObject() ? 1 : 0);
         if (o.OleContainer.HasObject()) o.OleContainer.SaveToStream(s);
       },
       [](const O& o, const char* k, ordered_json& j) {
         // A container with no object is written as null.
         j[k] = o.OleContainer.HasObject() ? AsBase64::dump(o.OleContainer.Data()) : ordered_json(nullptr);
       },
       [](O& o, const char* k, const JsonFields& j) {
         const json* v = j.find(k);
         std::string data = v ? AsBase64::load<std::string>(*v, j.place().at(k)) : std::string();
         // Empty or missing data removes any embedded object.
         if (data.empty()) o.OleContainer.DestroyObject();
         else o.OleContainer.CreateObjectFromData(std::move(data));
       }},
  };
  return fields;
}

std::span<const StoredField<NamedValue>> valueRecord() {
  using V = NamedValue;
  // A NamedValue points at the report's value and its name, so these rows read and write them in
  // place.
  static const StoredField<V> fields[] = {
      storedField<V, valueKind, AsWord<kValueKinds>>(nullptr, "kind"),
      {nullptr, "specialIndex", 0, kEveryVersion, [](V& v, Stream& s) { v.Value->SpecialIndex = s.ReadI32(); },
       [](const V& v, Stream& s) { s.WriteI32(v.Value->SpecialIndex); },
       // Only a special value has a special variable; a field's index is written only when stored as other than 0.
       [](const V& v, const char* k, ordered_json& o) {
         // A special value always writes its index as a word. A field or empty value writes it
         // only when it is nonzero, so a field with index 0 omits "specialIndex".
         if (v.Value->ValueKind > 1 || v.Value->SpecialIndex != 0)
           o[k] = AsWord<kSpecialValues>::dump(v.Value->SpecialIndex);
       },
       [](V& v, const char* k, const JsonFields& j) {
         if (const json* i = j.find(k)) v.Value->SpecialIndex = AsWord<kSpecialValues>::load<std::int32_t>(*i, j.place().at(k));
       }},
      storedField<V, valueDataSet, AsText>(nullptr, "dataSet"),
      storedField<V, valueField, AsText>(nullptr, "field"),
      storedField<V, valueName, AsText>(nullptr, "name"),
  };
  return fields;
}

}  // namespace bevaro
