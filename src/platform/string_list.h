#pragma once
// A list of text lines, each with an attached object that the list does not own.
// Sorted lists keep their lines in case-insensitive order (unless CaseSensitive)
// and apply a duplicates policy when a line is added.

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/errors.h"
#include "platform/messages.h"
#include "platform/text.h"

namespace bevaro {

enum class Duplicates { Ignore, Accept, Error };

template <class Obj>
class ObjectStringList {
 public:
  struct Line {
    std::string Text;
    Obj* Object = nullptr;
  };

  int Count() const { return static_cast<int>(m_lines.size()); }
  bool empty() const { return m_lines.empty(); }
  const std::string& operator[](int i) const { return m_lines.at(i).Text; }
  std::string& operator[](int i) { return m_lines.at(i).Text; }
  Obj* Objects(int i) const { return m_lines.at(i).Object; }
  void SetObject(int i, Obj* o) { m_lines.at(i).Object = o; }
  const std::vector<Line>& Lines() const { return m_lines; }
  auto begin() const { return m_lines.begin(); }
  auto end() const { return m_lines.end(); }

  bool Sorted() const { return m_sorted; }
  void SetSorted(bool sorted) {
    if (sorted && !m_sorted)
      std::stable_sort(m_lines.begin(), m_lines.end(),
                       [this](const Line& a, const Line& b) { return compare(a.Text, b.Text) < 0; });
    m_sorted = sorted;
  }
  bool CaseSensitive() const { return m_caseSensitive; }
  void SetCaseSensitive(bool on) {
    m_caseSensitive = on;
    if (m_sorted) {
      m_sorted = false;
      SetSorted(true);
    }
  }
  Duplicates DuplicatesPolicy() const { return m_duplicates; }
  void SetDuplicates(Duplicates d) { m_duplicates = d; }

  /// Appends a line (a sorted list inserts it in order). Returns its index, or
  /// the index of the line already there when duplicates are ignored.
  /// Throws Error when duplicates are refused and the line is there.
  int Add(std::string_view text, Obj* object = nullptr) {
    if (!m_sorted) {
      m_lines.push_back(Line{std::string(text), object});
      return Count() - 1;
    }
    int index;
    if (Find(text, index)) {
      if (m_duplicates == Duplicates::Ignore) return index;
      if (m_duplicates == Duplicates::Error) throw Error(msg::duplicateLine());
    }
    m_lines.insert(m_lines.begin() + index, Line{std::string(text), object});
    return index;
  }

  /// Inserts at a position; a sorted list refuses, since that would break its order.
  void Insert(int index, std::string_view text, Obj* object = nullptr) {
    if (m_sorted) throw Error(msg::insertIntoSortedList());
    if (index < 0 || index > Count()) throw Error(msg::listIndexOutOfBounds());
    m_lines.insert(m_lines.begin() + index, Line{std::string(text), object});
  }

  void Delete(int index) {
    if (index < 0 || index >= Count()) throw Error(msg::listIndexOutOfBounds());
    m_lines.erase(m_lines.begin() + index);
  }

  void Clear() { m_lines.clear(); }

  /// Index of the first line equal to text (case-insensitive unless CaseSensitive), or -1.
  int IndexOf(std::string_view text) const {
    if (m_sorted) {
      int index;
      return Find(text, index) ? index : -1;
    }
    for (int i = 0; i < Count(); ++i)
      if (compare(m_lines[i].Text, text) == 0) return i;
    return -1;
  }

  /// Binary search of a sorted list: true when found; index is the first match
  /// or the place where the text would be inserted.
  bool Find(std::string_view text, int& index) const {
    auto it = std::lower_bound(m_lines.begin(), m_lines.end(), text,
                               [this](const Line& l, std::string_view t) { return compare(l.Text, t) < 0; });
    index = static_cast<int>(it - m_lines.begin());
    return it != m_lines.end() && compare(it->Text, text) == 0;
  }

  /// Copies lines and objects (not the sorting settings), like assigning one list to another.
  template <class Other>
  void Assign(const Other& source) {
    m_lines.clear();
    for (const auto& l : source.Lines()) m_lines.push_back(Line{l.Text, l.Object});
    if (m_sorted) {
      m_sorted = false;
      SetSorted(true);
    }
  }

  /// The lines joined, each ended by CR LF.
  std::string Text() const {
    std::string out;
    for (const auto& l : m_lines) {
      out += l.Text;
      out += "\r\n";
    }
    return out;
  }

  /// Replaces the lines by those of text, split at CR LF, CR or LF.
  void SetText(std::string_view text) {
    m_lines.clear();
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] != '\r' && text[i] != '\n') continue;
      Add(text.substr(start, i - start));
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
    if (start < text.size()) Add(text.substr(start));
  }

 private:
  int compare(std::string_view a, std::string_view b) const {
    return m_caseSensitive ? a.compare(b) : compareText(a, b);
  }

  std::vector<Line> m_lines;
  bool m_sorted = false;
  bool m_caseSensitive = false;
  Duplicates m_duplicates = Duplicates::Ignore;
};

/// A plain list of lines (objects unused or of no particular type).
using StringList = ObjectStringList<void>;

/// A string list that owns the objects of its lines: each object lives as long
/// as the list does. A text appears at most once.
template <class Obj>
class OwningStringList {
 public:
  int Count() const { return m_list.Count(); }
  const std::string& operator[](int i) const { return m_list[i]; }
  Obj& Objects(int i) const { return *m_list.Objects(i); }
  bool Sorted() const { return m_list.Sorted(); }
  void SetSorted(bool sorted) { m_list.SetSorted(sorted); }

  /// The object of the line equal to text (case-insensitive), or nullptr.
  Obj* Find(std::string_view text) const {
    const int i = m_list.IndexOf(text);
    return i < 0 ? nullptr : m_list.Objects(i);
  }

  /// Adds a line owning object; when the text is listed already the list keeps
  /// its own object and object is dropped. Returns the object the line holds.
  Obj& Add(std::string_view text, std::unique_ptr<Obj> object) {
    if (Obj* there = Find(text)) return *there;
    m_list.Add(text, object.get());
    return *m_owned.emplace_back(std::move(object));
  }

  void Clear() {
    m_list.Clear();
    m_owned.clear();
  }

 private:
  ObjectStringList<Obj> m_list;
  std::vector<std::unique_ptr<Obj>> m_owned;
};

}  // namespace bevaro
