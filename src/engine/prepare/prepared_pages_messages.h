/*
 * Builds the Italian messages shown to the user about prepared pages and their files, burst
 * documents, print scale and missing pages, kept in CP1252. Fixed texts are inline string
 * constants. Texts with details are inline functions that splice in numbers with std::to_string.
 * Only file and document names pass through fromUtf8; every other string argument is appended as
 * given.
 */
#pragma once
// The Italian texts of prepared pages and their files, in one place (CP1252).
// File names are UTF-8 and converted here.

#include <string>
#include <string_view>

#include "platform/text.h"

namespace bevaro::msg {

inline std::string damagedPreparedReport(std::string_view why) {
  return "Report preparato danneggiato: " + std::string(why);
}

inline std::string damagedPreparedFile(std::string_view fileName, std::string_view why) {
  // fileName is converted, but why is appended as given. In the prepared-file reader, why is the
  // Why text of a DamagedPreparedReport, already built from these messages or from an error's
  // what().
  return "Il report preparato \"" + fromUtf8(fileName) + "\" \xE8 danneggiato: " + std::string(why);
}

// Taking long long lets a negative count read from a damaged file be shown as it was read.
inline std::string badPageCount(long long count) {
  return "numero di pagine errato (" + std::to_string(count) + ").";
}

inline const std::string cannotWriteSpreadsheet = "Impossibile scrivere il foglio di calcolo.";

inline const std::string noOuterDataBand =
    "Il modello non ha una banda dati principale: non ci sono record per cui fare un documento.";

inline std::string burstNeedsDatabaseSource(std::string_view name) {
  return "La sorgente dati \"" + std::string(name) + "\" della banda dati principale non legge un dataset.";
}

inline std::string burstNameFailed(int record, std::string_view why) {
  return "Nome del documento del record " + std::to_string(record) + ": " + std::string(why);
}

/// name is UTF-8.
inline std::string burstNameClash(std::string_view name, int first, int second) {
  // first and second are record numbers, printed in the order given.
  return "I record " + std::to_string(first) + " e " + std::to_string(second) + " danno lo stesso nome di documento \"" +
         fromUtf8(name) + "\": nessun documento scritto.";
}

inline const std::string missingPageDrawing = "manca il disegno della pagina.";

inline std::string badNextPagePosition(int page, long long position) {
  return "pagina " + std::to_string(page) + ": posizione della pagina successiva errata (" +
         std::to_string(position) + ").";
}

// The reader passes 1-based page numbers, since it increments its counter before using it.
inline std::string onPage(int page, std::string_view why) {
  return "pagina " + std::to_string(page) + ": " + std::string(why);
}

inline std::string pageNotFinished(int page) {
  return "La pagina " + std::to_string(page) + " non \xE8 completa: impossibile salvarla.";
}

inline const std::string preparedFileTooLarge =
    "Il report preparato supera i 2 GB che un file di report pu\xF2 contenere.";

inline std::string invalidPrintScale(int scaleX, int scaleY) {
  return "Scala di stampa non valida: " + std::to_string(scaleX) + "% x " + std::to_string(scaleY) +
         "%.";
}

// Chooses the singular only for exactly one: count 1 gives "1 pagina.", count 3 gives "3 pagine.",
// and count 0 gives "0 pagine.".
inline std::string pageDoesNotExist(int page, int count) {
  return "La pagina " + std::to_string(page) + " non esiste: il report ha " +
         std::to_string(count) + (count == 1 ? " pagina." : " pagine.");
}

}  // namespace bevaro::msg
