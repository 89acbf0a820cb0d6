// Component base: ownership, names, free notification and the application's
// lists of forms and data modules. Stands in for the desktop component library
// that the stored reports and both report models were written against.
#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/name_index.h"
#include "base/text.h"

namespace qr2fr {

struct ClassInfo;
class TComponent;

// Raised by the component library itself (bad or duplicate names).
class EComponentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Root of everything that carries published properties.
class TPersistent {
 public:
  virtual ~TPersistent() = default;
  // Metadata of the most derived class; drives streaming in both directions.
  virtual const ClassInfo& Class() const = 0;
  std::string_view ClassName() const;
  bool InheritsFrom(const ClassInfo& ancestor) const;
};

// Declares a class's metadata in its body: Class() answers StaticClass(),
// which the class's source file defines (see ComponentClass and
// PersistentClass in rtti.h). What follows it in the class is public.
#define QR2FR_CLASS()                                \
 public:                                             \
  const ::qr2fr::ClassInfo& Class() const override { \
    return StaticClass();                            \
  }                                                  \
  static const ::qr2fr::ClassInfo& StaticClass();

namespace detail {
// Something that must forget a component when it is destroyed.
class ComponentObserver {
 public:
  virtual void ComponentDestroyed(TComponent& component) = 0;

 protected:
  ~ComponentObserver() = default;
};
}  // namespace detail

// A reference to a component that clears itself when that component is
// destroyed (the component library's free notification).
template <class T>
class ComponentRef final : private detail::ComponentObserver {
 public:
  ComponentRef() = default;
  ComponentRef(T* target) { Assign(target); }  // NOLINT(google-explicit-constructor)
  ComponentRef(const ComponentRef& other) { Assign(other.target_); }
  ComponentRef& operator=(const ComponentRef& other) {
    if (this != &other) Assign(other.target_);
    return *this;
  }
  ComponentRef& operator=(T* target) {
    Assign(target);
    return *this;
  }
  ~ComponentRef() { Assign(nullptr); }

  T* get() const { return target_; }
  T* operator->() const { return target_; }
  T& operator*() const { return *target_; }
  explicit operator bool() const { return target_ != nullptr; }
  bool operator==(const T* other) const { return target_ == other; }

 private:
  void Assign(T* target);
  void ComponentDestroyed(TComponent&) override { target_ = nullptr; }

  T* target_ = nullptr;
};

class TComponent : public TPersistent {
 public:
  TComponent() = default;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;
  ~TComponent() override;

  QR2FR_CLASS()

  // Creates a component owned by this one, appended to the ownership list.
  template <class T, class... Args>
  T& Create(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& result = *owned;
    InsertComponent(std::move(owned));
    return result;
  }
  // Takes ownership of a component made elsewhere (class registry factories).
  TComponent& InsertComponent(std::unique_ptr<TComponent> component);
  // Gives up ownership without destroying.
  std::unique_ptr<TComponent> RemoveComponent(TComponent& component);
  // Destroys an owned component (and everything it owns).
  void Free(TComponent& component);
  // Destroys every owned component, last first. Their names are forgotten
  // before the first goes.
  void DestroyComponents();

  TComponent* Owner() const { return owner_; }
  std::size_t ComponentCount() const { return owned_ ? owned_->components.size() : 0; }
  TComponent& Components(std::size_t index) const;
  // Index in the owner's list, or -1 without owner.
  int ComponentIndex() const;
  // Owned component of that name, compared ignoring case; nullptr if none.
  TComponent* FindComponent(std::string_view name) const;
  // base followed by the smallest number from 1 that no owned component
  // other than self is named, ignoring case.
  std::string FirstFreeName(std::string_view base, const TComponent* self = nullptr) const;

  const std::string& Name() const { return name_; }
  // Applies the naming rule: a valid identifier, unique among the owner's
  // components ignoring case. An empty name is always allowed.
  virtual void SetName(const std::string& name);

  // Called on the owner, and on those of its components that asked for it
  // (WantNotifications), just before an owned component goes away.
  virtual void Notification(TComponent& /*component*/) {}
  // Asks to hear, through Notification, of every sibling that goes away.
  // Only the components that ask are called, so that freeing stays cheap in
  // owners of thousands of components.
  void WantNotifications();

  // Observers are cleared, not called back, once this component is gone.
  void AddObserver(detail::ComponentObserver& observer);
  void RemoveObserver(detail::ComponentObserver& observer);

 protected:
  // Stores the name without checking it (keeps the owner's index right).
  void ChangeName(const std::string& name);
  void ValidateRename(const std::string& name) const;

 private:
  void NotifyDestroying();
  void Unindex(const TComponent& component);

  // What only an owner needs, made with its first owned component, so that
  // the many components that own nothing stay small.
  struct Owned {
    std::vector<std::unique_ptr<TComponent>> components;
    // By name, ignoring ASCII case, so that naming stays cheap in reports
    // with thousands of objects. Keys are the components' own name_
    // strings, taken out before a name changes.
    NameIndex<TComponent> byName;
    // For FirstFreeName: every number below the one kept for a base is
    // taken. Only a name going away can make that untrue, so that forgets
    // them all.
    std::unordered_map<std::string, int, AsciiCaseHash, AsciiCaseEqual> takenBelow;
    // Owned components that want to hear of their siblings going away.
    std::vector<TComponent*> listeners;
  };
  Owned& OwnedState();

  TComponent* owner_ = nullptr;
  std::string name_;
  std::unique_ptr<Owned> owned_;
  bool wantsNotifications_ = false;
  std::vector<detail::ComponentObserver*> observers_;
};

template <class T>
void ComponentRef<T>::Assign(T* target) {
  if (target_ == target) return;
  if (target_) static_cast<TComponent*>(target_)->RemoveObserver(*this);
  target_ = target;
  if (target_) static_cast<TComponent*>(target_)->AddObserver(*this);
}

// The platform's identifier rule for component names.
bool IsValidIdent(std::string_view name);

// Owner-typed downcast that respects the class metadata.
template <class T>
T* As(TPersistent* object) {
  return dynamic_cast<T*>(object);
}

}  // namespace qr2fr
