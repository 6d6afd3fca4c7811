#include "engine/report.h"

#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>

#include "engine/report_messages.h"
#include "platform/datetime.h"
#include "platform/errors.h"
#include "platform/program_folder.h"
#include "platform/stream.h"
#include "platform/text.h"

namespace bevaro {

namespace {

namespace fs = std::filesystem;

std::string withSlash(std::string dir) {
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

// A folder in one form whatever way it is written (relative, with "." or
// ".."), ending in a slash: the stored name of a loaded template is absolute.
std::string normalFolder(const std::string& dir) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(fs::path(dir), ec);
  return withSlash((ec ? fs::path(dir) : absolute).lexically_normal().string());
}

// The folder part without its trailing slash, except for the root itself.
std::string folderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string namePartOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool isFile(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

// The file's last-write time as a local serial date-time, to the millisecond.
double lastWriteTime(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 0;
  struct tm local {};
  localtime_r(&st.st_mtim.tv_sec, &local);
  return combineDateTime(
      encodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday),
      encodeTime(local.tm_hour, local.tm_min, std::min(local.tm_sec, 59),
                 static_cast<int>(st.st_mtim.tv_nsec / 1000000)));
}

}  // namespace

void TbvReport::LoadFromFile(const std::string& fileName) {
  std::string name = fileName;
  if (name.find('.') == std::string::npos) name += ".bvf";
  if (!ReportDir.empty()) {
    std::string folder = folderOf(name);
    folder = withSlash(folder.empty() ? ReportDir : folder);
    if (upperAscii(normalFolder(folder)) != upperAscii(normalFolder(ReportDir)))
      throw Error(msg::folderNotAllowed(qualifiedName(*this), ReportDir));
    name = folder + namePartOf(name);
  }
  // Not found as given: look in the executable's folder, or in PathFromExe taken from there.
  fs::path path = name;
  if (!isFile(path)) {
    fs::path base = executableFolder();
    if (!PathFromExe.empty()) base /= PathFromExe;
    if (isFile(base / name)) path = base / name;
  }
  if (!isFile(path)) throw Error(msg::templateFileMissing(qualifiedName(*this), name));
  std::string full = fs::absolute(path).lexically_normal().string();
  if (!m_autoLoad.empty()) {
    LoadedFileName = full;
    LoadedFileTime = lastWriteTime(full);
  }
  FileStream file(full, FileStream::Mode::Read);
  LoadFromStream(file);
  FileName = namePartOf(name);
}

void TbvReport::ReloadIfChanged() {
  if (m_autoLoad.empty() || LoadedFileName.empty()) return;
  if (lastWriteTime(LoadedFileName) != LoadedFileTime) LoadFromFile(LoadedFileName);
}

}  // namespace bevaro
