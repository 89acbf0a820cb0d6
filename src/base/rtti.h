// Published-property metadata: one description per class, written once and
// used by everything that reads or writes objects by property name (the
// component-stream loader, the report XML writer and reader, inspection).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <variant>
#include <vector>

#include "base/component.h"
#include "base/name_index.h"
#include "base/text.h"

namespace qr2fr {

enum class PropKind {
  Integer,  // also colours and character sets (see PropInfo::idents)
  Float,
  Boolean,
  Enumeration,  // ordinal of EnumInfo::names
  Set,          // bit mask over EnumInfo::names
  String,
  StringList,
  Component,  // reference to another component
  Object,     // owned persistent written with a dotted prefix (Font, Frame)
};

// Identifiers of an enumeration type, in ordinal order.
struct EnumInfo {
  std::string_view typeName;
  std::vector<std::string_view> names;

  // Ordinal of an identifier, ignoring ASCII case.
  std::optional<int> Ordinal(std::string_view ident) const;
  std::string_view Name(std::int64_t ordinal) const;  // empty when out of range
};

// Integer constants that the platform also writes by name (clBlack,
// EASTEUROPE_CHARSET).
struct IdentMap {
  std::vector<std::pair<std::string_view, std::int64_t>> entries;

  std::optional<std::int64_t> ToInt(std::string_view ident) const;  // ignores ASCII case
  std::optional<std::string_view> ToIdent(std::int64_t value) const;
};

// Integer, Boolean, Enumeration and Set travel as int64 (ordinal or mask).
using PropValue = std::variant<std::monostate, std::int64_t, double, std::string,
                               std::vector<std::string>, TComponent*>;

struct PropInfo {
  std::string name;
  PropKind kind = PropKind::Integer;
  const EnumInfo* enumInfo = nullptr;  // Enumeration, Set
  const IdentMap* idents = nullptr;    // Integer written by name
  // Declared default (ordinal kinds only). Without one the value is always
  // written.
  std::optional<std::int64_t> defaultValue;
  // Float values equal to this are not stored (the report library leaves a
  // frame width of 1 out, for example).
  std::optional<double> floatDefault;
  std::function<PropValue(const TPersistent&)> get;
  std::function<void(TPersistent&, const PropValue&)> set;
  // Object kind: the owned sub-object and its class.
  std::function<TPersistent*(TPersistent&)> object;
  const ClassInfo* objectClass = nullptr;
  // Extra stored condition; empty means stored.
  std::function<bool(const TPersistent&)> stored;
};

namespace detail {
// What ClassInfo works out once about its properties: the lookup by name
// and the list of every property, ancestors' first.
struct PropTable {
  std::atomic<bool> ready{false};  // spares the once_flag's call on every lookup
  std::once_flag made;
  NameIndex<const PropInfo> byName;
  std::vector<const PropInfo*> all;
};
}  // namespace detail

struct ClassInfo {
  std::string name;
  const ClassInfo* parent = nullptr;
  std::vector<PropInfo> props;  // this class's own, in declaration order
  // Components only: makes a fresh instance (class registries use it).
  std::function<std::unique_ptr<TComponent>()> create;

  bool InheritsFrom(const ClassInfo& ancestor) const;
  // Searches this class and its ancestors, ignoring ASCII case.
  const PropInfo* FindProp(std::string_view propName) const;
  // Every property, ancestors' first, as declared.
  const std::vector<const PropInfo*>& AllProps() const;

  // Filled on first use; the properties must not change after that.
  mutable std::unique_ptr<detail::PropTable> table = std::make_unique<detail::PropTable>();

 private:
  const detail::PropTable& Table() const;
};

// ClassInfo for a component class that a registry can create by name.
template <class T>
ClassInfo ComponentClass(std::string name, const ClassInfo& parent, std::vector<PropInfo> props) {
  return ClassInfo{std::move(name), &parent, std::move(props),
                   [] { return std::unique_ptr<TComponent>(std::make_unique<T>()); }};
}

// ClassInfo for a persistent that only exists as a sub-object (Font, Frame).
inline ClassInfo PersistentClass(std::string name, std::vector<PropInfo> props) {
  return ClassInfo{std::move(name), nullptr, std::move(props), {}};
}

// Class lookup by name for one object model (ignores ASCII case).
class ClassRegistry {
 public:
  void Register(const ClassInfo& info);
  const ClassInfo* Find(std::string_view name) const;
  const std::vector<const ClassInfo*>& Classes() const { return classes_; }

 private:
  std::vector<const ClassInfo*> classes_;
  NameIndex<const ClassInfo> byName_;
};

namespace detail {
// Whether name is the unqualified name of the C++ type.
bool NamesType(const std::type_info& type, std::string_view name);

// T's metadata, checked once to be T's own: a class that inherited its
// parent's StaticClass would let every object of the parent pass for a T.
template <class T>
const ClassInfo& OwnClass() {
  static const ClassInfo& info = []() -> const ClassInfo& {
    const ClassInfo& own = T::StaticClass();
    if (!NamesType(typeid(T), own.name))
      throw std::logic_error("class metadata " + own.name + " does not describe " +
                             typeid(T).name());
    return own;
  }();
  return info;
}
}  // namespace detail

// Downcast by class metadata: a walk up the ClassInfo chain, much cheaper
// than dynamic_cast in loops over thousands of objects. T's metadata must
// mirror its C++ bases; the model tests check that for every registered
// class.
template <class T, class From>
auto MetaCast(From* object) -> std::conditional_t<std::is_const_v<From>, const T*, T*> {
  if (!object || !object->InheritsFrom(detail::OwnClass<T>())) return nullptr;
  return static_cast<std::conditional_t<std::is_const_v<From>, const T*, T*>>(object);
}

// ---- helpers for declaring properties over public data members ------------

template <class C, class T>
PropInfo IntProp(std::string name, T C::*member, std::optional<std::int64_t> def = std::nullopt,
                 const IdentMap* idents = nullptr) {
  PropInfo p;
  p.name = std::move(name);
  p.kind = PropKind::Integer;
  p.defaultValue = def;
  p.idents = idents;
  p.get = [member](const TPersistent& o) {
    return PropValue(static_cast<std::int64_t>(static_cast<const C&>(o).*member));
  };
  p.set = [member](TPersistent& o, const PropValue& v) {
    static_cast<C&>(o).*member = static_cast<T>(std::get<std::int64_t>(v));
  };
  return p;
}

template <class C>
PropInfo BoolProp(std::string name, bool C::*member, std::optional<bool> def = std::nullopt) {
  PropInfo p;
  p.name = std::move(name);
  p.kind = PropKind::Boolean;
  if (def) p.defaultValue = *def ? 1 : 0;
  p.get = [member](const TPersistent& o) {
    return PropValue(static_cast<std::int64_t>(static_cast<const C&>(o).*member ? 1 : 0));
  };
  p.set = [member](TPersistent& o, const PropValue& v) {
    static_cast<C&>(o).*member = std::get<std::int64_t>(v) != 0;
  };
  return p;
}

template <class C, class E>
PropInfo EnumProp(std::string name, E C::*member, const EnumInfo& info,
                  std::optional<E> def = std::nullopt) {
  PropInfo p;
  p.name = std::move(name);
  p.kind = PropKind::Enumeration;
  p.enumInfo = &info;
  if (def) p.defaultValue = static_cast<std::int64_t>(*def);
  p.get = [member](const TPersistent& o) {
    return PropValue(static_cast<std::int64_t>(static_cast<const C&>(o).*member));
  };
  p.set = [member, &info](TPersistent& o, const PropValue& v) {
    const auto ord = std::get<std::int64_t>(v);
    if (ord < 0 || ord >= static_cast<std::int64_t>(info.names.size()))
      throw std::out_of_range("Invalid property value");
    static_cast<C&>(o).*member = static_cast<E>(ord);
  };
  return p;
}

// Sets are held as bit masks (bit n = ordinal n), read and written as integers.
template <class C, class T>
PropInfo SetProp(std::string name, T C::*member, const EnumInfo& info,
                 std::optional<std::int64_t> def = std::nullopt) {
  PropInfo p = IntProp(std::move(name), member, def);
  p.kind = PropKind::Set;
  p.enumInfo = &info;
  return p;
}

template <class C>
PropInfo FloatProp(std::string name, double C::*member,
                   std::optional<double> storedUnless = std::nullopt) {
  PropInfo p;
  p.name = std::move(name);
  p.kind = PropKind::Float;
  p.floatDefault = storedUnless;
  p.get = [member](const TPersistent& o) { return PropValue(static_cast<const C&>(o).*member); };
  p.set = [member](TPersistent& o, const PropValue& v) {
    static_cast<C&>(o).*member = std::get<double>(v);
  };
  return p;
}

template <class C>
PropInfo StringProp(std::string name, std::string C::*member) {
  PropInfo p;
  p.name = std::move(name);
  p.kind = PropKind::String;
  p.get = [member](const TPersistent& o) { return PropValue(static_cast<const C&>(o).*member); };
  p.set = [member](TPersistent& o, const PropValue& v) {
    static_cast<C&>(o).*member = std::get<std::string>(v);
  };
  return p;
}

template <class C>
PropInfo StringListProp(std::string name, std::vector<std::string> C::*member) {
  PropInfo p;
  p.name = std::move(name);
  p.kind = PropKind::StringList;
  p.get = [member](const TPersistent& o) { return PropValue(static_cast<const C&>(o).*member); };
  p.set = [member](TPersistent& o, const PropValue& v) {
    static_cast<C&>(o).*member = std::get<std::vector<std::string>>(v);
  };
  return p;
}

// Reference held in a ComponentRef<T>; setting checks the target's type.
template <class C, class T>
PropInfo RefProp(std::string name, ComponentRef<T> C::*member) {
  PropInfo p;
  p.name = std::move(name);
  p.kind = PropKind::Component;
  p.get = [member](const TPersistent& o) {
    return PropValue(static_cast<TComponent*>((static_cast<const C&>(o).*member).get()));
  };
  p.set = [member](TPersistent& o, const PropValue& v) {
    TComponent* target = std::get<TComponent*>(v);
    T* typed = target ? dynamic_cast<T*>(target) : nullptr;
    if (target && !typed) throw std::invalid_argument("Invalid property value");
    static_cast<C&>(o).*member = typed;
  };
  return p;
}

// Owned sub-object (Font, Frame); its properties are reached with a dotted
// prefix.
template <class C, class T>
PropInfo ObjectProp(std::string name, T C::*member, const ClassInfo& info) {
  PropInfo p;
  p.name = std::move(name);
  p.kind = PropKind::Object;
  p.objectClass = &info;
  p.object = [member](TPersistent& o) -> TPersistent* { return &(static_cast<C&>(o).*member); };
  return p;
}

}  // namespace qr2fr
