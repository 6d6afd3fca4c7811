#pragma once
// A one-page PDF made in memory, so that document tests need no fixture file.

#include <cstdio>
#include <string>
#include <vector>

namespace bevaro::test {

/// A one-page PDF of width x height points, turned by rotate degrees, with a
/// correct cross-reference table.
inline std::string onePagePdf(int width, int height, int rotate = 0) {
  std::string page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(width) + " " +
                     std::to_string(height) + "] /Rotate " + std::to_string(rotate) + " >>";
  std::string objects[] = {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>", page};
  std::string pdf = "%PDF-1.4\n";
  std::vector<std::size_t> offsets;
  for (int i = 0; i < 3; ++i) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  std::size_t xref = pdf.size();
  pdf += "xref\n0 4\n0000000000 65535 f \n";
  for (auto o : offsets) {
    char line[32];
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", o);
    pdf += line;
  }
  return pdf + "trailer\n<< /Size 4 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
}

}  // namespace bevaro::test
