// Qt's strings in test failures as text, not as bytes.
#pragma once

#include <QString>

#include <ostream>

// Found by argument-dependent lookup, so in QString's own namespace.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}
