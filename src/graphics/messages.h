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
/// Page output to a file whose extension names no format we write.
std::string unsupportedPageFormat(const std::string& path);
/// Prepared pages to a file whose extension names no output we write.
std::string unsupportedOutputFormat(const std::string& path);
std::string noPagesToWrite();
std::string imageNotEncoded(const std::string& format);

}  // namespace bevaro::msg
