// Synthetic stored reports of a chosen size for the benchmarks and for the
// output check: bands of every common kind, each holding labels, data-bound
// texts, expressions, system data and shapes, written as the designer does.
#pragma once

#include <string>

namespace qr2fr::bench {

// A stored report with about `objects` components (bands included).
std::string SyntheticReport(int objects);

}  // namespace qr2fr::bench
