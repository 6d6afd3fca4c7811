#pragma once
// The messages of damaged images and metafiles, in the system's language.

#include <cstdint>
#include <string>

namespace bevaro::msg {

std::string badBitmap(const std::string& why);
std::string badJpeg(const std::string& why);
std::string badIcon(const std::string& why);
std::string badMetafile(const std::string& why);
/// A record of a metafile that breaks the framing, at its byte offset.
std::string badMetafileRecord(std::uint64_t offset, const std::string& why);
std::string unknownPictureKind(int kind);

}  // namespace bevaro::msg
