#include "engine/prepare/prepared_file.h"

#include <limits>

#include "engine/context.h"
#include "engine/prepare/prepared_pages_messages.h"
#include "engine/printer_settings.h"
#include "engine/report.h"

namespace bevaro {

namespace {

// The record before the drawing: next-record position, paper code, width,
// height, orientation, page flag.
constexpr std::int64_t kPageFieldsSize = 4 + 2 + 4 + 4 + 1 + 1;
// The smallest enhanced metafile: its header record.
constexpr std::int64_t kSmallestMetafile = 88;
// Positions are stored as signed 32-bit numbers.
constexpr std::int64_t kLargestPosition = std::numeric_limits<std::int32_t>::max();
// The string list before the page count is always read in its counted form.
constexpr int kStringListVersion = kCurrentTemplateVersion;

}  // namespace

DamagedPreparedReport::DamagedPreparedReport(const std::string& why)
    : Error(msg::damagedPreparedReport(why)), Why(why) {}

void writePreparedHeader(Stream& s, std::int32_t pageCount) {
  writeStringLines(s, {});
  s.WriteI32(pageCount);
}

void writePreparedPage(Stream& s, const TbvEMFPage& page) {
  const std::int64_t start = s.Position();
  s.WriteI32(0);  // the next record's position, known once the drawing is written
  s.WriteI16(page.PaperSize);
  s.WriteI32(page.PaperWidth);
  s.WriteI32(page.PaperHeight);
  s.WriteU8(page.Orientation);
  s.WriteU8(page.PageFlag);
  page.Metafile.SaveToStream(s);
  const std::int64_t end = s.Position();
  if (end > kLargestPosition) throw Error(msg::preparedFileTooLarge);
  s.Seek(start);
  s.WriteI32(static_cast<std::int32_t>(end));
  s.Seek(end);
}

PreparedFileReader::PreparedFileReader(Stream& s) : m_s(s) {
  try {
    readStringLines(s, kStringListVersion);  // kept for the format; nothing uses it
    const std::int32_t count = s.ReadI32();
    // Every record takes room in the stream, so a count the rest cannot hold is a lie.
    if (count < 0 || count > s.Remaining() / (kPageFieldsSize + kSmallestMetafile))
      throw DamagedPreparedReport(msg::badPageCount(count));
    m_count = count;
  } catch (const DamagedPreparedReport&) {
    throw;
  } catch (const Error& e) {
    throw DamagedPreparedReport(e.what());
  }
}

std::unique_ptr<TbvEMFPage> PreparedFileReader::Next() {
  if (m_read == m_count) return nullptr;
  const int number = ++m_read;
  try {
    const std::int64_t next = m_s.ReadI32();
    auto p = std::make_unique<TbvEMFPage>();
    p->PaperSize = m_s.ReadI16();
    p->PaperWidth = m_s.ReadI32();
    p->PaperHeight = m_s.ReadI32();
    p->Orientation = m_s.ReadU8();
    p->PageFlag = m_s.ReadU8();
    p->Metafile.LoadFromStream(m_s);
    if (p->Metafile.Empty())
      throw DamagedPreparedReport(msg::onPage(number, msg::missingPageDrawing));
    // Only forward: a position back into read records would read them again without end.
    if (next < m_s.Position() || next > m_s.Size())
      throw DamagedPreparedReport(msg::badNextPagePosition(number, next));
    m_s.Seek(next);
    auto& printer = printerSettings();
    printer.SetPaper(p->PaperSize, p->PaperWidth, p->Orientation, p->PaperHeight);
    printer.ComputePageMetrics(p->PageMetrics);
    return p;
  } catch (const DamagedPreparedReport&) {
    throw;
  } catch (const Error& e) {
    throw DamagedPreparedReport(msg::onPage(number, e.what()));
  }
}

PreparedFileSink::PreparedFileSink(const std::string& fileName, AtomicFileSet* set)
    : m_out(fileName, set), m_file(m_out.File()) {
  writePreparedHeader(m_file, 0);
}

void PreparedFileSink::PageFinished(int, const TbvEMFPage& page) {
  writePreparedPage(m_file, page);
  ++m_count;
}

void PreparedFileSink::Finish() {
  const std::int64_t end = m_file.Position();
  m_file.Seek(0);
  writePreparedHeader(m_file, m_count);
  m_file.Seek(end);
  m_out.Finish();
}

std::string preparedFileName(const std::string& fileName) {
  return fileName.find('.') == std::string::npos ? fileName + ".bvp" : fileName;
}

namespace {

// Damage is reported with the file's name, since the user chose the file.
void readFileStream(const std::string& fileName, const std::function<void(Stream&)>& read) {
  FileStream file(fileName, FileStream::Mode::Read);
  try {
    read(file);
  } catch (const DamagedPreparedReport& e) {
    throw Error(msg::damagedPreparedFile(fileName, e.Why));
  }
}

}  // namespace

void readPreparedFile(const std::string& fileName,
                      const std::function<void(int index, const TbvEMFPage& page)>& take) {
  readFileStream(fileName, [&](Stream& s) {
    PreparedFileReader reader(s);
    for (int i = 0; auto page = reader.Next(); ++i) take(i, *page);
  });
}

void LoadPreparedFile(TbvReport& report, const std::string& fileName) {
  readFileStream(preparedFileName(fileName), [&](Stream& s) { report.EMFPages.LoadFromStream(s); });
}

void SavePreparedFile(const TbvReport& report, const std::string& fileName) {
  AtomicFileStream file(preparedFileName(fileName));
  report.EMFPages.SaveToStream(file);
  file.Commit();
}

}  // namespace bevaro
