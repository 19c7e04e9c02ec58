#pragma once
// User-interface widgets. Layout is in pixels of a 1280 x 720 reference screen that the window
// scales to fit; each widget sits in its parent's rectangle by anchor, pivot, offset and size
// (or stretches over it). The window draws and hit-tests them; headless runs only keep state.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"

namespace r20 {

struct Texture;

// The root of a screen layer; higher order draws on top.
class Canvas final : public Component {
  R20_COMPONENT(Canvas)
 public:
  int order = 0;
};

class UiRect final : public Component {
  R20_COMPONENT(UiRect)
 public:
  Vec2 anchor{0.5f, 0.5f};  // point of the parent rectangle, 0..1 from the top left
  Vec2 pivot{0.5f, 0.5f};   // point of this rectangle placed on the anchor
  Vec2 offset{0.0f};        // pixels from the anchor, y down
  Vec2 size{100.0f, 40.0f};
  bool stretch = false;     // fill the parent (minus `margin` on every side)
  float margin = 0.0f;
  // Where the rectangle sits instead while the screen is upright (taller than wide), for the
  // parts given; the others stay as above. A panel carries its phone arrangement this way.
  struct Upright {
    std::optional<Vec2> anchor, pivot, offset, size;
  };
  Upright portrait;

  struct Shape {
    Vec2 anchor, pivot, offset, size;
  };
  Shape shape(bool upright) const;

  struct Box {
    float x, y, w, h;
    float s = 1.0f;  // how much the fixed sizes and offsets inside this box are shrunk to fit
    bool upright = false;  // on a screen taller than wide: `portrait` placements apply
    bool contains(float px, float py) const { return px >= x && py >= y && px < x + w && py < y + h; }
  };
  // Rectangle in reference pixels, from the canvas down.
  Box layout(const Box& parent) const;
};

template <>
struct FieldTraits<UiRect::Upright> {
  static constexpr const char* kind = "{\"anchor\", \"pivot\", \"offset\", \"size\": [x, y]} (any of them)";
  static void load(UiRect::Upright& v, const Json& j, LoadContext& ctx);
  static std::string print(const UiRect::Upright& v);
};

// The box each child of `o` is laid out in, in child order: `box` itself, its shrink factor
// lowered where the children's fixed sizes would overhang it sideways on a narrow (upright)
// screen, so that a row laid out for 1280 wide comes in, whole and in proportion, rather than
// off the edge; and for two controls that would close in on each other and overlap (with the
// others hung from the same anchor point, so that their row keeps its order).
// It runs for every panel on every drawn frame, so it asks nothing of the heap: when every child
// gets the same box (the landscape screen, where none of the rules has work) it holds no list,
// and per-child factors live inline for up to kInline children.
class ChildFrames {
 public:
  static constexpr std::size_t kInline = 32;
  ChildFrames(const UiRect::Box& box, std::size_t count, float fit);
  UiRect::Box operator[](std::size_t i) const;
  std::size_t size() const { return count_; }
  float fit(std::size_t i) const;  // the factor of child i, against the box's own
  void set_fit(std::size_t i, float f);
  bool uniform() const { return !own_; }  // every child in the same box

 private:
  UiRect::Box box_;
  std::size_t count_;
  float common_;
  bool own_ = false;
  std::array<float, kInline> inline_{};
  std::vector<float> more_;
};
ChildFrames child_frames(const SceneObject& o, const UiRect::Box& box);

class Text final : public Component {
  R20_COMPONENT(Text)
 public:
  std::string text;
  float fontSize = 28.0f;
  Color color{1.0f};
  int alignment = 1;  // 0 left, 1 centre, 2 right
  bool bold = false;
  std::string describe() const override { return text; }
};

class Image final : public Component {
  R20_COMPONENT(Image)
 public:
  Color color{1.0f};
  Texture* picture = nullptr;
  float cornerRadius = 0.0f;
};

// What a click runs: an operation of a component, by name, with a fixed argument.
struct ClickBinding {
  ObjectRef target_object;  // empty once the object is gone
  Component* target = nullptr;
  const OpInfo* op = nullptr;
  ArgValue arg;
  std::string describe() const;
};

template <>
struct FieldTraits<ClickBinding> {
  static constexpr const char* kind = "{\"target\": \"#id:Type\", \"op\": \"Name\", \"arg\": value}";
  static void load(ClickBinding& v, const Json& j, LoadContext& ctx);
  static std::string print(const ClickBinding& v) { return v.describe(); }
};

class Button final : public Component {
  R20_COMPONENT(Button)
 public:
  bool interactable = true;
  std::vector<ClickBinding> onClick;
  // Also fires the bindings of onPress / onRelease (hold-to-act controls such as rewind).
  std::vector<ClickBinding> onPress;
  std::vector<ClickBinding> onRelease;
  std::string key;  // a keyboard key that works this control too ("Space", "P"), optional
  bool back = false;  // the panel's back or close control: a pad's B and Backspace press it

  bool held() const { return held_; }
  // Shows the gamepad and keyboard focus (engine/ui/focus.h sets it).
  bool focused() const { return focused_; }
  void set_focused(bool on) { focused_ = on; }
  // A pointer on the control: reactions of behaviours on the same object, then the bindings.
  void pointer_down();
  void pointer_up();
  void click();
  std::string describe() const override;

 private:
  void run(const std::vector<ClickBinding>& list);
  bool held_ = false;
  bool focused_ = false;
};

}  // namespace r20
