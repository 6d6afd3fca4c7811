/*
 * Builds the Italian message texts of the platform layer, each returned as a plain string for a
 * caller to put in an Error. Most are fixed sentences. The rest insert numbers with
 * std::to_string, put a value in quotes through quoted, or pass file names and system reasons
 * through fromUtf8. No state is kept, so the functions may be called from any thread.
 */
#include "platform/messages.h"

#include "platform/text.h"

namespace bevaro::msg {

namespace {

// Puts the text between single quotes before the rest: notANumber("12a") gives "'12a' non è un
// valore numerico valido". The text goes in unchanged, even when it contains quotes.
std::string quoted(std::string_view text, std::string_view rest) {
  std::string out = "'";
  out += text;
  out += "' ";
  out += rest;
  return out;
}

}  // namespace

std::string notANumber(std::string_view text) { return quoted(text, "non è un valore numerico valido"); }
std::string notAnInteger(std::string_view text) { return quoted(text, "non è un valore intero valido"); }
std::string notADate(std::string_view text) { return quoted(text, "non è una data valida"); }
std::string notATime(std::string_view text) { return quoted(text, "non è un orario valido"); }
std::string notADateTime(std::string_view text) { return quoted(text, "non è una data e ora valida"); }
std::string notABoolean(std::string_view text) { return quoted(text, "non è un valore logico valido"); }

// The parts are written day, month, year, the reverse of the parameter order: invalidDate(1, 2,
// 30) names day 30, month 2, year 1.
std::string invalidDate(int year, int month, int day) {
  return "Data inesistente: giorno " + std::to_string(day) + ", mese " + std::to_string(month) +
         ", anno " + std::to_string(year);
}

// All four parts are printed as given, including those that are in range.
std::string invalidTime(int hour, int minute, int second, int millisecond) {
  return "Orario inesistente: " + std::to_string(hour) + " ore, " + std::to_string(minute) + " minuti, " +
         std::to_string(second) + " secondi, " + std::to_string(millisecond) + " millisecondi";
}

std::string invalidSerial() { return "Valore di data e ora fuori dai limiti"; }

// Both kind names are put inside brackets exactly as given.
std::string cannotConvert(std::string_view fromKind, std::string_view toKind) {
  return "Impossibile convertire un valore di tipo (" + std::string(fromKind) + ") nel tipo (" +
         std::string(toKind) + ")";
}

std::string incompatibleKinds() { return "Tipi di dati incompatibili"; }
std::string divisionByZero() { return "Divisione per zero"; }
std::string overflow() { return "Risultato fuori dai limiti numerici"; }
std::string invalidPowerBase() { return "La base di una potenza deve essere maggiore di zero"; }

std::string readPastEnd() { return "Errore di lettura: fine dei dati raggiunta"; }
std::string invalidStreamPosition() { return "Posizione non valida nel flusso di dati"; }

// The path and the reason both go through fromUtf8, unlike the values given to quoted.
std::string cannotOpenFile(std::string_view path, std::string_view reason) {
  return "Impossibile aprire il file " + fromUtf8(path) + ": " + fromUtf8(reason);
}

std::string writeFailed(std::string_view path, std::string_view reason) {
  return "Errore di scrittura nel file " + fromUtf8(path) + ": " + fromUtf8(reason);
}

// Expects the line and the column counted from 1.
std::string malformedJson(int line, int column) {
  return "testo JSON malformato alla riga " + std::to_string(line) + ", colonna " + std::to_string(column);
}

std::string jsonNumberOutOfRange() { return "numero fuori dai limiti nel testo JSON"; }

std::string invalidFilePosition(std::string_view path) { return "Posizione non valida nel file " + fromUtf8(path); }

std::string cannotLoadLibrary(std::string_view file, std::string_view reason) {
  return "Impossibile caricare la libreria " + fromUtf8(file) + ": " + fromUtf8(reason);
}

std::string cannotReplaceFile(std::string_view path, std::string_view reason) {
  return "Impossibile scrivere il file " + fromUtf8(path) + ": " + fromUtf8(reason);
}

// Both texts are reasons, passed as the reason argument of cannotReplaceFile.
std::string isAFolder() { return "è una cartella"; }

std::string notARegularFile() { return "non è un file normale (dispositivo, socket o fifo)"; }

// Here the limit is a parameter, while tooManyLines writes its maximum of 65535 into the text.
std::string storedLineTooLong(std::size_t length, std::size_t limit) {
  return "Riga di testo troppo lunga nel flusso di dati (" + std::to_string(length) + " caratteri, al massimo " +
         std::to_string(limit) + ")";
}

std::string tooManyLines(std::size_t count) {
  return "Troppe righe da salvare in una lista (" + std::to_string(count) + ", al massimo 65535)";
}

std::string duplicateLine() { return "La lista non ammette duplicati"; }
std::string insertIntoSortedList() { return "Operazione non ammessa su una lista ordinata"; }
std::string listIndexOutOfBounds() { return "Indice della lista fuori dai limiti"; }

}  // namespace bevaro::msg
