// Boilerplate shared by the input model's classes: each class exposes its
// ClassInfo through Class() and a static StaticClass().
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/rtti.h"

#define QR2FR_QR_CLASS()                             \
 public:                                             \
  const ::qr2fr::ClassInfo& Class() const override { \
    return StaticClass();                            \
  }                                                  \
  static const ::qr2fr::ClassInfo& StaticClass();

namespace qr2fr::qr {

// ClassInfo for a component class that the registry can create by name.
template <class T>
ClassInfo ComponentClass(std::string name, const ClassInfo& parent, std::vector<PropInfo> props) {
  return ClassInfo{std::move(name), &parent, std::move(props),
                   [] { return std::unique_ptr<TComponent>(std::make_unique<T>()); }};
}

// ClassInfo for a persistent that only exists as a sub-object (Font, Frame).
inline ClassInfo PersistentClass(std::string name, std::vector<PropInfo> props) {
  return ClassInfo{std::move(name), nullptr, std::move(props), {}};
}

}  // namespace qr2fr::qr
