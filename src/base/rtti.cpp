#include "base/rtti.h"

#include "base/text.h"

namespace qr2fr {

std::optional<int> EnumInfo::Ordinal(std::string_view ident) const {
  for (std::size_t i = 0; i < names.size(); ++i)
    if (SameTextAscii(names[i], ident)) return static_cast<int>(i);
  return std::nullopt;
}

std::string_view EnumInfo::Name(std::int64_t ordinal) const {
  if (ordinal < 0 || ordinal >= static_cast<std::int64_t>(names.size())) return {};
  return names[static_cast<std::size_t>(ordinal)];
}

std::optional<std::int64_t> IdentMap::ToInt(std::string_view ident) const {
  for (const auto& [name, value] : entries)
    if (SameTextAscii(name, ident)) return value;
  return std::nullopt;
}

std::optional<std::string_view> IdentMap::ToIdent(std::int64_t value) const {
  for (const auto& [name, v] : entries)
    if (v == value) return name;
  return std::nullopt;
}

bool ClassInfo::InheritsFrom(const ClassInfo& ancestor) const {
  for (const ClassInfo* c = this; c; c = c->parent)
    if (c == &ancestor) return true;
  return false;
}

const PropInfo* ClassInfo::FindProp(std::string_view propName) const {
  for (const ClassInfo* c = this; c; c = c->parent)
    for (const PropInfo& p : c->props)
      if (SameTextAscii(p.name, propName)) return &p;
  return nullptr;
}

std::vector<const PropInfo*> ClassInfo::AllProps() const {
  std::vector<const ClassInfo*> chain;
  for (const ClassInfo* c = this; c; c = c->parent) chain.push_back(c);
  std::vector<const PropInfo*> result;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    for (const PropInfo& p : (*it)->props) result.push_back(&p);
  return result;
}

void ClassRegistry::Register(const ClassInfo& info) {
  if (!Find(info.name)) classes_.push_back(&info);
}

const ClassInfo* ClassRegistry::Find(std::string_view name) const {
  for (const ClassInfo* c : classes_)
    if (SameTextAscii(c->name, name)) return c;
  return nullptr;
}

}  // namespace qr2fr
