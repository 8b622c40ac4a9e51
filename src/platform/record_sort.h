// A stable sort for lists of large records.
#pragma once

#include <algorithm>
#include <utility>
#include <vector>

namespace quorvane {

// Sorts stably by sorting pointers and then moving each record once: a merge
// sort of the records themselves moves every one of them about log2(n) times,
// which for many findings costs more than the rest of the run.
template <class Record, class Less>
void stable_sort_records(std::vector<Record>& records, Less less) {
  std::vector<Record*> order;
  order.reserve(records.size());
  for (Record& record : records) order.push_back(&record);
  std::stable_sort(order.begin(), order.end(),
                   [&](const Record* a, const Record* b) { return less(*a, *b); });
  std::vector<Record> sorted;
  sorted.reserve(records.size());
  for (Record* record : order) sorted.push_back(std::move(*record));
  records = std::move(sorted);
}

}  // namespace quorvane
