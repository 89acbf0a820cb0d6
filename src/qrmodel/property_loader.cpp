/*
 * Sets each stored property of a component by converting its stream value into the typed value its
 * class metadata expects. Apply walks the list and counts what cannot be set. ApplyOne follows a
 * dotted name through Object-kind sub-objects, handles the Values, Data and Strings spellings, and
 * otherwise goes through Convert. References are not resolved here: a bare name is queued in the
 * caller's locals list and a dotted one goes to AddPendingReference, so resolution must run after
 * the whole list is read. A throw from StoredText or a setter is caught in Apply and counted as a
 * skip.
 */
#include "qrmodel/property_loader.h"

#include <cmath>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "base/codepage.h"
#include "base/rtti.h"
#include "base/text.h"
#include "qrmodel/qr_controls.h"
#include "qrmodel/qr_enums.h"
#include "qrmodel/qr_graphics.h"
#include "qrmodel/qr_report.h"
#include "qrmodel/references.h"

namespace qr2fr::qr {

using stream::Value;
using stream::ValueType;

// String, LString and Ident bytes are returned as they are, while wide and UTF-8 text is converted
// into the report code page. Any other type throws, so ToStrings and Convert check IsText before
// calling.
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

// Every conversion below gives nothing for a value that does not fit its
// property: such a property is skipped, which is common in stored reports,
// so it must not cost an exception.

std::optional<double> ToDouble(const Value& v) {
  // Currency is a fixed-point integer scaled by 10000, so integer 12345 gives 1.2345. Callers that
  // need a finite number check that themselves.
  switch (v.type) {
    case ValueType::Extended:
    case ValueType::Single:
    case ValueType::Date:
      return v.real;
    case ValueType::Currency:
      return static_cast<double>(v.integer) / 10000.0;
    default:
      if (v.IsInteger()) return static_cast<double>(v.integer);
      return std::nullopt;
  }
}

std::optional<std::vector<double>> ToDoubles(const Value& v) {
  if (v.type != ValueType::List) return std::nullopt;
  std::vector<double> result;
  result.reserve(v.items.size());
  for (const Value& item : v.items) {
    const auto d = ToDouble(item);
    // One bad item rejects the whole list: [1, 2, "x"] gives nothing, not [1, 2].
    if (!d || !std::isfinite(*d)) return std::nullopt;
    result.push_back(*d);
  }
  return result;
}

bool IsText(const Value& v) {
  switch (v.type) {
    case ValueType::String:
    case ValueType::LString:
    case ValueType::Ident:
    case ValueType::WString:
    case ValueType::Utf8String:
      return true;
    default:
      return false;
  }
}

std::optional<std::vector<std::string>> ToStrings(const Value& v) {
  if (v.type != ValueType::List) return std::nullopt;
  std::vector<std::string> result;
  result.reserve(v.items.size());
  for (const Value& item : v.items) {
    if (!IsText(item)) return std::nullopt;
    result.push_back(StoredText(item));
  }
  return result;
}

// An Ident value is looked up in the property's ident table, such as colour names; an unknown name
// gives nothing rather than zero.
std::optional<std::int64_t> ToInteger(const PropInfo& prop, const Value& v) {
  std::int64_t result = 0;
  if (v.IsInteger()) {
    result = v.integer;
  } else if (v.type == ValueType::Ident && prop.idents) {
    const auto known = prop.idents->ToInt(v.bytes);
    if (!known) return std::nullopt;
    result = *known;
  } else {
    return std::nullopt;
  }
  // Colours travel as 32-bit values; system colours come out negative.
  if (prop.idents == &ColorIdents()) return result & 0xFFFFFFFF;
  // Every other integer must fit a 32-bit int, since the setters take int-sized fields.
  if (result < INT32_MIN || result > INT32_MAX) return std::nullopt;
  return result;
}

std::optional<PropValue> Convert(const PropInfo& prop, const Value& v) {
  switch (prop.kind) {
    case PropKind::Integer:
      if (const auto i = ToInteger(prop, v)) return PropValue(*i);
      return std::nullopt;
    case PropKind::Float:
      if (const auto d = ToDouble(v); d && std::isfinite(*d)) return PropValue(*d);
      return std::nullopt;
    case PropKind::Boolean:
      // Booleans travel as integers: True is 1 and False is 0.
      if (v.type == ValueType::True) return PropValue(std::int64_t{1});
      if (v.type == ValueType::False) return PropValue(std::int64_t{0});
      return std::nullopt;
    case PropKind::Enumeration: {
      if (v.type != ValueType::Ident) return std::nullopt;
      const auto ordinal = prop.enumInfo->Ordinal(v.bytes);
      if (!ordinal) return std::nullopt;
      return PropValue(std::int64_t{*ordinal});
    }
    case PropKind::Set: {
      if (v.type != ValueType::Set) return std::nullopt;
      std::int64_t mask = 0;
      for (const std::string& name : v.names) {
        const auto ordinal = prop.enumInfo->Ordinal(name);
        // Ordinal 63 would land on the sign bit of the signed 64-bit mask, so only ordinals 0 to
        // 62 are accepted. A repeated name sets the same bit again, and an empty set gives mask 0.
        if (!ordinal || *ordinal >= 63) return std::nullopt;
        mask |= std::int64_t{1} << *ordinal;
      }
      return PropValue(mask);
    }
    case PropKind::String:
      // IsText accepts Ident, but a bare identifier is not taken as a String property's text.
      if (v.type == ValueType::Ident || !IsText(v)) return std::nullopt;
      return PropValue(StoredText(v));
    case PropKind::StringList:
      if (auto lines = ToStrings(v)) return PropValue(std::move(*lines));
      return std::nullopt;
    // Component properties go to ApplyReference in ApplyOne, and Object properties are only
    // reached through dotted names, so both give nothing here.
    case PropKind::Component:
    case PropKind::Object:
      break;
  }
  return std::nullopt;
}

// Lists written under a dotted name of their own (Size.Values, Page.Values).
// Nothing when the object has no such list.
std::optional<bool> SetValuesList(TPersistent& object, const Value& v) {
  // Empty means "not a size or page", so ApplyOne falls back to a normal property lookup. False
  // means the list itself did not convert.
  auto* size = dynamic_cast<TQRSize*>(&object);
  auto* page = size ? nullptr : dynamic_cast<TQRPage*>(&object);
  if (!size && !page) return std::nullopt;
  const auto values = ToDoubles(v);
  if (!values) return false;
  if (size)
    size->SetValues(*values);
  else
    page->SetValues(*values);
  return true;
}

// A picture's graphic (Picture.Data), binary. Nothing when the object is no
// picture.
std::optional<bool> SetPictureData(TPersistent& object, const Value& v) {
  // As with SetValuesList, empty lets the caller fall back, while false rejects a non-binary
  // value.
  auto* picture = dynamic_cast<TPicture*>(&object);
  if (!picture) return std::nullopt;
  if (v.type != ValueType::Binary) return false;
  picture->Data = v.bytes;
  return true;
}

}  // namespace

// The panel cast is done once per component and passed to every ApplyOne for the ParentFont rule.
// Properties are applied in stored order, so a later entry overwrites an earlier one. For example,
// 10 properties with 2 unknown names return 2.
int PropertyLoader::Apply(TComponent& component, const std::vector<stream::Property>& properties) {
  auto* const panel = MetaCast<TCustomPanel>(&component);
  int skipped = 0;
  for (const stream::Property& p : properties) {
    bool applied = false;
    try {
      applied = ApplyOne(component, panel, p);
    } catch (const std::exception&) {
      // A setter that refuses the value (an ordinal out of range).
    }
    if (!applied) ++skipped;
  }
  return skipped;
}

// For "Font.Name", the first step finds Font as an Object property and moves to that sub-object.
// The remainder "Name" is then the last part and is converted and set there.
bool PropertyLoader::ApplyOne(TComponent& component, TCustomPanel* panel,
                              const stream::Property& property) {
  TPersistent* object = &component;
  std::string_view rest = property.name;
  bool first = true;
  for (;;) {
    const std::size_t dot = rest.find('.');
    const std::string_view part = rest.substr(0, dot);
    const bool last = dot == std::string_view::npos;
    // Only a trailing part after at least one dot counts, such as "Size.Values", never a top-level
    // "Values". If the object is no size or page, the lookup goes on as usual.
    if (last && !first && SameTextAscii(part, "Values"))
      if (const auto done = SetValuesList(*object, property.value)) return *done;
    if (last && !first && SameTextAscii(part, "Data"))
      if (const auto done = SetPictureData(*object, property.value)) return *done;
    const PropInfo* prop = object->Class().FindProp(part);
    if (!prop) return false;
    // The whole remainder after the dot must be "Strings", so "Items.Strings" matches but
    // "Items.Strings.X" does not.
    if (!last && prop->kind == PropKind::StringList &&
        SameTextAscii(rest.substr(dot + 1), "Strings")) {
      auto lines = ToStrings(property.value);
      if (!lines) return false;
      prop->set(*object, PropValue(std::move(*lines)));
      return true;
    }
    if (!last) {
      // A middle segment that is not a sub-object makes the whole name unknown.
      if (prop->kind != PropKind::Object) return false;
      object = prop->object(*object);
      rest.remove_prefix(dot + 1);
      first = false;
      continue;
    }
    // Reference properties are queued for later resolution instead of being converted now.
    if (prop->kind == PropKind::Component)
      return ApplyReference(component, *object, *prop, property);
    auto value = Convert(*prop, property.value);
    if (!value) return false;
    prop->set(*object, *value);
    // A stored font or font size means the control no longer follows its
    // parent's font (a later ParentFont value still wins).
    if (panel) {
      // The head is the first segment of the full name, so both "Font.Size" and "FontSize" clear
      // ParentFont. This happens only after the value was accepted; a rejected font value leaves
      // ParentFont untouched.
      const std::string_view head =
          std::string_view(property.name).substr(0, property.name.find('.'));
      if (SameTextAscii(head, "Font") || SameTextAscii(head, "FontSize")) panel->ParentFont = false;
    }
    return true;
  }
}

bool PropertyLoader::ApplyReference(TComponent& component, const TPersistent& object,
                                    const PropInfo& prop, const stream::Property& property) {
  // Only references set directly on the component are accepted, not those on its sub-objects,
  // because the queued entries record the component as holder.
  if (&object != &component) return false;
  // Nil clears the reference at once and needs no later lookup.
  if (property.value.type == ValueType::Nil) {
    prop.set(component, PropValue(static_cast<TComponent*>(nullptr)));
    return true;
  }
  if (property.value.type != ValueType::Ident) return false;
  const std::string& target = property.value.bytes;
  // The split is at the first dot: "Other.Table1" gives "Other" and "Table1", while "A.B.C" gives
  // "A" and "B.C".
  const std::size_t dot = target.find('.');
  if (dot == std::string::npos) {
    locals_.push_back(LocalReference{&component, prop.name, target});
  } else {
    AddPendingReference(component, prop.name, target.substr(0, dot), target.substr(dot + 1));
  }
  return true;
}

}  // namespace qr2fr::qr
