/*
 * Sorts field types into the classes that decide how Null is shown, and turns declared SQL type
 * names into field types by testing for words in a fixed order.
 */
#include "data/field_type.h"

#include <string>

#include "platform/text.h"

namespace bevaro {

FieldClass fieldClassOf(FieldType type) {
  switch (type) {
    case FieldType::ftSmallint:
    case FieldType::ftInteger:
    case FieldType::ftWord:
    case FieldType::ftFloat:
    case FieldType::ftCurrency:
    case FieldType::ftBCD:
    case FieldType::ftAutoInc:
    case FieldType::ftLargeint:
      return FieldClass::Numeric;
    case FieldType::ftDate:
    case FieldType::ftTime:
    case FieldType::ftDateTime:
      return FieldClass::DateTime;
    case FieldType::ftBoolean:
      return FieldClass::Boolean;
    case FieldType::ftString:
      return FieldClass::String;
    // The blob codes 15 to 21, memo included, become Blob; ftUnknown, ftBytes, ftVarBytes and any
    // other code become Other.
    default:
      return isBlobType(type) ? FieldClass::Blob : FieldClass::Other;
  }
}

FieldType fieldTypeFromDeclared(std::string_view declared) {
  // The name is trimmed and upper-cased first, so "varchar(20)" becomes "VARCHAR(20)" and matches
  // CHAR below.
  const std::string t = upperAscii(trim(declared));
  auto has = [&t](const char* word) { return t.find(word) != std::string::npos; };
  // Checked from the most specific name down: "DATETIME" holds "DATE" and
  // "TIME", "POINT" holds "INT", "BIGINT" holds "INT".
  if (t.empty()) return FieldType::ftUnknown;
  if (has("BOOL")) return FieldType::ftBoolean;
  if (has("DATETIME") || has("TIMESTAMP")) return FieldType::ftDateTime;
  if (has("DATE")) return FieldType::ftDate;
  if (has("TIME")) return FieldType::ftTime;
  // Only the exact name INTEGER becomes ftLargeint; "INT" or "MEDIUMINT" fall through to ftInteger
  // at the INT test.
  if (has("BIGINT") || has("INT8") || t == "INTEGER") return FieldType::ftLargeint;
  if (has("SMALLINT") || has("INT2") || has("TINYINT")) return FieldType::ftSmallint;
  if (has("POINT")) return FieldType::ftUnknown;
  if (has("INT")) return FieldType::ftInteger;
  // MEMO, CLOB and LONGTEXT are tested before TEXT, so they give ftMemo rather than ftString.
  if (has("MEMO") || has("CLOB") || has("LONGTEXT")) return FieldType::ftMemo;
  if (has("CHAR") || has("TEXT") || has("STRING")) return FieldType::ftString;
  if (has("GRAPHIC") || has("IMAGE") || has("PICTURE")) return FieldType::ftGraphic;
  if (has("BLOB") || has("BYTEA") || has("BINARY")) return FieldType::ftBlob;
  if (has("MONEY") || has("CURRENCY")) return FieldType::ftCurrency;
  if (has("REAL") || has("FLOA") || has("DOUB") || has("NUMERIC") || has("DECIMAL"))
    return FieldType::ftFloat;
  return FieldType::ftUnknown;
}

}  // namespace bevaro
