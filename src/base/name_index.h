// Lookup of objects by name, ignoring ASCII case (class and property
// metadata, components by name). Open addressing over a power-of-two table
// that keeps each name's hash, so a lookup hashes the name once, compares few
// names and allocates nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "base/text.h"

namespace qr2fr {

template <class T>
class NameIndex {
 public:
  // Adds name unless it is there already (the first of a name wins). The
  // name's characters must outlive the index.
  bool Add(std::string_view name, T* value) {
    if ((count_ + 1) * 2 > slots_.size()) Grow();
    const std::size_t hash = AsciiCaseHash{}(name);
    for (std::size_t i = hash & Mask();; i = (i + 1) & Mask()) {
      Slot& slot = slots_[i];
      if (!slot.value) {
        slot = {hash, name, value};
        ++count_;
        return true;
      }
      if (slot.hash == hash && SameTextAscii(slot.name, name)) return false;
    }
  }

  // Removes name if it leads to value.
  void Remove(std::string_view name, const T* value) {
    if (slots_.empty()) return;
    const std::size_t hash = AsciiCaseHash{}(name);
    std::size_t i = hash & Mask();
    for (;; i = (i + 1) & Mask()) {
      const Slot& slot = slots_[i];
      if (!slot.value) return;
      if (slot.hash == hash && SameTextAscii(slot.name, name)) break;
    }
    if (slots_[i].value != value) return;
    // Moves back the entries after it that would no longer be found.
    for (std::size_t j = (i + 1) & Mask(); slots_[j].value; j = (j + 1) & Mask()) {
      const std::size_t home = slots_[j].hash & Mask();
      const bool reachable = i <= j ? (i < home && home <= j) : (i < home || home <= j);
      if (reachable) continue;
      slots_[i] = slots_[j];
      i = j;
    }
    slots_[i] = Slot{};
    --count_;
  }

  // Forgets every name and gives the room back.
  void Clear() {
    slots_ = {};
    count_ = 0;
  }

  T* Find(std::string_view name) const {
    if (slots_.empty()) return nullptr;
    const std::size_t hash = AsciiCaseHash{}(name);
    for (std::size_t i = hash & Mask();; i = (i + 1) & Mask()) {
      const Slot& slot = slots_[i];
      if (!slot.value) return nullptr;
      if (slot.hash == hash && SameTextAscii(slot.name, name)) return slot.value;
    }
  }

 private:
  struct Slot {
    std::size_t hash = 0;
    std::string_view name;
    T* value = nullptr;  // empty slot while null
  };

  std::size_t Mask() const { return slots_.size() - 1; }

  void Grow() {
    std::vector<Slot> old(slots_.empty() ? 16 : slots_.size() * 2);
    old.swap(slots_);
    for (const Slot& slot : old) {
      if (!slot.value) continue;
      std::size_t i = slot.hash & Mask();
      while (slots_[i].value) i = (i + 1) & Mask();
      slots_[i] = slot;
    }
  }

  std::vector<Slot> slots_;  // at most half full
  std::size_t count_ = 0;
};

}  // namespace qr2fr
