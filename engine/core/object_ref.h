#pragma once
// Handles to scene objects and their components that cannot dangle: a removed object's slot gets
// a new generation, so every handle to it reads as empty instead of pointing at freed memory.
#include <cstdint>
#include <vector>

namespace r20 {

class SceneObject;

// The process-wide slot table behind every handle. Objects take a slot when they are created
// and give it back (with a new generation) when they are removed.
class ObjectSlots {
 public:
  struct Slot {
    SceneObject* object = nullptr;
    std::uint32_t generation = 1;
  };
  static std::uint32_t acquire(SceneObject* object);
  static void release(std::uint32_t index);
  static SceneObject* resolve(std::uint32_t index, std::uint32_t generation) {
    const auto& s = slots();
    return index < s.size() && s[index].generation == generation ? s[index].object : nullptr;
  }
  static std::uint32_t generation(std::uint32_t index) { return slots()[index].generation; }

 private:
  static std::vector<Slot>& slots();
  static std::vector<std::uint32_t>& free_list();
};

class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(const SceneObject* object);  // NOLINT: a live object converts to its handle
  SceneObject* get() const { return index_ ? ObjectSlots::resolve(index_, generation_) : nullptr; }
  SceneObject* operator->() const { return get(); }
  SceneObject& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const ObjectRef& o) const {
    return index_ == o.index_ && generation_ == o.generation_;
  }
  bool empty() const { return index_ == 0; }  // never set (as opposed to set and since removed)

 private:
  std::uint32_t index_ = 0;
  std::uint32_t generation_ = 0;
};

// A component on a scene object; empty once its object is removed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(T* component);  // NOLINT
  T* get() const { return object_ ? component_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  ObjectRef object() const { return object_; }

 private:
  ObjectRef object_;
  T* component_ = nullptr;
};

}  // namespace r20
