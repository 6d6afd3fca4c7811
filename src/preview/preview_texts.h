/*
 * Holds the Italian user-visible texts of the preview window and of its find, variable format and
 * embedded-object dialogs, as named UTF-8 constants. An ampersand marks the following letter as
 * the keyboard accelerator, and the filters pair a description with a pattern, separated by
 * vertical bars.
 */
#pragma once
// The Italian texts of the preview window and its dialogs (UTF-8).

namespace bevaro::previewText {

// "&Apri" shows as Apri with A as its accelerator letter.
inline constexpr const char* open = "&Apri";
inline constexpr const char* openHint = "Apre un report";
// The ampersand may sit inside a word: here the accelerator is v.
inline constexpr const char* save = "Sal&va";
inline constexpr const char* saveHint = "Salva il report";
inline constexpr const char* print = "&Stampa";
inline constexpr const char* printHint = "Stampa il report";
inline constexpr const char* find = "&Trova";
inline constexpr const char* findHint = "Trova del testo";
inline constexpr const char* screen = "Sc&hermo";
inline constexpr const char* screenHint = "Visualizza l'anteprima a schermo intero";
inline constexpr const char* close = "&Chiudi";
inline constexpr const char* closeHint = "Chiude il report";
inline constexpr const char* firstHint = "Prima pagina";
inline constexpr const char* lastHint = "Ultima pagina";
inline constexpr const char* prevHint = "Pagina precedente";
inline constexpr const char* nextHint = "Pagina successiva";
inline constexpr const char* zoomHint = "Ingrandimento";
inline constexpr const char* openTitle = "Apre un report.";
// One description and one pattern; saveFilter below holds two such pairs.
inline constexpr const char* openFilter = "Report files (*.bvp)|*.bvp";
inline constexpr const char* saveTitle = "Salva il report.";
inline constexpr const char* saveFilter =
    "Report file (*.bvp)|*.bvp|Enhanced Meta File - File Grafico (*.emf)|*.emf";
// These two carry their own spaces, unlike the other texts.
inline constexpr const char* pageOf = " di ";
inline constexpr const char* pageWord = "Pagina ";

inline constexpr const char* findCaption = "Trova testo.";
inline constexpr const char* findLabel = "Testo da trovare";
inline constexpr const char* findOptions = "Opzioni";
inline constexpr const char* findCase = "Maiuscole/minuscole";
inline constexpr const char* findSub = "Parte di una parola";
inline constexpr const char* findOrigin = "Origine";
inline constexpr const char* findFirstPage = "Prima pagina";
inline constexpr const char* findCurrentPage = "Pagina corrente";
inline constexpr const char* findNext = "Successivo";
inline constexpr const char* findPrevious = "Precedente";
// "è" is stored as its two UTF-8 bytes, so the text's byte length exceeds its character count.
inline constexpr const char* notFound = "Non è stato trovato nessun elemento che soddisfi la richiesta.";
inline constexpr const char* notFoundCaption = "Messaggio.";

// Shared by the dialogs for their confirm and cancel buttons.
inline constexpr const char* ok = "&OK";
inline constexpr const char* cancel = "&Annulla";

inline constexpr const char* fmtCaption = "Formatta variabile";
inline constexpr const char* fmtGroup = "Formato variabile";
inline constexpr const char* fmtDecimals = "Cifre decimali";
inline constexpr const char* fmtSeparator = "Simbolo frazione";
inline constexpr const char* fmtPattern = "Formato";

// The caption of the embedded-document editor; its three buttons use the texts below.
inline constexpr const char* oleCaption = "Oggetto OLE";
inline constexpr const char* oleInsert = "&Inserisci";
inline constexpr const char* oleEdit = "&Modifica";
inline constexpr const char* oleEmpty = "&Svuota";

inline constexpr const char* exportCaption = "Esportazione...";

}  // namespace bevaro::previewText
