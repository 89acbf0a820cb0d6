// The class registry of the output model: every class that can appear in a
// report document, with its published properties in the library's order.
#pragma once

#include "base/rtti.h"

namespace qr2fr {

const ClassRegistry& FrClassRegistry();

}  // namespace qr2fr
