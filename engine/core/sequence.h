#pragma once
// Delayed sequences: C++20 coroutines that wait in game time. A sequence is created suspended;
// Behaviour::start_sequence runs its first step at once and hands it to the World's scheduler,
// which resumes it when its wait is over. The game-time scale stretches, holds or freezes every
// wait. Write one as a member function returning Sequence:
//
//   Sequence Door::Wait() { open(); co_await seconds(3.0f); close(); }
//
// Never write a sequence as a capturing lambda or with reference parameters: the frame outlives
// the caller.
#include "engine/core/compat.h"
#include <cstdint>
#include <exception>
#include <utility>

namespace r20 {

class World;

struct WaitSeconds {
  float seconds;
};
struct WaitNextFrame {};

// Wait `s` seconds of game time; 0 resumes on the next frame.
inline WaitSeconds seconds(float s) { return WaitSeconds{s}; }
inline WaitNextFrame next_frame() { return WaitNextFrame{}; }

class Sequence {
 public:
  struct promise_type;
  using Handle = coro::coroutine_handle<promise_type>;

  struct Awaiter {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Handle h) const noexcept;
    void await_resume() const noexcept {}
  };

  struct promise_type {
    World* world = nullptr;
    double wake_time = 0.0;       // game time at which the wait is over
    std::uint64_t wake_frame = 0; // never before this frame
    std::exception_ptr error;

    Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }
    Awaiter await_transform(WaitSeconds w) noexcept { return Awaiter{w.seconds}; }
    Awaiter await_transform(WaitNextFrame) noexcept { return Awaiter{0.0}; }
  };

  Sequence() = default;
  explicit Sequence(Handle h) : handle_(h) {}
  Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() { reset(); }

  Handle release() { return std::exchange(handle_, {}); }
  explicit operator bool() const { return static_cast<bool>(handle_); }

 private:
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

}  // namespace r20
