/*
 * Builds the data layer's user messages by joining fixed Italian text with caller values through
 * cat, which appends each piece in order into one new string. Record numbers and time limits are
 * turned into text before they are joined.
 */
#include "data/data_messages.h"

#include <algorithm>

namespace bevaro::msg {

namespace {
// The parts are string_views, so a temporary such as std::to_string's result stays alive until the
// full call expression ends.
std::string cat(std::initializer_list<std::string_view> parts) {
  std::string s;
  for (auto p : parts) s += p;
  return s;
}
}  // namespace

std::string fieldNotFound(std::string_view field) { return cat({"Campo non trovato: ", field}); }

std::string noSuchRecord(std::string_view dataSet, int recNo) {
  return cat({"Il dataset ", dataSet, " non ha il record ", std::to_string(recNo)});
}

std::string cannotOpenDatabase(std::string_view database, std::string_view reason) {
  return cat({"Non è possibile aprire il database ", database, ": ", reason});
}

std::string sqlError(std::string_view dataSet, std::string_view reason) {
  return cat({"Errore SQL nel dataset ", dataSet, ": ", reason});
}

std::string serverNotAnswering(double seconds) {
  // std::to_string writes six decimals, so trailing zeros are stripped, then a bare point, and the
  // point becomes a comma: 2.5 gives "2,5" and 30.0 gives "30".
  std::string limit = std::to_string(seconds);
  while (limit.back() == '0') limit.pop_back();
  if (limit.back() == '.') limit.pop_back();
  std::replace(limit.begin(), limit.end(), '.', ',');
  return "il server non ha risposto entro " + limit + " s";
}

std::string onlyQueries(std::string_view dataSet) {
  return cat({"Il dataset ", dataSet, " può solo leggere i dati: l'istruzione SQL modificherebbe il database"});
}

std::string oneStatementOnly(std::string_view dataSet) {
  return cat({"Il dataset ", dataSet, " accetta una sola istruzione SQL"});
}

std::string parameterWithoutValue(std::string_view dataSet, std::string_view parameter) {
  return cat({"Il parametro :", parameter, " del dataset ", dataSet,
              " non ha un valore: manca il campo omonimo nel dataset master"});
}

std::string badDescription(std::string_view path, std::string_view reason) {
  return cat({"Descrizione dei dati non valida (", path, "): ", reason});
}

std::string masterNotFound(std::string_view dataSet, std::string_view master) {
  return cat({"Il dataset ", dataSet, " indica un master che non esiste: ", master});
}

std::string masterLoop(std::string_view dataSet) {
  return cat({"Il dataset ", dataSet, " è master di se stesso attraverso i suoi master"});
}

std::string dataSetIsOpen(std::string_view dataSet) {
  return cat({"Il dataset ", dataSet, " è aperto: chiuderlo prima di cambiarne le colonne o i record"});
}

}  // namespace bevaro::msg
