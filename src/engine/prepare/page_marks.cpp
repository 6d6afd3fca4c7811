/*
 * Writes page marks as text for metafile comments and reads them back. A mark is the signature
 * followed by fields split by a unit separator. A memo mark holds its left edge and, when it has a
 * value, the kind letter, the number, the format code, the pattern and the text. A group mark
 * holds its begins-or-ends letter, its level and its top. Reading checks the comment record's
 * sizes before it touches the data, and any field that does not parse makes the whole mark
 * nullopt.
 */
#include "engine/prepare/page_marks.h"

#include <charconv>
#include <vector>

#include "expr/format_value.h"
#include "graphics/emf_format.h"
#include "graphics/emf_reader.h"

namespace bevaro {

namespace {

// Comments of other programs start otherwise ("GDIC" for the public ones).
constexpr std::string_view kSignature = "BVRO";
// Only the last field, the text, may hold this separator itself (see readMemoMark).
constexpr char kSeparator = '\x1f';
constexpr char kMemo = 'M', kGroupBegins = 'G', kGroupEnds = 'g';

// Empty fields are kept: a string with a separator at each end yields an empty first and last
// field, and an empty string yields one empty field.
std::vector<std::string_view> fields(std::string_view s) {
  std::vector<std::string_view> out;
  for (std::size_t from = 0;;) {
    const std::size_t at = s.find(kSeparator, from);
    out.push_back(s.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
    if (at == std::string_view::npos) return out;
    from = at + 1;
  }
}

template <typename T>
std::optional<T> number(std::string_view s) {
  T v{};
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // A trailing character, as in "12x", fails the field instead of reading 12.
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

// As "%.17g" writes it, without the cost of printf on every memo of every page.
void appendReal(std::string& out, double v) {
  char buf[32];
  const auto end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 17).ptr;
  out.append(buf, end);
}

template <typename T>
void appendInteger(std::string& out, T v) {
  char buf[16];
  out.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

std::optional<PageMark> readMemoMark(std::string_view data) {
  const auto f = fields(data);
  // A memo mark has either two fields (M and left) or at least seven (M, left, kind, value, code,
  // pattern, text), so three to six fields fail.
  if (f.size() != 2 && f.size() < 7) return std::nullopt;
  MemoMark m;
  const auto left = number<int>(f[1]);
  if (!left) return std::nullopt;
  m.Left = *left;
  if (f.size() == 2) return m;
  if (f[2].size() != 1 || (f[2][0] != ShownValue::Number && f[2][0] != ShownValue::Date)) return std::nullopt;
  const auto value = number<double>(f[3]);
  const auto code = number<std::int32_t>(f[4]);
  if (!value || !code) return std::nullopt;
  // The text comes last and keeps any separator it holds.
  const std::size_t textStart = static_cast<std::size_t>(f[6].data() - data.data());
  m.Value = ShownValue{static_cast<ShownValue::Kind>(f[2][0]), *value, *code, std::string(f[5]),
                       std::string(data.substr(textStart))};
  return m;
}

}  // namespace

std::optional<ShownValue> shownValueOf(const Variant& value, std::int32_t formatCode,
                                       const std::string& pattern, const std::string& text) {
  if (text.empty()) return std::nullopt;
  const int kind = DisplayFormat::unpack(formatCode).Kind;
  const bool numeric = value.kind() == VarKind::Integer || value.kind() == VarKind::Real ||
                       value.kind() == VarKind::Currency;
  const bool date = value.kind() == VarKind::DateTime;
  ShownValue shown{ShownValue::Number, 0, formatCode, pattern, text};
  // A number shown with a text or number format stays a Number, and so does a date-time shown as a
  // number, which is its serial value.
  if ((numeric && (kind == fkText || kind == fkNumber)) || (date && kind == fkNumber)) {
    shown.Type = ShownValue::Number;
  } else if ((numeric || date) && (kind == fkText || kind == fkDate || kind == fkTime)) {
    shown.Type = ShownValue::Date;
  } else {
    return std::nullopt;
  }
  shown.Value = toReal(value);
  return shown;
}

std::string pageMarkComment(const PageMark& mark) {
  constexpr std::size_t kFixedFields = 64;  // signature, kind, numbers and separators
  std::string s;
  const auto* m = std::get_if<MemoMark>(&mark);
  s.reserve(kFixedFields + (m && m->Value ? m->Value->Pattern.size() + m->Value->Text.size() : 0));
  s += kSignature;
  if (m) {
    s += kMemo;
    s += kSeparator;
    appendInteger(s, m->Left);
    if (m->Value) {
      s += kSeparator;
      s += static_cast<char>(m->Value->Type);
      s += kSeparator;
      appendReal(s, m->Value->Value);
      s += kSeparator;
      appendInteger(s, m->Value->FormatCode);
      s += kSeparator;
      s += m->Value->Pattern;
      s += kSeparator;
      s += m->Value->Text;
    }
  } else {
    // The variant has only two alternatives, so a mark that is not a memo mark is a group header
    // mark.
    const auto& g = std::get<GroupHeaderMark>(mark);
    s += g.Begins ? kGroupBegins : kGroupEnds;
    s += kSeparator;
    appendInteger(s, g.Level);
    s += kSeparator;
    appendInteger(s, g.Top);
  }
  return s;
}

namespace {

// The body of one of our marks (after the signature), or nothing for any other record.
std::optional<std::string_view> markBody(const EmfRecord& record) {
  constexpr std::size_t kDataStart = 12;  // type, size, data size
  if (record.Type != emf::GdiComment || record.Size() < kDataStart) return std::nullopt;
  const std::uint32_t size = record.U32(8);
  // A declared data size beyond the record's remaining bytes rejects the record; the size check
  // above keeps this subtraction from wrapping.
  if (size > record.Size() - kDataStart) return std::nullopt;
  const std::string_view data = record.Data.substr(kDataStart, size);
  // At least one byte must follow the signature, so callers may read (*body)[0].
  if (data.size() <= kSignature.size() || !data.starts_with(kSignature)) return std::nullopt;
  return data.substr(kSignature.size());
}

std::optional<GroupHeaderMark> readGroupMark(std::string_view body) {
  const auto f = fields(body);
  if (f.size() != 3 || (f[0] != std::string_view(&kGroupBegins, 1) && f[0] != std::string_view(&kGroupEnds, 1)))
    return std::nullopt;
  const auto level = number<int>(f[1]);
  const auto top = number<int>(f[2]);
  if (!level || !top) return std::nullopt;
  return GroupHeaderMark{*level, *top, f[0][0] == kGroupBegins};
}

}  // namespace

std::optional<PageMark> readPageMark(const EmfRecord& record) {
  const auto body = markBody(record);
  if (!body) return std::nullopt;
  // A body starting with M is read only as a memo; when that fails, no group reading is tried.
  if ((*body)[0] == kMemo) return readMemoMark(*body);
  if (auto group = readGroupMark(*body)) return *group;
  return std::nullopt;
}

std::optional<GroupHeaderMark> readGroupHeaderMark(const EmfRecord& record) {
  const auto body = markBody(record);
  // Memo bodies are passed over by their first letter, without splitting them into fields.
  if (!body || (*body)[0] == kMemo) return std::nullopt;
  return readGroupMark(*body);
}

}  // namespace bevaro
