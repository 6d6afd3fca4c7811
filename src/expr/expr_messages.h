#pragma once
// The Italian texts of the expression language, in one place. They are UTF-8
// like every text inside the system.

#include <string>
#include <string_view>

#include "platform/string_list.h"

namespace bevaro::msg {

inline std::string wrongParentheses(std::string_view expression) {
  return "Numero errato di parentesi nell'espressione : " + std::string(expression);
}

inline std::string unknownIdentifier(std::string_view rest) {
  return "Identificatore sconosciuto: " + std::string(rest);
}

inline std::string incompatibleTypes(std::string_view rest) {
  return "Tipo di dati incompatibili nell'espressione: " + std::string(rest);
}

// Raised instead of running out of stack on absurdly nested expressions.
inline std::string nestingTooDeep(std::string_view rest) {
  return "Troppi livelli di annidamento nell'espressione: " + std::string(rest);
}

inline std::string wrongParameterCount(std::string_view function) {
  return "E' stato inserito un numero di parametri errato per la funzione : " +
         std::string(function);
}

inline std::string invalidParameterFormat(std::string_view function) {
  return "Formato parametri non valido nella funzione : " + std::string(function);
}

inline std::string statisticInDisabledBand(std::string_view function) {
  return "Non è possibile inserire in una banda non abilitata la funzione statistica : " +
         std::string(function);
}

/// "Tipi di parametri errati nella funzione: COPY ([Nome],1,x)": the call as
/// written, so the user finds it in the template.
inline std::string wrongParameterTypes(std::string_view function, const StringList& arguments) {
  std::string text = "Tipi di parametri errati nella funzione: " + std::string(function) + " (";
  for (int i = 0; i < arguments.Count(); ++i) {
    if (i > 0) text += ',';
    text += arguments[i];
  }
  return text + ")";
}

}  // namespace bevaro::msg
