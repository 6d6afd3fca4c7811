#pragma once
// The Italian texts of object drawing and text expansion, in one place.
// UTF-8 like every text inside the system.

#include <string>
#include <string_view>

namespace bevaro::msg {

inline const std::string errorPrefix = "Errore. ";
inline const std::string highlightFailed = "Espressione per il calcolo dell'evidenziatura errata";
inline const std::string picturePlaceholder = "[Immagine]";
inline const std::string olePlaceholder = "[OLE]";

inline std::string subReportCaption(int page) { return "SottoReport in pagina " + std::to_string(page); }

}  // namespace bevaro::msg
