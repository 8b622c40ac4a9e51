// Which rows and findings list and check show: filter checks, scoping and order.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/result.h"
#include "report/json_doc.h"
#include "trace/trace.h"

namespace quorvane {

// Absent when neither --group nor --ids is given: every row passes. A present
// selection may be empty (a group without members): then no row passes.
using Selection = std::optional<IdSet>;

// The values of a repeated option, for membership tests: every row is tested
// against them, and both may number many thousands. Made, implicitly, from
// the option's values as given, which it borrows.
class OptionValues {
 public:
  OptionValues(const std::vector<std::string>& values);
  bool empty() const { return values_.empty(); }
  bool contains(std::string_view value) const { return values_.contains(value); }

 private:
  std::unordered_set<std::string_view> values_;
};

// Each fails on the first value the report does not know: a stage, a
// requirement type, a group or an id.
Status validate_missing(const TraceReport& report, const std::vector<std::string>& missing);
Status validate_types(const TraceReport& report, const std::vector<std::string>& types);
// Absent when neither groups nor ids are given; otherwise their union.
Result<Selection> resolve_selection(const TraceReport& report,
                                    const std::vector<std::string>& groups,
                                    const std::vector<std::string>& ids);

// Each passes every row when its values are empty or the selection absent.
bool matches_missing(const RequirementReport& row, const OptionValues& missing);
bool matches_type(const RequirementReport& row, const OptionValues& types);
bool matches_selection(const RequirementReport& row, const Selection& selection);

// Stable: by type (untyped as the empty text), then id, both byte-wise.
void sort_rows(RowRefs& rows);
IdSet selected_ids(const RowRefs& rows);
// Keeps, in report order, findings without a requirement, undeclared ids,
// misplaced tags, and findings of the selected requirements.
FindingRefs select_findings(const TraceReport& report, const IdSet& ids);

// Absent when there is no selection; else the options as given and the
// selected ids in byte order.
std::optional<JsonFilter> build_json_filter(const Selection& selection,
                                            const std::vector<std::string>& groups,
                                            const std::vector<std::string>& ids);

}  // namespace quorvane
