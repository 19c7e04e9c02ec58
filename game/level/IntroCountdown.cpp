/*
 * Shows a list of labels one after another: on_create hides them all and starts Count, which steps
 * through them by way of show.
 */
#include "game/level/IntroCountdown.h"

#include "engine/core/registry.h"
#include "engine/core/wired.h"

namespace r20 {

void IntroCountdown::on_create() {
  show(labels.size());
  start_sequence(Count());
}

Sequence IntroCountdown::Count() {
  co_await seconds(delay);
  for (std::size_t i = 0; i < labels.size(); ++i) {
    show(i);
    // With four labels and the default times they appear at 2, 3, 4 and 5 s, and the last goes at
    // 6 s.
    co_await seconds(i + 1 < labels.size() ? step : hold);
  }
  show(labels.size());
}

void IntroCountdown::show(std::size_t index) {
  for (std::size_t i = 0; i < labels.size(); ++i) set_active(labels[i], i == index);
}

void IntroCountdown::reflect(TypeBuilder<IntroCountdown>& t) {
  t.field("labels", &IntroCountdown::labels)
      .field("delay", &IntroCountdown::delay)
      .field("step", &IntroCountdown::step)
      .field("hold", &IntroCountdown::hold)
      .op("Count", &IntroCountdown::Count);
}

}  // namespace r20
