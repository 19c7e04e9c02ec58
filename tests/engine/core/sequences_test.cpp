// Delayed sequences and timed operations: game-time waits, scale changes, cancellation.
#include <gtest/gtest.h>

#include "tests/engine/core/core_fixture.h"

namespace r20::test {
namespace {

Probe* make_probe(World& w, float wait, SceneObject** out = nullptr) {
  SceneObject* o = w.create_object("probe");
  auto* p = o->add_component<Probe>();
  p->wait = wait;
  // Adopted last, so the probe already has its wait when it comes alive in the world.
  w.adopt(o);
  if (out) *out = o;
  return p;
}

struct ScaleCase {
  float scale;
  float wait;
  int frames_run;
  int expect_done_after;  // frames after the start, -1 = never within frames_run
};

class WaitUnderScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(WaitUnderScale, EndsOnTheFrameItsGameTimeIsReached) {
  const ScaleCase c = GetParam();
  CoreWorld cw;
  cw.w().set_time_scale(c.scale);
  Probe* p = make_probe(cw.w(), c.wait);
  const int start = static_cast<int>(cw.w().frame_count());
  p->start_sequence(p->Wait());
  EXPECT_EQ(p->steps, 1) << "the first step runs at once";
  cw.frames(c.frames_run);
  if (c.expect_done_after < 0) {
    EXPECT_EQ(p->steps, 1);
    // The sequence must still be waiting, not dropped: steps alone could not tell the two apart.
    EXPECT_EQ(cw.w().running_sequences(), 1u);
  } else {
    EXPECT_EQ(p->done_frame - start, c.expect_done_after);
  }
}

// At 60 frames a second a wait takes wait * 60 / scale frames: 1 s at scale 0.5 gives 120. A wait
// of 0 still ends one frame later, not at once. At 0.00001, 600 frames add only 0.0001 s of game
// time, and at 0 none.
INSTANTIATE_TEST_SUITE_P(Scheduler, WaitUnderScale,
                         ::testing::Values(ScaleCase{1.0f, 1.0f, 200, 60}, ScaleCase{0.5f, 1.0f, 200, 120},
                                           ScaleCase{1.0f, 2.0f, 200, 120}, ScaleCase{1.0f, 0.0f, 5, 1},
                                           ScaleCase{0.00001f, 1.0f, 600, -1}, ScaleCase{0.0f, 0.001f, 600, -1}));

TEST(Scheduler, ScaleChangeInTheMiddleOfAWait) {
  CoreWorld cw;
  Probe* p = make_probe(cw.w(), 1.0f);
  const int start = static_cast<int>(cw.w().frame_count());
  p->start_sequence(p->Wait());
  cw.frames(30);  // half a second of game time at scale 1
  cw.w().set_time_scale(0.5f);
  // 59 frames at half speed add about 0.49 s to the first 0.5 s, one frame short of the whole
  // second.
  cw.frames(59);
  EXPECT_EQ(p->steps, 1);
  cw.frames(1);  // the remaining half second took 60 frames at half speed
  EXPECT_EQ(p->done_frame - start, 90);
}

TEST(Scheduler, FrozenWaitResumesWhenTheScaleReturns) {
  CoreWorld cw;
  cw.w().set_time_scale(0.0f);
  Probe* p = make_probe(cw.w(), 1.0f);
  p->start_sequence(p->Wait());
  cw.frames(300);
  EXPECT_EQ(p->steps, 1);
  cw.w().set_time_scale(1.0f);
  // The 300 frozen frames counted for nothing, so the full second is still to run.
  cw.frames(60);
  EXPECT_EQ(p->steps, 2);
}

TEST(Scheduler, DeactivationAndRemovalCancel) {
  for (const bool remove : {false, true}) {
    CoreWorld cw;
    SceneObject* o = nullptr;
    Probe* p = make_probe(cw.w(), 1.0f, &o);
    p->start_sequence(p->Wait());
    // Due at frame 30, after the cancellation at frame 10, so a timed operation that survived
    // would show in steps.
    p->invoke("Ping", 0.5f);
    // After a removal p points at a destroyed component; that branch may look only at this
    // reference.
    ObjectRef ref(o);
    cw.frames(10);
    if (remove) cw.w().destroy(o);
    else o->set_active(false);
    cw.frames(1);
    if (remove) {
      EXPECT_FALSE(ref) << "removed at the end of the frame";
    } else {
      o->set_active(true);  // coming back does not bring the sequence back
      cw.frames(120);
      // The 1 is the step Wait() ran at its start; a surviving Ping or second step would have
      // raised it.
      EXPECT_EQ(p->steps, 1);
    }
    EXPECT_EQ(cw.w().running_sequences(), 0u);
  }
}

TEST(Scheduler, ASequenceThatDeactivatesItsOwnObjectFinishesItsStep) {
  CoreWorld cw;
  SceneObject* o = nullptr;
  Probe* p = make_probe(cw.w(), 0.0f, &o);
  // A static function has its arguments copied into the coroutine's frame. The captures of a
  // lambda would stay in the closure, which may be gone when the sequence resumes.
  struct Self final {
    static Sequence run(Probe* p, SceneObject* o) {
      o->set_active(false);
      ++p->steps;  // the rest of this step still runs
      co_await next_frame();
      ++p->steps;  // never reached
    }
  };
  // The first step runs inside this call, so the object is switched off while its sequence is
  // still executing; cancelling must not destroy the coroutine under its own feet.
  p->start_sequence(Self::run(p, o));
  EXPECT_EQ(p->steps, 1);
  cw.frames(3);
  EXPECT_EQ(p->steps, 1);
  EXPECT_EQ(cw.w().running_sequences(), 0u);
}

TEST(Scheduler, NamedOperationRunsOnceAfterItsDelay) {
  CoreWorld cw;
  Probe* p = make_probe(cw.w(), 1.0f);
  EXPECT_TRUE(p->invoke("Ping", 1.0f));
  EXPECT_FALSE(p->invoke("NoSuchOperation", 1.0f));
  cw.frames(59);
  EXPECT_EQ(p->steps, 0);
  cw.frames(1);
  EXPECT_EQ(p->steps, 1);
  cw.frames(120);
  EXPECT_EQ(p->steps, 1);
}

TEST(Scheduler, NamedSequenceStart) {
  CoreWorld cw;
  Probe* p = make_probe(cw.w(), 0.5f);
  EXPECT_TRUE(p->start_sequence("Wait"));
  // A registered operation is refused here if it does not return a Sequence, just as an unknown
  // name is refused by invoke().
  EXPECT_FALSE(p->start_sequence("Ping")) << "Ping is an operation, not a sequence";
  cw.frames(30);
  EXPECT_EQ(p->steps, 2);
}

}  // namespace
}  // namespace r20::test
