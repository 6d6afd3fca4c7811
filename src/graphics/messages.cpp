/*
 * Builds the Italian text of errors about damaged images and metafiles and about output files of
 * an unknown kind. Each function wraps the caller's detail in a fixed sentence ending in a full
 * stop, so badJpeg("file troncato") gives "Immagine JPEG non valida: file troncato.".
 */
#include "graphics/messages.h"

#include "platform/text.h"

namespace bevaro::msg {

std::string badBitmap(const std::string& why) { return "Bitmap non valida: " + why + "."; }
std::string badJpeg(const std::string& why) { return "Immagine JPEG non valida: " + why + "."; }
std::string badIcon(const std::string& why) { return "Icona non valida: " + why + "."; }
std::string badMetafile(const std::string& why) { return "Metafile non valido: " + why + "."; }

std::string badMetafileRecord(std::uint64_t offset, const std::string& why) {
  // The offset is written in decimal, so offset 88 with detail "x" gives "Metafile non valido:
  // record all'offset 88: x.".
  return "Metafile non valido: record all'offset " + std::to_string(offset) + ": " + why + ".";
}

std::string unsupportedPageFormat(const std::string& path) {
  return "Formato di uscita non supportato: " + path + " (usare .png, .pdf o .svg).";
}

std::string unsupportedOutputFormat(const std::string& path) {
  // Unlike unsupportedPageFormat, the path goes through fromUtf8 before it is joined.
  return "Formato di uscita non supportato: " + fromUtf8(path) +
         " (usare .bvp, .pdf, .png, .svg, .emf o .txt).";
}

std::string noPagesToWrite() { return "Nessuna pagina da scrivere."; }

std::string imageNotEncoded(const std::string& format) {
  return "Impossibile creare l'immagine " + format + ".";
}

}  // namespace bevaro::msg
