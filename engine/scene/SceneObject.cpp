/*
 * Hands out table slots as object identities and resolves them for weak references. Construction
 * takes a slot from the free list, or appends one, and copies its generation; release raises the
 * generation and puts the slot back on the list.
 */
#include "engine/scene/SceneObject.h"

#include <vector>

namespace engine {
namespace {

struct Slot {
  SceneObject* object = nullptr;
  std::uint32_t generation = 1;
  std::uint32_t nextFree = 0;
};

// Slot 0 is never handed out, so a default Ref (slot 0) always reads null.
struct SlotTable {
  std::vector<Slot> slots = std::vector<Slot>(1);
  std::uint32_t firstFree = 0;
};

SlotTable& Table() {
  static SlotTable table;
  return table;
}

}  // namespace

SceneObject::SceneObject() {
  SlotTable& table = Table();
  if (table.firstFree != 0) {
    slot_ = table.firstFree;
    table.firstFree = table.slots[slot_].nextFree;
  } else {
    slot_ = static_cast<std::uint32_t>(table.slots.size());
    table.slots.emplace_back();
  }
  Slot& slot = table.slots[slot_];
  slot.object = this;
  generation_ = slot.generation;
}

SceneObject::~SceneObject() { ReleaseIdentity(); }

void SceneObject::ReleaseIdentity() noexcept {
  // The destructor calls this again after an earlier release; without the test, that call would
  // set firstFree to 0 and lose the free list.
  if (slot_ == 0) return;
  SlotTable& table = Table();
  Slot& slot = table.slots[slot_];
  slot.object = nullptr;
  // Once slot 5 goes from generation 1 to 2, a Ref holding (5, 1) reads null even after the slot
  // is reused.
  ++slot.generation;
  slot.nextFree = table.firstFree;
  table.firstFree = slot_;
  slot_ = 0;
}

SceneObject* SceneObject::Resolve(std::uint32_t slot, std::uint32_t generation) noexcept {
  if (slot == 0) return nullptr;
  const Slot& entry = Table().slots[slot];
  return entry.generation == generation ? entry.object : nullptr;
}

}  // namespace engine
