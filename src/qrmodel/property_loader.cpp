#include "qrmodel/property_loader.h"

#include <cmath>
#include <stdexcept>
#include <string_view>

#include "base/codepage.h"
#include "base/rtti.h"
#include "base/text.h"
#include "qrmodel/qr_controls.h"
#include "qrmodel/qr_enums.h"
#include "qrmodel/qr_report.h"
#include "qrmodel/references.h"

namespace qr2fr::qr {

using stream::Value;
using stream::ValueType;

std::string StoredText(const Value& value) {
  switch (value.type) {
    case ValueType::String:
    case ValueType::LString:
    case ValueType::Ident:
      return value.bytes;
    case ValueType::WString:
      return ReportCodePage().FromUtf16(value.wide);
    case ValueType::Utf8String:
      return ReportCodePage().FromUtf8(value.bytes);
    default:
      throw std::invalid_argument("Invalid property value");
  }
}

namespace {

std::vector<std::string_view> SplitDots(std::string_view name) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t dot = name.find('.', start);
    parts.push_back(name.substr(start, dot == std::string_view::npos ? dot : dot - start));
    if (dot == std::string_view::npos) return parts;
    start = dot + 1;
  }
}

double ToDouble(const Value& v) {
  switch (v.type) {
    case ValueType::Extended:
    case ValueType::Single:
    case ValueType::Date:
      return v.real;
    case ValueType::Currency:
      return static_cast<double>(v.integer) / 10000.0;
    default:
      if (v.IsInteger()) return static_cast<double>(v.integer);
      throw std::invalid_argument("Invalid property value");
  }
}

std::vector<double> ToDoubles(const Value& v) {
  if (v.type != ValueType::List) throw std::invalid_argument("Invalid property value");
  std::vector<double> result;
  for (const Value& item : v.items) {
    const double d = ToDouble(item);
    if (!std::isfinite(d)) throw std::invalid_argument("Invalid property value");
    result.push_back(d);
  }
  return result;
}

std::vector<std::string> ToStrings(const Value& v) {
  if (v.type != ValueType::List) throw std::invalid_argument("Invalid property value");
  std::vector<std::string> result;
  for (const Value& item : v.items) result.push_back(StoredText(item));
  return result;
}

std::int64_t ToInteger(const PropInfo& prop, const Value& v) {
  std::int64_t result = 0;
  if (v.IsInteger()) {
    result = v.integer;
  } else if (v.type == ValueType::Ident && prop.idents) {
    const auto known = prop.idents->ToInt(v.bytes);
    if (!known) throw std::invalid_argument("Invalid property value");
    result = *known;
  } else {
    throw std::invalid_argument("Invalid property value");
  }
  // Colours travel as 32-bit values; system colours come out negative.
  if (prop.idents == &ColorIdents()) return result & 0xFFFFFFFF;
  if (result < INT32_MIN || result > INT32_MAX) throw std::out_of_range("Invalid property value");
  return result;
}

PropValue Convert(const PropInfo& prop, const Value& v) {
  switch (prop.kind) {
    case PropKind::Integer:
      return ToInteger(prop, v);
    case PropKind::Float: {
      const double d = ToDouble(v);
      if (!std::isfinite(d)) throw std::invalid_argument("Invalid property value");
      return d;
    }
    case PropKind::Boolean:
      if (v.type == ValueType::True) return std::int64_t{1};
      if (v.type == ValueType::False) return std::int64_t{0};
      throw std::invalid_argument("Invalid property value");
    case PropKind::Enumeration: {
      if (v.type != ValueType::Ident) throw std::invalid_argument("Invalid property value");
      const auto ordinal = prop.enumInfo->Ordinal(v.bytes);
      if (!ordinal) throw std::invalid_argument("Invalid property value");
      return std::int64_t{*ordinal};
    }
    case PropKind::Set: {
      if (v.type != ValueType::Set) throw std::invalid_argument("Invalid property value");
      std::int64_t mask = 0;
      for (const std::string& name : v.names) {
        const auto ordinal = prop.enumInfo->Ordinal(name);
        if (!ordinal || *ordinal >= 63) throw std::invalid_argument("Invalid property value");
        mask |= std::int64_t{1} << *ordinal;
      }
      return mask;
    }
    case PropKind::String:
      if (v.type == ValueType::Ident) throw std::invalid_argument("Invalid property value");
      return StoredText(v);
    case PropKind::StringList:
      return ToStrings(v);
    case PropKind::Component:
    case PropKind::Object:
      break;
  }
  throw std::invalid_argument("Invalid property value");
}

// Lists written under a dotted name of their own (Size.Values, Page.Values).
bool SetValuesList(TPersistent& object, const Value& v) {
  if (auto* size = dynamic_cast<TQRSize*>(&object)) {
    size->SetValues(ToDoubles(v));
    return true;
  }
  if (auto* page = dynamic_cast<TQRPage*>(&object)) {
    page->SetValues(ToDoubles(v));
    return true;
  }
  return false;
}

}  // namespace

int PropertyLoader::Apply(TComponent& component, const std::vector<stream::Property>& properties) {
  int skipped = 0;
  for (const stream::Property& p : properties) {
    try {
      ApplyOne(component, p);
    } catch (const std::exception&) {
      ++skipped;
    }
  }
  return skipped;
}

void PropertyLoader::ApplyOne(TComponent& component, const stream::Property& property) {
  const std::vector<std::string_view> path = SplitDots(property.name);
  TPersistent* object = &component;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const bool last = i + 1 == path.size();
    if (last && i > 0 && SameTextAscii(path[i], "Values") && SetValuesList(*object, property.value))
      return;
    const PropInfo* prop = object->Class().FindProp(path[i]);
    if (!prop) throw std::invalid_argument("Unknown property");
    if (prop->kind == PropKind::StringList && i + 2 == path.size() &&
        SameTextAscii(path[i + 1], "Strings")) {
      prop->set(*object, ToStrings(property.value));
      return;
    }
    if (!last) {
      if (prop->kind != PropKind::Object) throw std::invalid_argument("Unknown property");
      object = prop->object(*object);
      continue;
    }
    if (prop->kind == PropKind::Component) {
      if (object != &component) throw std::invalid_argument("Invalid property value");
      if (property.value.type == ValueType::Nil) {
        prop->set(component, PropValue(static_cast<TComponent*>(nullptr)));
        return;
      }
      if (property.value.type != ValueType::Ident)
        throw std::invalid_argument("Invalid property value");
      const std::string& target = property.value.bytes;
      const std::size_t dot = target.find('.');
      if (dot == std::string::npos) {
        locals_.push_back(LocalReference{&component, prop->name, target});
      } else {
        AddPendingReference(component, prop->name, target.substr(0, dot), target.substr(dot + 1));
      }
      return;
    }
    prop->set(*object, Convert(*prop, property.value));
  }
  // A stored font or font size means the control no longer follows its
  // parent's font (a later ParentFont value still wins).
  if (auto* panel = dynamic_cast<TCustomPanel*>(&component)) {
    if (SameTextAscii(path[0], "Font") || SameTextAscii(path[0], "FontSize"))
      panel->ParentFont = false;
  }
}

}  // namespace qr2fr::qr
