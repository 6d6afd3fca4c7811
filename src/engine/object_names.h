#pragma once
// The names taken by the objects of a report, for naming new objects
// ("Memo1", "Band2"). A reader that places many objects keeps one index for
// the whole read, so each new name costs no walk over every object.

#include <string>
#include <unordered_map>
#include <unordered_set>

namespace bevaro {

class TbvReport;
class TbvView;

class ObjectNameIndex {
 public:
  /// The names of every object on report's pages but except (report may be null).
  ObjectNameIndex(const TbvReport* report, const TbvView* except);

  /// Counts name as taken (names compare without regard to case).
  void Add(const std::string& name);
  /// base followed by the first number whose name is not taken.
  std::string FreeName(const std::string& base);

 private:
  std::unordered_set<std::string> m_taken;              // upper case
  std::unordered_map<std::string, int> m_firstUntried;  // per upper-case base: lower numbers are taken
};

/// While it lives, new objects of report are named through one index, and the
/// reader adds each object it places with Placed. Names must change only
/// through the reader meanwhile.
class ObjectNamingScope {
 public:
  explicit ObjectNamingScope(TbvReport& report);
  ~ObjectNamingScope();
  ObjectNamingScope(const ObjectNamingScope&) = delete;
  ObjectNamingScope& operator=(const ObjectNamingScope&) = delete;

  /// Counts the name of an object now on a page.
  void Placed(const TbvView& view);

 private:
  TbvReport& m_report;
  ObjectNameIndex m_index;
  ObjectNameIndex* m_previous;
};

}  // namespace bevaro
