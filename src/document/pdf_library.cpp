/*
 * Reaches the PDF module through two C functions that are looked up in a shared library, loaded on
 * the first call. Each entry point checks the size and turns a false result into DocumentError.
 */
#include "document/pdf_library.h"

#include <climits>
#include <filesystem>

#include "document/document_container.h"
#include "platform/program_folder.h"
#include "platform/shared_library.h"

namespace bevaro {

namespace {

constexpr const char* kLibraryName = "bevaro-pdf.so";

// Where the library lies: installed beside the program's own library folder,
// or where the build put it.
std::string libraryFile() {
  const std::filesystem::path installed = executableFolder() / ".." / "lib" / "bevaro" / kLibraryName;
  // The installed location is tried first; the build folder in BEVARO_MODULE_DIR is used only when
  // nothing is installed.
  if (std::filesystem::exists(installed)) return installed.string();
  return (std::filesystem::path(BEVARO_MODULE_DIR) / kLibraryName).string();
}

struct PdfLibrary {
  bool (*FirstPageSize)(const char* data, std::size_t size, double* width, double* height);
  bool (*DrawFirstPage)(const char* data, std::size_t size, int width, int height, std::uint32_t* pixels);
};

const PdfLibrary& pdfLibrary() {
  // If loading throws, the static is left uninitialized and the next call tries the load again.
  static const PdfLibrary functions = [] {
    try {
      const SharedLibrary library(libraryFile());
      return PdfLibrary{library.Get<decltype(PdfLibrary::FirstPageSize)>("bevaroPdfFirstPageSize"),
                        library.Get<decltype(PdfLibrary::DrawFirstPage)>("bevaroPdfDrawFirstPage")};
    } catch (const Error& e) {
      // Load and lookup failures are converted to DocumentError, which the document code's callers
      // expect.
      throw DocumentError(e.what());
    }
  }();
  return functions;
}

[[noreturn]] void unreadable() { throw DocumentError("Il documento non è un PDF leggibile"); }

void checkSize(const std::string& data) {
  // This mirrors the module's own int limit, so an oversized document is reported as too large,
  // not as unreadable.
  if (data.size() > static_cast<std::size_t>(INT_MAX)) throw DocumentError("Documento troppo grande");
}

}  // namespace

PdfPageSize pdfFirstPageSize(const std::string& data) {
  checkSize(data);
  PdfPageSize size;
  if (!pdfLibrary().FirstPageSize(data.data(), data.size(), &size.Width, &size.Height)) unreadable();
  return size;
}

std::vector<std::uint32_t> drawPdfFirstPage(const std::string& data, int width, int height) {
  checkSize(data);
  // The buffer holds width × height pixels and is filled by the library; it is sized as size_t, so
  // the product does not overflow int.
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
  if (!pdfLibrary().DrawFirstPage(data.data(), data.size(), width, height, pixels.data())) unreadable();
  return pixels;
}

}  // namespace bevaro
