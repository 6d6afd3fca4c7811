#pragma once
// Byte streams with a position, as the stored formats are read and written:
// little-endian integers, short strings and the two string-list encodings.
// Reading past the end throws StreamError instead of returning garbage.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/string_list.h"
#include "platform/temporary_files.h"

namespace bevaro {

/// The encodings of stored texts.
enum class StoredText { Utf8, Cp1252 };

class Stream {
 public:
  virtual ~Stream() = default;
  /// Reads up to n bytes; returns how many were read.
  virtual std::size_t Read(void* buffer, std::size_t n) = 0;
  /// Writes n bytes or throws StreamError.
  virtual void Write(const void* buffer, std::size_t n) = 0;
  virtual std::int64_t Position() const = 0;
  /// Moves to an absolute position (0 to Size; a memory stream may move past it to grow).
  virtual void Seek(std::int64_t position) = 0;
  virtual std::int64_t Size() const = 0;

  /// Reads exactly n bytes or throws StreamError.
  void ReadBuffer(void* buffer, std::size_t n);
  std::int64_t Remaining() const { return Size() - Position(); }

  std::uint8_t ReadU8();
  std::int16_t ReadI16();
  std::uint16_t ReadU16();
  std::int32_t ReadI32();
  std::uint32_t ReadU32();
  std::int64_t ReadI64();
  double ReadDouble();
  std::string ReadBytes(std::size_t n);

  void WriteU8(std::uint8_t v);
  void WriteI16(std::int16_t v);
  void WriteU16(std::uint16_t v);
  void WriteI32(std::int32_t v);
  void WriteU32(std::uint32_t v);
  void WriteI64(std::int64_t v);
  void WriteDouble(double v);
  void WriteBytes(std::string_view bytes) { Write(bytes.data(), bytes.size()); }

  /// One length byte, then the characters.
  std::string ReadShortString();
  /// Writes at most the first 255 bytes of the stored form, never half a character.
  void WriteShortString(std::string_view s);

  /// How the string functions store texts: UTF-8, or CP1252 where an older
  /// format holds it. Texts inside are UTF-8 either way.
  StoredText Texts = StoredText::Utf8;
  /// Set when a text written as CP1252 held a character CP1252 lacks; it was
  /// written as UTF-8 instead, and the writer must choose a format that says so.
  bool TextBeyondCp1252 = false;
  /// Set when a text was longer than its stored form holds and was cut.
  bool TextCut = false;
  /// The text that stored bytes hold, under Texts.
  std::string TextFromStored(std::string_view bytes) const;
  /// The bytes that store a text under Texts, cut to at most limit bytes
  /// between characters.
  std::string StoredFromText(std::string_view text, std::size_t limit);
};

/// Sets how a stream stores texts for the life of the scope.
class StoredTextScope {
 public:
  StoredTextScope(Stream& s, StoredText texts) : m_s(s), m_saved(s.Texts) { s.Texts = texts; }
  ~StoredTextScope() { m_s.Texts = m_saved; }
  StoredTextScope(const StoredTextScope&) = delete;
  StoredTextScope& operator=(const StoredTextScope&) = delete;

 private:
  Stream& m_s;
  StoredText m_saved;
};

/// A stream over bytes held in memory; writing past the end grows it.
class MemoryStream : public Stream {
 public:
  MemoryStream() = default;
  explicit MemoryStream(std::string bytes) : m_bytes(std::move(bytes)) {}

  std::size_t Read(void* buffer, std::size_t n) override;
  void Write(const void* buffer, std::size_t n) override;
  std::int64_t Position() const override { return m_pos; }
  void Seek(std::int64_t position) override;
  std::int64_t Size() const override { return static_cast<std::int64_t>(m_bytes.size()); }

  const std::string& Bytes() const { return m_bytes; }
  std::string TakeBytes() { m_pos = 0; return std::move(m_bytes); }
  void Clear() { m_bytes.clear(); m_pos = 0; }
  void SetSize(std::size_t n) { m_bytes.resize(n); if (m_pos > static_cast<std::int64_t>(n)) m_pos = n; }

 private:
  std::string m_bytes;
  std::int64_t m_pos = 0;
};

/// A stream over a file. Opening fails with StreamError carrying the file name.
class FileStream : public Stream {
 public:
  enum class Mode { Read, Create, ReadWrite };
  FileStream(const std::string& path, Mode mode);

  std::size_t Read(void* buffer, std::size_t n) override;
  void Write(const void* buffer, std::size_t n) override;
  std::int64_t Position() const override;
  void Seek(std::int64_t position) override;
  std::int64_t Size() const override;
  /// Flushes and closes; throws StreamError when the data could not be written.
  void Close();
  bool IsOpen() const { return m_file != nullptr; }

 protected:
  /// Opens path but names shownName in messages.
  FileStream(const std::string& path, Mode mode, const std::string& shownName);
  /// Takes over a file opened for writing, named shownName in messages.
  FileStream(std::FILE* file, const std::string& shownName);

 private:
  struct FileClose {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::unique_ptr<std::FILE, FileClose> m_file;
  std::string m_path;
};

class AtomicFileSet;

/// A file written under a temporary name beside its target and put in place
/// by Commit, so that a failure, an abandoned job or an interrupt leaves the
/// old file intact: destroyed without Commit, it removes what it wrote.
class AtomicFileStream : public FileStream {
 public:
  /// Creates the temporary file, first removing those a killed run left beside
  /// the target; throws StreamError when the target is no regular file (a
  /// folder, a device) or the folder refuses the file.
  explicit AtomicFileStream(const std::string& target);
  ~AtomicFileStream() override;
  AtomicFileStream(const AtomicFileStream&) = delete;
  AtomicFileStream& operator=(const AtomicFileStream&) = delete;

  const std::string& Target() const { return m_target; }
  /// Closes the file (if still open) and renames it over the target. Throws
  /// StreamError; the target is then as it was.
  void Commit();

 private:
  friend class AtomicFileSet;
  struct MemberOfSet {};
  AtomicFileStream(const std::string& target, MemberOfSet);
  AtomicFileStream(const std::string& target, TemporaryFile temp);
  std::string m_target, m_temp;
  bool m_committed = false;
};

/// The whole content of a file; throws StreamError when it cannot be read.
std::string readFile(const std::string& path);
/// Writes a file through a temporary file in the same folder and a rename,
/// so that a failure leaves the old file intact. Throws StreamError.
void writeFileAtomically(const std::string& path, std::string_view bytes);

/// The longest line each string-list encoding holds.
constexpr std::size_t kCountedLineLimit = 1024;
constexpr std::size_t kTerminatedLineLimit = 255;
/// The first template version whose string lists are counted.
constexpr int kCountedStringListVersion = 26;

/// Reads a string list in the encoding of the template version, clearing the list first.
/// A stored line longer than its encoding's limit throws StreamError.
template <class Obj>
void readStringList(Stream& s, ObjectStringList<Obj>& list, int version);
/// Writes the counted encoding: lines cut to 1024 characters; more than 65535
/// lines throw StreamError, since the 16-bit count could not hold them.
template <class Obj>
void writeStringList(Stream& s, const ObjectStringList<Obj>& list);

// The encodings work on plain lines; the templates above only adapt the list.
std::vector<std::string> readStringLines(Stream& s, int version);
void writeStringLines(Stream& s, const std::vector<std::string>& lines);

template <class Obj>
void readStringList(Stream& s, ObjectStringList<Obj>& list, int version) {
  list.Clear();
  for (auto& line : readStringLines(s, version)) list.Add(line);
}

template <class Obj>
void writeStringList(Stream& s, const ObjectStringList<Obj>& list) {
  std::vector<std::string> lines;
  lines.reserve(list.Count());
  for (const auto& l : list.Lines()) lines.push_back(l.Text);
  writeStringLines(s, lines);
}

}  // namespace bevaro
