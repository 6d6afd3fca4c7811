#pragma once
// Little-endian fields read from a byte range by offset. A field that does not
// lie wholly inside the range reads as 0, so a damaged record can never make a
// reader step outside its bytes; callers check sizes where 0 would mislead.

#include <cstdint>
#include <cstring>
#include <string_view>

namespace bevaro {

inline bool fits(std::string_view d, std::uint64_t off, std::uint64_t n) {
  return off <= d.size() && n <= d.size() - off;
}

inline std::uint16_t le16(std::string_view d, std::uint64_t off) {
  if (!fits(d, off, 2)) return 0;
  const auto* p = reinterpret_cast<const unsigned char*>(d.data() + off);
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

inline std::uint32_t le32(std::string_view d, std::uint64_t off) {
  if (!fits(d, off, 4)) return 0;
  const auto* p = reinterpret_cast<const unsigned char*>(d.data() + off);
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

inline std::int32_t lei32(std::string_view d, std::uint64_t off) {
  return static_cast<std::int32_t>(le32(d, off));
}
inline std::int16_t lei16(std::string_view d, std::uint64_t off) {
  return static_cast<std::int16_t>(le16(d, off));
}
inline float lef32(std::string_view d, std::uint64_t off) {
  const std::uint32_t bits = le32(d, off);
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

}  // namespace bevaro
