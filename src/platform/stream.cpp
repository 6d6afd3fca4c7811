/*
 * Implements the byte streams that stored formats go through. The base class builds little-endian
 * numbers and texts on each subclass's Read and Write, a memory stream keeps its bytes in a
 * string, and a file stream wraps a C FILE. Texts pass through StoredFromText and TextFromStored,
 * which follow Texts and raise TextCut and TextBeyondCp1252. An atomic file stream writes a listed
 * temporary file beside its target; Commit closes it and renames it into place, and destruction
 * without Commit deletes it. String lists are read in either encoding by template version and
 * written counted.
 */
#include "platform/stream.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/messages.h"
#include "platform/text.h"

namespace bevaro {

namespace {

std::string systemReason() { return std::strerror(errno); }

// Byte i goes to bits 8*i, so the value is little-endian on any host: bytes 34 12 give 0x1234 for
// a U16. The narrowing cast keeps the low bits, so FF FF reads as -1 for ReadI16.
template <class T>
T readLittle(Stream& s) {
  unsigned char b[sizeof(T)];
  s.ReadBuffer(b, sizeof(T));
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) v |= std::uint64_t(b[i]) << (8 * i);
  return static_cast<T>(v);
}

template <class T>
void writeLittle(Stream& s, T value) {
  unsigned char b[sizeof(T)];
  auto v = static_cast<std::uint64_t>(value);
  for (std::size_t i = 0; i < sizeof(T); ++i) b[i] = static_cast<unsigned char>(v >> (8 * i));
  s.Write(b, sizeof(T));
}

}  // namespace

void Stream::ReadBuffer(void* buffer, std::size_t n) {
  if (n == 0) return;
  // Read may return fewer bytes at the end of the data; here a short read is an error, and a
  // zero-length request never touches the stream.
  if (Read(buffer, n) != n) throw StreamError(msg::readPastEnd());
}

std::uint8_t Stream::ReadU8() { return readLittle<std::uint8_t>(*this); }
std::int16_t Stream::ReadI16() { return readLittle<std::int16_t>(*this); }
std::uint16_t Stream::ReadU16() { return readLittle<std::uint16_t>(*this); }
std::int32_t Stream::ReadI32() { return readLittle<std::int32_t>(*this); }
std::uint32_t Stream::ReadU32() { return readLittle<std::uint32_t>(*this); }
std::int64_t Stream::ReadI64() { return readLittle<std::int64_t>(*this); }

double Stream::ReadDouble() {
  auto bits = readLittle<std::uint64_t>(*this);
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

std::string Stream::ReadBytes(std::size_t n) {
  // Checked against what is left before allocating, so a corrupt length read from the data throws
  // instead of building a huge string.
  if (static_cast<std::int64_t>(n) > Remaining())
    throw StreamError(msg::readPastEnd());
  std::string out(n, '\0');
  ReadBuffer(out.data(), n);
  return out;
}

void Stream::WriteU8(std::uint8_t v) { writeLittle(*this, v); }
void Stream::WriteI16(std::int16_t v) { writeLittle(*this, v); }
void Stream::WriteU16(std::uint16_t v) { writeLittle(*this, v); }
void Stream::WriteI32(std::int32_t v) { writeLittle(*this, v); }
void Stream::WriteU32(std::uint32_t v) { writeLittle(*this, v); }
void Stream::WriteI64(std::int64_t v) { writeLittle(*this, v); }

void Stream::WriteDouble(double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  writeLittle(*this, bits);
}

std::string Stream::ReadShortString() { return TextFromStored(ReadBytes(ReadU8())); }

void Stream::WriteShortString(std::string_view s) {
  const std::string stored = StoredFromText(s, 255);
  // The cast is exact, since StoredFromText returned at most 255 bytes.
  WriteU8(static_cast<std::uint8_t>(stored.size()));
  WriteBytes(stored);
}

std::string Stream::TextFromStored(std::string_view bytes) const {
  return Texts == StoredText::Cp1252 ? cp1252ToUtf8(bytes) : fromUtf8(bytes);
}

// CP1252 stores one byte per character, so cutting its bytes at limit never splits a character. A
// text holding a character CP1252 lacks raises TextBeyondCp1252 and falls through to be stored as
// UTF-8, cut at a character boundary.
std::string Stream::StoredFromText(std::string_view text, std::size_t limit) {
  if (Texts == StoredText::Cp1252) {
    if (auto bytes = utf8ToCp1252(text)) {
      if (bytes->size() > limit) {
        bytes->resize(limit);
        TextCut = true;
      }
      return *bytes;
    }
    TextBeyondCp1252 = true;
  }
  const std::size_t end = charBoundary(text, limit);
  if (end < text.size()) TextCut = true;
  return std::string(text.substr(0, end));
}

std::size_t MemoryStream::Read(void* buffer, std::size_t n) {
  if (m_pos >= Size()) return 0;
  std::size_t avail = static_cast<std::size_t>(Size() - m_pos);
  if (n > avail) n = avail;
  std::memcpy(buffer, m_bytes.data() + m_pos, n);
  m_pos += static_cast<std::int64_t>(n);
  return n;
}

void MemoryStream::Write(const void* buffer, std::size_t n) {
  if (n == 0) return;
  const auto pos = static_cast<std::size_t>(m_pos);
  if (pos == m_bytes.size()) {
    m_bytes.append(static_cast<const char*>(buffer), n);  // the usual case: the stream grows at its end
  } else {
    // This handles a write after a Seek past the end: resize zero-fills the gap. With 4 bytes,
    // Seek(10) and a 2-byte write, the stream becomes 12 bytes with bytes 4 to 9 zero.
    if (pos + n > m_bytes.size()) m_bytes.resize(pos + n);
    std::memcpy(m_bytes.data() + pos, buffer, n);
  }
  m_pos = static_cast<std::int64_t>(pos + n);
}

void MemoryStream::Seek(std::int64_t position) {
  if (position < 0) throw StreamError(msg::invalidStreamPosition());
  m_pos = position;
}

FileStream::FileStream(const std::string& path, Mode mode) : FileStream(path, mode, path) {}

FileStream::FileStream(const std::string& path, Mode mode, const std::string& shownName)
    : m_path(shownName) {
  // Create makes or empties the file; ReadWrite needs it to exist and keeps its content.
  const char* how = mode == Mode::Read ? "rb" : mode == Mode::Create ? "wb" : "r+b";
  m_file.reset(std::fopen(path.c_str(), how));
  if (!m_file) throw StreamError(msg::cannotOpenFile(m_path, systemReason()));
}

FileStream::FileStream(std::FILE* file, const std::string& shownName) : m_file(file), m_path(shownName) {}

std::size_t FileStream::Read(void* buffer, std::size_t n) {
  return std::fread(buffer, 1, n, m_file.get());
}

void FileStream::Write(const void* buffer, std::size_t n) {
  if (n && std::fwrite(buffer, 1, n, m_file.get()) != n)
    throw StreamError(msg::writeFailed(m_path, systemReason()));
}

std::int64_t FileStream::Position() const { return std::ftell(m_file.get()); }

void FileStream::Seek(std::int64_t position) {
  if (position < 0) throw StreamError(msg::invalidFilePosition(m_path));
  // Moving flushes what is buffered, so a full disk shows here.
  if (std::fseek(m_file.get(), position, SEEK_SET) != 0)
    throw StreamError(msg::writeFailed(m_path, systemReason()));
}

// Measured by seeking to the end and back, so the current position is unchanged afterwards.
std::int64_t FileStream::Size() const {
  std::FILE* f = m_file.get();
  long here = std::ftell(f);
  std::fseek(f, 0, SEEK_END);
  long size = std::ftell(f);
  std::fseek(f, here, SEEK_SET);
  return size;
}

void FileStream::Close() {
  if (!m_file) return;
  // Both flush and close are checked, since buffered data can fail to reach the file at either
  // step. Releasing first keeps the deleter from closing the file twice, and leaves IsOpen false.
  bool ok = std::fflush(m_file.get()) == 0;
  ok = std::fclose(m_file.release()) == 0 && ok;
  if (!ok) throw StreamError(msg::writeFailed(m_path, systemReason()));
}

std::string readFile(const std::string& path) {
  FileStream f(path, FileStream::Mode::Read);
  return f.ReadBytes(static_cast<std::size_t>(f.Size()));
}

namespace {

TemporaryFile temporaryFileFor(const std::string& target) {
  checkReplaceableTarget(target);
  // Only stale files made for this same file name are swept; temporaries of other targets in the
  // folder stay.
  removeStaleTemporaryFiles(target, [name = std::filesystem::path(target).filename().string()](
                                        std::string_view targetName) { return targetName == name; });
  return createTemporaryFile(target);
}

TemporaryFile memberFileFor(const std::string& target) {
  checkReplaceableTarget(target);
  return createTemporaryFile(target);
}

}  // namespace

AtomicFileStream::AtomicFileStream(const std::string& target)
    : AtomicFileStream(target, temporaryFileFor(target)) {}

AtomicFileStream::AtomicFileStream(const std::string& target, MemberOfSet)
    : AtomicFileStream(target, memberFileFor(target)) {}

AtomicFileStream::AtomicFileStream(const std::string& target, TemporaryFile temp)
    : FileStream(temp.File, target), m_target(target), m_temp(std::move(temp.Name)) {}

AtomicFileStream::~AtomicFileStream() {
  // Also covers a Commit that threw. The file is unlinked here, and the FileStream base closes it
  // afterwards.
  if (!m_committed) discardTemporaryFile(m_temp);
}

void AtomicFileStream::Commit() {
  // Closing first pushes every write into the file, surfacing a write error, before the target is
  // replaced. m_committed is set only after the rename succeeds, so a throw leaves the temporary
  // for the destructor to delete.
  Close();
  replaceTargets({{m_temp, m_target}});
  m_committed = true;
}

void writeFileAtomically(const std::string& path, std::string_view bytes) {
  AtomicFileStream f(path);
  f.WriteBytes(bytes);
  f.Commit();
}

// From kCountedStringListVersion on, the data is a U16 count, then each line as a U16 length and
// its bytes. Before that version, bytes run up to a zero byte, with CR ending each line: 'ab', CR,
// 'c', 0 gives two lines. A last line without CR is kept only if it is non-empty.
std::vector<std::string> readStringLines(Stream& s, int version) {
  std::vector<std::string> lines;
  if (version >= kCountedStringListVersion) {
    unsigned count = s.ReadU16();
    for (unsigned i = 0; i < count; ++i) {
      unsigned n = s.ReadU16();
      if (n > kCountedLineLimit)
        throw StreamError(msg::storedLineTooLong(n, kCountedLineLimit));
      lines.push_back(s.TextFromStored(s.ReadBytes(n)));
    }
    return lines;
  }
  std::string line;
  for (;;) {
    char c = static_cast<char>(s.ReadU8());
    if (c == 0) break;
    if (c == '\r') {
      lines.push_back(s.TextFromStored(line));
      line.clear();
      continue;
    }
    // A line may hold kTerminatedLineLimit bytes; the byte after that throws and is reported as
    // one over the limit.
    if (line.size() == kTerminatedLineLimit)
      throw StreamError(msg::storedLineTooLong(kTerminatedLineLimit + 1, kTerminatedLineLimit));
    line += c;
  }
  if (!line.empty()) lines.push_back(s.TextFromStored(line));
  return lines;
}

void writeStringLines(Stream& s, const std::vector<std::string>& lines) {
  // The count is 16 bits: more lines would be stored as fewer and the rest of
  // the stream misread, so such a list is refused instead of written wrongly.
  if (lines.size() > 0xFFFF)
    throw StreamError(msg::tooManyLines(lines.size()));
  s.WriteU16(static_cast<std::uint16_t>(lines.size()));
  for (const auto& l : lines) {
    // Each line is cut to kCountedLineLimit stored bytes, so its length fits the U16 and
    // readStringLines accepts it back.
    const std::string cut = s.StoredFromText(l, kCountedLineLimit);
    s.WriteU16(static_cast<std::uint16_t>(cut.size()));
    s.WriteBytes(cut);
  }
}

}  // namespace bevaro
