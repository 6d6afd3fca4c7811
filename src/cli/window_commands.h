#pragma once
// The commands that open windows or printers run in a program of their own,
// bevaro-gui, beside `bevaro`: `bevaro` hands them over, so that every other
// job starts without loading Qt's widgets, its printing and CUPS.

namespace bevaro::cli {

struct WindowCommand {
  const char* Name;
  const char* Synopsis;
};

inline constexpr WindowCommand kPreviewCommand{
    "preview",
    "preview FILE.bvp|TEMPLATE.bvf|TEMPLATE.json [--data DATA.json] [--watch] [--snapshot WINDOW.png]\n"
    "        --watch: prepara di nuovo a ogni salvataggio del modello o della descrizione dei dati,\n"
    "        sulla stessa pagina e con lo stesso ingrandimento; un errore appare nella finestra"};
inline constexpr WindowCommand kPrintCommand{
    "print",
    "print FILE.bvp|TEMPLATE.bvf|TEMPLATE.json [--data DATA.json] [--printer NAME] [--pages 1-3,5] [--copies N] "
    "[--collate] [--title TEXT]"};

/// The program that runs them, in the folder of `bevaro`.
inline constexpr const char* kWindowProgram = "bevaro-gui";

}  // namespace bevaro::cli
