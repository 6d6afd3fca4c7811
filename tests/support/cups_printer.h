#pragma once
// The CUPS PDF printer the test scripts start (scripts/services/cups.sh): its
// jobs as CUPS lists them, and the PDF files it writes for them.

#include <cups/cups.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/command_output.h"

namespace bevaro::test {

inline const char* const kCupsPrinter = "BevaroPDF";

/// Points libcups (and Qt through it) at the test server unless the caller chose one.
inline void useTestCupsServer() { setenv("CUPS_SERVER", "127.0.0.1:63163", 0); }

/// The folder where the PDF printer writes its jobs.
inline std::filesystem::path cupsOutputFolder() {
  const char* dir = std::getenv("BEVARO_CUPS_DIR");
  return std::filesystem::path(dir ? dir : "/tmp/bevaro-cups") / "out";
}

/// The test printer is there to take jobs.
inline bool cupsPrinterReachable() {
  useTestCupsServer();
  cups_dest_t* dests = nullptr;
  const int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  const bool found = cupsGetDest(kCupsPrinter, nullptr, n, dests) != nullptr;
  cupsFreeDests(n, dests);
  return found;
}

/// The ids of the jobs CUPS knows (done or not) under this title, oldest first.
inline std::vector<int> jobsTitled(const std::string& title, const char* printer = kCupsPrinter) {
  cups_job_t* jobs = nullptr;
  const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, printer, 0, CUPS_WHICHJOBS_ALL);
  std::vector<int> ids;
  for (int i = 0; i < n; ++i)
    if (jobs[i].title && title == jobs[i].title) ids.push_back(jobs[i].id);
  cupsFreeJobs(n, jobs);
  std::sort(ids.begin(), ids.end());
  return ids;
}

/// The PDF the printer wrote for a job, once it is complete; empty after 60 s.
inline std::string jobFile(int job) {
  const std::string suffix = "-job_" + std::to_string(job) + ".pdf";
  for (int tries = 0; tries < 600; ++tries) {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(cupsOutputFolder(), ec)) {
      const std::string name = e.path().filename().string();
      if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0 &&
          commandOutput("pdfinfo '" + e.path().string() + "' 2>/dev/null").find("Pages:") != std::string::npos)
        return e.path().string();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return {};
}

/// The words of each page of a PDF, one string per page with single blanks.
inline std::vector<std::string> pdfPageTexts(const std::string& path) {
  std::vector<std::string> pages;
  const std::string info = commandOutput("pdfinfo '" + path + "'");
  const auto at = info.find("Pages:");
  const int count = at == std::string::npos ? 0 : std::atoi(info.c_str() + at + 6);
  for (int p = 1; p <= count; ++p) {
    std::string words;
    for (char c : commandOutput("pdftotext -f " + std::to_string(p) + " -l " + std::to_string(p) + " '" + path + "' -")) {
      const bool blank = c == ' ' || c == '\n' || c == '\f';
      if (blank && (words.empty() || words.back() == ' ')) continue;
      words += blank ? ' ' : c;
    }
    while (!words.empty() && words.back() == ' ') words.pop_back();
    pages.push_back(words);
  }
  return pages;
}

/// Where the first word of page 1 lies, in points from the top-left corner.
struct WordBox {
  double XMin = 0, YMin = 0, XMax = 0, YMax = 0;
  bool Upright() const { return XMax - XMin > YMax - YMin; }  // a word runs across, not up
};
inline WordBox firstWordBox(const std::string& path) {
  const std::string line = commandOutput("pdftotext -bbox -f 1 -l 1 '" + path + "' - | grep -m1 '<word'");
  const auto number = [&](const char* key) {
    const auto at = line.find(key);
    return at == std::string::npos ? -1.0 : std::atof(line.c_str() + at + std::strlen(key));
  };
  return {number("xMin=\""), number("yMin=\""), number("xMax=\""), number("yMax=\"")};
}

/// The size of the first page in points, as pdfinfo writes it ("595 x 842").
inline std::string pdfPageSize(const std::string& path) {
  const std::string info = commandOutput("pdfinfo '" + path + "'");
  const auto at = info.find("Page size:");
  if (at == std::string::npos) return {};
  std::string size = info.substr(at + 10, info.find(" pts", at) - at - 10);
  return size.substr(size.find_first_not_of(' '));
}

}  // namespace bevaro::test
