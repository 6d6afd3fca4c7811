#pragma once
// Names of datasets and fields as templates and expressions write them:
// "Orders.Amount" (a dataset of the report's owner), "Form2.Orders.Amount" (a
// dataset of a named form or data module), "Orders.\"Net.Amount\"" (a field
// whose name holds a dot), and a bare "Amount" (a field of the data band the
// current object belongs to).

#include <string>

namespace bevaro {

class DataSet;
class Field;

/// What a field reference names: a dataset, possibly without a field.
struct FieldReference {
  bevaro::DataSet* DataSet = nullptr;
  bevaro::Field* Field = nullptr;
};

/// Text without its first and last character when it begins and ends with a double quote.
std::string StripQuotes(const std::string& text);

/// True for a name without a dataset ("Amount", "\"Net.Amount\""): a field of
/// the data band the current object belongs to.
bool IsBareFieldName(const std::string& name);

/// The dataset a bare field name reads now: the data of the current object's band.
bevaro::DataSet* CurrentBandDataSet();

/// Resolves a field reference used in text. Throws Error (invalid typecast)
/// when the name leads to a component that is not a dataset.
FieldReference ResolveField(const std::string& name);

/// The dataset a value mapping names ("Owner.DataSet", or a dataset of the
/// report's owner). When there is none, reports the preparation error
/// "Non è stato trovato il bvDataset: " + name and returns nullptr. Throws
/// Error (invalid typecast) for a component that is not a dataset.
bevaro::DataSet* FindDataSet(const std::string& name);

}  // namespace bevaro
