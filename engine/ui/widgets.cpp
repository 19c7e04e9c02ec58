#include "engine/ui/widgets.h"

#include "engine/core/world.h"

namespace r20 {

UiRect::Box UiRect::layout(const Box& p) const {
  if (stretch) return Box{p.x + margin, p.y + margin, p.w - 2 * margin, p.h - 2 * margin};
  const float ax = p.x + anchor.x * p.w + offset.x;
  const float ay = p.y + anchor.y * p.h + offset.y;
  return Box{ax - pivot.x * size.x, ay - pivot.y * size.y, size.x, size.y};
}

void FieldTraits<ClickBinding>::load(ClickBinding& v, const Json& j, LoadContext& ctx) {
  if (!j.is_object() || !j.contains("target") || !j.contains("op") || !j["target"].is_string() || !j["op"].is_string())
    throw FieldError{"", kind};
  for (auto& [k, x] : j.items())
    if (k != "target" && k != "op" && k != "arg") throw FieldError{"/" + k, "only target, op and arg"};
  const std::string target = j["target"].get<std::string>();
  if (target.find(':') == std::string::npos) throw FieldError{"/target", "\"#id:Type\" naming the component to call"};
  Component* c = nullptr;
  try {
    c = ctx.component(target, "");
  } catch (FieldError& e) {
    e.where = "/target" + e.where;
    throw;
  }
  const std::string type = target.substr(target.find(':') + 1);
  // The operation must exist on the named type with the argument kind given.
  const TypeInfo* t = ctx.registry().find(type);
  const OpInfo* op = t ? t->op(j["op"].get<std::string>()) : nullptr;
  if (!op) throw FieldError{"/op", "an operation of " + type + " (no " + j["op"].get<std::string>() + ")"};
  ArgValue arg;
  ArgKind given = ArgKind::None;
  if (j.contains("arg")) {
    const Json& a = j["arg"];
    if (a.is_number_integer()) { arg = static_cast<std::int32_t>(a.get<std::int64_t>()); given = ArgKind::Int; }
    else if (a.is_number()) { arg = a.get<float>(); given = ArgKind::Float; }
    else if (a.is_boolean()) { arg = a.get<bool>(); given = ArgKind::Bool; }
    else if (a.is_string() && a.get<std::string>().rfind("#", 0) == 0 && op->arg == ArgKind::Object) {
      try {
        arg = ctx.object(a.get<std::string>());
      } catch (FieldError& e) {
        e.where = "/arg" + e.where;
        throw;
      }
      given = ArgKind::Object;
    } else if (a.is_string()) { arg = a.get<std::string>(); given = ArgKind::Text; }
    else throw FieldError{"/arg", "an integer, a number, true/false, a text or \"#id\""};
  }
  const bool ok = given == op->arg || (op->arg == ArgKind::Float && given == ArgKind::Int);
  if (!ok) throw FieldError{"/arg", std::string(arg_kind_name(op->arg)) + " for " + type + "." + op->name};
  v.target = c;
  v.target_object = ObjectRef(&c->object());
  v.op = op;
  v.arg = std::move(arg);
}

std::string ClickBinding::describe() const { return op ? op->name : "none"; }

void Button::run(const std::vector<ClickBinding>& list) {
  for (const ClickBinding& b : list)
    if (b.target_object && b.op) b.op->call(*b.target, b.arg);
}

void Button::pointer_down() {
  if (!live() || !interactable) return;
  held_ = true;
  for (std::size_t i = 0; i < object().components().size(); ++i)
    if (auto* beh = dynamic_cast<Behaviour*>(object().components()[i].get()); beh && beh->live()) beh->on_pointer_down();
  run(onPress);
}

void Button::pointer_up() {
  if (!held_) return;
  held_ = false;
  for (std::size_t i = 0; i < object().components().size(); ++i)
    if (auto* beh = dynamic_cast<Behaviour*>(object().components()[i].get()); beh && beh->live()) beh->on_pointer_up();
  run(onRelease);
}

void Button::click() {
  if (!live() || !interactable) return;
  run(onClick);
}

std::string Button::describe() const {
  return std::string(live() ? "active" : "inactive") + (interactable ? "" : " (not clickable)");
}

void Canvas::reflect(TypeBuilder<Canvas>& t) { t.field("order", &Canvas::order); }
void UiRect::reflect(TypeBuilder<UiRect>& t) {
  t.field("anchor", &UiRect::anchor).field("pivot", &UiRect::pivot).field("offset", &UiRect::offset)
      .field("size", &UiRect::size).field("stretch", &UiRect::stretch).field("margin", &UiRect::margin);
}
void Text::reflect(TypeBuilder<Text>& t) {
  t.field("text", &Text::text).field("fontSize", &Text::fontSize).field("color", &Text::color)
      .field("alignment", &Text::alignment).field("bold", &Text::bold);
}
void Image::reflect(TypeBuilder<Image>& t) {
  t.field("color", &Image::color).field("picture", &Image::picture).field("cornerRadius", &Image::cornerRadius);
}
void Button::reflect(TypeBuilder<Button>& t) {
  t.field("interactable", &Button::interactable).field("onClick", &Button::onClick)
      .field("onPress", &Button::onPress).field("onRelease", &Button::onRelease).field("key", &Button::key)
      .field("back", &Button::back);
}

}  // namespace r20
