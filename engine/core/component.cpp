/*
 * Folds a component's own switch and its object's state in the hierarchy into one cached live
 * flag, and hands a behaviour's sequences and named operations to the world. Names are looked up
 * in the registry under the behaviour's type, and a failed lookup is logged and returned as false.
 * The world is reached through object_, so a component needs its object first.
 */
#include "engine/core/component.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"

namespace r20 {

World& Component::world() const { return object_->world(); }

void Component::set_enabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  refresh_live();
}

void Component::refresh_live() {
  const bool now = enabled_ && object_->active_in_hierarchy();
  if (now == live_) return;
  live_ = now;
  // live_ is already set here, so the world and then the component's own reaction both read the
  // new state from live().
  if (behaviour_) world().on_live_changed(static_cast<Behaviour&>(*this));
  on_live_changed(now);
}

std::string Component::describe() const { return live_ ? "active" : "inactive"; }

void Behaviour::on_deactivated() { world().cancel_sequences(*this); }

void Behaviour::start_sequence(Sequence sequence) { world().start_sequence(*this, std::move(sequence)); }

bool Behaviour::start_sequence(std::string_view name) {
  const TypeInfo* t = world().registry().of(*this);
  const OpInfo* op = t ? t->op(name) : nullptr;
  if (!op || !op->is_sequence) {
    world().log().error(std::string(type_name()) + ": no sequence named " + std::string(name));
    return false;
  }
  op->call(*this, ArgValue{});
  return true;
}

bool Behaviour::invoke(std::string_view name, float delay) {
  const TypeInfo* t = world().registry().of(*this);
  const OpInfo* op = t ? t->op(name) : nullptr;
  // A delayed call has no argument to pass on, so an operation that takes one is refused now, not
  // when the delay ends.
  if (!op || op->arg != ArgKind::None) {
    world().log().error(std::string(type_name()) + ": no operation without argument named " +
                        std::string(name));
    return false;
  }
  world().invoke(*this, *op, delay);
  return true;
}

void Behaviour::stop_all_sequences() { world().cancel_sequences(*this); }

}  // namespace r20
