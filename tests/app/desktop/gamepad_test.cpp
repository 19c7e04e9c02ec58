// A virtual gamepad (SDL's virtual joystick of the game-controller kind) plugged into the game's
// window after it opened: in the menu the D-pad moves a visible focus from Play to the next
// control and A presses it, a control under a full-screen panel never takes focus; in level 1 the
// trigger drives the bus ahead, the stick turns it, X rewinds and Start pauses.
#include <gtest/gtest.h>

#include <SDL.h>

#include <sstream>

#include "app/console.h"
#include "app/desktop/desktop.h"
#include "app/options.h"
#include "engine/core/world.h"
#include "engine/ui/focus.h"
#include "tests/helpers/launch.h"

namespace r20::test {
namespace {

class VirtualPad {
 public:
  VirtualPad() {
    device_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                        SDL_CONTROLLER_BUTTON_MAX, 0);
    if (device_ >= 0) joystick_ = SDL_JoystickOpen(device_);
  }
  ~VirtualPad() { unplug(); }
  bool ok() const { return joystick_ != nullptr; }
  void button(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(joystick_, b, down ? 1 : 0); }
  void axis(SDL_GameControllerAxis a, float v) {
    SDL_JoystickSetVirtualAxis(joystick_, a, static_cast<Sint16>(v * 32767.0f));
  }
  void unplug() {
    if (joystick_) SDL_JoystickClose(joystick_), joystick_ = nullptr;
    if (device_ >= 0) SDL_JoystickDetachVirtual(device_), device_ = -1;
  }

 private:
  int device_ = -1;
  SDL_Joystick* joystick_ = nullptr;
};

LaunchSetup setup() {
  LaunchSetup s;
  s.load_first_scene = true;
  s.game_scenes = true;
  return s;
}

struct PadGame {
  Launch l{setup()};
  Options options;
  std::unique_ptr<Desktop> desktop;
  std::ostringstream out;
  std::unique_ptr<Console> console;

  PadGame() {
    options.width = 640, options.height = 360;
    // An offscreen window never gets the keyboard focus, without which SDL drops pad events.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    desktop = std::make_unique<Desktop>(l.world(), options);
    console = std::make_unique<Console>(l.world(), out);
  }
  // Frames with the window's event handling, as the window run does them.
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      desktop->poll();
      l->frame(1.0 / 60.0);
    }
  }
  void seconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5)); }
  void tap(VirtualPad& pad, SDL_GameControllerButton b) {
    pad.button(b, true);
    frames(2);
    pad.button(b, false);
    frames(2);
  }
  std::string focused() {
    for (Button* b : Focus::candidates(l.world()))
      if (b->focused()) return b->object().name();
    return "none";
  }
  bool active(const char* name) {
    const SceneObject* o = l->find(name);
    return o && o->active_in_hierarchy();
  }
};

TEST(DesktopGamepad, MenuFocusMovesFromPlayAndAPressesIt) {
  PadGame g;
  g.seconds(4.3);
  ASSERT_EQ(g.l->scene_index(), 1);
  VirtualPad pad;  // plugged in with the menu already open
  ASSERT_TRUE(pad.ok()) << SDL_GetError();
  g.frames(2);
  EXPECT_EQ(g.focused(), "none");
  g.tap(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  EXPECT_EQ(g.focused(), "PlayButton");
  g.tap(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  EXPECT_EQ(g.focused(), "MoreGamesButton");
  g.tap(pad, SDL_CONTROLLER_BUTTON_DPAD_UP);
  EXPECT_EQ(g.focused(), "PlayButton");
  // The stick steps the focus too, once per push.
  pad.axis(SDL_CONTROLLER_AXIS_LEFTY, 1.0f);
  g.frames(10);
  EXPECT_EQ(g.focused(), "MoreGamesButton");
  pad.axis(SDL_CONTROLLER_AXIS_LEFTY, 0.0f);
  g.frames(2);
  g.tap(pad, SDL_CONTROLLER_BUTTON_A);
  EXPECT_TRUE(g.active("PromoPanel"));
  // B presses the open panel's close control.
  g.tap(pad, SDL_CONTROLLER_BUTTON_B);
  EXPECT_FALSE(g.active("PromoPanel"));

  // Play with A: the vehicle panel; B goes back to the main panel.
  g.tap(pad, SDL_CONTROLLER_BUTTON_DPAD_UP);
  ASSERT_EQ(g.focused(), "PlayButton");
  g.tap(pad, SDL_CONTROLLER_BUTTON_A);
  EXPECT_TRUE(g.active("VehicleSelection"));
  EXPECT_EQ(g.focused(), "none");  // Play went with its panel
  g.tap(pad, SDL_CONTROLLER_BUTTON_B);
  EXPECT_FALSE(g.active("VehicleSelection"));
  EXPECT_TRUE(g.active("MainPanel"));
}

TEST(DesktopGamepad, ControlsUnderAFullScreenPanelNeverTakeFocus) {
  PadGame g;
  g.seconds(4.3);
  VirtualPad pad;
  ASSERT_TRUE(pad.ok()) << SDL_GetError();
  ASSERT_EQ(g.console->run_line("call Main_Menu Play", 1), Console::Ok);
  ASSERT_EQ(g.console->run_line("call Main_Menu Selectcehical", 2), Console::Ok);
  g.frames(2);
  ASSERT_TRUE(g.active("LevelsPage1"));
  g.tap(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  EXPECT_NE(g.focused(), "none");
  // Choosing a level puts the full-screen loading panel over the list.
  ASSERT_EQ(g.console->run_line("call Main_Menu Select_Level 1", 3), Console::Ok);
  g.frames(2);
  ASSERT_TRUE(g.active("LoadingPanel"));
  EXPECT_EQ(g.focused(), "none");
  for (auto b : {SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_BUTTON_DPAD_UP}) {
    g.tap(pad, b);
    EXPECT_EQ(g.focused(), "none");
  }
  EXPECT_TRUE(Focus::candidates(g.l.world()).empty());
}

TEST(DesktopGamepad, TriggerAndStickDriveTheBusAndStartPauses) {
  PadGame g;
  g.seconds(4.3);
  ASSERT_EQ(g.console->run_line("call Main_Menu Select_Level 1", 1), Console::Ok);
  g.seconds(2.2 + 5.5);  // the load, then the level's intro
  ASSERT_EQ(g.l->scene_index(), 2);
  SceneObject* bus = g.l->find_with_tag("Player");
  ASSERT_NE(bus, nullptr);
  VirtualPad pad;
  ASSERT_TRUE(pad.ok()) << SDL_GetError();
  g.frames(2);
  const Vec3 p0 = bus->position(), ahead0 = bus->forward();
  g.seconds(1.0);
  EXPECT_LT(glm::length(bus->position() - p0), 0.3f) << "the bus moved with no input";

  // Right trigger: straight ahead.
  pad.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1.0f);
  g.seconds(2.5);
  const Vec3 p1 = bus->position();
  const Vec3 moved = p1 - p0;
  EXPECT_GT(glm::dot(moved, ahead0), 4.0f);
  EXPECT_LT(std::abs(glm::dot(moved, glm::normalize(glm::cross(Vec3(0, 1, 0), ahead0)))), 1.0f);

  // Left stick to the right, trigger still held: the bus turns right, to the inside of level 1's
  // bend (a rail runs along its outside, which would stop a turn the other way).
  const Vec3 ahead1 = bus->forward();
  pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 1.0f);
  g.seconds(0.6);  // short turns, so the bus stays on level 1's road

  pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 0.0f);
  const float stick_turn = glm::cross(ahead1, bus->forward()).y;
  // The keyboard's Right key, trigger still held, is the reference for which way is right.
  const Vec3 ahead2 = bus->forward();
  g.l->input().press(Key::Right);
  g.seconds(0.6);
  g.l->input().release(Key::Right);
  const float key_turn = glm::cross(ahead2, bus->forward()).y;
  EXPECT_GT(std::abs(stick_turn), 0.05f);
  EXPECT_GT(stick_turn * key_turn, 0.0f) << "stick right turned the other way from the Right key";
  pad.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.0f);

  // X held rewinds: the bus goes back along the way it came, towards the start.
  const float away = glm::length(bus->position() - p0);
  pad.button(SDL_CONTROLLER_BUTTON_X, true);
  g.seconds(1.0);
  EXPECT_LT(glm::length(bus->position() - p0), away - 1.0f);
  pad.button(SDL_CONTROLLER_BUTTON_X, false);
  g.frames(2);

  // Start pauses.
  g.tap(pad, SDL_CONTROLLER_BUTTON_START);
  EXPECT_TRUE(g.active("PausePanel"));
  EXPECT_LT(g.l->time_scale(), 0.001f);

  // Unplugged mid-drive, nothing stays held.
  pad.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1.0f);
  g.frames(2);
  EXPECT_GT(g.l->input().pad_axis(PadAxis::RightTrigger), 0.9f);
  pad.unplug();
  g.frames(2);
  EXPECT_EQ(g.l->input().pad_axis(PadAxis::RightTrigger), 0.0f);

}

// The driving buttons stay off the picture until a finger touches the screen. Then two fingers
// at once: one holds the throttle, the other steers, and lifting one leaves the other held.
TEST(DesktopTouch, TheFirstTouchShowsTheButtonsAndTwoFingersHoldThrottleAndSteeringAtOnce) {
  PadGame g;
  g.seconds(4.3);
  ASSERT_EQ(g.console->run_line("call Main_Menu Select_Level 1", 1), Console::Ok);
  g.seconds(2.2 + 5.5);
  ASSERT_EQ(g.l->scene_index(), 2);
  EXPECT_FALSE(g.active("Accelerate"));
  EXPECT_FALSE(g.active("SteerLeft"));
  SDL_Event touch{};
  touch.tfinger.fingerId = 7;
  touch.tfinger.x = touch.tfinger.y = 0.5f;  // the road ahead: no control there
  for (Uint32 type : {SDL_FINGERDOWN, SDL_FINGERUP}) {
    touch.type = type;
    SDL_PushEvent(&touch);
    g.frames(1);
  }
  g.frames(1);
  EXPECT_TRUE(g.active("Accelerate"));
  EXPECT_TRUE(g.active("SteerLeft"));
  auto finger = [&](const char* control, SDL_FingerID id, bool down) {
    float x, y, w, h;
    ASSERT_TRUE(g.desktop->window_rect(control, x, y, w, h)) << control;
    SDL_Event e{};
    e.type = down ? SDL_FINGERDOWN : SDL_FINGERUP;
    e.tfinger.fingerId = id;
    e.tfinger.x = (x + w / 2) / static_cast<float>(g.options.width);
    e.tfinger.y = (y + h / 2) / static_cast<float>(g.options.height);
    SDL_PushEvent(&e);
  };
  auto held = [&](const char* control) {
    const SceneObject* o = g.l->find(control);
    const Button* b = o ? o->get_component<Button>() : nullptr;
    return b && b->held();
  };
  SceneObject* bus = g.l->find_with_tag("Player");
  ASSERT_NE(bus, nullptr);
  const Vec3 p0 = bus->position(), ahead0 = bus->forward();
  finger("Accelerate", 1, true);
  g.frames(30);
  finger("SteerLeft", 2, true);
  g.frames(60);
  EXPECT_TRUE(held("Accelerate"));
  EXPECT_TRUE(held("SteerLeft"));
  EXPECT_GT(glm::dot(bus->position() - p0, ahead0), 1.0f);
  EXPECT_GT(std::abs(glm::cross(ahead0, bus->forward()).y), 0.02f);
  finger("SteerLeft", 2, false);
  g.frames(2);
  EXPECT_FALSE(held("SteerLeft"));
  EXPECT_TRUE(held("Accelerate"));
  finger("Accelerate", 1, false);
  g.frames(2);
  EXPECT_FALSE(held("Accelerate"));
}

}  // namespace
}  // namespace r20::test
