#include "engine/ui/widgets.h"

#include <algorithm>
#include <vector>

#include "engine/core/world.h"

namespace r20 {

UiRect::Shape UiRect::shape(bool upright) const {
  if (!upright) return Shape{anchor, pivot, offset, size};
  return Shape{portrait.anchor.value_or(anchor), portrait.pivot.value_or(pivot), portrait.offset.value_or(offset),
               portrait.size.value_or(size)};
}

UiRect::Box UiRect::layout(const Box& p) const {
  const float m = margin * p.s;
  if (stretch) return Box{p.x + m, p.y + m, p.w - 2 * m, p.h - 2 * m, p.s, p.upright};
  const Shape sh = shape(p.upright);
  const float ax = p.x + sh.anchor.x * p.w + sh.offset.x * p.s;
  const float ay = p.y + sh.anchor.y * p.h + sh.offset.y * p.s;
  const float w = sh.size.x * p.s, h = sh.size.y * p.s;
  float x = ax - sh.pivot.x * w;
  // On a screen narrower than the layout, a box that would hang over a side slides in instead.
  if (w <= p.w) {
    if (x < p.x) x = p.x;
    else if (x + w > p.x + p.w) x = p.x + p.w - w;
  }
  return Box{x, ay - sh.pivot.y * h, w, h, p.s, p.upright};
}

namespace {
// Below this the content would be unreadable; an element placed outside on purpose (anchored at
// an edge and reaching past it) is left alone rather than shrinking everything to nothing.
constexpr float kSmallestFit = 0.4f;
}  // namespace

ChildFrames::ChildFrames(const UiRect::Box& box, std::size_t count, float fit)
    : box_(box), count_(count), common_(fit) {}

float ChildFrames::fit(std::size_t i) const {
  if (!own_) return common_;
  return i < kInline ? inline_[i] : more_[i - kInline];
}

void ChildFrames::set_fit(std::size_t i, float f) {
  if (!own_) {  // the first child of its own: from here on each child keeps its factor
    own_ = true;
    inline_.fill(common_);
    if (count_ > kInline) more_.assign(count_ - kInline, common_);
  }
  (i < kInline ? inline_[i] : more_[i - kInline]) = f;
}

UiRect::Box ChildFrames::operator[](std::size_t i) const {
  UiRect::Box b = box_;
  b.s = box_.s * fit(i);
  return b;
}

ChildFrames child_frames(const SceneObject& o, const UiRect::Box& box) {
  const auto& kids = o.children();
  float fit = 1.0f;
  bool wide_label = false;
  for (const SceneObject* c : kids) {
    const UiRect* r = c->get_component<UiRect>();
    if (!r || r->stretch) continue;
    const UiRect::Shape sh = r->shape(box.upright);
    // A label alone slides in; it does not shrink the controls beside it.
    if (!c->get_component<Image>() && !c->get_component<Button>()) {
      wide_label = wide_label || sh.size.x * box.s > box.w + 0.5f;  // see the last rule below
      continue;
    }
    if (!c->active_in_hierarchy()) continue;
    // At factor f the child spans anchor*w + f*(left .. right) across the box.
    const float left = sh.offset.x - sh.pivot.x * sh.size.x;
    const float right = sh.offset.x + (1.0f - sh.pivot.x) * sh.size.x;
    const float room_left = sh.anchor.x * box.w, room_right = (1.0f - sh.anchor.x) * box.w;
    const float s = box.s;
    if (left * s < -room_left - 0.5f && room_left > 0.0f) {
      const float f = room_left / (-left * s);
      if (f >= kSmallestFit) fit = std::min(fit, f);
    }
    if (right * s > room_right + 0.5f && room_right > 0.0f) {
      const float f = room_right / (right * s);
      if (f >= kSmallestFit) fit = std::min(fit, f);
    }
  }
  ChildFrames out(box, kids.size(), fit);
  // A full-screen panel's controls that stand apart on the 1280-wide screen stay apart on a
  // narrower one: the two that would close in and overlap shrink, the rest keep their size.
  // Where the box is as wide as that screen at the children's scale, no two can close in (a
  // pair shrinks by gap * w / (s * overlap), at least w / (s * 1280)), and where no label is
  // wider than the box, every child keeps the common factor: the usual landscape frame ends here.
  const float design = 1280.0f, s = box.s * fit;
  const bool as_wide = (s == 1.0f && box.w >= design) || box.w > s * design * 1.0001f;
  if (as_wide && !wide_label) return out;
  const UiRect* own = o.get_component<UiRect>();
  if (!own || own->stretch) {
    auto placed = [&](std::size_t i) {
      const UiRect* r = kids[i]->get_component<UiRect>();
      return r && !r->stretch && kids[i]->active_in_hierarchy() ? r : nullptr;
    };
    for (std::size_t i = 0; i < kids.size() && !as_wide; ++i)
      for (std::size_t j = 0; j < kids.size(); ++j) {
        const UiRect* ra = i == j ? nullptr : placed(i);
        const UiRect* rb = ra ? placed(j) : nullptr;
        if (!rb) continue;
        const UiRect::Shape a = ra->shape(box.upright), b = rb->shape(box.upright);
        if (b.anchor.x <= a.anchor.x) continue;
        const float a_right = a.offset.x + (1.0f - a.pivot.x) * a.size.x;
        const float b_left = b.offset.x - b.pivot.x * b.size.x;
        const float ay = a.anchor.y * box.h + s * (a.offset.y - a.pivot.y * a.size.y);
        const float by = b.anchor.y * box.h + s * (b.offset.y - b.pivot.y * b.size.y);
        if (ay >= by + s * b.size.y || by >= ay + s * a.size.y) continue;  // not in one row
        const float gap = b.anchor.x - a.anchor.x;
        if (a_right - b_left <= 0.0f || gap * design < a_right - b_left) continue;  // apart anyway, or never
        const float f = gap * box.w / (s * (a_right - b_left));
        if (f < 1.0f && f * fit >= kSmallestFit) {
          out.set_fit(i, std::min(out.fit(i), f * fit));
          out.set_fit(j, std::min(out.fit(j), f * fit));
        }
      }
    // Controls that hang from the same anchor point shrink together, so that the row they form
    // keeps its spacing instead of one sliding onto its neighbour. (Taking the smallest over the
    // others in place gives every one of them the group's smallest.) With one factor for all,
    // there is nothing to share.
    for (std::size_t i = 0; i < kids.size() && !out.uniform(); ++i) {
      const UiRect* ri = placed(i);
      if (!ri) continue;
      const Vec2 anchor = ri->shape(box.upright).anchor;
      for (std::size_t j = 0; j < kids.size(); ++j)
        if (const UiRect* rj = i == j ? nullptr : placed(j); rj && rj->shape(box.upright).anchor == anchor)
          if (out.fit(j) < out.fit(i)) out.set_fit(i, out.fit(j));
    }
  }
  // A label wider than the screen narrows to it, its lettering with it.
  for (std::size_t i = 0; i < kids.size() && wide_label; ++i) {
    const UiRect* r = kids[i]->get_component<UiRect>();
    if (!r || r->stretch || kids[i]->get_component<Image>() || kids[i]->get_component<Button>()) continue;
    const float w = r->shape(box.upright).size.x * box.s * out.fit(i);
    if (w > box.w + 0.5f && box.w / w * out.fit(i) >= kSmallestFit) out.set_fit(i, out.fit(i) * (box.w / w));
  }
  return out;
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

void FieldTraits<UiRect::Upright>::load(UiRect::Upright& v, const Json& j, LoadContext& ctx) {
  if (!j.is_object()) throw FieldError{"", kind};
  UiRect::Upright out;
  for (auto& [k, x] : j.items()) {
    std::optional<Vec2>* part = k == "anchor" ? &out.anchor : k == "pivot" ? &out.pivot
                              : k == "offset" ? &out.offset : k == "size" ? &out.size : nullptr;
    if (!part) throw FieldError{"/" + k, "only anchor, pivot, offset and size"};
    Vec2 value{0.0f};
    try {
      FieldTraits<Vec2>::load(value, x, ctx);
    } catch (FieldError& e) {
      e.where = "/" + k + e.where;
      throw;
    }
    *part = value;
  }
  v = out;
}

std::string FieldTraits<UiRect::Upright>::print(const UiRect::Upright& v) {
  std::string s;
  auto part = [&](const char* name, const std::optional<Vec2>& p) {
    if (!p) return;
    if (!s.empty()) s += " ";
    s += std::string(name) + "=" + FieldTraits<Vec2>::print(*p);
  };
  part("anchor", v.anchor);
  part("pivot", v.pivot);
  part("offset", v.offset);
  part("size", v.size);
  return s.empty() ? "none" : s;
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
      .field("size", &UiRect::size).field("stretch", &UiRect::stretch).field("margin", &UiRect::margin)
      .field("portrait", &UiRect::portrait);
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
