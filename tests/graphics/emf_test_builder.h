#pragma once
// Hand-built metafiles for tests: a header and any records, written field by
// field so that a test can make exactly the damage it is about.

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/emf_format.h"
#include "platform/stream.h"

namespace bevaro::test {

/// A 16-bit point as one 32-bit field (x in the low half).
constexpr std::int64_t xy16(int x, int y) {
  return static_cast<std::int64_t>((static_cast<std::uint32_t>(y & 0xFFFF) << 16) | static_cast<std::uint32_t>(x & 0xFFFF));
}

/// The fields of EMR_EXTCREATEFONTINDIRECTW after its type and size: index,
/// LOGFONTW with the em height (negative), escapement and face name.
inline std::vector<std::int64_t> fontFields(int index, int height, int escapement, std::u16string face) {
  std::vector<std::int64_t> f{index, height, 0, escapement, escapement, 400,
                              0x01000000,  // not italic, underlined or struck out; DEFAULT_CHARSET
                              0};          // default precision, quality and pitch
  face.resize(32, u'\0');
  for (std::size_t i = 0; i < 32; i += 2) f.push_back(face[i] | (static_cast<std::int64_t>(face[i + 1]) << 16));
  return f;
}

class EmfBuilder {
 public:
  /// A picture of width x height reference pixels (96 per inch), MM_TEXT.
  EmfBuilder(int width, int height) {
    m_out.WriteU32(emf::Header);
    m_out.WriteU32(88);                                        // the base header form
    for (int v : {0, 0, width - 1, height - 1}) m_out.WriteI32(v);  // bounds
    for (int v : {0, 0, width * 2540 / 96, height * 2540 / 96}) m_out.WriteI32(v);  // frame
    m_out.WriteU32(emf::kSignature);
    m_out.WriteU32(0x10000);
    m_out.WriteU32(0);  // bytes and records, set by Bytes()
    m_out.WriteU32(0);
    m_out.WriteU16(64);  // handles
    m_out.WriteU16(0);
    for (int i = 0; i < 3; ++i) m_out.WriteU32(0);  // no description, no palette
    for (int v : {emf::kDeviceCx, emf::kDeviceCy, emf::kMillimetersCx, emf::kMillimetersCy}) m_out.WriteI32(v);
    m_records = 1;
  }

  /// A record of 32-bit fields after its type and size.
  EmfBuilder& Add(std::uint32_t type, const std::vector<std::int64_t>& fields) {
    m_out.WriteU32(type);
    m_out.WriteU32(static_cast<std::uint32_t>(8 + 4 * fields.size()));
    for (auto f : fields) m_out.WriteU32(static_cast<std::uint32_t>(f));
    ++m_records;
    return *this;
  }

  /// Raw bytes, for records a test damages on purpose.
  EmfBuilder& Raw(const std::string& bytes, int records = 1) {
    m_out.WriteBytes(bytes);
    m_records += records;
    return *this;
  }

  /// The file with EOF appended and the header's length and count filled in.
  std::string Bytes() {
    Add(emf::Eof, {0, 16, 20});
    std::string bytes = m_out.TakeBytes();
    for (int i = 0; i < 4; ++i) {
      bytes[48 + i] = static_cast<char>((bytes.size() >> (8 * i)) & 0xFF);
      bytes[52 + i] = static_cast<char>((m_records >> (8 * i)) & 0xFF);
    }
    return bytes;
  }

 private:
  MemoryStream m_out;
  std::uint32_t m_records = 0;
};

}  // namespace bevaro::test
