#pragma once
// The data type codes of fields, numbered as the class library numbers them
// (templates and report logic test the blob codes 15 to 21), and the field
// classes that decide how a Null value is shown.

#include <string_view>

namespace bevaro {

enum class FieldType : int {
  ftUnknown = 0,
  ftString = 1,
  ftSmallint = 2,
  ftInteger = 3,
  ftWord = 4,
  ftBoolean = 5,
  ftFloat = 6,
  ftCurrency = 7,
  ftBCD = 8,
  ftDate = 9,
  ftTime = 10,
  ftDateTime = 11,
  ftBytes = 12,
  ftVarBytes = 13,
  ftAutoInc = 14,
  ftBlob = 15,
  ftMemo = 16,
  ftGraphic = 17,
  ftFmtMemo = 18,
  ftParadoxOle = 19,
  ftDBaseOle = 20,
  ftTypedBinary = 21,
  ftLargeint = 25,
};

/// The class a field of that type belongs to: numeric, date-time, boolean and
/// string fields show Null as 0 or the empty text; blob and memo fields keep it.
enum class FieldClass { Numeric, DateTime, Boolean, String, Blob, Other };

FieldClass fieldClassOf(FieldType type);

/// ftBlob to ftTypedBinary: the types whose content a memo or picture can load.
inline bool isBlobType(FieldType type) {
  return static_cast<int>(type) >= static_cast<int>(FieldType::ftBlob) &&
         static_cast<int>(type) <= static_cast<int>(FieldType::ftTypedBinary);
}

/// The field type a declared column type stands for ("INTEGER", "VARCHAR(20)",
/// "DATE", "MEMO" ...), by the usual SQL names; unknown names give ftUnknown.
FieldType fieldTypeFromDeclared(std::string_view declared);

}  // namespace bevaro
