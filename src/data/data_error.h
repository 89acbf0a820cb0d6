// Errors of the data access layer: connecting, opening, reading and posting.
#pragma once

#include <stdexcept>

namespace qr2fr {

// Carries one line for the operator: what was being done, then the driver's
// own text.
class EDatabaseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace qr2fr
