/*
 * Name and class lookups for the property metadata. Enumeration identifiers and named integers are
 * found by linear, ASCII-case-blind scans, and OwnClass checks a demangled type name. Each class
 * gets a property table, built once and safely across threads from its parent chain. FindProp and
 * AllProps both go through Table, so whichever runs first fixes the table for both.
 */
#include "base/rtti.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "base/text.h"

namespace qr2fr {

// The first match wins, so names that differ only in case resolve to the lowest ordinal.
std::optional<int> EnumInfo::Ordinal(std::string_view ident) const {
  for (std::size_t i = 0; i < names.size(); ++i)
    if (SameTextAscii(names[i], ident)) return static_cast<int>(i);
  return std::nullopt;
}

std::string_view EnumInfo::Name(std::int64_t ordinal) const {
  // Negative or past-end ordinals give an empty view; with three names, ordinal 3 is empty.
  if (ordinal < 0 || ordinal >= static_cast<std::int64_t>(names.size())) return {};
  return names[static_cast<std::size_t>(ordinal)];
}

std::optional<std::int64_t> IdentMap::ToInt(std::string_view ident) const {
  for (const auto& [name, value] : entries)
    if (SameTextAscii(name, ident)) return value;
  return std::nullopt;
}

// The reverse lookup compares exactly and returns the first identifier listed when several share a
// value.
std::optional<std::string_view> IdentMap::ToIdent(std::int64_t value) const {
  for (const auto& [name, v] : entries)
    if (v == value) return name;
  return std::nullopt;
}

namespace detail {

bool NamesType(const std::type_info& type, std::string_view name) {
  int status = 0;
  const std::unique_ptr<char, decltype(&std::free)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
  // A failed demangle answers false, which makes OwnClass throw instead of accepting the metadata.
  if (status != 0 || !demangled) return false;
  std::string_view full(demangled.get());
  // Only the text after the last "::" is compared, so "qr2fr::TFoo" matches "TFoo".
  if (const auto colons = full.rfind("::"); colons != std::string_view::npos)
    full.remove_prefix(colons + 2);
  return full == name;
}

}  // namespace detail

// The walk starts at this class, so every class counts as inheriting from itself.
bool ClassInfo::InheritsFrom(const ClassInfo& ancestor) const {
  for (const ClassInfo* c = this; c; c = c->parent)
    if (c == &ancestor) return true;
  return false;
}

const detail::PropTable& ClassInfo::Table() const {
  // The acquire load pairs with the release store below: a thread that sees ready also sees both
  // filled lists.
  if (table->ready.load(std::memory_order_acquire)) return *table;
  std::call_once(table->made, [this] {
    std::vector<const ClassInfo*> chain;
    // The chain runs from this class to the root; walking it backwards puts ancestors' properties
    // first in all.
    for (const ClassInfo* c = this; c; c = c->parent) chain.push_back(c);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
      for (const PropInfo& p : (*it)->props) table->all.push_back(&p);
    // Own properties first, then the ancestors', each in declaration order:
    // the first of a name wins, as a search up the chain finds it.
    for (const ClassInfo* c : chain)
      for (const PropInfo& p : c->props) table->byName.Add(p.name, &p);
    table->ready.store(true, std::memory_order_release);
  });
  return *table;
}

const PropInfo* ClassInfo::FindProp(std::string_view propName) const {
  return Table().byName.Find(propName);
}

const std::vector<const PropInfo*>& ClassInfo::AllProps() const {
  return Table().all;
}

void ClassRegistry::Register(const ClassInfo& info) {
  // A class is listed only when Add accepts its name, so Classes never holds two entries for one
  // name.
  if (byName_.Add(info.name, &info)) classes_.push_back(&info);
}

const ClassInfo* ClassRegistry::Find(std::string_view name) const {
  return byName_.Find(name);
}

}  // namespace qr2fr
