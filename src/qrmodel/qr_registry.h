// One class registry for the input model: the loader creates stored
// components by class name through it.
#pragma once

#include <memory>
#include <string>

#include "base/rtti.h"

namespace qr2fr::qr {

const ClassRegistry& QrClassRegistry();

// Whether a class is one of the report's bands or printable objects.
bool IsBandOrPrintable(const ClassInfo& info);

}  // namespace qr2fr::qr
