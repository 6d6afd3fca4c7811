#pragma once
// Binding the report's value mappings to fields before each preparation.

namespace bevaro {

class TbvReport;

/// Lets pending messages run, makes report current, fires OnBeginDoc, then BindValues.
void BeginDoc(TbvReport& report);

/// Binds every field mapping to its dataset and field, in list order, and sets
/// the report's HasBlobFields when a mapped field is a blob. A mapping whose
/// dataset is closed gets no field. A missing dataset or field is reported as
/// the preparation error and stops the binding; nothing happens once an error
/// is recorded.
void BindValues(TbvReport& report);

}  // namespace bevaro
