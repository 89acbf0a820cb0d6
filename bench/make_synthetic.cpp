// Writes a synthetic stored report of a given size, for the output check and
// for measuring the command line on large reports.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iostream>
#include <string>

#include "synthetic_report.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: qr2fr-make-synthetic OBJECTS OUT.qrs\n";
    return 2;
  }
  const int objects = std::atoi(argv[1]);
  if (objects < 1 || objects > 10'000'000) {
    std::cerr << "qr2fr-make-synthetic: object count out of range: " << argv[1] << "\n";
    return 2;
  }
  try {
    const std::string report = qr2fr::bench::SyntheticReport(objects);
    std::ofstream out(argv[2], std::ios::binary);
    out.write(report.data(), static_cast<std::streamsize>(report.size()));
    out.close();
    if (!out) {
      std::perror(argv[2]);
      return 1;
    }
  } catch (const std::exception& e) {
    std::cerr << "qr2fr-make-synthetic: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
