/*
 * Builds the Italian error texts that data sources and field lookups report, each function joining
 * a fixed phrase with the names it is given, so every caller shows the same wording. The open
 * failure puts its cause on a separate line after a CR LF pair.
 */
#pragma once
// The Italian texts of data sources and value mappings (UTF-8).

#include <string>
#include <string_view>

namespace bevaro::msg {

inline std::string datasetNotAssigned(std::string_view name) { return "Dataset non assegnato: " + std::string(name); }

inline std::string datasetClosed(std::string_view name) { return "Dataset chiuso: " + std::string(name); }

inline std::string cannotOpenDataset(std::string_view name, std::string_view reason) {
  return "Non è stato possibile aprire il Dataset: " + std::string(name) + "\r\n" + std::string(reason);
}

inline const std::string filterFailed = "Errore nell'espressione del filtro della banda.";

inline std::string fieldNotBound(std::string_view dataSet, std::string_view field) {
  return "Non è stato possibile reperire il campo: " + std::string(dataSet) + "." + std::string(field);
}

}  // namespace bevaro::msg
