/*
 * Hands out slot indices from one shared table and recycles them through a free list; a handle
 * stores index and generation, and resolves only while both still match.
 */
#include "engine/core/object_ref.h"

#include "engine/core/scene_object.h"

namespace r20 {

std::vector<ObjectSlots::Slot>& ObjectSlots::slots() {
  static std::vector<Slot> s(1);  // slot 0 is "no object"
  return s;
}

std::vector<std::uint32_t>& ObjectSlots::free_list() {
  static std::vector<std::uint32_t> f;
  return f;
}

std::uint32_t ObjectSlots::acquire(SceneObject* object) {
  auto& s = slots();
  auto& f = free_list();
  if (!f.empty()) {
    const std::uint32_t i = f.back();
    f.pop_back();
    s[i].object = object;
    return i;
  }
  s.push_back(Slot{object, 1});
  return static_cast<std::uint32_t>(s.size() - 1);
}

void ObjectSlots::release(std::uint32_t index) {
  auto& s = slots();
  s[index].object = nullptr;
  // A handle taken at generation 1 no longer matches 2, even after the index is reused.
  ++s[index].generation;
  free_list().push_back(index);
}

ObjectRef::ObjectRef(const SceneObject* object) {
  if (object) {
    index_ = object->slot();
    generation_ = ObjectSlots::generation(index_);
  }
}

}  // namespace r20
