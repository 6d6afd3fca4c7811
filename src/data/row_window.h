#pragma once
// The rows of a query kept around the current position: walking forward keeps
// the latest ones, so a step back (a footer peeking at the previous record) is
// served from memory, while a large result is never held whole.

#include <deque>

#include "data/data_set.h"

namespace bevaro {

class RowWindow {
 public:
  static constexpr int kCapacity = 256;

  /// Copies the row at index into row when the window holds it.
  bool Get(int index, Row& row) const {
    if (index < m_begin || index >= End()) return false;
    row = m_rows[index - m_begin];
    return true;
  }
  /// Adds the row that follows the last one held, dropping the oldest when full.
  void Append(Row row) {
    m_rows.push_back(std::move(row));
    if (static_cast<int>(m_rows.size()) > kCapacity) {
      m_rows.pop_front();
      ++m_begin;
    }
  }
  /// Empties the window; the next row appended has number begin.
  void Restart(int begin) {
    m_rows.clear();
    m_begin = begin;
  }
  int Begin() const { return m_begin; }
  int End() const { return m_begin + static_cast<int>(m_rows.size()); }

 private:
  std::deque<Row> m_rows;
  int m_begin = 0;
};

}  // namespace bevaro
