/*
 * Collects the report model's user-facing Italian texts as inline constants and small builders
 * that splice names, numbers or reasons into fixed sentences. Callers throw them as Error
 * messages, set them as progress captions and labels, or name print jobs with them, so a wording
 * change touches only this header.
 */
#pragma once
// The Italian texts of the report model, in one place. UTF-8 like every text
// inside the system.

#include <string>
#include <string_view>

namespace bevaro::msg {

inline const std::string captionError = "Errore";
inline const std::string captionWarning = "Attenzione";

// Both values are inserted inside double quotes; the sentence is split with a CRLF line break.
inline std::string folderNotAllowed(std::string_view report, std::string_view reportDir) {
  return "Si è tentato di caricare il report \"" + std::string(report) +
         "\" da una cartella non valida.\r\nE' possibile caricare il report solo dalla cartella:  \"" +
         std::string(reportDir) + "\"";
}

inline std::string templateFileMissing(std::string_view report, std::string_view fileName) {
  return "Si è tentato di caricare da disco il report '" + std::string(report) + "'. \r\nMa il file '" +
         std::string(fileName) + "' è inesistente";
}

// Its line break is written LF then CR, the same order addInNotFound uses, unlike the CRLF of the
// builders above.
inline const std::string templateLoadFailed =
    "Non è stato possibile terminare la fase di caricamento del report.\n\r"
    "Probabilmente il report è corrotto, o contiene componenti non inseriti all'interno del progetto.";

inline const std::string templateTooLongToCopy =
    "Il modello contiene un testo troppo lungo per la sua forma salvata: non se ne può preparare una copia";

inline std::string badTemplateSource(std::string_view reason) {
  return "Sorgente JSON del modello non valida: " + std::string(reason);
}

inline std::string badTemplateValue(std::string_view path, std::string_view reason) {
  return "Sorgente JSON del modello non valida in " + std::string(path) + ": " + std::string(reason);
}

inline std::string datasetNotFound(std::string_view name) {
  return "Non è stato trovato il bvDataset: " + std::string(name);
}

inline std::string addInNotFound(std::string_view className) {
  return "Oggetto non trovato : " + std::string(className) +
         ".\n\rUn componente avanzato presente nel report, \n\rnon è stato inserito nel programma che ne fa uso.";
}

// The page index of an object record is one byte.
inline std::string objectsBeyondPageLimit(int page) {
  // page is printed as the caller passes it, with no change of base.
  return "Impossibile salvare il report: la pagina " + std::to_string(page) +
         " contiene oggetti, ma un modello può contenere oggetti solo nelle prime 256 pagine.";
}

inline std::string tooManyAddIns(std::string_view className) {
  // The function only builds the text; it checks no count itself.
  return "Impossibile registrare l'oggetto avanzato " + std::string(className) +
         ": sono ammessi al massimo 32 oggetti avanzati.";
}

// A component found by name is not of the class the template needs.
inline std::string invalidTypecast(std::string_view component) {
  return "Conversione di tipo non valida: " + std::string(component);
}

inline const std::string unknownPictureFormat = "Formato immagine sconosciuto.";
inline const std::string defaultPrinter = "Stampante predefinita";
inline const std::string customPaper = "Personalizzato";

inline std::string listIndexOutOfBounds(int index) {
  // Built for InsertObject with the rejected index: index 5 on a page holding 3 objects gives
  // "(5)".
  return "Indice della lista fuori dai limiti (" + std::to_string(index) + ")";
}

inline const std::string preparingCaption = "Report in preparazione";
inline const std::string firstPassPrefix = "Esecuzione 1° passo:";
inline const std::string buildingPrefix = "Pagina in costruzione:";
inline const std::string previewCaption = "Anteprima";
inline const std::string printingPrefix = "Pagina in stampa:";

/// The progress dialog's caption for a report with this title.
inline std::string progressCaption(std::string_view title) {
  // An empty title gives the bare caption; a title "Sales" gives "Sales - Report in preparazione".
  return title.empty() ? preparingCaption : std::string(title) + " - " + preparingCaption;
}

/// The name of a print job.
inline std::string printJobTitle(std::string_view title) {
  // An empty title is replaced by a fixed placeholder, so a job always has a name after the
  // prefix.
  return "Bevaro- " + (title.empty() ? std::string("Nessun nome") : std::string(title));
}

inline const std::string noPrinter = "Nessuna stampante disponibile.";
inline const std::string printJobNotWritten = "Impossibile preparare il lavoro di stampa.";

inline std::string unknownPrinter(std::string_view name) {
  return "Stampante inesistente: \"" + std::string(name) + "\"";
}

inline std::string printerGone(std::string_view name) {
  return "Stampa non riuscita: la stampante \"" + std::string(name) + "\" non esiste più.";
}

inline std::string printRefused(std::string_view name, std::string_view reason) {
  return "Stampa non riuscita: la stampante \"" + std::string(name) + "\" non ha accettato il lavoro (" +
         std::string(reason) + ").";
}

/// A preparation that adds page after page with nothing on them.
inline std::string runawayPreparation(int pages) {
  // pages is the count of consecutive pages the preparation added with nothing printed on them.
  return "La banda non entra in una pagina: " + std::to_string(pages) +
         " pagine aggiunte di seguito senza stampare nulla";
}

/// A band taller than the sheet that cannot be split, cut at the bottom margin.
inline std::string bandClipped(std::string_view band, int templatePage) {
  // templatePage is inserted as passed, with no change of base.
  return "La banda \"" + std::string(band) + "\" (pagina " + std::to_string(templatePage) +
         ") non entra nel foglio ed è stata tagliata al margine inferiore";
}

}  // namespace bevaro::msg
