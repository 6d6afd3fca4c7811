// Issue 5: the document container that embeds a PDF in an OLE object.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "document/document_container.h"
#include "platform/stream.h"
#include "support/pdf_fixture.h"

namespace bevaro {
namespace {

// The process id in the name keeps parallel test processes from writing the same file in the
// shared temp folder.
std::string tempFile(const std::string& name, const std::string& bytes) {
  auto path = std::filesystem::temp_directory_path() / ("bevaro_doc_" + std::to_string(::getpid()) + name);
  writeFileAtomically(path.string(), bytes);
  return path.string();
}

// The expected sizes match 595 × 2540 / 72 ≈ 20990 and 842 × 2540 / 72 ≈ 29704, truncated. The
// second container's page, made with 90 as its third argument, reports the same two numbers
// swapped.
TEST(DocumentContainer, EmbedsAPdfAndReportsItsFirstPageInHimetric) {
  DocumentContainer c;
  EXPECT_FALSE(c.HasObject());
  EXPECT_EQ(c.NaturalSize(), (HimetricSize{0, 0}));
  c.CreateObjectFromFile(tempFile("a4.pdf", test::onePagePdf(595, 842)));
  EXPECT_TRUE(c.HasObject());
  EXPECT_EQ(c.NaturalSize(), (HimetricSize{20990, 29704}));  // A4 in hundredths of a millimetre

  DocumentContainer turned;
  turned.CreateObjectFromData(test::onePagePdf(595, 842, 90));
  EXPECT_EQ(turned.NaturalSize(), (HimetricSize{29704, 20990}));
}

// The container's bytes sit between "prima" (5 bytes) and "dopo". Seek(5) skips the prefix.
// LoadFromStream must stop exactly at the end of its own data, or the last read would not find
// "dopo".
TEST(DocumentContainer, StreamFormIsSelfContained) {
  DocumentContainer c;
  c.CreateObjectFromData(test::onePagePdf(200, 100));
  MemoryStream s;
  s.WriteBytes("prima");
  c.SaveToStream(s);
  s.WriteBytes("dopo");
  s.Seek(5);
  DocumentContainer back;
  back.LoadFromStream(s);
  EXPECT_EQ(back, c);
  EXPECT_EQ(back.NaturalSize(), c.NaturalSize());
  EXPECT_EQ(s.ReadBytes(4), "dopo");  // read exactly its own bytes

  back.DestroyObject();
  EXPECT_FALSE(back.HasObject());
  EXPECT_EQ(back.NaturalSize(), (HimetricSize{0, 0}));
}

TEST(DocumentContainer, DamagedFormsAndFilesAreRefusedAndLeaveTheDocument) {
  DocumentContainer good;
  good.CreateObjectFromData(test::onePagePdf(200, 100));
  MemoryStream s;
  good.SaveToStream(s);
  const std::string bytes = s.Bytes();

  DocumentContainer c;
  c.CreateObjectFromData(test::onePagePdf(300, 300));
  const DocumentContainer before = c;
  // Every seventh cut, from the empty stream up, ends the saved form early, and each must throw
  // rather than load part of it.
  for (std::size_t cut = 0; cut < bytes.size(); cut += 7) {
    MemoryStream part(bytes.substr(0, cut));
    EXPECT_THROW(c.LoadFromStream(part), Error) << cut;
  }
  // Keeps the first 12 bytes and the full length but replaces the rest with 'x', so the failure
  // comes from the content, not from a short stream.
  MemoryStream notPdf(bytes.substr(0, 12) + std::string(bytes.size() - 12, 'x'));
  EXPECT_THROW(c.LoadFromStream(notPdf), DocumentError);
  // After every refused load, c still equals the copy taken before, so a failure leaves the
  // earlier document in place.
  EXPECT_EQ(c, before);
  EXPECT_THROW(c.CreateObjectFromFile("/nessuna/cartella/x.pdf"), DocumentError);
  EXPECT_THROW(c.CreateObjectFromData("non un pdf"), DocumentError);
  EXPECT_EQ(c, before);
}

}  // namespace
}  // namespace bevaro
