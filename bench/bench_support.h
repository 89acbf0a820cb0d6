// What the benchmarks share: the reports they run on, and how much memory a
// run took.
#pragma once

#include <string>
#include <vector>

namespace qr2fr::bench {

// The corpus reports that convert, as stored reports; the samples of
// examples/ when the corpus or its encoder is not there. Made once.
const std::vector<std::string>& CorpusReports();

// The process's peak resident memory so far, in megabytes.
double PeakRssMB();

}  // namespace qr2fr::bench
