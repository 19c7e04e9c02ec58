// The world's indexes, kept up to date as objects come, go and change state, so that no lookup
// and no per-frame pass walks the whole world:
// - components by exact class, each list in scene order: find_component and find_components
//   cost what the type has;
// - live behaviours by the per-frame reaction their class overrides, in creation order.
#include <algorithm>
#include <typeinfo>

#include "engine/core/world.h"

namespace r20 {

namespace {
constexpr int kComponentBits = 20;  // components per object, far more than any scene has
bool before(const Component* a, const Component* b) { return a->scene_key() < b->scene_key(); }
}  // namespace

void World::on_component_added(Component* c) {
  if (c->object().adopted_) index_component(c);
}

void World::index_component(Component* c) {
  const SceneObject& o = c->object();
  std::size_t at = 0;
  while (o.components_[at].get() != c) ++at;
  c->scene_key_ = (o.scene_order_ << kComponentBits) | at;
  const std::type_info& type = typeid(*c);
  TypeBucket* b = last_bucket_;
  if (!b || b->type != &type) {
    auto [it, fresh] = bucket_of_type_info_.try_emplace(&type, nullptr);
    if (fresh) it->second = bucket_for(type, *c);
    b = it->second;
  }
  last_bucket_ = b;
  // Adoption runs in scene order, so this is nearly always an append; a component added later to
  // an older object goes to its place.
  if (b->items.empty() || before(b->items.back(), c)) b->items.push_back(c);
  else b->items.insert(std::upper_bound(b->items.begin(), b->items.end(), c, before), c);
}

World::TypeBucket* World::bucket_for(const std::type_info& type, const Component& sample) {
  auto [it, fresh] = bucket_of_class_.try_emplace(std::type_index(type), nullptr);
  if (!fresh) return it->second;
  buckets_.push_back(std::make_unique<TypeBucket>(TypeBucket{&type, {}}));
  TypeBucket* b = buckets_.back().get();
  it->second = b;
  // Which registered types this class answers to: its own and every base that is registered.
  registry_.for_each_type([&](const TypeInfo& t) {
    if (t.is_instance(sample)) buckets_of_type_[&t].push_back(b);
  });
  return b;
}

void World::unindex_doomed() {
  for (auto& b : buckets_) std::erase_if(b->items, [](const Component* c) { return c->object().doomed_; });
}

Component* World::find_component(const TypeInfo& type) const {
  auto it = buckets_of_type_.find(&type);
  if (it == buckets_of_type_.end()) return nullptr;
  Component* active = nullptr;
  Component* any = nullptr;
  for (const TypeBucket* b : it->second) {
    if (b->items.empty()) continue;
    if (!any || before(b->items.front(), any)) any = b->items.front();
    for (Component* c : b->items)
      if (c->object().active_in_hierarchy_) {
        if (!active || before(c, active)) active = c;
        break;
      }
  }
  return active ? active : any;
}

void World::find_components(const TypeInfo& type, std::vector<Component*>& out) const {
  auto it = buckets_of_type_.find(&type);
  if (it == buckets_of_type_.end()) return;
  const std::size_t first = out.size();
  for (const TypeBucket* b : it->second)
    for (Component* c : b->items)
      if (c->object().active_in_hierarchy_) out.push_back(c);
  // A base type spans several classes: put them back in scene order.
  if (it->second.size() > 1) std::sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(), before);
}

// ---------------------------------------------------------------------------------------------
// Per-frame lists

namespace {
// Merges `joining` (sorted by creation) into the sorted `list`, keeping those `keep` accepts. No
// allocation once the list has reached its largest size.
template <class Keep, class Before>
void merge_in(std::vector<Behaviour*>& list, const std::vector<Behaviour*>& joining, Keep keep, Before before) {
  const auto m = static_cast<std::size_t>(std::count_if(joining.begin(), joining.end(), keep));
  if (m == 0) return;
  std::size_t i = list.size();
  list.resize(i + m);
  std::size_t k = list.size();
  for (std::size_t j = joining.size(); j > 0;) {
    Behaviour* b = joining[j - 1];
    if (!keep(b)) --j;
    else if (i > 0 && before(b, list[i - 1])) list[--k] = list[--i];
    else {
      list[--k] = b;
      --j;
    }
  }
}
}  // namespace

void World::register_behaviour(Behaviour* b) {
  b->order_ = ++next_behaviour_order_;
  b->callbacks_ = b->frame_callbacks();
}

void World::sync_lists() {
  if (changed_.empty()) return;
  joining_.clear();
  bool leaving = false;
  for (Behaviour* b : changed_) {
    b->queued_ = false;
    if (b->live() && !b->listed_) {
      b->listed_ = true;
      joining_.push_back(b);
    } else if (!b->live() && b->listed_) {
      b->listed_ = false;
      leaving = true;
    }
  }
  changed_.clear();
  if (leaving) {
    auto gone = [](const Behaviour* b) { return !b->listed_; };
    std::erase_if(fixed_list_, gone);
    std::erase_if(update_list_, gone);
    std::erase_if(late_list_, gone);
    std::erase_if(start_list_, gone);
  }
  if (joining_.empty()) return;
  auto older = [](const Behaviour* a, const Behaviour* b) { return a->order_ < b->order_; };
  std::sort(joining_.begin(), joining_.end(), older);
  merge_in(fixed_list_, joining_, [](const Behaviour* b) { return (b->callbacks_ & kFixedUpdate) != 0; }, older);
  merge_in(update_list_, joining_, [](const Behaviour* b) { return (b->callbacks_ & kUpdate) != 0; }, older);
  merge_in(late_list_, joining_, [](const Behaviour* b) { return (b->callbacks_ & kLateUpdate) != 0; }, older);
  merge_in(start_list_, joining_, [](const Behaviour* b) { return !b->started_; }, older);
}

void World::unlist_doomed() {
  auto doomed = [](const Behaviour* b) { return b->object().doomed_; };
  std::erase_if(changed_, doomed);
  std::erase_if(fixed_list_, doomed);
  std::erase_if(update_list_, doomed);
  std::erase_if(late_list_, doomed);
  std::erase_if(start_list_, doomed);
}

}  // namespace r20
