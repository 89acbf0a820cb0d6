// Lookup of objects by name, ignoring ASCII case, for tables that are filled
// once and then read many times (class and property metadata). Open
// addressing over a power-of-two table that keeps each name's hash, so a
// lookup hashes the name once and compares few names.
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
  bool Add(std::string_view name, const T* value) {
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

  const T* Find(std::string_view name) const {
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
    const T* value = nullptr;  // empty slot while null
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
