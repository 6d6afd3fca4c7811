/*
 * Checks a report template without preparing it, and collects every finding as a TemplateProblem
 * rather than stopping at the first. checkTemplate walks the data sources, then every object on
 * every page, then the report's values. It passes each memo line, highlight expression, group
 * condition and value expression to one Checker. The Checker parses each expression with
 * EvaluateWith and answers the evaluator's name lookups itself. A name it recognises gets a value;
 * any other name stays Empty, so the evaluator's own error becomes the finding. Field names are
 * checked against real datasets only when withData is true.
 */
#include "engine/template_check.h"

#include <algorithm>
#include <cctype>

#include "data/data_set.h"
#include "data/field.h"
#include "engine/band_view.h"
#include "engine/data_sources.h"
#include "engine/field_reference.h"
#include "engine/memo_view.h"
#include "engine/report.h"
#include "engine/report_messages.h"
#include "engine/text_expansion.h"
#include "expr/expr_messages.h"
#include "expr/expr.h"
#include "expr/function_catalogue.h"
#include "platform/errors.h"
#include "platform/text.h"

namespace bevaro {

namespace {

// Bare names the check accepts without a report value or a field; the lookup compares them with
// the upper-cased name.
constexpr std::string_view kKnownWords[] = {"PAGE#",   "DATE",     "TIME",       "LINE#", "LINETHROUGH#",
                                            "COLUMN#", "CURRENT#", "TOTALPAGES", "PI",    "VALUE",
                                            "VALORE"};

// A catalogue entry is compared on its text before the first '='; an entry with no '=' is compared
// whole, because find gives npos and substr then takes everything.
bool isFunction(const std::string& upper) {
  return std::any_of(FunctionCatalogue.begin(), FunctionCatalogue.end(), [&](std::string_view entry) {
    return entry.substr(0, entry.find('=')) == upper;
  });
}

// Splits "A.B.\"c.d\"" at the dots outside quotes.
std::vector<std::string> nameParts(const std::string& name) {
  // Starts with one empty part so the first character has a part to join. Quote characters are
  // kept while scanning, so `a."b.c"` first gives `a` and `"b.c"`. An empty name gives one empty
  // part, and a trailing dot gives an empty last part.
  std::vector<std::string> parts(1);
  bool quoted = false;
  for (char c : name) {
    if (c == '"') quoted = !quoted;
    if (c == '.' && !quoted) parts.emplace_back();
    else parts.back() += c;
  }
  // Each part is trimmed and unquoted separately, after the split has used the quotes.
  for (auto& p : parts) p = StripQuotes(trim(p));
  return parts;
}

// Letters, digits and dots, or anything in double quotes: what a field reference may be.
bool looksLikeName(const std::string& name) {
  bool quoted = false;
  for (unsigned char c : name) {
    if (c == '"') quoted = !quoted;
    else if (!quoted && !(std::isalnum(c) || c == '_' || c == '.' || c >= 0x80)) return false;
  }
  // An empty name, or one that ends inside an unclosed quote, is rejected even if every character
  // passed. Bytes of 0x80 and above pass, so non-ASCII UTF-8 letters are allowed.
  return !name.empty() && !quoted;
}

// Owns the findings list that every check appends to; take() hands the list over at the end.
class Checker {
 public:
  Checker(TbvReport& report, bool withData) : m_report(report), m_withData(withData) {}

  // A name the check does not know stays Empty, so the evaluator refuses it in its own words.
  void expression(const std::string& text, const TemplateProblem& where) {
    // A parse or lookup error becomes a finding at `where` instead of ending the whole check.
    try {
      EvaluateWith(
          text,
          [&](const std::string& name, const StringList* params, Variant& value) {
            if (known(name, params, where)) value = Variant(1);  // a stand-in: only the names count here
          },
          1);
    } catch (const std::exception& e) {
      add(where, e.what());
    }
  }

  // Each outermost bracket of a line is an expression.
  void line(const std::string& text, const TemplateProblem& where) {
    // After an expression, the search resumes past its closing bracket, so brackets nested inside
    // it are not checked twice. For example, "[a[b]] x [c]" yields the expressions for "a[b]" and
    // "c".
    for (std::size_t i = text.find('['); i != std::string::npos; i = text.find('[', i + 1)) {
      BracketSpan span = FindBracket(text, i);
      // An unbalanced bracket is reported once with the rest of the line from that point, and the
      // line is not scanned further.
      if (!span.Balanced) {
        add(where, msg::wrongParentheses(text.substr(i)));
        return;
      }
      expression(span.Text, where);
      i = span.End;
    }
  }

  void add(const TemplateProblem& where, const std::string& message) {
    // Copies the location so that several findings can share one `where`.
    TemplateProblem p = where;
    p.Message = message;
    m_problems.push_back(std::move(p));
  }

  // Moves the list out, so it is meant to be called once, after all checks.
  std::vector<TemplateProblem> take() { return std::move(m_problems); }

  void field(const std::string& name, const TemplateProblem& where) {
    if (!fieldResolves(name)) add(where, msg::unknownIdentifier(name));
  }

 private:
  // A call with parameters must name a catalogue function; each argument is then checked as an
  // expression of its own at the same location. Without parameters, the name must be a report
  // value, a known word or a field.
  bool known(const std::string& raw, const StringList* params, const TemplateProblem& where) {
    const std::string name = trim(raw);
    const std::string upper = upperAscii(name);
    if (params) {
      if (!isFunction(upper)) return false;
      for (const auto& p : *params) expression(p.Text, where);
      return true;
    }
    // Report values and known words are matched upper-cased; the field lookup gets the trimmed
    // name in its original case.
    return m_report.Values.FindValue(upper) ||
           std::find(std::begin(kKnownWords), std::end(kKnownWords), upper) != std::end(kKnownWords) ||
           fieldResolves(name);
  }

  // Without data only the data sources are known, so any field name may be right.
  bool fieldResolves(const std::string& name) {
    const auto parts = nameParts(name);
    // Without data, any name of at most three parts made of name characters passes.
    if (!m_withData) return parts.size() <= 3 && looksLikeName(name);
    DataSet* dataSet = nullptr;
    // Three parts name a dataset component by its first two parts joined with a dot. Two parts try
    // the report's data source of that name first, then a component of that name.
    if (parts.size() == 3) {
      dataSet = dynamic_cast<DataSet*>(FindDataSetComponent(parts[0] + "." + parts[1]));
    } else if (parts.size() == 2) {
      const int i = m_report.Datasets.IndexOf(parts[0]);
      if (const auto* db = i >= 0 ? dynamic_cast<const TbvDBDataSet*>(m_report.Datasets.Objects(i)) : nullptr)
        dataSet = db->DataSetComponent();
      if (!dataSet) dataSet = dynamic_cast<DataSet*>(FindDataSetComponent(parts[0]));
    } else if (parts.size() == 1) {
      // A bare name is a field of its band's data source: any of the template's will do here.
      for (const auto& entry : m_report.Datasets)
        if (const auto* db = dynamic_cast<const TbvDBDataSet*>(entry.Object))
          if (hasField(db->DataSetComponent(), parts[0])) return true;
      return false;
    }
    // The field is always the last part, so for "A.B.F" only F is looked up in the dataset found
    // from "A.B".
    return hasField(dataSet, parts.back());
  }

  static bool hasField(DataSet* dataSet, const std::string& field) {
    if (!dataSet) return false;
    try {
      // A closed dataset is opened so its fields can be found, and it stays open; a failure to
      // open counts as the field not existing.
      if (!dataSet->Active()) dataSet->Open();
    } catch (const Error&) {
      return false;
    }
    return dataSet->FindField(field) != nullptr;
  }

  TbvReport& m_report;
  bool m_withData;
  std::vector<TemplateProblem> m_problems;
};

// Indices are 0-based, matching the arrays of the JSON source.
std::string objectPath(int page, std::size_t object) {
  return "modello.pages[" + std::to_string(page) + "].objects[" + std::to_string(object) + "]";
}

}  // namespace

// Runs every check in a fixed order, so findings come grouped: data sources, then objects page by
// page, then values.
std::vector<TemplateProblem> checkTemplate(TbvReport& report, bool withData) {
  Checker check(report, withData);
  for (const auto& entry : report.Datasets) {
    const auto* db = dynamic_cast<const TbvDBDataSet*>(entry.Object);
    // Only with data is a database source that found no dataset reported.
    if (withData && db && !db->DataSetComponent())
      check.add({"dataSet", entry.Object->Name(), 0, {}, {}}, msg::datasetNotFound(db->Reference));
  }
  for (int p = 0; p < report.Pages.Count(); ++p) {
    const TbvPage& page = report.Pages.Pages(p);
    for (std::size_t k = 0; k < page.Objects.size(); ++k) {
      const TbvView& v = *page.Objects[k];
      const std::string path = objectPath(p, k);
      // Page is stored 1-based (p + 1), while the path keeps the 0-based index p.
      auto key = [&](const std::string& suffix) { return TemplateProblem{path + suffix, {}, p + 1, v.Name, {}}; };
      if (v.Kind == okMemo)
        for (int i = 0; i < v.Memo.Count(); ++i) check.line(v.Memo[i], key(".memo[" + std::to_string(i) + "]"));
      if (const auto* memo = dynamic_cast<const TbvMemoView*>(&v); memo && !memo->HighlightExpr.empty())
        check.expression(memo->HighlightExpr, key(".highlightExpr"));
      if (const auto* band = dynamic_cast<const TbvBandView*>(&v)) {
        // A data band's AuxText must name a report data source; a group header's AuxText is parsed
        // as an expression.
        if (band->IsDataBand() && report.Datasets.IndexOf(v.AuxText) < 0)
          check.add(key(".auxText"), msg::datasetNotFound(v.AuxText));
        if (band->BandType() == btGroupHeader) check.expression(v.AuxText, key(".auxText"));
      }
      // The sum is taken in long long so that a large Top plus Height cannot overflow before the
      // comparison.
      if (v.Visible && static_cast<long long>(v.Top) + v.Height > page.PageMetrics.PageHeightPx)
        check.add(key(".top"), "l'oggetto scende oltre il fondo della pagina (" + std::to_string(v.Top + v.Height) +
                                   " > " + std::to_string(page.PageMetrics.PageHeightPx) + ")");
    }
  }
  for (int i = 0; i < report.Values.Count(); ++i) {
    const TbvValue& value = report.Values.Value(i);
    const std::string path = "modello.values[" + std::to_string(i) + "]";
    const TemplateProblem at{path + ".field", {}, 0, report.Values.Items[i], {}};
    // Kind above 1 is a special value, and special index 1 is the expression one, whose text is
    // held in FieldName.
    if (value.ValueKind > 1 && value.SpecialIndex == 1) check.expression(value.FieldName, at);
    // The field name is quoted so dots inside it don't split it; the dataset name may hold a dot
    // of its own, which makes three parts.
    if (value.ValueKind == 1) check.field(value.DataSetName + ".\"" + value.FieldName + "\"", at);
  }
  return check.take();
}

}  // namespace bevaro
