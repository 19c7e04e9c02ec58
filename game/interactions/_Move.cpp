/*
 * Eases the object toward one target station per frame. on_start selects station 0; update tests
 * for arrival with V3Equal, moves both indexes on if needed, and then blends position and rotation
 * by kStep from where the object is now.
 */
#include "game/interactions/_Move.h"

#include "engine/core/registry.h"
#include "engine/core/scene_object.h"

namespace r20 {

namespace {
constexpr float kStep = 0.01f;

// An index outside the list gives a zero vector, so a list of orientations shorter than the
// stations yields a zero rotation for the rest instead of a read past its end.
template <class V>
V entry(const std::vector<V>& list, std::int32_t i) {
  return i >= 0 && static_cast<std::size_t>(i) < list.size() ? list[static_cast<std::size_t>(i)] : V(0.0f);
}

// Normalised linear blend along the shorter way round.
Quat nlerp(const Quat& a, Quat b, float t) {
  // q and -q are the same rotation; flipping b on a negative dot product makes the blend take the
  // shorter arc.
  if (glm::dot(a, b) < 0.0f) b = -b;
  return glm::normalize(Quat(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t,
                             a.z + (b.z - a.z) * t));
}
}  // namespace

void _Move::on_start() {
  targetPos = entry(points, 0);
  targetOr = entry(orients, 0);
  indexp = 0;
  indexo = 0;
}

void _Move::update() {
  SceneObject& o = object();
  currentPosiition = o.position();
  if (V3Equal(currentPosiition, targetPos)) {
    const auto stations = static_cast<std::int32_t>(points.size());
    // With 3 stations the index runs 0, 1, 2 and back to 0.
    indexp = indexp + 1 == stations ? 0 : indexp + 1;
    targetPos = entry(points, indexp);
    // The orientations wrap with the stations, not with their own count.
    indexo = indexo + 1 == stations ? 0 : indexo + 1;
    targetOr = entry(orients, indexo);
  }
  // The flag makes the first frame convert even when targetOr equals the initial zero of
  // turned_for_.
  if (!turn_known_ || turned_for_ != targetOr) {
    target_turn_ = euler_degrees(targetOr);
    turned_for_ = targetOr;
    turn_known_ = true;
  }
  // Placed and turned at once: the object and its children are told once.
  o.set_pose(glm::mix(currentPosiition, targetPos, kStep), nlerp(o.rotation(), target_turn_, kStep));
}

bool _Move::V3Equal(Vec3 a, Vec3 b) const {
  const Vec3 d = a - b;
  // Both sides are squared lengths: an accuracy of 0.01 means closer than 0.1 units. The test is
  // strict, so with 0 no distance counts as arrival.
  return glm::dot(d, d) < accuracy;
}

void _Move::reflect(TypeBuilder<_Move>& t) {
  t.field("points", &_Move::points)
      .field("orients", &_Move::orients)
      .field("accuracy", &_Move::accuracy)
      .field("currentPosiition", &_Move::currentPosiition)
      .field("targetPos", &_Move::targetPos)
      .field("targetOr", &_Move::targetOr)
      .field("indexp", &_Move::indexp)
      .field("indexo", &_Move::indexo);
}

}  // namespace r20
