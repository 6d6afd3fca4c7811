// Streams: little-endian values, short strings, both string-list encodings,
// files, and what happens when the data ends too soon.
#include <unistd.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/stream.h"
#include "platform/error_message.h"

namespace bevaro {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Each value is written low byte first: -2 as FE FF, 0x1234 as 34 12. Only the first nine bytes
// are compared; the rest is checked by reading it back.
TEST(Stream, LittleEndianValues) {
  MemoryStream s;
  s.WriteU8(0xAB);
  s.WriteI16(-2);
  s.WriteU16(0x1234);
  s.WriteI32(0x01020304);
  s.WriteI64(-1);
  s.WriteDouble(1.5);
  EXPECT_EQ(s.Bytes().substr(0, 9), std::string("\xAB\xFE\xFF\x34\x12\x04\x03\x02\x01", 9));
  s.Seek(0);
  EXPECT_EQ(s.ReadU8(), 0xAB);
  EXPECT_EQ(s.ReadI16(), -2);
  EXPECT_EQ(s.ReadU16(), 0x1234);
  EXPECT_EQ(s.ReadI32(), 0x01020304);
  EXPECT_EQ(s.ReadI64(), -1);
  EXPECT_EQ(s.ReadDouble(), 1.5);
  EXPECT_EQ(s.Remaining(), 0);
}

// A read needing more bytes than remain throws StreamError; three bytes are one short of an I32.
TEST(Stream, ReadingPastTheEndIsAnError) {
  MemoryStream s(std::string("\x01\x02\x03", 3));
  EXPECT_EQ(messageOf<StreamError>([&] { s.ReadI32(); }), "Errore di lettura: fine dei dati raggiunta");
  // The literal is split so that "ab" is not taken into the \x05 escape as further hex digits.
  MemoryStream shortString(std::string("\x05" "ab", 3));  // says 5 characters, holds 2
  EXPECT_THROW(shortString.ReadShortString(), StreamError);
  MemoryStream empty;
  EXPECT_THROW(empty.ReadU8(), StreamError);
  EXPECT_THROW(empty.ReadBytes(1u << 30), StreamError);  // a damaged length asks for nothing
  // A negative position is refused, while a position past the end is allowed.
  EXPECT_THROW(empty.Seek(-1), StreamError);
}

// The length prefix is a single byte, so 300 characters are stored as 255.
TEST(Stream, ShortStringsAreCutTo255) {
  MemoryStream s;
  s.WriteShortString(std::string(300, 'x'));
  s.WriteShortString("");
  s.Seek(0);
  EXPECT_EQ(s.ReadShortString(), std::string(255, 'x'));
  EXPECT_EQ(s.ReadShortString(), "");
}

// The gap between the old end and the write position is filled with zero bytes.
TEST(Stream, SeekingPastTheEndOfMemoryGrowsItOnWriting) {
  MemoryStream s;
  s.Seek(3);
  s.WriteU8(7);
  EXPECT_EQ(s.Bytes(), std::string("\0\0\0\x07", 4));
}

// Counted form: a U16 line count, then a U16 length and the bytes for each line. Here that is 02
// 00, then 02 00 "ab", then 00 00, for 8 bytes. Reading replaces the list's old content.
TEST(StringListEncoding, CountedFormHasCountsAndLengths) {
  StringList l;
  l.Add("ab");
  l.Add("");
  MemoryStream s;
  writeStringList(s, l);
  EXPECT_EQ(s.Bytes(), std::string("\x02\x00" "\x02\x00" "ab" "\x00\x00", 8));
  s.Seek(0);
  StringList back;
  back.Add("old");
  readStringList(s, back, 29);
  EXPECT_EQ(back.Text(), "ab\r\n\r\n");
}

// Writing cuts a line to 1024 characters, while reading refuses any stored length above 1024.
TEST(StringListEncoding, LongLinesAreCutOnWritingAndRefusedOnReading) {
  StringList l;
  l.Add(std::string(1100, 'x'));
  MemoryStream s;
  writeStringList(s, l);
  s.Seek(0);
  EXPECT_EQ(readStringLines(s, 26), Lines{std::string(1024, 'x')});

  MemoryStream stored;
  stored.WriteU16(1);
  stored.WriteU16(1025);
  stored.WriteBytes(std::string(1025, 'x'));
  stored.Seek(0);
  EXPECT_EQ(messageOf<StreamError>([&] { readStringLines(stored, 29); }),
            "Riga di testo troppo lunga nel flusso di dati (1025 caratteri, al massimo 1024)");
}

TEST(StringListEncoding, CountedFormCutShort) {
  // The count promises more lines than exist; the second stream promises 5 bytes and holds 2. Both
  // must throw.
  MemoryStream s(std::string("\x02\x00" "\x01\x00" "a", 5));  // two lines announced, one there
  EXPECT_THROW(readStringLines(s, 29), StreamError);
  MemoryStream length(std::string("\x01\x00" "\x05\x00" "ab", 6));
  EXPECT_THROW(readStringLines(length, 29), StreamError);
}

// The count is a U16, so 65536 lines cannot be stored. The refusal comes before any byte is
// written, which is why Size stays 0, and 65535 is the largest accepted count.
TEST(StringListEncoding, TooManyLinesAreRefusedInsteadOfMiscounted) {
  MemoryStream s;
  EXPECT_THROW(writeStringLines(s, Lines(65536, "x")), StreamError);
  EXPECT_EQ(s.Size(), 0);
  EXPECT_NO_THROW(writeStringLines(s, Lines(65535, "")));
}

struct TerminatedCase {
  std::string Bytes;
  Lines Out;
};

// Below version 26 each line ends with CR and the list ends with a zero byte. The last line may
// omit its CR, a line holds at most 255 characters, and the whole input is consumed.
TEST(StringListEncoding, CarriageReturnFormBeforeVersion26) {
  const TerminatedCase cases[] = {
      {std::string("ab\rcd\r\0", 7), {"ab", "cd"}},
      {std::string("ab\rcd\0", 6), {"ab", "cd"}},  // the last line without its CR
      {std::string("ab\r\r\0", 5), {"ab", ""}},
      {std::string("\0", 1), {}},
      {std::string(255, 'x') + std::string("\0", 1), {std::string(255, 'x')}},
  };
  for (const auto& c : cases) {
    MemoryStream s(c.Bytes);
    EXPECT_EQ(readStringLines(s, 25), c.Out) << "row " << c.Bytes.size() << " bytes";
    EXPECT_EQ(s.Remaining(), 0);
  }
  MemoryStream tooLong(std::string(256, 'x') + std::string("\0", 1));
  EXPECT_EQ(messageOf<StreamError>([&] { readStringLines(tooLong, 25); }),
            "Riga di testo troppo lunga nel flusso di dati (256 caratteri, al massimo 255)");
  MemoryStream unterminated("ab\rcd");
  // Without the closing zero byte the data ends too soon and reading fails.
  EXPECT_THROW(readStringLines(unterminated, 25), StreamError);
}

class FileStreamTest : public testing::Test {
 protected:
  // The process id keeps concurrent runs apart, and the folder is removed first in case an earlier
  // run left files behind.
  void SetUp() override {
    m_dir = fs::path(BEVARO_BINARY_DIR) / ("platform_stream_test_" + std::to_string(::getpid()));
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
  }
  void TearDown() override { fs::remove_all(m_dir); }
  std::string path(const char* name) const { return (m_dir / name).string(); }

  fs::path m_dir;
};

// Nine bytes: a 4-byte int, one length byte and the four characters. Close writes them out before
// the file is reopened.
TEST_F(FileStreamTest, WritesReadsAndSeeks) {
  {
    FileStream f(path("a.bin"), FileStream::Mode::Create);
    f.WriteI32(42);
    f.WriteShortString("ciao");
    EXPECT_EQ(f.Position(), 9);
    f.Close();
  }
  FileStream f(path("a.bin"), FileStream::Mode::Read);
  EXPECT_EQ(f.Size(), 9);
  f.Seek(4);
  EXPECT_EQ(f.ReadShortString(), "ciao");
  // Position 9 is the end of the file, so one more byte cannot be read.
  EXPECT_THROW(f.ReadU8(), StreamError);
  EXPECT_EQ(readFile(path("a.bin")).size(), 9u);
}

TEST_F(FileStreamTest, MissingFileNamesThePath) {
  const std::string missing = path("manca.bin");
  const std::string message = messageOf<StreamError>([&] { FileStream f(missing, FileStream::Mode::Read); });
  EXPECT_NE(message.find("Impossibile aprire il file " + missing), std::string::npos) << message;
  EXPECT_THROW(readFile(missing), StreamError);
}

TEST_F(FileStreamTest, AtomicWriteReplacesOrLeavesTheOldFile) {
  const std::string target = path("t.txt");
  writeFileAtomically(target, "vecchio");
  writeFileAtomically(target, "nuovo");
  EXPECT_EQ(readFile(target), "nuovo");

  // A folder in the way: the rename fails, nothing is left behind.
  const std::string blocked = path("cartella");
  // A non-empty folder at the target path makes the final rename fail; the folder must survive and
  // no temporary file may remain.
  fs::create_directories(fs::path(blocked) / "dentro");
  EXPECT_THROW(writeFileAtomically(blocked, "x"), StreamError);
  EXPECT_TRUE(fs::is_directory(fs::path(blocked) / "dentro"));
  int files = 0;
  // is_regular_file yields a bool, which adds 0 or 1 to the count.
  for (const auto& e : fs::directory_iterator(m_dir)) files += e.is_regular_file();
  EXPECT_EQ(files, 1);  // only t.txt

  // The parent folder does not exist, so the write fails, and the earlier target is left
  // unchanged.
  EXPECT_THROW(writeFileAtomically(path("manca/t.txt"), "x"), StreamError);
  EXPECT_EQ(readFile(target), "nuovo");
}

}  // namespace
}  // namespace bevaro
