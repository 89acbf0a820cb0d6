#include "base/component.h"

#include <algorithm>

#include "base/rtti.h"
#include "base/text.h"

namespace qr2fr {

namespace {
// Removes the last occurrence; lists here mostly lose their newest entry.
template <class T>
void EraseLast(std::vector<T*>& list, const T* item) {
  const auto it = std::find(list.rbegin(), list.rend(), item);
  if (it != list.rend()) list.erase(std::next(it).base());
}
}  // namespace

std::string_view TPersistent::ClassName() const {
  return Class().name;
}

bool TPersistent::InheritsFrom(const ClassInfo& ancestor) const {
  return Class().InheritsFrom(ancestor);
}

const ClassInfo& TComponent::StaticClass() {
  static const ClassInfo info{"TComponent", nullptr, {}, {}};
  return info;
}

TComponent::~TComponent() {
  NotifyDestroying();
  DestroyComponents();
}

void TComponent::NotifyDestroying() {
  // Observers unregister themselves while being cleared, so work on a copy.
  const auto observers = std::exchange(observers_, {});
  for (auto* observer : observers) observer->ComponentDestroyed(*this);
}

TComponent& TComponent::InsertComponent(std::unique_ptr<TComponent> component) {
  TComponent& result = *component;
  if (result.owner_) throw EComponentError("Component already has an owner");
  if (!result.name_.empty() && FindComponent(result.name_))
    throw EComponentError("A component named " + result.name_ + " already exists");
  Owned& owned = OwnedState();
  result.owner_ = this;
  if (!result.name_.empty()) owned.byName.Add(result.name_, &result);
  if (result.wantsNotifications_) owned.listeners.push_back(&result);
  owned.components.push_back(std::move(component));
  return result;
}

std::unique_ptr<TComponent> TComponent::RemoveComponent(TComponent& component) {
  if (component.owner_ != this) return nullptr;
  auto& components = owned_->components;
  // From the back: components mostly go in reverse order of creation.
  const auto rit = std::find_if(components.rbegin(), components.rend(),
                                [&](const auto& c) { return c.get() == &component; });
  if (rit == components.rend()) return nullptr;
  const auto it = std::next(rit).base();
  std::unique_ptr<TComponent> result = std::move(*it);
  components.erase(it);
  Unindex(*result);
  if (result->wantsNotifications_) EraseLast(owned_->listeners, result.get());
  result->owner_ = nullptr;
  return result;
}

void TComponent::Free(TComponent& component) {
  // Siblings and the owner hear about it first, while it is still whole.
  Notification(component);
  // A copy: a listener may free others while it hears of this one.
  const std::vector<TComponent*> listeners =
      owned_ ? owned_->listeners : std::vector<TComponent*>();
  for (TComponent* listener : listeners)
    if (listener != &component) listener->Notification(component);
  auto doomed = RemoveComponent(component);
  doomed.reset();
}

void TComponent::DestroyComponents() {
  // All of them go, so their names are forgotten at once instead of one by
  // one: in owners of many components that is most of the cost of freeing.
  if (!owned_) return;
  owned_->byName.Clear();
  owned_->takenBelow.clear();
  while (!owned_->components.empty()) Free(*owned_->components.back());
}

TComponent& TComponent::Components(std::size_t index) const {
  if (index >= ComponentCount()) throw std::out_of_range("component index out of range");
  return *owned_->components[index];
}

TComponent::Owned& TComponent::OwnedState() {
  if (!owned_) owned_ = std::make_unique<Owned>();
  return *owned_;
}

int TComponent::ComponentIndex() const {
  if (!owner_) return -1;
  const auto& siblings = owner_->owned_->components;
  for (std::size_t i = 0; i < siblings.size(); ++i)
    if (siblings[i].get() == this) return static_cast<int>(i);
  return -1;
}

TComponent* TComponent::FindComponent(std::string_view name) const {
  if (name.empty() || !owned_) return nullptr;
  return owned_->byName.Find(name);
}

std::string TComponent::FirstFreeName(std::string_view base, const TComponent* self) const {
  // Counting from 1 each time would make naming n components cost n squared.
  // Self may hold a lower number than the one kept, so then count from 1.
  if (!owned_) return std::string(base) + '1';
  auto& takenBelow = owned_->takenBelow;
  const bool selfNamed = self && !self->name_.empty();
  const auto known = selfNamed ? takenBelow.end() : takenBelow.find(base);
  int n = known == takenBelow.end() ? 1 : known->second;
  std::string candidate;
  for (;; ++n) {
    candidate.assign(base);
    candidate += std::to_string(n);
    const TComponent* clash = FindComponent(candidate);
    if (!clash || clash == self) break;
  }
  if (!selfNamed) takenBelow.insert_or_assign(std::string(base), n);
  return candidate;
}

void TComponent::Unindex(const TComponent& component) {
  if (component.name_.empty()) return;
  owned_->takenBelow.clear();
  owned_->byName.Remove(component.name_, &component);
}

void TComponent::ChangeName(const std::string& name) {
  if (owner_) owner_->Unindex(*this);
  name_ = name;
  if (owner_ && !name_.empty()) owner_->owned_->byName.Add(name_, this);
}

void TComponent::ValidateRename(const std::string& name) const {
  if (!name.empty() && !IsValidIdent(name))
    throw EComponentError("'" + name + "' is not a valid component name");
  if (owner_ && !name.empty()) {
    const TComponent* other = owner_->FindComponent(name);
    if (other && other != this)
      throw EComponentError("A component named " + name + " already exists");
  }
}

void TComponent::SetName(const std::string& name) {
  if (name == name_) return;
  ValidateRename(name);
  ChangeName(name);
}

void TComponent::WantNotifications() {
  if (wantsNotifications_) return;
  wantsNotifications_ = true;
  if (owner_) owner_->owned_->listeners.push_back(this);
}

void TComponent::AddObserver(detail::ComponentObserver& observer) {
  observers_.push_back(&observer);
}

void TComponent::RemoveObserver(detail::ComponentObserver& observer) {
  // References mostly go in reverse order of their making.
  EraseLast(observers_, &observer);
}

bool IsValidIdent(std::string_view name) {
  auto alpha = [](unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
  };
  if (name.empty() || !alpha(static_cast<unsigned char>(name[0]))) return false;
  return std::all_of(name.begin() + 1, name.end(), [&](char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return alpha(c) || (c >= '0' && c <= '9');
  });
}

}  // namespace qr2fr
