// What a name in an expression stands for: value mappings first, then PI,
// fields of the data sources, the special variables, and last the host's own
// functions.

#include <algorithm>
#include <array>
#include <numbers>
#include <string_view>

#include "data/data_set.h"
#include "data/field.h"
#include "engine/context.h"
#include "engine/field_reference.h"
#include "engine/prepare/band.h"
#include "engine/prepare/page_run.h"
#include "engine/prepare/run_state.h"
#include "engine/prepare/statistics.h"
#include "engine/report.h"
#include "engine/resolved_names.h"
#include "expr/expr.h"
#include "expr/functions.h"
#include "platform/text.h"

namespace bevaro {

namespace {

/// The special variables in the order a value mapping of kind 2 selects them;
/// index 1 marks an expression mapping and has no keyword.
constexpr std::array<std::string_view, 9> kSpecialKeywords = {
    "PAGE#", "", "DATE", "TIME", "LINE#", "LINETHROUGH#", "COLUMN#", "CURRENT#", "TOTALPAGES"};
constexpr int kExpressionMapping = 1;

/// The value a field shows: Null reads as 0 in numeric, date and Boolean fields
/// and as the empty text in string fields; other fields keep Null.
Variant fieldValue(const Field& field) {
  const Variant& v = field.Value();
  if (!v.isNull()) return v;
  switch (field.Class()) {
    case FieldClass::Numeric:
    case FieldClass::DateTime:
    case FieldClass::Boolean: return Variant(0);
    case FieldClass::String: return Variant(std::string());
    default: return v;
  }
}

/// ResolveField, through what the running preparation has found already.
FieldReference fieldNamed(const std::string& name) {
  RunState* run = currentRun();
  return run ? run->Names.Field(name) : ResolveField(name);
}

/// The field rule: a field's value, or the name itself when it names a dataset
/// (alone or with its owner) rather than one of its fields.
Variant resolveFieldName(const std::string& name, const std::string& upperName) {
  FieldReference ref = fieldNamed(name);
  if (ref.Field) return fieldValue(*ref.Field);
  if (ref.DataSet) {
    std::string dataSetName = upperAscii(ref.DataSet->Name());
    std::string qualified =
        ref.DataSet->Owner() ? upperAscii(ref.DataSet->Owner()->Name()) + "." + dataSetName : dataSetName;
    if (upperName == qualified || upperName == dataSetName) return Variant(upperName);
  }
  return {};
}

// With interleaved numbering a page is numbered by its place in the interleaved
// order. A one-pass build fills that order only at its end: until then a page
// keeps its own number.
int pageNumber() {
  const EngineContext& e = engine();
  const TbvReport* report = e.PreparingReport;
  if (report && report->InterleavePages && report->InterleavedNumbering) {
    const auto at = std::find(e.PageOrder.begin(), e.PageOrder.end(), e.PageNo);
    if (at != e.PageOrder.end()) return 1 + static_cast<int>(at - e.PageOrder.begin());
  }
  return e.PageNo + 1;
}

Variant specialVariable(std::string_view keyword) {
  if (keyword == "PAGE#") return Variant(pageNumber());
  if (keyword == "DATE") return Variant::fromDateTime(engine().PrepDate);
  if (keyword == "TIME") return Variant::fromDateTime(engine().PrepTime);
  if (keyword == "LINE#") return Variant(engine().CurBand ? engine().CurBand->LineNo : 0);
  if (keyword == "LINETHROUGH#")
    return Variant(engine().CurBand ? engine().CurBand->LineThrough : 0);
  if (keyword == "COLUMN#") return Variant(engine().CurPage ? engine().CurPage->ColumnNo : 0);
  if (keyword == "CURRENT#") return Variant(engine().CurPage ? engine().CurPage->RecordNo : 0);
  if (keyword == "TOTALPAGES") return Variant(engine().TotalPages);
  return {};
}

/// The variable rules, in order; each runs only while the value is still Empty.
/// mapping is the value mapping of report that upper names, if any.
Variant resolveVariable(TbvReport& report, TbvValue* mapping, const std::string& name, std::string upper) {
  Variant value;
  if (mapping) {
    if (report.OnGetValue) report.OnGetValue(name, value);
    if (value.isEmpty()) {
      if (mapping->ValueKind == 0) {
        value = Variant::null();
      } else if (mapping->ValueKind == 1) {
        std::string fieldName = mapping->DataSetName + ".\"" + mapping->FieldName + "\"";
        value = resolveFieldName(fieldName, upperAscii(fieldName));
      } else if (mapping->SpecialIndex == kExpressionMapping) {
        EvaluateExpression(mapping->FieldName, value);
      } else if (mapping->SpecialIndex >= 0 && mapping->SpecialIndex < static_cast<int>(kSpecialKeywords.size())) {
        // The mapping stands for a special variable, which a field of the same name still hides.
        upper = std::string(kSpecialKeywords[mapping->SpecialIndex]);
      }
    }
  } else if (upper == "PI") {
    value = Variant(std::numbers::pi);
  }
  if (value.isEmpty()) value = resolveFieldName(upper, upper);
  if (value.isEmpty()) {
    if (upper == "VALUE" || upper == "VALORE")
      value = engine().LastValue;
    else value = specialVariable(upper);
  }
  return value;
}

}  // namespace

void TbvReport::ResolveIdentifier(const std::string& Name, const StringList* Params, Variant& Value) {
  Value = Variant();
  if (engine().ErrorFlag) return;
  TbvReport& report = engine().CurReport ? *engine().CurReport : *this;
  RunState* run = currentRun();
  ResolvedNames::Name uncached;
  const ResolvedNames::Name& known =
      run ? run->Names.Of(Name, report) : (uncached = ResolvedNames::Describe(Name, report));
  const std::string& name = known.Trimmed;
  const std::string& upper = known.Upper;
  if (Params) {
    ReportFunctionContext context;
    Value = CallBuiltInFunction(upper, *Params, context);
  } else {
    Value = resolveVariable(report, known.Mapping, name, upper);
  }
  if (Value.isEmpty()) {
    // Only the first three arguments reach the host's functions.
    std::array<Variant, 3> p;
    for (int i = 0; Params && i < Params->Count() && i < 3; ++i) EvaluateExpression((*Params)[i], p[i]);
    if (OnUserFunction) {
      Variant result;
      OnUserFunction(name, p[0], p[1], p[2], result);
      if (!result.isEmpty()) Value = result;
    }
  }
  if (Value.kind() == VarKind::Boolean) Value = Variant(Value.asBoolean() ? 1 : 0);
}

}  // namespace bevaro
