/*
 * Builds each command-line message from fixed Italian text and its arguments; option names,
 * argument texts and paths go through fromUtf8, while the what, holder and message parts are
 * inserted as given, so callers pass those already in the program's encoding.
 */
#include "cli/messages.h"

#include "platform/text.h"

namespace bevaro::cli::msg {

std::string optionNeedsValue(std::string_view option) { return fromUtf8(option) + " vuole un valore"; }

std::string unknownOption(std::string_view option) { return "opzione sconosciuta: " + fromUtf8(option); }

std::string optionGivenTwice(std::string_view option) {
  return fromUtf8(option) + " si pu\xF2 dare una volta sola";
}

std::string tooManyFiles(std::string_view extra) { return "un solo file da leggere, non anche " + fromUtf8(extra); }

std::string missingInput() { return "manca il file da leggere"; }

std::string missingOutput() { return "manca -o OUT"; }

std::string unexpectedArgument(std::string_view argument) { return "argomento inatteso: " + fromUtf8(argument); }

std::string optionNeedsOther(std::string_view option, std::string_view other) {
  return fromUtf8(option) + " vale solo con " + fromUtf8(other);
}

std::string notAFormatCode(std::string_view text) {
  return "--format vuole un codice di formato, non '" + fromUtf8(text) + "'";
}

std::string notAShard(std::string_view text) {
  return "--shard vuole K/N con 0 <= K < N, non '" + fromUtf8(text) + "'";
}

// E.g. ("--x", "un numero", "abc", 1, 9) gives "--x vuole un numero da 1 a 9, non 'abc'".
std::string numberOutOfRange(std::string_view option, std::string_view what, std::string_view text, long long min,
                             long long max) {
  return fromUtf8(option) + " vuole " + std::string(what) + " da " + std::to_string(min) + " a " +
         std::to_string(max) + ", non '" + fromUtf8(text) + "'";
}

// maxPage only fills the range stated in the text; nothing here checks text against it.
std::string notAPageList(std::string_view text, int maxPage) {
  return "--pages vuole pagine e intervalli separati da virgole, come 1-3,5 (pagine da 1 a " + std::to_string(maxPage) +
         "), non '" + fromUtf8(text) + "'";
}

// Singular "pagina" only for exactly one page, so 0 reads "0 pagine".
std::string noPageInRange(int pageCount) {
  return "--pages: nessuna delle pagine scelte esiste, il report ha " + std::to_string(pageCount) +
         (pageCount == 1 ? " pagina" : " pagine");
}

// E.g. (5, 3, "il file") gives "--page 5: il file ha 3 pagine".
std::string pageBeyondEnd(int page, int pageCount, std::string_view holder) {
  return "--page " + std::to_string(page) + ": " + std::string(holder) + " ha " + std::to_string(pageCount) +
         (pageCount == 1 ? " pagina" : " pagine");
}

// The message is used as given; main converts the whole text with toUtf8 when it prints an Error.
std::string inFile(std::string_view path, std::string_view message) { return fromUtf8(path) + ": " + std::string(message); }

std::string templateNotLoaded(std::string_view path) {
  return fromUtf8(path) + ": il modello non \xE8 stato caricato";
}

std::string outOfMemory() { return "Memoria insufficiente per completare il lavoro"; }

std::string internalError() { return "Errore interno del programma: il lavoro non \xE8 stato completato"; }

}  // namespace bevaro::cli::msg
