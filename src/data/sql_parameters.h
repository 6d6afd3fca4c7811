#pragma once
// Named parameters (":name") in SQL text, found outside quotes and comments,
// for databases that number their parameters instead.

#include <string>
#include <vector>

namespace bevaro {

struct NumberedSql {
  std::string Sql;                  // each ":name" replaced by "$n"
  std::vector<std::string> Names;   // the names, each once; $n is Names[n - 1]
};

/// Rewrites ":name" parameters as "$1", "$2" ... ; "::" casts, quoted texts,
/// quoted names and comments are left as they stand.
NumberedSql numberParameters(const std::string& sql);

}  // namespace bevaro
