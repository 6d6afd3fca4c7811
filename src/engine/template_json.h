#pragma once
// The template as JSON text: every stored field of the report, readable and
// writable by people and tools. Texts are UTF-8 in the JSON and inside;
// pictures and embedded documents are base64. Fields left out of a source take
// the values a new object has.

#include <string>
#include <string_view>

namespace bevaro {

class TbvReport;

/// The JSON source of the report's template (UTF-8, indented), options and
/// codes as words; schema, when given, is written as its "$schema" for editors.
std::string templateToJson(const TbvReport& report, std::string_view schema = {});
/// Replaces the report's template by the one a JSON source describes.
/// Throws Error naming the place for malformed JSON or a wrong field.
void templateFromJson(TbvReport& report, std::string_view json);

}  // namespace bevaro
